#!/usr/bin/python3
"""Reads a grading protocol workbook with openpyxl and compares every cell
of A1:I(d+22) (text, bold, alignment, wrap, borders), the merged ranges, the
widths of A and B and the page setup with the protocol's layout.

    check_protocol.py WORKBOOK EXPECTED.json

EXPECTED holds the title (period, subject, school, chair), the date line and
the rows (code, class, result). Prints every difference and exits 1 if there
is any."""

import json
import sys
import zipfile
import xml.etree.ElementTree as ET

from openpyxl import load_workbook
from openpyxl.utils import get_column_letter, range_boundaries

COLUMNS = 9  # A to I


class Layout:
    """The expected sheet: text and format of every cell, merged ranges."""

    def __init__(self):
        self.text = {}
        self.format = {}
        self.merges = set()

    def cells(self, ref):
        c1, r1, c2, r2 = range_boundaries(ref if ":" in ref else ref + ":" + ref)
        return [(r, c) for r in range(r1, r2 + 1) for c in range(c1, c2 + 1)]

    def put(self, ref, text=None, merged=True, bold=False, h=None, middle=False,
            wrap=False, grid=False, rule=False):
        cells = self.cells(ref)
        if merged and len(cells) > 1:
            self.merges.add(ref)
        if text:
            self.text[cells[0]] = text
        last_row = cells[-1][0]
        for r, c in cells:
            self.format[(r, c)] = {
                "bold": bold,
                "horizontal": h,
                "vertical": "center" if middle else None,
                "wrap": wrap,
                "top": grid,
                "bottom": grid or (rule and r == last_row),
                "left": grid,
                "right": grid,
            }


def expected_layout(e):
    t = e["title"]
    rows = e["rows"]
    L = 30 + len(rows)
    d = L + 2
    x = Layout()
    x.put("A1:I1", "Школьный этап Всероссийской олимпиады школьников ",
          bold=True, h="center", middle=True)
    x.put("A2:B2", "Год:", bold=True, h="right", middle=True)
    x.put("C2:I2", t["period"], bold=True, middle=True)
    x.put("A3:B3", "Предмет:", bold=True, h="right", middle=True)
    x.put("C3:I3", t["subject"], bold=True, middle=True)
    x.put("A4:I4", t["school"], bold=True, h="center", middle=True)
    x.put("A5:I5", merged=False, bold=True, h="center", middle=True)
    x.put("A6:I6", "ПРОТОКОЛ ПРОВЕРКИ РЕШЕНИЙ ЗАДАНИЙ",
          bold=True, h="center", middle=True, wrap=True)
    x.put("A7:I7", merged=False, bold=True)
    x.put("A8:B8", "Председатель жюри:", bold=True, h="right")
    x.put("C8:I8", t["chair"], bold=True, rule=True)
    x.put("A9:B9", "Члены жюри:", bold=True, h="right")
    x.put("C9:I9", bold=True, rule=True)
    for r in range(10, 29):
        x.put(f"C{r}:I{r}", rule=True)

    table = dict(h="center", middle=True, wrap=True, grid=True)
    for ref, text in (("A30", "№ п/п"), ("B30", "Шифр участника"), ("C30", "Класс"),
                      ("D30:F30", "Сумма баллов"), ("G30:I30", "Примечание")):
        x.put(ref, text, bold=True, **table)
    for k, row in enumerate(rows, start=1):
        r = 30 + k
        x.put(f"A{r}", f"{k}.", **table)
        x.put(f"B{r}", row["code"], **table)
        x.put(f"C{r}", row["class"], **table)
        x.put(f"D{r}:F{r}", row["result"], **table)
        x.put(f"G{r}:I{r}", **table)

    x.put(f"A{d}:B{d + 4}", merged=False, bold=True, h="right")
    x.put(f"B{d}", e["dateLine"], bold=True, h="right")
    x.put(f"A{d + 1}:B{d + 1}", "Подпись:", bold=True, h="right")
    x.put(f"A{d + 2}:B{d + 2}", "Председатель жюри: ", bold=True, h="right")
    x.put(f"A{d + 3}:B{d + 3}", "Члены жюри: ", bold=True, h="right")
    x.put(f"C{d + 2}:F{d + 2}", t["chair"], bold=True, rule=True)
    for i in range(d + 3, d + 23):
        x.put(f"C{i}:F{i}", rule=True)
    for i in range(d + 2, d + 23):
        x.put(f"G{i}:I{i}", "/", rule=True)
    return x, d + 22


def actual_formats(path, wb):
    """Format of every cell that the sheet's XML lists, merged cells included
    (openpyxl keeps only the upper-left cell of a merged range)."""
    ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
    with zipfile.ZipFile(path) as z:
        root = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
    formats = {}
    for c in root.iterfind(".//m:sheetData/m:row/m:c", ns):
        c1, r1, _, _ = range_boundaries(c.get("r") + ":" + c.get("r"))
        style = wb._cell_styles[int(c.get("s", 0))]
        font = wb._fonts[style.fontId]
        align = wb._alignments[style.alignmentId]
        border = wb._borders[style.borderId]
        horizontal = align.horizontal if align.horizontal != "general" else None
        formats[(r1, c1)] = {
            "bold": bool(font.b),
            "horizontal": horizontal,
            "vertical": align.vertical,
            "wrap": bool(align.wrap_text),
            "top": border.top is not None and border.top.style == "thin",
            "bottom": border.bottom is not None and border.bottom.style == "thin",
            "left": border.left is not None and border.left.style == "thin",
            "right": border.right is not None and border.right.style == "thin",
        }
    return formats


def stored_width(characters):
    # A width of n characters of the default font (7 pixels a digit) is
    # stored with 5 pixels of padding, in 1/256 steps.
    return int((characters * 7 + 5) / 7 * 256) / 256


def main():
    path, expected_path = sys.argv[1], sys.argv[2]
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    x, last_row = expected_layout(expected)
    wb = load_workbook(path)
    ws = wb.worksheets[0]
    formats = actual_formats(path, wb)
    problems = []

    plain = {"bold": False, "horizontal": None, "vertical": None, "wrap": False,
             "top": False, "bottom": False, "left": False, "right": False}
    for r in range(1, last_row + 1):
        for c in range(1, COLUMNS + 1):
            ref = f"{get_column_letter(c)}{r}"
            value = ws.cell(row=r, column=c).value
            want = x.text.get((r, c))
            if value != want or (want is not None and not isinstance(value, str)):
                problems.append(f"{ref}: text {value!r}, expected {want!r}")
            got = formats.get((r, c), plain)
            want_format = x.format.get((r, c), plain)
            if got != want_format:
                diff = {k: got[k] for k in got if got[k] != want_format[k]}
                problems.append(f"{ref}: format differs in {diff}")
    outside = [k for k in formats if k[0] > last_row or k[1] > COLUMNS]
    if outside:
        problems.append(f"cells outside A1:I{last_row}: {sorted(outside)[:5]}")

    merges = {str(m) for m in ws.merged_cells.ranges}
    if merges != x.merges:
        problems.append(f"merges missing {sorted(x.merges - merges)}, "
                        f"unexpected {sorted(merges - x.merges)}")

    for letter, chars in (("A", 15), ("B", 20)):
        width = ws.column_dimensions[letter].width
        if width != stored_width(chars):
            problems.append(f"width of {letter}: {width}, expected {chars} characters")
    for letter in "CDEFGHI":
        if letter in ws.column_dimensions:
            problems.append(f"width of {letter} set, expected the default")

    setup = ws.page_setup
    # An absent fitToWidth means 1, the schema's default.
    page = (int(setup.paperSize or 0), setup.orientation, setup.fitToWidth or 1,
            setup.fitToHeight, bool(ws.sheet_properties.pageSetUpPr.fitToPage),
            ws.print_title_rows)
    if page != (9, "portrait", 1, 0, True, "$30:$30"):
        problems.append(f"page setup (paper, orientation, wide, tall, fit, titles) {page}")

    for p in problems[:40]:
        print(p)
    if len(problems) > 40:
        print(f"... and {len(problems) - 40} more")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
