#pragma once
// The version of a program file. The build puts the program's four-part
// version into the executable as an ELF note (name "ARM", type 1, four 32-bit
// numbers: major, minor, release, build); see VersionRecord.cmake.

#include <QString>

// "v%d.%d.%d build %d" from the file's version record; for a file that cannot
// be read or carries no record, "GetFileVersionInfo failed: (%d) %s" with the
// system's error number and its message.
QString FileVersion(const QString& FileName);
