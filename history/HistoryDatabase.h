#pragma once

#include <QByteArray>
#include <QString>

// The per-user history file (attempts and the journal of the running exam) in SQLite: a
// versioned schema brought up to date on open, WAL journal, foreign keys on. A file that is not a
// database, or a damaged one, is renamed aside with its date (never deleted) and a new one made.
// Every failure is returned as text that names the file and the reason; none is shown here.
class HistoryDatabase
{
public:
    // history.sqlite in the per-user data folder.
    static QString DefaultPath();

    explicit HistoryDatabase(QString path);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    // Opens (creating the folder and the file when missing) and migrates. Calling it again
    // once open does nothing.
    bool open(QString* error);
    bool isOpen() const;
    const QString& path() const { return path_; }
    // The Qt SQL connection's name, for QSqlDatabase::database().
    const QString& connectionName() const { return connection_; }
    // Where a damaged file was put aside by the last open, or empty.
    const QString& setAsidePath() const { return setAside_; }

    // The schema version the code writes (PRAGMA user_version).
    static int SchemaVersion();

private:
    enum class Attached
    {
        Ready,
        Damaged, // not a database, or one that fails its check: to be put aside
        Failed,
    };
    enum class Access
    {
        ReadOnly,
        ReadWrite,
    };
    Attached attach(QString* reason);
    Attached connect(Access access, QString* reason);
    bool migrate(int from, QString* reason);
    QString newerVersion(int version) const;
    bool putAside(QString* reason);
    void closeConnection();
    // Beside the file: its stamp when it was last closed by a connection that had opened it.
    QString cleanStampPath() const;
    QByteArray fileStamp() const;
    bool closedCleanly() const;

    QString path_;
    QString connection_;
    QString setAside_;
    bool open_ = false;
};
