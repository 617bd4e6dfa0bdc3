#pragma once
// The program's error types. Every error carries a message and the name of
// its class; the connection messages are composed from both.

#include <exception>
#include <QString>

class Exception : public std::exception {
public:
    explicit Exception(QString message);
    virtual QString className() const { return QStringLiteral("Exception"); }
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A misuse of a dataset or the connection found by the program itself
// (unknown parameter or field, dataset not open, connection closed).
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EDatabaseError"); }
};

// An error reported by the database client library or the server.
class EDbEngineError : public EDatabaseError {
public:
    enum class Kind { UserPasswordInvalid, PasswordExpired, ServerGone, Other };

    EDbEngineError(unsigned errorNumber, QString message);
    QString className() const override { return QStringLiteral("EDbEngineError"); }
    unsigned errorNumber() const { return errorNumber_; }
    Kind kind() const { return kindOf(errorNumber_); }
    static Kind kindOf(unsigned errorNumber);

private:
    unsigned errorNumber_;
};
