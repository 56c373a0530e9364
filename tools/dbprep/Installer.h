#pragma once
// The database installer's run: it reads its command line, obtains the database login, checks
// the shipped files, offers to back up and replace a database of the same name, installs the
// shipped database and records the outcome under the server's key (`dbprep` "Yes" or "No", and
// `DataVersion` after a success).
//
// Command line (values taken as given; Linux paths cannot be upper-cased or split at "/"):
//   dbprep -M <shipped SQLite database> -L <shipped PostgreSQL creation script>
//          -S <data folder> -N <database name> [-V]
// File names without a folder are looked for in the program's folder. The engine is the
// server's (`DataEngine`): on SQLite the database named N is the file <data folder>/<N>.sqlite,
// made from the shipped database and pointed at by the server's `DataFile`; on PostgreSQL it is
// the database N (in lower case) of this machine's server, made by CREATE DATABASE and the
// creation script. SQLite has no login; PostgreSQL's comes from the installer's settings file
// beside the machine settings (readable by its owner only) or, with -V or without such a file, from the login
// dialog.
//
// An existing database is kept when the user says so; the run then counts as done, and
// `DataVersion` stays what it was (it describes the database that stays).
// A database is replaced only after it was backed up (into <data folder>/<N>.bak, readable by
// its owner only), and only once the new one is complete: a failed install leaves the old
// database where it was.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvo::dbprep {

struct Login {
    QString name;
    QString password;
};

class Installer {
public:
    static inline const QString kDataVersion = QStringLiteral("2.1");

    explicit Installer(const QString& programFolder);

    // How the login and the administrator's first password are asked for; nullopt is a cancel.
    // By default the dialogs frmLogin and frmAdminPassword.
    std::function<std::optional<Login>(const QString& userName)> askLogin;
    std::function<std::optional<QString>()> askAdminPassword;

    // The whole run with the program's arguments (the program's name not among them).
    void run(const QStringList& arguments);

    static QString usageText();
    // The installer's settings: the default login, [login] name= and password=. Read only when
    // the file belongs to this account and no one else may read it.
    static QString settingsFile();
    // The backup file's path for a database name in a data folder: <N>.bak, or, when that file
    // is there already, <N>-<date and time>[-n].bak (a file there is never overwritten).
    static QString backupPath(const QString& dataFolder, const QString& name);

private:
    enum class Parse { Blank, Wrong, Ok };
    Parse readCommandLine(const QStringList& arguments);
    std::optional<Login> defaultLogin() const;
    QString shippedPath(const QString& fileName) const;

    bool testConnection();
    bool databaseExists();
    enum class Outcome { Done, Kept, Failed, Cancelled };
    Outcome installDatabase();
    bool backupAndDropDatabase(const QString& backupFile);
    bool installSqlite(const QString& adminPassword);
    bool installPostgres(const QString& adminPassword);
    QString sqliteFile() const;
    QString postgresName() const;
    QString postgresString(const QString& database) const;

    static double getDataVersion();
    static void setServerValue(const QString& name, const QString& text);
    static void message(const QString& text, int icon);

    QString m_programFolder;
    db::Engine m_engine = db::Engine::PostgreSQL;
    QString m_dataMdfFileName;
    QString m_dataLdfFileName;
    QString m_dataPath;
    QString m_dataBaseName;
    bool m_isShow = false;
    Login m_login;
};

}  // namespace orvo::dbprep
