#include "history/SpacedPractice.h"

#include "widgets/SettingsStore.h"

#include <QDateTime>

double DesiredRetentionSetting()
{
    bool number = false;
    const double retention =
        ReadSetting(SettingsSection, DesiredRetentionKey, QString()).toDouble(&number);
    return ClampDesiredRetention(number ? retention : DefaultDesiredRetention);
}

int DaysUntilDue(const QuestionMemory& memory, qint64 nowMs, double desiredRetention)
{
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).date();
    const QDate due = QDateTime::fromMSecsSinceEpoch(DueMs(memory, desiredRetention)).date();
    return static_cast<int>(today.daysTo(due));
}

QString DueDateText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).date().toString(Qt::ISODate);
}
