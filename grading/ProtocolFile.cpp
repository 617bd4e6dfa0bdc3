#include "grading/ProtocolFile.h"

#include "core/Errors.h"
#include "grading/NoReplaceFile.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {

Exception fileError(const QString& what, const QByteArray& path, int error) {
    return Exception(what + QFile::decodeName(path) + QStringLiteral(": ") +
                     qt_error_string(error));
}

// Reserves a new, empty file with a random hidden name in folder and returns
// its path.
QByteArray createTemporary(const QByteArray& folder) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray path = folder + "/.protocol-" +
                                QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
                                ".tmp";
        const int error = NoReplaceFile::create(path);
        if (error == 0)
            return path;
        if (error != EEXIST)
            throw fileError(QStringLiteral("Невозможно создать файл "), path, error);
    }
    throw Exception(QStringLiteral("Невозможно создать временный файл в папке ") +
                    QFile::decodeName(folder));
}

// Makes sure the written file is on the disk before it gets its name, so
// that a published protocol is never empty after a crash.
void flushToDisk(const QByteArray& path) {
    if (const int error = NoReplaceFile::flushToDisk(path); error != 0)
        throw fileError(QStringLiteral("Невозможно сохранить файл "), path, error);
}

// Gives the written file the name target if no file of that name exists;
// false when the name is taken. Neither way replaces an existing file.
bool publish(const QByteArray& written, const QByteArray& target) {
    const int error = NoReplaceFile::rename(written, target);
    if (error == EEXIST)
        return false;
    if (error != 0)
        throw fileError(QStringLiteral("Невозможно сохранить файл "), target, error);
    return true;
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
        NoReplaceFile::remove(written);
        throw;
    }
}
