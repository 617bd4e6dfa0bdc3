/*
 * Maps each Config::Key to an INI key name and a default through one static table. Values are read
 * and written through a QSettings object that open or openTemporary creates. Before any open,
 * value returns the defaults and the first setValue falls back to a temporary file. On first use,
 * table() checks that row i holds key i, because value and setValue index the table by key.
 * resolvePath only picks the file; the caller still has to pass it to open.
 */
#include "data/Config.h"

#include <array>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct Setting {
    Config::Key key;
    const char* name;
    // Returned when the INI file lacks the key or no file is open. Its type (string or int)
    // matches the accessor the code uses for that key.
    QVariant defaultValue;
};

// One row per setting: INI name and default. Order follows Config::Key.
const std::array<Setting, Config::KeyCount>& table() {
    // The array has exactly KeyCount elements. A missing row would leave trailing elements
    // value-initialised with key DbUser, which the order check below catches.
    static const std::array<Setting, Config::KeyCount> rows{{
        {Config::DbUser, "database/user", QStringLiteral("arm_expert")},
        {Config::DbName, "database/name", QStringLiteral("larnis")},
        {Config::DbHostInternet, "database/internet_host", QStringLiteral("127.0.0.1")},
        {Config::DbPortInternet, "database/internet_port", 17001},
        {Config::DbHostIntranet, "database/intranet_host", QStringLiteral("127.0.0.1")},
        {Config::DbPortIntranet, "database/intranet_port", 3306},
        {Config::DbPasswordScrambled, "database/password_scrambled", QString()},
        {Config::DbPasswordKey, "database/password_key", 0},
        {Config::DbTls, "database/tls", QStringLiteral("preferred")},
        {Config::DbTlsCa, "database/tls_ca", QString()},
        {Config::DbConnectTimeout, "database/connect_timeout_s", 10},
        {Config::DbReadTimeout, "database/read_timeout_s", 60},
        {Config::DbWriteTimeout, "database/write_timeout_s", 60},
        {Config::MailHost, "mail/host", QStringLiteral("localhost")},
        {Config::MailPort, "mail/port", 587},
        {Config::MailAccount, "mail/account", QString()},
        {Config::MailPasswordScrambled, "mail/password_scrambled", QString()},
        {Config::MailPasswordKey, "mail/password_key", 0},
        {Config::MailSender, "mail/sender", QString()},
        {Config::MailCaFile, "mail/ca_file", QString()},
        {Config::MailTimeout, "mail/timeout_s", 30},
        {Config::SiteHost, "site/host", QStringLiteral("larnis.example.org")},
        {Config::HelpServer, "site/help_server", QStringLiteral("127.0.0.1")},
        {Config::HelpPort, "site/help_port", 17002},
        {Config::MaterialsServer, "site/materials_server", QStringLiteral("127.0.0.1")},
        {Config::MaterialsPort, "site/materials_port", 17002},
        {Config::PanelNotice, "about/panel_notice",
         QStringLiteral("Образовательный центр \"Ларнис\". Все права защищены")},
        {Config::AboutSubtitle, "about/subtitle",
         QStringLiteral("Оценивание олимпиадных работ школьного этапа")},
        {Config::AboutComments, "about/comments", QStringLiteral("Город, 2026")},
        {Config::AboutLegalName, "about/legal_name",
         QStringLiteral("Образовательный центр \"Ларнис\"")},
        {Config::UpdaterName, "update/updater", QStringLiteral("Movrant")},
        {Config::ProtocolBaseDir, "export/base_dir", QString()},
    }};
    // Runs once, with the static initialisation; qFatal stops the program on the first misplaced
    // row.
    static const bool ordered = [] {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key != static_cast<Config::Key>(i))
                qFatal("Config: settings table out of order at row %zu", i);
        return true;
    }();
    Q_UNUSED(ordered);
    return rows;
}

} // namespace

Config& Config::instance() {
    static Config config;
    return config;
}

void Config::open(const QString& iniPath) {
    // Opening a named file drops any temporary folder held from an earlier openTemporary.
    tempDir_.reset();
    settings_ = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

void Config::openTemporary() {
    // QTemporaryDir deletes its folder when destroyed, so it is kept in tempDir_ for as long as
    // its file is the active configuration.
    auto dir = std::make_unique<QTemporaryDir>();
    open(dir->filePath(QStringLiteral("arm-expert.ini")));
    // Assigned only after open, because open clears tempDir_.
    tempDir_ = std::move(dir);
}

QString Config::resolvePath(const QString& commandLinePath) {
    // Precedence: command line, then the environment, then a file beside the executable. The last
    // fallback is returned even when that file does not exist yet.
    if (!commandLinePath.isEmpty())
        return commandLinePath;
    const QString fromEnv = qEnvironmentVariable("ARM_EXPERT_CONFIG");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("arm-expert.ini"));
    if (QFileInfo::exists(beside))
        return beside;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("arm-expert.ini"));
}

QVariant Config::value(Key key) const {
    // at() throws std::out_of_range for KeyCount or any value outside the table.
    const Setting& s = table().at(key);
    if (!settings_)
        return s.defaultValue;
    // INI names such as "database/user" put the key "user" in the [database] section.
    return settings_->value(QString::fromLatin1(s.name), s.defaultValue);
}

void Config::setValue(Key key, const QVariant& value) {
    if (!settings_)
        openTemporary();
    settings_->setValue(QString::fromLatin1(table().at(key).name), value);
    // Written to disk at once, so the change persists even if the process ends abruptly.
    settings_->sync();
}
