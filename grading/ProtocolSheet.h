#pragma once
// The protocol worksheet as it is being laid out: texts, merged ranges and
// the formatting steps applied to ranges, kept per cell so that every cell
// ends up with one format made of everything applied to it. write() hands
// the result to libxlsxwriter in one pass.

#include <cstdint>
#include <QString>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;

// Columns by letter, counted from 1 like the rows.
namespace ProtocolColumns {
enum : int { A = 1, B, C, D, E, F, G, H, I };
}

// A block of cells, e.g. area(A, 30, I, 45) is A30:I45.
struct ProtocolArea {
    int firstColumn;
    int firstRow;
    int lastColumn;
    int lastRow;
};
inline ProtocolArea area(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    return {firstColumn, firstRow, lastColumn, lastRow};
}
inline ProtocolArea cell(int column, int row) {
    return {column, row, column, row};
}

// Throws Exception naming the step when libxlsxwriter reports an error
// (an lxw_error other than LXW_NO_ERROR).
void checkXlsx(int error, const char* step);

class ProtocolSheet {
public:
    enum class Horizontal : std::uint8_t { General, Centre, Right };

    explicit ProtocolSheet(int columns);

    void merge(ProtocolArea a);
    // Text of one cell; an empty text leaves the cell without a value.
    void setText(int column, int row, const QString& text);

    void bold(ProtocolArea a);
    void alignHorizontal(ProtocolArea a, Horizontal h);
    void alignMiddle(ProtocolArea a);
    void wrap(ProtocolArea a);
    // Thin bottom border under the last row of the area.
    void ruleUnder(ProtocolArea a);
    // Thin border on every side of every cell of the area.
    void grid(ProtocolArea a);
    void setWidth(int column, double characters);

    // Writes cells, merges and widths into the worksheet; formats are made
    // in the workbook as needed, one per distinct combination. Throws
    // Exception when libxlsxwriter refuses a cell (e.g. a text too long).
    void write(lxw_workbook* workbook, lxw_worksheet* worksheet) const;

private:
    // Bits of a cell's format; a cell with none set needs no format.
    enum Style : std::uint16_t {
        Bold = 1 << 0,
        AlignCentre = 1 << 1,
        AlignRight = 1 << 2,
        AlignMiddle = 1 << 3,
        Wrap = 1 << 4,
        BorderTop = 1 << 5,
        BorderBottom = 1 << 6,
        BorderLeft = 1 << 7,
        BorderRight = 1 << 8,
        StyleCount = 1 << 9,
    };
    struct Cell {
        QString text;
        std::uint16_t style = 0;
        bool merged = false;
    };

    Cell& at(int column, int row);
    void add(ProtocolArea a, std::uint16_t bits);

    int columns_;
    std::vector<Cell> cells_; // row-major, rows grow on demand
    std::vector<ProtocolArea> merges_;
    std::vector<std::pair<int, double>> widths_;
};
