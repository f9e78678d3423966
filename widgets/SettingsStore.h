#pragma once

#include "core/WebAddresses.h"

#include <QString>

struct ExamState;

// The per-user settings store, on QSettings: application "Proctora Gold", INI file under
// $XDG_CONFIG_HOME (default ~/.config). Values are Unicode text; convert code page text first.
inline constexpr QLatin1StringView SettingsApplication{"Proctora Gold"};
inline constexpr QLatin1StringView SettingsSection{"MRP"};
inline constexpr QLatin1StringView ModuleFolderKey{"Directory"};   // folder of the last module
inline constexpr QLatin1StringView ResultsFolderKey{"RDirectory"}; // folder of the last results
inline constexpr QLatin1StringView SiteUrlKey{"SiteUrl"};
inline constexpr QLatin1StringView TimeLimitKey{"TimeLimit"}; // minutes of the last exam started
inline constexpr QLatin1StringView PracticeModeKey{"PracticeMode"}; // "1" when last chosen
inline constexpr QLatin1StringView PassMarkKey{"PassMark"}; // percent of the last exam started
inline constexpr QLatin1StringView DesiredRetentionKey{"DesiredRetention"};       // 0.70 to 0.97
inline constexpr QLatin1StringView IncludeNewQuestionsKey{"IncludeNewQuestions"}; // "1" or "0"

// The stored value, or defaultValue when there is none.
QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue);

// Stores value, creating the entry if needed, and writes the file at once; false, with the
// reason in `error`, when the file cannot be written.
bool WriteSetting(const QString& section, const QString& key, const QString& value,
                  QString* error = nullptr);

// Remembers the folder a file dialog opens in next (ModuleFolderKey or ResultsFolderKey). A
// folder that cannot be remembered is no reason to interrupt the user: it is reported on
// standard error, and the dialog opens where it would have anyway.
void RememberFolder(const QString& key, const QString& folder);

// "Directory" of section "MRP", default AppFolder + "/Modules".
QString ModuleFolderSetting(const ExamState& state);

// "RDirectory" of section "MRP", default AppFolder.
QString ResultsFolderSetting(const ExamState& state);

// "SiteUrl" of section "MRP" as SiteUrlFromSetting reads it: no trailing "/", DefaultSiteUrl when
// missing, empty or without a scheme.
QString SiteUrlSetting();

// "TimeLimit" of section "MRP" as stored, default "0"; the caller reads it as it reads typed
// minutes.
QString TimeLimitSetting();

// Remembers the minutes of the exam started, reported like RememberFolder when it cannot be.
void RememberTimeLimit(int minutes);

// "PracticeMode" of section "MRP": off unless "1" is stored.
bool PracticeModeSetting();
void RememberPracticeMode(bool on);
// "PassMark" of section "MRP" as stored, default "0"; read as a typed pass mark is.
QString PassMarkSetting();

// Remembers the pass mark of the exam started, reported like RememberFolder when it cannot be.
void RememberPassMark(int percent);
// "IncludeNewQuestions" of section "MRP": due practice fills up with questions never seen. Off
// unless stored as "1".
bool IncludeNewQuestionsSetting();
void RememberIncludeNewQuestions(bool include);
