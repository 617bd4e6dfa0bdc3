/*
 * Reads the location, account and CA of the test run's SMTP server from ARM_TEST_SMTP_* variables
 * and turns them into MailSettings or Config values; it also reads back the per-listener log files
 * that the server writes. Every lookup goes through env, which aborts the process when a variable
 * is unset or empty, so a badly set-up run stops at its first lookup. A Log records the highest
 * session number present when it is constructed. newSessions rereads the whole file on each call
 * and returns only sessions numbered above that mark, so a test must build its Log before it
 * triggers a send.
 */
#include "tests/security/SmtpPeer.h"

#include "data/ADataES.h"
#include "data/Config.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <QFile>
#include <QJsonDocument>

namespace SmtpPeer {
namespace {

// An empty value is treated the same as an unset one.
QString env(const char* name) {
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty()) {
        std::fprintf(stderr,
                     "SmtpPeer: %s is not set; run the tests through scripts/test, which starts "
                     "the private SMTP server\n",
                     name);
        std::abort();
    }
    return value;
}

} // namespace

int port(const char* listener) {
    // The listener name is appended to the prefix: "PLAIN_PORT" reads ARM_TEST_SMTP_PLAIN_PORT.
    // toInt gives 0 for a value that is not a number.
    return env(qPrintable(QStringLiteral("ARM_TEST_SMTP_") + QLatin1String(listener))).toInt();
}

MailSettings settings(const char* listener) {
    MailSettings s;
    s.host = env("ARM_TEST_SMTP_HOST");
    s.port = port(listener);
    s.account = env("ARM_TEST_SMTP_USER");
    s.password = env("ARM_TEST_SMTP_PASSWORD");
    s.caFile = env("ARM_TEST_SMTP_CA");
    s.timeoutS = 5;
    return s;
}

void configure(Config& config, const char* listener) {
    constexpr qint32 key = 77;
    const MailSettings s = settings(listener);
    config.setValue(Config::MailHost, s.host);
    config.setValue(Config::MailPort, s.port);
    config.setValue(Config::MailAccount, s.account);
    // Only the scrambled text and its key 77 are written to Config, as a pair; the plain password
    // never is.
    config.setValue(Config::MailPasswordScrambled, TDataES::DEcryptText(s.password, -key));
    config.setValue(Config::MailPasswordKey, key);
    config.setValue(Config::MailSender, s.account);
    config.setValue(Config::MailCaFile, s.caFile);
    config.setValue(Config::MailTimeout, s.timeoutS);
}

QJsonObject Session::message() const {
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("tls MESSAGE ")))
            return QJsonDocument::fromJson(line.mid(12).toUtf8()).object();
    return {};
}

Log::Log(const QString& listener)
    : path_(env("ARM_TEST_SMTP_LOG_DIR") + QLatin1Char('/') + listener + QStringLiteral(".log")) {
    for (const Session& s : read())
        last_ = std::max(last_, s.number);
}

QList<Session> Log::read() const {
    QFile file(path_);
    std::map<int, Session> sessions;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QList<QByteArray> f = raw.split('\t');
            // Lines with fewer than two tabs are skipped, and that includes the empty piece after
            // the file's final newline.
            if (f.size() < 3)
                continue;
            // std::map merges lines of the same session number and keeps the sessions ordered by
            // number. A missing file gives an empty list, so the constructor leaves last_ at 0.
            Session& s = sessions[f[0].toInt()];
            s.number = f[0].toInt();
            // The text starts after the second tab, so tabs inside it survive: for "3\ttls\tMAIL
            // FROM:<a>" the offset is 1 + 3 + 2 = 6.
            QString text = QString::fromUtf8(raw.mid(f[0].size() + f[1].size() + 2));
            if (text.startsWith(QLatin1String("EHLO ")))
                text = QStringLiteral("EHLO");
            s.lines << QString::fromLatin1(f[1]) + QLatin1Char(' ') + text;
        }
    }
    QList<Session> out;
    for (auto& [number, session] : sessions)
        out << session;
    return out;
}

QList<Session> Log::newSessions() const {
    QList<Session> out;
    for (const Session& s : read())
        if (s.number > last_)
            out << s;
    return out;
}

} // namespace SmtpPeer
