// libFuzzer target: the RTF reader on arbitrary bytes, then the document it built is
// laid out, so that any inconsistent structure it made shows up.

#include "rtf/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <QGuiApplication>
#include <QTextDocument>

// Fontconfig keeps what it loads for the process's lifetime, which the leak checker
// would report on every run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Fonts need a GUI application; Qt gets arguments of its own, not the fuzzer's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument doc;
    // Input without the signature is also read as a document body, to reach the parser.
    if (!readRtf(bytes, doc))
        readRtf("{\\rtf1 " + bytes, doc);
    doc.toPlainText();
    doc.size();
    // Lets Qt's font cache expire what it no longer needs.
    QCoreApplication::processEvents();
    return 0;
}
