#pragma once
// The private SMTP server of the test run (scripts/test-services/smtp): its
// listeners, its account and CA from ARM_TEST_SMTP_*, and the dialogue each
// listener logged. Without the variables a test fails loudly.

#include "security/MailSend.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

class Config;

namespace SmtpPeer {

// A listener's port: "PORT" (STARTTLS and AUTH LOGIN), "PLAIN_PORT",
// "UNTRUSTED_PORT", "WRONGHOST_PORT", "HANGUP_PORT", "SILENT_PORT" or "STALL_PORT".
int port(const char* listener = "PORT");

// Settings that reach the listener with the server's account and CA.
MailSettings settings(const char* listener = "PORT");

// Points the configuration's mail settings at the listener (the password
// scrambled as an administrator would store it).
void configure(Config& config, const char* listener = "PORT");

// One SMTP session as the server logged it: lines "plain TEXT" or "tls TEXT",
// EHLO's argument left out.
struct Session {
    int number = 0;
    QStringList lines;
    // What the server read of the accepted message, or an empty object.
    QJsonObject message() const;
    bool has(const QString& line) const { return lines.contains(line); }
};

// The sessions of one listener ("main", "plain", "untrusted", "wronghost")
// that begin after the moment the object was made.
class Log {
public:
    explicit Log(const QString& listener);
    QList<Session> newSessions() const;

private:
    QList<Session> read() const;
    QString path_;
    int last_ = 0;
};

} // namespace SmtpPeer
