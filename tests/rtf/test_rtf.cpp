// The RTF reader: text of small documents, their formatting, and input that is not RTF.

#include "rtf/RtfReader.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// A rejected input returns the marker "<not RTF>" instead of text. A row that wrongly fails to
// parse therefore shows up as a mismatch rather than as an empty string that could equal an
// expected empty result.
QString readPlain(const QByteArray& rtf) {
    QTextDocument doc;
    if (!readRtf(rtf, doc))
        return QStringLiteral("<not RTF>");
    return doc.toPlainText();
}

// The character format of the first occurrence of text in doc.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text) {
    // The first case-sensitive match from position 0 is taken, so each looked-up text has to occur
    // earlier in the document only where that earlier format is the one meant.
    const QTextCursor found = doc.find(text, 0, QTextDocument::FindCaseSensitively);
    // A missing text stops the whole run through qFatal instead of handing the caller a null
    // format to inspect.
    if (found.isNull())
        qFatal("'%s' not in the document", qPrintable(text));
    return found.charFormat();
}

} // namespace

// Qt Test runs each private slot as a case; a slot ending in _data fills a table, and the slot of
// the same name without the suffix runs once per row.
class TestRtf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plainText_data();
    void plainText();
    void characterFormats();
    void colours();
    void fontSizeAndFamily();
    void alignment();
    void notRtf_data();
    void notRtf();
    void storedBody_data();
    void storedBody();
};

void TestRtf::plainText_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // A document with no body text reads as an empty QString, not as a failure.
    QTest::addRow("empty document") << QByteArray(R"({\rtf1})") << QString();
    QTest::addRow("one line") << QByteArray(R"({\rtf1\ansi Hello, world})")
                              << QStringLiteral("Hello, world");
    QTest::addRow("paragraphs, the last \\par leaves no empty line")
        << QByteArray(R"({\rtf1 One\par Two\par})") << QStringLiteral("One\nTwo");
    QTest::addRow("empty paragraphs kept")
        << QByteArray(R"({\rtf1 One\par\par Two})") << QStringLiteral("One\n\nTwo");
    QTest::addRow("backslash before a line end is a paragraph")
        << QByteArray("{\\rtf1 a\\\nb}") << QStringLiteral("a\nb");
    QTest::addRow("line ends in the source are not text")
        << QByteArray("{\\rtf1 a\r\nb\nc}") << QStringLiteral("abc");
    QTest::addRow("line break and tab")
        << QByteArray(R"({\rtf1 a\line b\tab c})") << QStringLiteral("a\nb\tc");
    QTest::addRow("escaped symbols")
        << QByteArray(R"({\rtf1 \\ \{x\}})") << QStringLiteral("\\ {x}");
    // QTextDocument::toPlainText turns a non-breaking space into an ordinary one, which is why \~
    // is expected as a plain space.
    QTest::addRow("special characters")
        << QByteArray(R"({\rtf1 a\~b\-c\_d\emdash\bullet\ldblquote q\rdblquote})")
        << QStringLiteral("a b\u00ADc\u2011d\u2014\u2022\u201Cq\u201D");
    // A space after a control word is its delimiter and is consumed: "a\foobar12 b\xyz-3 c\zz"
    // gives a, b and c with no spaces. The word \zz ends at the closing brace.
    QTest::addRow("unknown control words ignored")
        << QByteArray(R"({\rtf1 a\foobar12 b\xyz-3 c\zz})") << QStringLiteral("abc");
    QTest::addRow("tables and document info not shown")
        << QByteArray(R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1 Courier;}})"
                      R"({\colortbl;\red255\green0\blue0;}{\stylesheet{\s0 Normal;}})"
                      R"({\info{\title Title}{\author Someone}}Body})")
        << QStringLiteral("Body");
    QTest::addRow("ignorable destinations skipped, known or not")
        << QByteArray(R"({\rtf1{\*\generator Writer;}a{\*\unheardof x{y}z}b})")
        << QStringLiteral("ab");
    QTest::addRow("picture skipped")
        << QByteArray(R"({\rtf1 a{\pict\wmetafile8\picw10 0102abcdef}b})") << QStringLiteral("ab");
    QTest::addRow("field shows its result, not its instruction")
        << QByteArray(R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})")
        << QStringLiteral("link");
    QTest::addRow("binary data with braces skipped")
        << QByteArray(R"({\rtf1 a{\*\blip\bin4 }{\}b}c})") << QStringLiteral("ac");
    // The declared length runs past the end of the input, so the skip consumes the rest, closing
    // brace included. The read still succeeds with "a".
    QTest::addRow("binary length beyond the end")
        << QByteArray(R"({\rtf1 a\bin99999 xyz})") << QStringLiteral("a");
    QTest::addRow("default code page 1252")
        << QByteArray(R"({\rtf1\ansi caf\'e9 \'80})") << QStringLiteral("café €");
    QTest::addRow("Cyrillic in code page 1251")
        << QByteArray(R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2, \'e0\'df})")
        << QStringLiteral("Привет, аЯ");
    QTest::addRow("raw 8-bit text in the code page")
        << QByteArray("{\\rtf1\\ansicpg1251 \xcf\xf0\xe8}") << QStringLiteral("При");
    // \f1 declares its own charset, so its bytes use a different code page from \ansicpg1252. The
    // same byte \'e0 gives a Cyrillic letter under \f1, a Latin one inside {\f0}, and Cyrillic
    // again once the group closes and \f1 returns.
    QTest::addRow("code page of the font's charset")
        << QByteArray(R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}{\f1\fcharset204 Arial;}})"
                      R"(\f1\'e0{\f0\'e0}\'e0})")
        << QStringLiteral("аàа");
    QTest::addRow("unicode with one fallback character")
        << QByteArray(R"({\rtf1\uc1\u1087?\u1088?\u1080?})") << QStringLiteral("при");
    QTest::addRow("unicode: one fallback is the default")
        << QByteArray(R"({\rtf1\u1087?x})") << QStringLiteral("пx");
    // Negative values stand for code points above 32767 by adding 65536: -255 gives 65281 (U+FF01)
    // and -1279 gives 64257 (U+FB01).
    QTest::addRow("unicode above 32767 written negative")
        << QByteArray(R"({\rtf1\u-255?\u-1279?})") << QStringLiteral("\uFF01\uFB01");
    QTest::addRow("unicode without fallback")
        << QByteArray(R"({\rtf1\uc0\u1087\u1088 x})") << QStringLiteral("прx");
    QTest::addRow("unicode fallbacks as hex bytes")
        << QByteArray(R"({\rtf1\uc2\u1087\'e0\'e0b})") << QStringLiteral("пb");
    QTest::addRow("fallback count belongs to the group")
        << QByteArray(R"({\rtf1{\uc2\u1087 ab}\u1088 cd})") << QStringLiteral("прd");
    // Skipping stops at a brace even though three fallback units were requested, so both "a" and
    // "b" survive.
    QTest::addRow("a group ends the fallback")
        << QByteArray(R"({\rtf1\uc3\u1087{a}b})") << QStringLiteral("пab");
    QTest::addRow("truncated document") << QByteArray(R"({\rtf1 Hel)") << QStringLiteral("Hel");
    QTest::addRow("truncated control word") << QByteArray(R"({\rtf1 a\)") << QStringLiteral("a");
    QTest::addRow("truncated hex byte") << QByteArray(R"({\rtf1 a\'e)") << QStringLiteral("a");
    QTest::addRow("text after the document ignored")
        << QByteArray(R"({\rtf1 a}b})") << QStringLiteral("a");
    QTest::addRow("huge numbers")
        << QByteArray(R"({\rtf1\fs99999999999999999999 a\u99999999999?b\uc-99999999999 c})")
        << QStringLiteral("abc");
    // The "x" sits 10001 groups deep and is dropped, while "a" and "b" on either side are kept.
    QTest::addRow("deep nesting: groups beyond the limit skipped")
        << QByteArray(R"({\rtf1 a)") + QByteArray(10000, '{') + "x" + QByteArray(10000, '}') + "b}"
        << QStringLiteral("ab");
}

void TestRtf::plainText() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(readPlain(rtf), text);
}

void TestRtf::characterFormats() {
    QTextDocument doc;
    QVERIFY(readRtf(R"({\rtf1 plain \b bold\b0  after {\i\ul\strike x{\i0 y\ulnone z}w})"
                    R"(\super up\nosupersub{\b\i q\plain r}})",
                    doc));
    // "\b0  after" has two spaces: the first delimits the control word and the second is text,
    // giving the single space in "bold after".
    QCOMPARE(doc.toPlainText(), QStringLiteral("plain bold after xyzwupqr"));

    QCOMPARE(formatOf(doc, "plain").fontWeight(), QFont::Normal);
    QCOMPARE(formatOf(doc, "bold").fontWeight(), QFont::Bold);
    QCOMPARE(formatOf(doc, "after").fontWeight(), QFont::Normal);

    // Nested groups take back the formatting of their parent.
    const QTextCharFormat x = formatOf(doc, "x");
    QVERIFY(x.fontItalic() && x.fontUnderline() && x.fontStrikeOut());
    const QTextCharFormat y = formatOf(doc, "y");
    QVERIFY(!y.fontItalic() && y.fontUnderline() && y.fontStrikeOut());
    QVERIFY(!formatOf(doc, "z").fontUnderline());
    const QTextCharFormat w = formatOf(doc, "w");
    QVERIFY(w.fontItalic() && w.fontUnderline() && w.fontStrikeOut());

    QCOMPARE(formatOf(doc, "up").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QCOMPARE(formatOf(doc, "q").fontWeight(), QFont::Bold);
    const QTextCharFormat r = formatOf(doc, "r"); // \plain
    QVERIFY(r.fontWeight() == QFont::Normal && !r.fontItalic());
}

void TestRtf::colours() {
    QTextDocument doc;
    // The table ";red;blue;;" gives index 0 empty, 1 red, 2 blue and 3 empty. \highlight indexes
    // the same table as \cf and \cb.
    QVERIFY(readRtf(R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;;})"
                    R"(\cf1\cb2 red on blue\cf0\cb0  auto {\highlight1 marked}\cf3\cf9  none})",
                    doc));
    const QTextCharFormat redOnBlue = formatOf(doc, "red on blue");
    QCOMPARE(redOnBlue.foreground().color(), QColor(255, 0, 0));
    QCOMPARE(redOnBlue.background().color(), QColor(0, 0, 255));
    const QTextCharFormat automatic = formatOf(doc, "auto");
    // \cf0 and \cb0 remove the brush property entirely instead of setting a colour.
    QVERIFY(!automatic.hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!automatic.hasProperty(QTextFormat::BackgroundBrush));
    QCOMPARE(formatOf(doc, "marked").background().color(), QColor(255, 0, 0));
    // An empty entry and a number past the table are the automatic colour.
    QVERIFY(!formatOf(doc, "none").hasProperty(QTextFormat::ForegroundBrush));
}

void TestRtf::fontSizeAndFamily() {
    QTextDocument doc;
    // \deff1 makes Arial the font before any \f appears, which is why "default" is expected in
    // Arial.
    QVERIFY(readRtf(R"({\rtf1\deff1{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;}})"
                    R"(default \f0\fs32 big\fs0  unsized \f7 unknown\fs1  tiny})",
                    doc));
    QCOMPARE(formatOf(doc, "default").fontFamilies().toStringList(), QStringList{"Arial"});
    const QTextCharFormat big = formatOf(doc, "big");
    QCOMPARE(big.fontFamilies().toStringList(), QStringList{"Times New Roman"});
    // \fs counts half points: \fs32 gives 16.0 points.
    QCOMPARE(big.fontPointSize(), 16.0);
    // \fs0 clears the size property, and \f7, absent from the font table, clears the family.
    QVERIFY(!formatOf(doc, "unsized").hasProperty(QTextFormat::FontPointSize));
    QVERIFY(!formatOf(doc, "unknown").hasProperty(QTextFormat::FontFamilies));
    // A half-point value of 1 is expected as 2.0 points, not 0.5.
    QCOMPARE(formatOf(doc, "tiny").fontPointSize(), 2.0);
}

void TestRtf::alignment() {
    QTextDocument doc;
    QVERIFY(readRtf(R"({\rtf1\pard\qc Heading\par\pard Body\par\qr right\par{\qj just\par})"
                    R"(left\par\qc last})",
                    doc));
    // The blocks are Heading (\qc), Body (reset by \pard), right (\qr), just (\qj inside a group),
    // then "left". "left" is right-aligned because closing the group restored the \qr of its
    // parent. "last" has no \par but still forms a sixth block, centred.
    const QList<Qt::Alignment> expected{Qt::AlignHCenter, Qt::AlignLeft,  Qt::AlignRight,
                                        Qt::AlignJustify, Qt::AlignRight, Qt::AlignHCenter};
    QCOMPARE(doc.blockCount(), expected.size());
    for (int i = 0; i < doc.blockCount(); ++i)
        QCOMPARE(doc.findBlockByNumber(i).blockFormat().alignment(), expected[i]);
}

void TestRtf::notRtf_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("plain text") << QByteArray("Just text {\\rtf1 later}");
    // The signature has to start at byte 0; even one leading blank rejects the input.
    QTest::addRow("blank before the signature") << QByteArray(" {\\rtf1 x}");
    QTest::addRow("signature cut short") << QByteArray("{\\rt");
    // The explicit length 5 keeps the leading zero byte, where the char* constructor would stop.
    QTest::addRow("binary garbage") << QByteArray("\x00\xff{\\\x01", 5);
}

void TestRtf::notRtf() {
    QFETCH(QByteArray, bytes);
    QTextDocument doc;
    // Filling the document first shows that a rejected input leaves it untouched.
    doc.setPlainText("kept");
    QVERIFY(!readRtf(bytes, doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("kept"));
}

void TestRtf::storedBody_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("text");
    QTest::addRow("empty") << QString() << QString();
    // Text that is not RTF is shown as it stands, braces and "\par" included.
    QTest::addRow("plain text keeps its characters")
        << QStringLiteral("Объявление: экзамен {в 10:00} \\par")
        << QStringLiteral("Объявление: экзамен {в 10:00} \\par");
    QTest::addRow("RTF") << QStringLiteral(R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\par x})")
                         << QStringLiteral("При\nx");
    // The 8-bit bytes arrive as the Latin-1 characters U+00CF, U+00F0 and U+00E8 and are read as
    // those bytes in code page 1251.
    QTest::addRow("RTF with 8-bit text stored as Latin-1")
        << QStringLiteral("{\\rtf1\\ansicpg1251 \u00cf\u00f0\u00e8}") << QStringLiteral("При");
    // Characters above 255 keep only their low byte: U+0441 is read as byte 0x41.
    QTest::addRow("RTF with a character above 255")
        << QStringLiteral("{\\rtf1 \u0441}") << QStringLiteral("A");
}

void TestRtf::storedBody() {
    QFETCH(QString, body);
    QFETCH(QString, text);
    QTextDocument doc;
    // The prior "old" text shows that each body replaces the content. Even an empty body clears
    // it, unlike the rejected input in notRtf.
    doc.setPlainText("old");
    readRtfOrPlainText(body, doc);
    QCOMPARE(doc.toPlainText(), text);
}

// QTEST_MAIN, unlike the GUILESS variant in the security tests, creates a GUI application object
// before the slots run.
QTEST_MAIN(TestRtf)
#include "test_rtf.moc"
