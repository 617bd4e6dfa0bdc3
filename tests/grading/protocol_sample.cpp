// Writes a sample grading protocol into a folder and prints its path; used
// by scripts/render-protocol to render the protocol's print layout.
//   protocol_sample FOLDER [WORKS]   (default 12 works)

#include "core/Errors.h"
#include "grading/ProtocolFile.h"

#include <cstdio>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: protocol_sample FOLDER [WORKS]\n");
        return 2;
    }
    const int works = args.size() > 2 ? args[2].toInt() : 12;
    const ProtocolTitle title{QStringLiteral("2024-2025 учебный год"),
                              QStringLiteral("Химия, 9-11 классы"),
                              QStringLiteral("МБОУ «Средняя общеобразовательная школа № 7»"),
                              QStringLiteral("Соколова Мария Андреевна"), QDate::currentDate()};
    std::vector<ProtocolRow> rows;
    for (int k = 1; k <= works; ++k)
        rows.push_back(
            {QStringLiteral("chem_%1").arg(4100 + 37 * k), QString::number(9 + k % 3),
             QString::number(12 + (k * 7) % 29) + (k % 4 ? QString() : QStringLiteral(",5"))});
    try {
        std::printf("%s\n", qPrintable(saveProtocol(args[1], title, rows)));
    } catch (const Exception& e) {
        std::fprintf(stderr, "protocol_sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
