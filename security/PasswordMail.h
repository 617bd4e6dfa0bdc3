#pragma once
// What the password change and the password recovery share: the trimming of
// the typed text, and the new password stored as a bcrypt hash and then
// mailed to the login in the password mail.

#include <QString>

class Config;
class TDataES;

namespace PasswordMail {

// The HTML body of the password mail: the heading ("Ваш новый пароль:" or
// "Ваш пароль:") over the password, HTML-escaped so it arrives as typed,
// then the two notices.
QString body(const QString& heading, const QString& password);

// Stores the bcrypt hash of password for the account id (named query
// newPassword), then mails the password to the address "to", under a wait
// cursor. Returns what MailSend returns; its errors and the database's pass
// on. A failed mail leaves the new password stored.
bool storeAndMail(TDataES& dataModule, const Config& config, int id, const QString& password,
                  const QString& subject, const QString& heading, const QString& to);

} // namespace PasswordMail
