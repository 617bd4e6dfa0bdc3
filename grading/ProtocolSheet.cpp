/*
 * ProtocolSheet holds a sheet in memory as a row-major grid of cells addressed by 1-based column
 * and row, each with text, a bit set of styles and a merged flag, plus the merge ranges and column
 * widths in the order they were given. The styling calls only OR bits into cells, except
 * alignHorizontal, which replaces the horizontal bits, so only the order of horizontal alignment
 * calls matters. write then emits the sheet through libxlsxwriter: first the merges, then the
 * unmerged cells, then the widths, creating one format per distinct style value on first use.
 * Every libxlsxwriter error becomes an Exception that names the step.
 */
#include "grading/ProtocolSheet.h"

#include "core/Errors.h"

#include <xlsxwriter.h>

// Any result other than LXW_NO_ERROR throws with the caller's step name and libxlsxwriter's
// message.
void checkXlsx(int error, const char* step) {
    if (error != LXW_NO_ERROR)
        throw Exception(QStringLiteral("Ошибка записи книги (%1): %2")
                            .arg(QLatin1String(step),
                                 QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)))));
}

namespace {

// Converts to libxlsxwriter's 0-based indexes: row 1 becomes 0.
lxw_row_t rowIndex(int row) {
    return static_cast<lxw_row_t>(row - 1);
}
lxw_col_t columnIndex(int column) {
    return static_cast<lxw_col_t>(column - 1);
}

} // namespace

ProtocolSheet::ProtocolSheet(int columns) : columns_(columns) {}

// Growing by whole rows keeps cells_.size() a multiple of columns_, which write relies on. With
// columns_ 3, at(2, 4) gives index 3·3+1 = 10 and grows cells_ to (10/3+1)·3 = 12. Column must lie
// in 1..columns_ and row must be at least 1. A returned reference does not survive a later call
// that grows the grid.
ProtocolSheet::Cell& ProtocolSheet::at(int column, int row) {
    const std::size_t index =
        static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
        static_cast<std::size_t>(column - 1);
    if (index >= cells_.size())
        cells_.resize((index / static_cast<std::size_t>(columns_) + 1) *
                      static_cast<std::size_t>(columns_));
    return cells_[index];
}

// Missing rows are created as the area is walked.
void ProtocolSheet::add(ProtocolArea a, std::uint16_t bits) {
    for (int row = a.firstRow; row <= a.lastRow; ++row)
        for (int column = a.firstColumn; column <= a.lastColumn; ++column)
            at(column, row).style |= bits;
}

// The merged flag makes write's cell pass skip these cells; the kept range is written with the
// anchor's text.
void ProtocolSheet::merge(ProtocolArea a) {
    for (int row = a.firstRow; row <= a.lastRow; ++row)
        for (int column = a.firstColumn; column <= a.lastColumn; ++column)
            at(column, row).merged = true;
    merges_.push_back(a);
}

void ProtocolSheet::setText(int column, int row, const QString& text) {
    at(column, row).text = text;
}

void ProtocolSheet::bold(ProtocolArea a) {
    add(a, Bold);
}

void ProtocolSheet::alignHorizontal(ProtocolArea a, Horizontal h) {
    const std::uint16_t bits = h == Horizontal::Centre  ? AlignCentre
                               : h == Horizontal::Right ? AlignRight
                                                        : 0;
    for (int row = a.firstRow; row <= a.lastRow; ++row)
        for (int column = a.firstColumn; column <= a.lastColumn; ++column) {
            Cell& c = at(column, row);
            // Left maps to no bits and clears both, so each call replaces the horizontal alignment
            // set before it.
            c.style = static_cast<std::uint16_t>((c.style & ~(AlignCentre | AlignRight)) | bits);
        }
}

void ProtocolSheet::alignMiddle(ProtocolArea a) {
    add(a, AlignMiddle);
}

void ProtocolSheet::wrap(ProtocolArea a) {
    add(a, Wrap);
}

void ProtocolSheet::ruleUnder(ProtocolArea a) {
    // Only the area's last row gets the bottom border.
    add(area(a.firstColumn, a.lastRow, a.lastColumn, a.lastRow), BorderBottom);
}

void ProtocolSheet::grid(ProtocolArea a) {
    add(a, BorderTop | BorderBottom | BorderLeft | BorderRight);
}

void ProtocolSheet::setWidth(int column, double characters) {
    widths_.emplace_back(column, characters);
}

void ProtocolSheet::write(lxw_workbook* workbook, lxw_worksheet* worksheet) const {
    // The cache is indexed by style value, so StyleCount must exceed every style value used. Style
    // 0 maps to nullptr, libxlsxwriter's default format. Each other style value gets one format,
    // shared by all cells that use it.
    std::vector<lxw_format*> formats(StyleCount, nullptr);
    auto formatOf = [&](std::uint16_t style) -> lxw_format* {
        if (style == 0)
            return nullptr;
        lxw_format*& f = formats[style];
        if (f)
            return f;
        f = workbook_add_format(workbook);
        if (!f)
            throw Exception(QStringLiteral("Ошибка записи листа: нет памяти для формата"));
        if (style & Bold)
            format_set_bold(f);
        if (style & AlignCentre)
            format_set_align(f, LXW_ALIGN_CENTER);
        if (style & AlignRight)
            format_set_align(f, LXW_ALIGN_RIGHT);
        if (style & AlignMiddle)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (style & Wrap)
            format_set_text_wrap(f);
        if (style & BorderTop)
            format_set_top(f, LXW_BORDER_THIN);
        if (style & BorderBottom)
            format_set_bottom(f, LXW_BORDER_THIN);
        if (style & BorderLeft)
            format_set_left(f, LXW_BORDER_THIN);
        if (style & BorderRight)
            format_set_right(f, LXW_BORDER_THIN);
        return f;
    };

    // An exact count of rows, because cells_ always holds whole rows.
    const int rows = static_cast<int>(cells_.size()) / columns_;
    auto cellAt = [&](int column, int row) -> const Cell& {
        return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
    };

    // A merged range takes its text from the upper-left cell, like a
    // spreadsheet does; its other cells keep their own formats.
    for (const ProtocolArea& m : merges_) {
        const Cell& anchor = cellAt(m.firstColumn, m.firstRow);
        checkXlsx(worksheet_merge_range(worksheet, rowIndex(m.firstRow), columnIndex(m.firstColumn),
                                        rowIndex(m.lastRow), columnIndex(m.lastColumn),
                                        anchor.text.toUtf8().constData(), formatOf(anchor.style)),
                  "merge");
        for (int row = m.firstRow; row <= m.lastRow; ++row)
            for (int column = m.firstColumn; column <= m.lastColumn; ++column) {
                const Cell& c = cellAt(column, row);
                // Cells styled like the anchor need no write of their own, because the merge range
                // carries the anchor's format.
                if (c.style != anchor.style)
                    checkXlsx(worksheet_write_blank(worksheet, rowIndex(row), columnIndex(column),
                                                    formatOf(c.style)),
                              "blank");
            }
    }

    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns_; ++column) {
            const Cell& c = cellAt(column, row);
            if (c.merged)
                continue;
            // A cell with neither text nor style is not written at all.
            if (!c.text.isEmpty())
                checkXlsx(worksheet_write_string(worksheet, rowIndex(row), columnIndex(column),
                                                 c.text.toUtf8().constData(), formatOf(c.style)),
                          "string");
            else if (c.style != 0)
                checkXlsx(worksheet_write_blank(worksheet, rowIndex(row), columnIndex(column),
                                                formatOf(c.style)),
                          "blank");
        }

    // A null format leaves the column's format alone and sets only the width, in characters.
    for (const auto& [column, characters] : widths_)
        checkXlsx(worksheet_set_column(worksheet, columnIndex(column), columnIndex(column),
                                       characters, nullptr),
                  "width");
}
