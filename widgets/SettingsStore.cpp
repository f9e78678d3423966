#include "widgets/SettingsStore.h"

#include "core/ExamState.h"
#include "core/WebAddresses.h"
#include "widgets/CodePageText.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <sys/stat.h>

namespace {

QString Application()
{
    return SettingsApplication;
}

// Far beyond any file or value the program writes: a folder's path or a web address.
constexpr qint64 MaxSettingsFileBytes = 1024 * 1024;
constexpr qsizetype MaxSettingLength = 8192;

void Complain(const QString& what)
{
    std::fprintf(stderr, "proctora: %s\n", qUtf8Printable(what));
}

// Where QSettings keeps the user's file, found without it: making a QSettings reads the file.
QString SettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + Application() + QLatin1Char('/') + Application() +
           QStringLiteral(".ini");
}

// Why the user's settings file cannot be used, or empty. QSettings opens whatever is at its path
// and reads it whole: a FIFO would wait for a writer forever, a huge file take seconds.
QString Unusable()
{
    const QString path = SettingsPath();
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {}; // none yet, and one is made when a setting is written
    }
    if (!S_ISREG(info.st_mode)) {
        return QStringLiteral("the settings file %1 is no regular file").arg(path);
    }
    if (info.st_size > MaxSettingsFileBytes) {
        return QStringLiteral("the settings file %1 is larger than %2 bytes")
            .arg(path)
            .arg(MaxSettingsFileBytes);
    }
    return {};
}

bool Usable()
{
    const QString unusable = Unusable();
    if (!unusable.isEmpty()) {
        Complain(unusable + QStringLiteral(": the defaults are used"));
    }
    return unusable.isEmpty();
}

// A remembered value is no reason to interrupt the user: a failure goes to standard error.
void Remember(const QString& key, const QString& value)
{
    QString error;
    if (!WriteSetting(SettingsSection, key, value, &error)) {
        Complain(QStringLiteral("%1 not remembered: %2").arg(key, error));
    }
}

} // namespace

QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    if (!Usable()) {
        return defaultValue;
    }
    QSettings store(QSettings::IniFormat, QSettings::UserScope, Application(), Application());
    store.beginGroup(section);
    const QString value = store.value(key, defaultValue).toString();
    if (value.size() > MaxSettingLength) {
        Complain(QStringLiteral("the setting %1 in %2 is longer than %3 characters: it is ignored")
                     .arg(key, store.fileName())
                     .arg(MaxSettingLength));
        return defaultValue;
    }
    return value;
}

bool WriteSetting(const QString& section, const QString& key, const QString& value, QString* error)
{
    // Never opened when it is no regular file: a FIFO would wait for a reader.
    if (!Unusable().isEmpty()) {
        if (error) {
            *error = QStringLiteral("the settings file %1 cannot be written").arg(SettingsPath());
        }
        return false;
    }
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
