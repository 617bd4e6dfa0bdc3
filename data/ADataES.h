#pragma once
// The data module: the one database connection with its two network
// profiles, the sign-in fields, the named queries and the shared operations.

#include "data/Dataset.h"
#include "data/DbConnection.h"

#include <array>
#include <map>
#include <memory>
#include <QObject>
#include <QString>

class Config;

// One network profile: each field is a whole "Name=value" parameter line.
struct TparamConnect {
    QString UserName;
    QString Password;
    QString Server;
    QString DataBase;
    QString Port;
};

class TDataES : public QObject {
    Q_OBJECT
public:
    explicit TDataES(Config& config, QObject* parent = nullptr);
    ~TDataES() override;

    // Creation of the module: fills the profiles, signs out and connects over
    // the internet. A failed connection throws the composed error.
    void DataModuleCreate();

    static QString DEcryptText(const QString& TextToEncrypt, qint32 Key);
    // Switches to profile idNET (0 internet, 1 intranet) and reconnects;
    // returns whether the connection is open. Failures throw composed errors.
    bool changeNET(int idNET);

    DbConnection& FDConnection1() { return connection_; }
    const TparamConnect& profile(int idNET) const {
        return ConnectSRV.at(static_cast<std::size_t>(idNET));
    }

    // The module's own instance of a named query.
    Dataset& query(const QString& name);
    Dataset& emptySQL() { return query(QStringLiteral("emptySQL")); }
    // A fresh instance of a named query for one window.
    std::unique_ptr<Dataset> createQuery(const QString& name);

    // Shared operations.
    // Re-sorts by one field: the last line of the text (always the ORDER BY
    // line) becomes "ORDER BY <field>" and the query is reopened. A failed
    // reopen restores the text and keeps the rows.
    static void SortSQL(Dataset& SortQuery, const QString& NameFieldSQL);
    static QStringList sortedSQL(QStringList lines, const QString& NameFieldSQL);
    static QString my_ucfirst(const QString& inSTR);
    // The text without the blanks and control characters (up to U+0020)
    // around it.
    static QString trimBlanks(const QString& text);
    static QString generatePassword(int lengthPSWD);
    bool DirectoryCreate(const QString& DirectoryName);
    // export/base_dir; when empty, defaultProtocolBaseDir of the program's folder.
    QString protocolBaseDir() const;
    static QString RefToCell(int RowID, int ColID);
    static bool ExistsFileServer(const Dataset& EDU, const Dataset& GETW,
                                 const QStringList& FileList);

    // Sign-in fields.
    int userID = -1;
    int schoolID = 0;
    QString FIO;
    QString LoginUser;

Q_SIGNALS:
    // The connection opened or closed (for the main window's indicator).
    void connectionOpened();
    void connectionClosed();

private:
    bool connectDB();
    void fillProfile(TparamConnect& profile, int idNET) const;
    void FDConnection1AfterConnect();
    void FDConnection1AfterDisconnect();

    Config& config_;
    std::array<TparamConnect, 2> ConnectSRV;
    DbConnection connection_;
    std::map<QString, std::unique_ptr<Dataset>> queries_;
};
