/*
 * Thin wrappers over open, fsync, renameat2, link and unlink that return 0 on success and the
 * errno value on failure. create relies on O_EXCL, so an existing name gives EEXIST. rename asks
 * for RENAME_NOREPLACE and, when the kernel or file system rejects that flag, gets the same
 * refusal from link followed by unlink.
 */
#include "grading/NoReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace NoReplaceFile {

int create(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

int flushToDisk(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // errno is read before close runs, so close cannot overwrite it, and the descriptor is closed
    // whether fsync failed or not.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

int rename(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // The file system cannot rename without replacing; a hard link refuses
    // an existing name just the same.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

void remove(const QByteArray& path) {
    ::unlink(path.constData());
}

} // namespace NoReplaceFile
