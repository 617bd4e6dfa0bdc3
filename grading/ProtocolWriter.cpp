/*
 * Lays out the grading protocol on a ProtocolSheet and saves it through libxlsxwriter.
 * writeProtocol creates the workbook and its single worksheet and sets up the page. It then fills
 * the layout in phases: title block, table head, one row per work, and finally the table's grid
 * with the date and signature block, whose rows follow from the number of works. Each phase is
 * announced to the optional progress callbacks before it runs. Only when the whole layout is built
 * does ProtocolSheet::write hand it to the worksheet in one pass; closing the workbook then writes
 * the file, which is read back.
 */
#include "grading/ProtocolWriter.h"

#include "core/Errors.h"
#include "grading/ProtocolPackage.h"
#include "grading/ProtocolSheet.h"

#include <memory>
#include <QFile>
#include <QLocale>
#include <xlsxwriter.h>

using namespace ProtocolColumns;
using Horizontal = ProtocolSheet::Horizontal;

namespace {

// Rows here count from 1, as in ProtocolSheet; with n works the table spans rows 30 to 30 + n.
constexpr int HeadRow = 30;         // the table head; works follow from row 31
constexpr int RuledTitleLast = 28;  // ruled lines of the title block: rows 8 to 28
constexpr int SignatureLines = 21;  // the chair's line and twenty members' lines
constexpr std::uint8_t PaperA4 = 9; // paper code of the .xlsx page setup

// An empty callback is skipped, so a caller may set only one of the two, or neither.
void announce(const ProtocolProgress& progress, ProtocolPhase phase) {
    if (progress.phase)
        progress.phase(phase);
}

// Rows 1 to 28: stage, period, subject, school, heading, the jury's names
// and the ruled lines for the members.
void layOutTitle(ProtocolSheet& s, const ProtocolTitle& title) {
    for (const ProtocolArea& a :
         {area(A, 1, I, 1), area(A, 2, B, 2), area(C, 2, I, 2), area(A, 3, B, 3), area(C, 3, I, 3),
          area(A, 4, I, 4), area(A, 6, I, 6)})
        s.merge(a);
    // Wrapping lets the heading in the merged row 6 take more than one line.
    s.wrap(area(A, 6, I, 6));
    s.setText(A, 1, QStringLiteral("Школьный этап Всероссийской олимпиады школьников "));
    s.setText(A, 2, QStringLiteral("Год:"));
    s.setText(C, 2, title.period);
    s.setText(A, 3, QStringLiteral("Предмет:"));
    s.setText(C, 3, title.subject);
    s.setText(A, 4, title.school);
    s.setText(A, 6, QStringLiteral("ПРОТОКОЛ ПРОВЕРКИ РЕШЕНИЙ ЗАДАНИЙ"));
    // The bold area reaches row 9, so the chair's and members' labels on rows 8 and 9 are bold as
    // well.
    s.bold(area(A, 1, I, 9));
    s.alignHorizontal(area(A, 1, I, 6), Horizontal::Centre);
    s.alignMiddle(area(A, 1, I, 6));

    s.merge(area(A, 8, B, 8));
    s.setText(A, 8, QStringLiteral("Председатель жюри:"));
    s.setText(C, 8, title.chair);
    s.merge(area(A, 9, B, 9));
    s.setText(A, 9, QStringLiteral("Члены жюри:"));
    s.setWidth(A, 15);
    s.setWidth(B, 20);
    for (const ProtocolArea& a : {area(A, 2, B, 2), area(A, 3, B, 3), area(A, 8, B, 8)})
        s.alignHorizontal(a, Horizontal::Right);
    s.alignHorizontal(area(C, 2, I, 3), Horizontal::General);
    s.alignHorizontal(area(A, 9, B, 9), Horizontal::Right);

    for (int r = 8; r <= RuledTitleLast; ++r) {
        s.merge(area(C, r, I, r));
        s.ruleUnder(area(C, r, I, r));
    }
}

void layOutHead(ProtocolSheet& s) {
    const int h = HeadRow;
    s.setText(A, h, QStringLiteral("№ п/п"));
    s.setText(B, h, QStringLiteral("Шифр участника"));
    s.setText(C, h, QStringLiteral("Класс"));
    s.merge(area(D, h, F, h));
    s.setText(D, h, QStringLiteral("Сумма баллов"));
    s.merge(area(G, h, I, h));
    s.setText(G, h, QStringLiteral("Примечание"));
    const ProtocolArea head = area(A, h, I, h);
    s.wrap(head);
    s.alignHorizontal(head, Horizontal::Centre);
    s.alignMiddle(head);
    s.bold(head);
}

void layOutWorks(ProtocolSheet& s, const std::vector<ProtocolRow>& rows,
                 const ProtocolProgress& progress) {
    const int n = static_cast<int>(rows.size());
    // Work k goes to row 30 + k, numbered "k."; with three works the callback sees work(1, 3),
    // work(2, 3), work(3, 3), each before rows 31, 32 and 33 in turn.
    for (int k = 1; k <= n; ++k) {
        if (progress.work)
            progress.work(k, n);
        const int r = HeadRow + k;
        const ProtocolRow& row = rows[static_cast<std::size_t>(k - 1)];
        s.merge(area(D, r, F, r));
        s.merge(area(G, r, I, r));
        s.setText(A, r, QString::number(k) + QLatin1Char('.'));
        s.setText(B, r, row.code);
        s.setText(C, r, row.classStudy);
        s.setText(D, r, row.result);
    }
}

// The table's grid, then the date (row d = L + 2) and the signature block
// below it: the chair's line and the members' lines, name and "/" signature.
void layOutTableAndSignatures(ProtocolSheet& s, const ProtocolTitle& title, int lastRow) {
    // The grid and the centring cover the head and every work row; with no works lastRow equals
    // HeadRow, so only the head is ruled.
    const ProtocolArea table = area(A, HeadRow, I, lastRow);
    s.alignHorizontal(table, Horizontal::Centre);
    s.wrap(table);
    s.alignMiddle(table);
    s.grid(table);

    // Three works put lastRow at 33, the date at 35, "Подпись:" at 36, the chair's line at 37 and
    // the members' lines from 38.
    const int d = lastRow + 2;
    s.setText(B, d, protocolDateLine(title.date));
    s.merge(area(A, d + 1, B, d + 1));
    s.setText(A, d + 1, QStringLiteral("Подпись:"));
    s.merge(area(A, d + 2, B, d + 2));
    s.setText(A, d + 2, QStringLiteral("Председатель жюри: "));
    s.merge(area(A, d + 3, B, d + 3));
    s.setText(A, d + 3, QStringLiteral("Члены жюри: "));
    s.alignHorizontal(area(A, d, B, d + 4), Horizontal::Right);
    s.bold(area(A, d, B, d + 4));

    for (int i = d + 2; i < d + 2 + SignatureLines; ++i) {
        s.merge(area(C, i, F, i));
        if (i == d + 2) {
            s.setText(C, i, title.chair);
            s.bold(area(C, i, F, i));
        }
        s.ruleUnder(area(C, i, F, i));
        s.merge(area(G, i, I, i));
        s.ruleUnder(area(G, i, I, i));
        s.setText(G, i, QStringLiteral("/"));
    }
}

// Signed on paper: A4 portrait, every column on one page width, the table
// head again at the top of every page.
void setUpPage(lxw_worksheet* sheet) {
    worksheet_set_paper(sheet, PaperA4);
    worksheet_set_portrait(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
    // libxlsxwriter counts rows from 0, so HeadRow - 1 is sheet row 30, the table head; a height
    // of 0 in fit_to_pages leaves the number of pages down the sheet free.
    checkXlsx(worksheet_repeat_rows(sheet, HeadRow - 1, HeadRow - 1), "print titles");
}

// A workbook left without workbook_close, e.g. after a throw during layout, is freed by this
// deleter without being saved.
struct WorkbookFree {
    void operator()(lxw_workbook* w) const { lxw_workbook_free(w); }
};

} // namespace

QString protocolDateLine(const QDate& date) {
    return QStringLiteral("Дата: ") + QLocale::system().toString(date, QLocale::ShortFormat);
}

void writeProtocol(const QString& filePath, const ProtocolTitle& title,
                   const std::vector<ProtocolRow>& rows, const ProtocolProgress& progress) {
    announce(progress, ProtocolPhase::Workbook);
    // encodeName gives the path in the file system's encoding for the C library.
    std::unique_ptr<lxw_workbook, WorkbookFree> workbook(
        workbook_new(QFile::encodeName(filePath).constData()));
    if (!workbook)
        throw Exception(QStringLiteral("Не удалось создать книгу ") + filePath);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), nullptr);
    if (!sheet)
        throw Exception(QStringLiteral("Не удалось создать лист книги ") + filePath);
    // The page setup goes straight to the worksheet; everything else is collected in layout and
    // written only at the end.
    setUpPage(sheet);
    ProtocolSheet layout(I);

    announce(progress, ProtocolPhase::Title);
    layOutTitle(layout, title);
    layOutHead(layout);

    announce(progress, ProtocolPhase::Works);
    layOutWorks(layout, rows, progress);

    announce(progress, ProtocolPhase::Formatting);
    // lastRow is the last work row, or the head row when there are no works.
    layOutTableAndSignatures(layout, title, HeadRow + static_cast<int>(rows.size()));

    announce(progress, ProtocolPhase::Saving);
    layout.write(workbook.get(), sheet);
    // workbook_close writes the file and frees the workbook, also on failure.
    checkXlsx(workbook_close(workbook.release()), "save");
    // The read-back runs only after workbook_close has reported success.
    verifyProtocolPackage(filePath);
}
