#pragma once

#include "core/WebAddresses.h"

#include <QString>

struct ExamState;

// The per-user settings store, on QSettings: application "Proctora Gold", INI file under
// $XDG_CONFIG_HOME (default ~/.config). Values are Unicode text; convert code page text first.
inline constexpr char SettingsApplication[] = "Proctora Gold";
inline constexpr char SettingsSection[] = "MRP";
inline constexpr char ModuleFolderKey[] = "Directory";   // folder of the last module opened
inline constexpr char ResultsFolderKey[] = "RDirectory"; // folder of the last results file
inline constexpr char SiteUrlKey[] = "SiteUrl";

// The stored value, or defaultValue when there is none.
QString ReadSetting(const QString& section, const QString& key, const QString& defaultValue);

// Stores value, creating the entry if needed; written to disk at once.
void WriteSetting(const QString& section, const QString& key, const QString& value);

// "Directory" of section "MRP", default AppFolder + "/Modules".
QString ModuleFolderSetting(const ExamState& state);

// "RDirectory" of section "MRP", default AppFolder.
QString ResultsFolderSetting(const ExamState& state);

// "SiteUrl" of section "MRP" as SiteUrlFromSetting reads it: no trailing "/", DefaultSiteUrl when
// missing, empty or without a scheme.
QString SiteUrlSetting();
