#pragma once
// One HTML mail through the organisation's mail account: libcurl SMTP with
// STARTTLS required (nothing goes over the plain connection but EHLO and
// STARTTLS), TLS 1.2 at least, the server's certificate and host name
// verified, AUTH LOGIN. Every call makes, uses and releases its own client.

#include "core/Errors.h"

#include <QByteArray>
#include <QString>

class Config;

// A failure of the mail client, with the client's own text.
class EMailError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EMailError"); }
};

struct MailSettings {
    QString host;
    int port = 587;
    QString account;  // login of AUTH LOGIN and the envelope sender
    QString password; // in the clear, only for the call
    QString sender;   // address of the From header; empty: the account
    QString caFile;   // CA certificates (PEM) trusted besides the system's
    int timeoutS = 30; // for connecting, and for each reply of the server

    // The mail settings of the configuration, the password unscrambled.
    static MailSettings fromConfig(const Config& config);
};

// Sends one message: From is the sender address with the display name
// subjectName, To the addresses of AdressTo (separated by commas), the body an
// HTML text sent in windows-1251 (a character that code page lacks becomes an
// HTML character reference). True when the server took the message. False
// when the server ended the session right after its greeting and the answer
// to EHLO, before anything else was said. Every other failure throws
// EMailError with the client's text.
bool MailSend(const MailSettings& settings, const QString& subject, const QString& subjectName,
              const QString& AdressTo, const QString& body);

