#pragma once
// The file-system calls that saving a protocol needs beyond Qt's: a new file
// made only where no file of that name exists, a written file put on the
// disk, and a name given to a file without ever replacing another. They are
// POSIX calls (renameat2 is Linux's own): the one file to rewrite for
// another system. Each returns 0 or the system's error number, EEXIST when
// the name is taken.

#include <QByteArray>

namespace NoReplaceFile {

// Makes a new, empty file with the permissions the user's umask gives.
int create(const QByteArray& path);
// Waits until the file's contents are on the disk.
int flushToDisk(const QByteArray& path);
// Gives the file at from the name to, unless a file of that name exists.
int rename(const QByteArray& from, const QByteArray& to);
// Removes the file, if it is there.
void remove(const QByteArray& path);

} // namespace NoReplaceFile
