#include "history/HistoryDatabase.h"

#include <QStandardPaths>

QString HistoryDatabase::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/history.sqlite");
}
