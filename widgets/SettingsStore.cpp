#include "widgets/SettingsStore.h"

#include "core/ExamState.h"
#include "core/WebAddresses.h"
#include "widgets/CodePageText.h"

#include <QSettings>
#include <cstdio>

namespace {

QString Application()
{
    return SettingsApplication;
}

// A remembered value is no reason to interrupt the user: a failure goes to standard error.
void Remember(const QString& key, const QString& value)
{
    QString error;
    if (!WriteSetting(SettingsSection, key, value, &error)) {
        std::fprintf(stderr, "proctora: %s not remembered: %s\n", qUtf8Printable(key),
                     qUtf8Printable(error));
    }
}

} // namespace

QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, Application(), Application());
    store.beginGroup(section);
    return store.value(key, defaultValue).toString();
}

bool WriteSetting(const QString& section, const QString& key, const QString& value, QString* error)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, Application(), Application());
    store.beginGroup(section);
    store.setValue(key, value);
    store.endGroup();
    store.sync();
    if (store.status() == QSettings::NoError) {
        return true;
    }
    if (error) {
        *error = QStringLiteral("the settings file %1 cannot be written").arg(store.fileName());
    }
    return false;
}

void RememberFolder(const QString& key, const QString& folder)
{
    Remember(key, folder);
}

QString ModuleFolderSetting(const ExamState& state)
{
    return ReadSetting(SettingsSection, ModuleFolderKey,
                       FromFileSystem(state.AppFolder) + QStringLiteral("/Modules"));
}

QString ResultsFolderSetting(const ExamState& state)
{
    return ReadSetting(SettingsSection, ResultsFolderKey, FromFileSystem(state.AppFolder));
}

QString SiteUrlSetting()
{
    const QString stored = ReadSetting(SettingsSection, SiteUrlKey, {});
    return QString::fromStdString(SiteUrlFromSetting(stored.toStdString()));
}

QString TimeLimitSetting()
{
    return ReadSetting(SettingsSection, TimeLimitKey, QStringLiteral("0"));
}

void RememberTimeLimit(int minutes)
{
    Remember(TimeLimitKey, QString::number(minutes));
}

bool PracticeModeSetting()
{
    return ReadSetting(SettingsSection, PracticeModeKey, QStringLiteral("0")) ==
           QLatin1StringView("1");
}

void RememberPracticeMode(bool on)
{
    Remember(PracticeModeKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString PassMarkSetting()
{
    return ReadSetting(SettingsSection, PassMarkKey, QStringLiteral("0"));
}

void RememberPassMark(int percent)
{
    Remember(PassMarkKey, QString::number(percent));
}

bool IncludeNewQuestionsSetting()
{
    return ReadSetting(SettingsSection, IncludeNewQuestionsKey, QStringLiteral("0")) ==
           QLatin1StringView("1");
}

void RememberIncludeNewQuestions(bool include)
{
    Remember(IncludeNewQuestionsKey, include ? QStringLiteral("1") : QStringLiteral("0"));
}
