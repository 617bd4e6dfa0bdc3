#!/usr/bin/python3
"""Writes the documents that the demo's web server hands out: one small PDF
for every material that db/demo/generate.py publishes (under the name stored
in the database), the user manual and the online help's start page.
Standard library only.
Usage: /usr/bin/python3 db/demo/documents.py FOLDER
       FOLDER/MethodologyMaterials/<file name>   the materials
       FOLDER/help11v3/help11v3.pdf, index.htm    the manual and the help
"""

import html
import pathlib
import sys

import generate

A4 = (595, 842)


def pdf_text(text):
    """A PDF string literal of ASCII text."""
    return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"


def pdf_unicode(text):
    """A PDF text string in UTF-16BE with its byte-order mark, for any letters."""
    return "<FEFF" + text.encode("utf-16-be").hex().upper() + ">"


def pdf(title, lines):
    """A one-page A4 PDF: the lines in Helvetica (ASCII), the title (any
    script) in the document information, where viewers show it."""
    body = ["BT", "/F1 18 Tf", "60 770 Td", "24 TL"]
    for i, line in enumerate(lines):
        if i == 1:
            body.append("/F1 12 Tf")
        body.append(pdf_text(line.encode("ascii", "replace").decode()) + " Tj T*")
    body.append("ET")
    stream = "\n".join(body).encode("ascii")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {A4[0]} {A4[1]}] "
        f"/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>".encode("ascii"),
        b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        f"<< /Title {pdf_unicode(title)} /Producer (expert workstation demo) >>".encode("ascii"),
    ]
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, content in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + content + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info 6 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    return bytes(out)


def material_files():
    """(file name, olympiad, comment) of every published material."""
    olympiads = {row[0]: row[1] for row in generate.olympiad_rows(generate.subject_ids())}
    return [(file, olympiads[olympiad], comment)
            for olympiad, _, comment, file in generate.materials(generate.subject_ids())]


MANUAL_LINES = [
    "Expert workstation: user manual (demo)",
    "1. Sign in with your e-mail login and password (Alt+Z).",
    "2. Grading: choose the olympiad and the group, enter the results, export the protocol.",
    "3. Materials: open the materials window, choose a row and press the view button.",
    "4. Help: this manual and the online help pages are served by the help server.",
]

INDEX = """<!DOCTYPE html>
<html lang="ru">
<head><meta charset="utf-8"><title>Помощь: АРМ эксперта школьного этапа</title></head>
<body>
<h1>АРМ эксперта школьного этапа: помощь</h1>
<p>Демонстрационная страница справки, которую отдаёт локальный сервер демо.</p>
<ul>
<li><a href="help11v3.pdf">Инструкция пользователю (PDF)</a></li>
<li>Авторизация: меню «Вход», пункт «Авторизация» (Alt+Z).</li>
<li>Методические материалы: выберите строку и нажмите «Просмотр».</li>
</ul>
<h2>Опубликованные материалы</h2>
<ul>
{materials}
</ul>
</body>
</html>
"""


def write(folder):
    root = pathlib.Path(folder)
    materials = root / "MethodologyMaterials"
    help_dir = root / "help11v3"
    materials.mkdir(parents=True, exist_ok=True)
    help_dir.mkdir(parents=True, exist_ok=True)
    items = []
    for file, olympiad, comment in material_files():
        (materials / file).write_bytes(pdf(f"{olympiad}: {comment}", [
            "Demo material of the school stage",
            "This small document stands in for a published material.",
            "Its name and the olympiad are in the document title.",
        ]))
        items.append(f"<li>{html.escape(olympiad)}: {html.escape(file)}</li>")
    (help_dir / "help11v3.pdf").write_bytes(
        pdf("Инструкция пользователю АРМ эксперта", MANUAL_LINES))
    (help_dir / "index.htm").write_text(INDEX.replace("{materials}", "\n".join(items)),
                                        encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: documents.py FOLDER")
    write(sys.argv[1])
