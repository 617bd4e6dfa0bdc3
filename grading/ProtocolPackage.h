#pragma once
// Checks that a written .xlsx package is whole. libxlsxwriter reports
// success even when the disk refuses part of the file or of its scratch
// files (a full disk or a quota leaves a truncated package or a truncated
// worksheet behind), so the writer reads its own output back.

#include <QString>

// Throws Exception unless the file is a zip archive whose end record and
// central directory account for the whole file, and every member inflates
// to its recorded size and CRC and, for XML members, ends with the closing
// tag of its root element.
void verifyProtocolPackage(const QString& filePath);
