"""RTF text for the announcement. The stored body must be pure ASCII: the
program hands it to its RTF reader one byte per character, so every Cyrillic
letter is written as a windows-1251 byte escape."""


def escape(text):
    """Plain Unicode text as RTF text under \\ansicpg1251: \\'hh for letters of
    the code page, \\uN? for anything beyond it, RTF's own specials escaped."""
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ord(ch) < 128:
            out.append(ch)
        else:
            try:
                out.append("".join("\\'%02x" % b for b in ch.encode("cp1251")))
            except UnicodeEncodeError:
                out.append(unicode_escape(ch))
    return "".join(out)


def unicode_escape(ch):
    """\\uN? per UTF-16 unit (a surrogate pair beyond the BMP); N is signed
    16-bit, and "?" stands in for readers that skip \\u."""
    data = ch.encode("utf-16-le")
    units = [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]
    return "".join("\\u%d?" % (u - 65536 if u > 32767 else u) for u in units)


def document(paragraphs):
    """An RTF document in Tahoma with two colours (1 dark blue, 2 red).
    paragraphs: (control words, text) pairs; each becomes one paragraph."""
    head = ("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Tahoma;}}"
            "{\\colortbl ;\\red0\\green0\\blue160;\\red200\\green0\\blue0;}\n"
            "\\viewkind4\\uc1")
    body = "".join("\\pard\\plain\\f0\\fs24%s %s\\par\n" % (controls, escape(text))
                   for controls, text in paragraphs)
    return head + body + "}"
