// A 1,000-work grading protocol written by writeProtocol and by a bare
// libxlsxwriter program that writes the same cells with formats made up
// front, alternated so that both see the same machine state. Prints the
// median CPU time of each and, last, their ratio (ours / bare).
//   bench_protocol [RUNS]   (default 21, at least 5)

#include "grading/ProtocolWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <QFile>
#include <QTemporaryDir>
#include <vector>
#include <xlsxwriter.h>

namespace {

// The number of table rows in the protocol; main fills one ProtocolRow per work.
constexpr int Works = 1000;

// Sorts a copy and takes the middle value, or the mean of the two middle values for an even count;
// main always passes at least five values.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template <typename Call> double millisecondsOf(Call call) {
    const double start = threadMilliseconds();
    call();
    return threadMilliseconds() - start;
}

// The same workbook, cell by cell, as a program that knows the layout by
// heart would write it: one format per kind of cell, made before writing.
void writeBare(const char* path, const ProtocolTitle& t, const std::vector<ProtocolRow>& rows) {
    lxw_workbook* wb = workbook_new(path);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // fit_to_pages(1, 0) scales the sheet to one page wide with no limit on height; row 29
    // (zero-based), the table heading, repeats on every printed page.
    worksheet_set_paper(ws, 9);
    worksheet_set_portrait(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_repeat_rows(ws, 29, 29);

    // Each call adds a new workbook format. An h of 0 keeps the default horizontal alignment, grid
    // draws thin borders on all sides and rule draws only a thin bottom border. All ten formats
    // are made before any cell is written.
    auto make = [&](bool bold, uint8_t h, bool middle, bool wrap, bool grid, bool rule) {
        lxw_format* f = workbook_add_format(wb);
        if (bold)
            format_set_bold(f);
        if (h)
            format_set_align(f, h);
        if (middle)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (wrap)
            format_set_text_wrap(f);
        if (grid)
            format_set_border(f, LXW_BORDER_THIN);
        if (rule)
            format_set_bottom(f, LXW_BORDER_THIN);
        return f;
    };
    lxw_format* titleCentre = make(true, LXW_ALIGN_CENTER, true, false, false, false);
    lxw_format* titleRight = make(true, LXW_ALIGN_RIGHT, true, false, false, false);
    lxw_format* titleGeneral = make(true, 0, true, false, false, false);
    lxw_format* heading = make(true, LXW_ALIGN_CENTER, true, true, false, false);
    lxw_format* bold = make(true, 0, false, false, false, false);
    lxw_format* boldRight = make(true, LXW_ALIGN_RIGHT, false, false, false, false);
    lxw_format* boldRule = make(true, 0, false, false, false, true);
    lxw_format* rule = make(false, 0, false, false, false, true);
    lxw_format* head = make(true, LXW_ALIGN_CENTER, true, true, true, false);
    lxw_format* table = make(false, LXW_ALIGN_CENTER, true, true, true, false);

    // Cells take UTF-8 char pointers; the QByteArray temporary lives until the end of each full
    // call, so constData stays valid during the write.
    auto text = [](const QString& s) { return s.toUtf8(); };
    worksheet_merge_range(ws, 0, 0, 0, 8, "Школьный этап Всероссийской олимпиады школьников ",
                          titleCentre);
    worksheet_merge_range(ws, 1, 0, 1, 1, "Год:", titleRight);
    worksheet_merge_range(ws, 1, 2, 1, 8, text(t.period).constData(), titleGeneral);
    worksheet_merge_range(ws, 2, 0, 2, 1, "Предмет:", titleRight);
    worksheet_merge_range(ws, 2, 2, 2, 8, text(t.subject).constData(), titleGeneral);
    worksheet_merge_range(ws, 3, 0, 3, 8, text(t.school).constData(), titleCentre);
    // Rows 4 and 6 get blank cells only to carry their formats.
    for (lxw_col_t c = 0; c < 9; ++c)
        worksheet_write_blank(ws, 4, c, titleCentre);
    worksheet_merge_range(ws, 5, 0, 5, 8, "ПРОТОКОЛ ПРОВЕРКИ РЕШЕНИЙ ЗАДАНИЙ", heading);
    for (lxw_col_t c = 0; c < 9; ++c)
        worksheet_write_blank(ws, 6, c, bold);
    worksheet_merge_range(ws, 7, 0, 7, 1, "Председатель жюри:", boldRight);
    worksheet_merge_range(ws, 7, 2, 7, 8, text(t.chair).constData(), boldRule);
    worksheet_merge_range(ws, 8, 0, 8, 1, "Члены жюри:", boldRight);
    worksheet_merge_range(ws, 8, 2, 8, 8, "", boldRule);
    // Rows 9 to 27 are nineteen empty merged ranges over columns 2 to 8, each with a bottom rule.
    for (lxw_row_t r = 9; r <= 27; ++r)
        worksheet_merge_range(ws, r, 2, r, 8, "", rule);
    worksheet_set_column(ws, 0, 0, 15, nullptr);
    worksheet_set_column(ws, 1, 1, 20, nullptr);

    worksheet_write_string(ws, 29, 0, "№ п/п", head);
    worksheet_write_string(ws, 29, 1, "Шифр участника", head);
    worksheet_write_string(ws, 29, 2, "Класс", head);
    worksheet_merge_range(ws, 29, 3, 29, 5, "Сумма баллов", head);
    worksheet_merge_range(ws, 29, 6, 29, 8, "Примечание", head);
    lxw_row_t r = 30;
    for (const ProtocolRow& row : rows) {
        // Numbering starts at 1: the first data row, r = 30, is "1.", and the last, r = 1029, is
        // "1000.".
        const QByteArray number = QByteArray::number(r - 29) + '.';
        worksheet_write_string(ws, r, 0, number.constData(), table);
        worksheet_write_string(ws, r, 1, text(row.code).constData(), table);
        worksheet_write_string(ws, r, 2, text(row.classStudy).constData(), table);
        worksheet_merge_range(ws, r, 3, r, 5, text(row.result).constData(), table);
        worksheet_merge_range(ws, r, 6, r, 8, "", table);
        ++r;
    }

    // One blank row follows the table. With 1000 works the loop ends at r = 1030, so the date line
    // goes on row 1031 and the signature block runs to row 1053.
    const lxw_row_t d = r + 1;
    worksheet_write_blank(ws, d, 0, boldRight);
    worksheet_write_string(ws, d, 1, text(protocolDateLine(t.date)).constData(), boldRight);
    worksheet_merge_range(ws, d + 1, 0, d + 1, 1, "Подпись:", boldRight);
    worksheet_merge_range(ws, d + 2, 0, d + 2, 1, "Председатель жюри: ", boldRight);
    worksheet_merge_range(ws, d + 3, 0, d + 3, 1, "Члены жюри: ", boldRight);
    worksheet_write_blank(ws, d + 4, 0, boldRight);
    worksheet_write_blank(ws, d + 4, 1, boldRight);
    worksheet_merge_range(ws, d + 2, 2, d + 2, 5, text(t.chair).constData(), boldRule);
    // Twenty more ruled lines follow the chair's line in columns 2 to 5, and every row from d + 2
    // to d + 22 has a "/" in columns 6 to 8.
    for (lxw_row_t i = d + 3; i <= d + 22; ++i)
        worksheet_merge_range(ws, i, 2, i, 5, "", rule);
    for (lxw_row_t i = d + 2; i <= d + 22; ++i)
        worksheet_merge_range(ws, i, 6, i, 8, "/", rule);
    // libxlsxwriter writes the file in workbook_close, so a write failure shows only here and ends
    // the benchmark with status 1.
    if (workbook_close(wb) != LXW_NO_ERROR) {
        std::fprintf(stderr, "bare workbook not written\n");
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Fewer than five runs, or an argument atoi cannot parse (which gives 0), is raised to five.
    const int runs = std::max(5, argc > 1 ? std::atoi(argv[1]) : 21);
    const ProtocolTitle title{QStringLiteral("2024-2025 учебный год"), QStringLiteral("Химия"),
                              QStringLiteral("МБОУ «Средняя школа № 7»"),
                              QStringLiteral("Иванова Анна Петровна"), QDate(2024, 3, 5)};
    std::vector<ProtocolRow> rows;
    // For k = 1 the row has code ХИМ24_10001, class 6 and result 1.5; classes cycle from 5 to 11
    // and results from 0.5 to 39.5.
    for (int k = 1; k <= Works; ++k)
        rows.push_back({QStringLiteral("ХИМ24_%1").arg(10000 + k), QString::number(5 + k % 7),
                        QString::number(k % 40 + 0.5)});

    QTemporaryDir dir;
    const QString oursPath = dir.filePath(QStringLiteral("ours.xlsx"));
    // The C library takes a path in the local 8-bit encoding, so the path goes through encodeName
    // here and decodeName when the file size is read back.
    const QByteArray barePath = QFile::encodeName(dir.filePath(QStringLiteral("bare.xlsx")));
    std::vector<double> ours;
    std::vector<double> bare;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(millisecondsOf([&] { writeProtocol(oursPath, title, rows); }));
        bare.push_back(millisecondsOf([&] { writeBare(barePath.constData(), title, rows); }));
    }
    const double oursMs = median(ours);
    const double bareMs = median(bare);
    // Sizes are read after the last run, so each one describes the final workbook of its side.
    std::printf("protocol of %d works, median CPU time of %d runs: writeProtocol %.2f ms "
                "(%lld bytes), bare libxlsxwriter %.2f ms (%lld bytes)\n",
                Works, runs, oursMs, static_cast<long long>(QFile(oursPath).size()), bareMs,
                static_cast<long long>(QFile(QFile::decodeName(barePath)).size()));
    std::printf("ratio ours/bare = %.3f\n", oursMs / bareMs);
    return 0;
}
