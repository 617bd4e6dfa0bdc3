#include "core/Errors.h"

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

EDbEngineError::EDbEngineError(unsigned errorNumber, QString message)
    : EDatabaseError(std::move(message)), errorNumber_(errorNumber) {}

EDbEngineError::Kind EDbEngineError::kindOf(unsigned errorNumber) {
    switch (errorNumber) {
    case 1045: // ER_ACCESS_DENIED_ERROR
        return Kind::UserPasswordInvalid;
    case 1820: // ER_MUST_CHANGE_PASSWORD
    case 1862: // ER_MUST_CHANGE_PASSWORD_LOGIN
        return Kind::PasswordExpired;
    case 2002: // CR_CONNECTION_ERROR: Connector/C reports a refused TCP connect so
    case 2003: // CR_CONN_HOST_ERROR
    case 2006: // CR_SERVER_GONE_ERROR
    case 2013: // CR_SERVER_LOST
    case 2055: // CR_SERVER_LOST_EXTENDED
    case 1047: // a cluster node cut off from its cluster refuses all work
        return Kind::ServerGone;
    default:
        return Kind::Other;
    }
}
