#pragma once
// The grading protocol ("ПРОТОКОЛ ПРОВЕРКИ РЕШЕНИЙ ЗАДАНИЙ") as an .xlsx
// workbook: title block, table of works, date and signature block on the
// first worksheet, printed A4 portrait, one page wide, the table head
// repeated on every page. Cell values are written as text.

#include <functional>
#include <QDate>
#include <QString>
#include <vector>

// What the protocol says above and below the table.
struct ProtocolTitle {
    QString period;  // name of the active period, C2
    QString subject; // olympiad name, C3
    QString school;  // school name, A4
    QString chair;   // the signed-in expert's full name, C8 and the chair's signature line
    QDate date;      // shown after "Дата: " in the system's short date format
};

// One work, one table row; written in the order given.
struct ProtocolRow {
    QString code;       // participant code
    QString classStudy; // class
    QString result;     // score as the work list shows it
};

// Where the writer stands, so that a window can show it and repaint. The
// phases come in this order, each once; work(k, n) follows Works for
// k = 1..n. Either callback may be empty. A callback that throws stops the
// writer, and nothing is written.
enum class ProtocolPhase {
    Workbook,   // creating the workbook and its sheet
    Title,      // the title block
    Works,      // the table of works, one work(k, n) per row
    Formatting, // the table's formatting, the date and the signature block
    Saving,     // writing the file
};
struct ProtocolProgress {
    std::function<void(ProtocolPhase)> phase;
    std::function<void(int k, int n)> work;
};

// The text of the date line, "Дата: " and the date in the short format of
// the system's locale.
QString protocolDateLine(const QDate& date);

// Writes the protocol to filePath, replacing whatever is there, and reads
// the file back to make sure it is whole. Throws Exception with the reason
// when the workbook cannot be made or written; the file may then be
// incomplete (saveProtocol in ProtocolFile.h publishes safely).
void writeProtocol(const QString& filePath, const ProtocolTitle& title,
                   const std::vector<ProtocolRow>& rows, const ProtocolProgress& progress = {});
