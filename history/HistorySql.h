#pragma once

#include "core/CodePage.h"
#include "history/HistoryDatabase.h"
#include "widgets/CodePageText.h"

#include <QLatin1StringView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>
#include <string>
#include <string_view>

// What the code on the history file shares: module texts as the file keeps them, failures told
// as sentences that name the file, the open connection, and write transactions that are rolled
// back unless committed.

// Module texts are kept as UTF-8 TEXT whatever the module's encoding, so that any SQLite tool
// shows them as written, and with their line breaks as the module has them; the encoding is
// kept beside them to give back the module's bytes.
inline QString StoredModuleText(std::string_view bytes, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8
               ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
               : FromCodePage(bytes);
}

inline std::string ModuleTextOf(const QVariant& stored, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? stored.toString().toStdString()
                                          : ToCodePage(stored.toString());
}

inline QString EncodingName(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8")
                                          : QStringLiteral("windows-1252");
}

// Files of older versions say windows-1252, the only encoding there was.
inline TextEncoding EncodingNamed(const QVariant& name)
{
    return name.toString() == QLatin1StringView("UTF-8") ? TextEncoding::Utf8
                                                         : TextEncoding::Windows1252;
}

inline void SetError(QString* error, const QString& text)
{
    if (error) {
        *error = text;
    }
}

inline void ClearError(QString* error)
{
    SetError(error, QString());
}

// SQLite's own words ("database or disk is full", "attempt to write a readonly database"), or
// Qt's when SQLite said nothing.
inline QString SqlReason(const QSqlError& failure)
{
    return failure.databaseText().isEmpty() ? failure.driverText() : failure.databaseText();
}

// "The history file <path> cannot be <done>: <reason>."
inline QString HistoryFailure(const QString& path, QLatin1StringView done, const QString& reason)
{
    return QStringLiteral("The history file %1 cannot be %2: %3.").arg(path, done, reason);
}

inline QString HistoryFailure(const HistoryDatabase& database, QLatin1StringView done,
                              const QString& reason)
{
    return HistoryFailure(database.path(), done, reason);
}

inline QString ReadFailure(const HistoryDatabase& database, const QSqlError& failure)
{
    return HistoryFailure(database, QLatin1StringView("read"), SqlReason(failure));
}

inline QString WriteFailure(const HistoryDatabase& database, const QSqlError& failure)
{
    return HistoryFailure(database, QLatin1StringView("written"), SqlReason(failure));
}

// The database's connection, opened first when the caller has not opened it yet. A notice of a
// damaged file put aside stays with the database (setAsidePath); only a failure is passed on.
inline std::optional<QSqlDatabase> HistoryConnection(HistoryDatabase& database, QString* error)
{
    QString reason;
    if (!database.open(&reason)) {
        SetError(error, reason);
        return std::nullopt;
    }
    return QSqlDatabase::database(database.connectionName(), false);
}

// BEGIN IMMEDIATE takes the write lock at once, so that a second program writing at the same
// time makes this one wait (the busy timeout) rather than fail halfway through.
class WriteTransaction
{
public:
    explicit WriteTransaction(const QSqlDatabase& database) : query_(database) {}
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    ~WriteTransaction()
    {
        if (begun_ && !committed_) {
            query_.exec(QStringLiteral("ROLLBACK"));
        }
    }

    bool begin()
    {
        begun_ = query_.exec(QStringLiteral("BEGIN IMMEDIATE"));
        return begun_;
    }
    bool commit()
    {
        committed_ = query_.exec(QStringLiteral("COMMIT"));
        return committed_;
    }
    QSqlError lastError() const { return query_.lastError(); }

private:
    QSqlQuery query_;
    bool begun_ = false;
    bool committed_ = false;
};
