#include "widgets/SettingsStore.h"

#include "core/ExamState.h"
#include "core/WebAddresses.h"
#include "widgets/CodePageText.h"

#include <QSettings>

namespace {

QString Application()
{
    return QString::fromLatin1(SettingsApplication);
}

} // namespace

QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, Application(), Application());
    store.beginGroup(section);
    return store.value(key, defaultValue).toString();
}

void WriteSetting(const QString& section, const QString& key, const QString& value)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, Application(), Application());
    store.beginGroup(section);
    store.setValue(key, value);
    store.endGroup();
    store.sync();
}

QString ModuleFolderSetting(const ExamState& state)
{
    return ReadSetting(QString::fromLatin1(SettingsSection), QString::fromLatin1(ModuleFolderKey),
                       FromFileSystem(state.AppFolder) + QStringLiteral("/Modules"));
}

QString ResultsFolderSetting(const ExamState& state)
{
    return ReadSetting(QString::fromLatin1(SettingsSection), QString::fromLatin1(ResultsFolderKey),
                       FromFileSystem(state.AppFolder));
}

QString SiteUrlSetting()
{
    const QString stored =
        ReadSetting(QString::fromLatin1(SettingsSection), QString::fromLatin1(SiteUrlKey), {});
    return QString::fromStdString(SiteUrlFromSetting(stored.toStdString()));
}
