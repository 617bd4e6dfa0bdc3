/*
 * Rethrows the captured failure to pick a message by its dynamic type. An engine error gets a
 * headline chosen by its kind, followed by its class name and text; other program errors and plain
 * std::exception get the class name, the separator and the text. The catch order matters because
 * EDbEngineError derives from Exception, which derives from std::exception.
 */
#include "data/ConnectionError.h"

namespace {

const QString kSeparator = QStringLiteral(" поднята ошибка, с сообщением : ");
const QString kCrLf = QStringLiteral("\r\n");

QString engineHeadline(EDbEngineError::Kind kind) {
    switch (kind) {
    case EDbEngineError::Kind::UserPasswordInvalid:
        return QStringLiteral("DBConnection Error. User name or password are incorrect");
    case EDbEngineError::Kind::PasswordExpired:
        return QStringLiteral("DBConnection Error. User password is expired");
    case EDbEngineError::Kind::ServerGone:
        return QStringLiteral("DBConnection Error. DBMS is not accessible due to some reason");
    case EDbEngineError::Kind::Other:
        break;
    }
    // Reached for Kind::Other, that is, every error number kindOf does not list.
    return QStringLiteral("DBConnection Error. UnknownMistake");
}

} // namespace

Exception composeConnectionError(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const EDbEngineError& e) {
        return Exception(engineHeadline(e.kind()) + kCrLf + kCrLf + e.className() + kSeparator +
                         e.message());
    } catch (const Exception& e) {
        return Exception(e.className() + kSeparator + kCrLf + kCrLf + e.message());
    } catch (const std::exception& e) {
        // what() is read as local 8-bit text, since std::exception carries no encoding.
        return Exception(QStringLiteral("std::exception") + kSeparator + kCrLf + kCrLf +
                         QString::fromLocal8Bit(e.what()));
    }
}
