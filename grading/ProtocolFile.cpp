#include "grading/ProtocolFile.h"

#include "core/Errors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <unistd.h>

namespace {

Exception fileError(const QString& what, const QByteArray& path, int error) {
    return Exception(what + QFile::decodeName(path) + QStringLiteral(": ") +
                     qt_error_string(error));
}

// Reserves a new, empty file with a random hidden name in folder, with the
// permissions a new file gets from the user's umask, and returns its path.
QByteArray createTemporary(const QByteArray& folder) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray path = folder + "/.protocol-" +
                                QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
                                ".tmp";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            throw fileError(QStringLiteral("Невозможно создать файл "), path, errno);
    }
    throw Exception(QStringLiteral("Невозможно создать временный файл в папке ") +
                    QFile::decodeName(folder));
}

// Makes sure the written file is on the disk before it gets its name, so
// that a published protocol is never empty after a crash.
void flushToDisk(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    const int error = fd < 0 ? errno : ::fsync(fd) == 0 ? 0 : errno;
    if (fd >= 0)
        ::close(fd);
    if (error != 0)
        throw fileError(QStringLiteral("Невозможно сохранить файл "), path, error);
}

// Gives the written file the name target if no file of that name exists;
// false when the name is taken. Neither way replaces an existing file.
bool publish(const QByteArray& written, const QByteArray& target) {
    if (::renameat2(AT_FDCWD, written.constData(), AT_FDCWD, target.constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        throw fileError(QStringLiteral("Невозможно сохранить файл "), target, errno);
    // The file system cannot rename without replacing; a hard link refuses
    // an existing name just the same.
    if (::link(written.constData(), target.constData()) == 0) {
        ::unlink(written.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    throw fileError(QStringLiteral("Невозможно сохранить файл "), target, errno);
}

} // namespace

QString protocolFileName(int n) {
    return QStringLiteral("(%1) Протокол.xlsx").arg(n);
}

QString saveProtocol(const QString& folder, const ProtocolTitle& title,
                     const std::vector<ProtocolRow>& rows, const ProtocolProgress& progress) {
    const QByteArray written = createTemporary(QFile::encodeName(folder));
    try {
        writeProtocol(QFile::decodeName(written), title, rows, progress);
        flushToDisk(written);
        const QDir dir(folder);
        for (int n = 0;; ++n) {
            const QString path = dir.filePath(protocolFileName(n));
            if (publish(written, QFile::encodeName(path)))
                return path;
        }
    } catch (...) {
        ::unlink(written.constData());
        throw;
    }
}
