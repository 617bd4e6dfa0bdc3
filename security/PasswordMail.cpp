/*
 * Builds the HTML body of the password mail and does the step that password change and recovery
 * share. The bcrypt hash is written through the named query newPassword first, and the plain
 * password is mailed only after execSQL has returned without throwing. A throwing update therefore
 * sends no mail.
 */
#include "security/PasswordMail.h"

#include "data/ADataES.h"
#include "security/BCrypt.h"
#include "security/MailSend.h"
#include "ui/WaitCursor.h"

namespace PasswordMail {

QString body(const QString& heading, const QString& password) {
    // The heading goes in unescaped, so it must already be valid HTML; only the password is
    // escaped, so a password such as a<b&c arrives as typed.
    return QStringLiteral("<P align=\"center\"><B>") + heading +
           QStringLiteral("</B></P><P align=\"center\"><B><font size=\"+2\">") +
           password.toHtmlEscaped() +
           QStringLiteral("</font></B></P>"
                          "<p align=\"center\"><Font color=\"blue\">Это письмо создано "
                          "автоматически. Не отвечайте на него.</font></p>"
                          "<p align=\"center\"><Font color=\"blue\">Если это письмо адресовано "
                          "не Вам, удалите его.</font></p>");
}

bool storeAndMail(TDataES& dataModule, const Config& config, int id, const QString& password,
                  const QString& subject, const QString& heading, const QString& to) {
    WaitCursor wait;
    const std::unique_ptr<Dataset> newPassword =
        dataModule.createQuery(QStringLiteral("newPassword"));
    newPassword->paramByName(QStringLiteral("id")).value = id;
    // Only the hash reaches the database; the plain password exists beyond this call only in the
    // mail body built below.
    newPassword->paramByName(QStringLiteral("NEWPASSWORD")).value =
        QString::fromLatin1(TBCrypt::HashPassword(password));
    newPassword->execSQL();
    return MailSend(MailSettings::fromConfig(config), subject,
                    QStringLiteral("Образовательный центр \"Ларнис\""), to,
                    body(heading, password));
}

} // namespace PasswordMail
