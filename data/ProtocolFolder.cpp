#include "data/ProtocolFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Tried rather than judged from permission bits, which say yes to root on
// folders that refuse new entries all the same (/proc, a read-only mount).
bool mayCreateFoldersIn(const QString& dir) {
    const QTemporaryDir probe(QDir(dir).filePath(QStringLiteral(".arm-expert-XXXXXX")));
    return probe.isValid();
}

} // namespace

QString defaultProtocolBaseDir(const QString& programDir) {
    if (mayCreateFoldersIn(programDir))
        return programDir;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
