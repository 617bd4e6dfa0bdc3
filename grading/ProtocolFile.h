#pragma once
// Saving a protocol into the protocols folder under the name
// "(n) Протокол.xlsx" with the smallest free n. The workbook is written to
// a temporary file in the same folder first and published under its name
// only if that name is still free, so no existing file is ever replaced,
// also when several exports save into one folder at the same time.

#include "grading/ProtocolWriter.h"

#include <QString>

// The file name for number n: "(n) Протокол.xlsx".
QString protocolFileName(int n);

// Writes the protocol into folder (which must exist) and returns the full
// path of the published file. On any failure nothing is left in the folder
// and an Exception carries the reason.
QString saveProtocol(const QString& folder, const ProtocolTitle& title,
                     const std::vector<ProtocolRow>& rows, const ProtocolProgress& progress = {});
