#pragma once
// The program's configuration: one typed table of settings read from an INI
// file. Which file: --config PATH, else $ARM_EXPERT_CONFIG, else arm-expert.ini
// beside the executable, else the user's config folder.

#include <memory>
#include <QSettings>
#include <QString>
#include <QVariant>

class Config {
public:
    enum Key {
        DbUser,
        DbName,
        DbHostInternet,
        DbPortInternet,
        DbHostIntranet,
        DbPortIntranet,
        DbPasswordScrambled, // the database password, scrambled (see TDataES::DEcryptText)
        DbPasswordKey,
        DbTls,   // preferred | required | verify
        DbTlsCa, // CA file for "verify"; empty: the system's trusted CAs
        DbConnectTimeout,
        DbReadTimeout,
        DbWriteTimeout,
        MailHost,
        MailPort,
        MailAccount,
        MailPasswordScrambled,
        MailPasswordKey,
        MailSender,
        MailCaFile, // extra trusted CA bundle; empty: the system's
        MailTimeout,
        SiteHost,
        HelpServer,
        HelpPort,
        MaterialsServer,
        MaterialsPort,
        PanelNotice,
        AboutSubtitle,
        AboutComments,
        AboutLegalName,
        UpdaterName,
        ProtocolBaseDir, // empty: the program's folder
        KeyCount
    };

    // The active configuration of the process.
    static Config& instance();

    // Points the configuration at an INI file (created on first write).
    void open(const QString& iniPath);
    // Points the configuration at a fresh file in a temporary folder (tests).
    void openTemporary();

    // The file to use for the given --config value (may be empty).
    static QString resolvePath(const QString& commandLinePath);

    QVariant value(Key key) const;
    QString string(Key key) const { return value(key).toString(); }
    int integer(Key key) const { return value(key).toInt(); }
    void setValue(Key key, const QVariant& value);

private:
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<class QTemporaryDir> tempDir_;
};
