// The stored view options: how the settings file's values are read and what the toggles write.
#pragma once

#include <string>
#include <string_view>

namespace tagsmith {

class SettingsFile;

inline constexpr const char *OptionsSection = "Options";
inline constexpr const char *WordWrapKey = "WordWrap";
inline constexpr const char *StatusBarKey = "StatusBar";

// Lowers the letters A to Z only; every other byte stays as it is.
std::string lowerAtoZ(std::string_view text);

// Word wrap is on only when the value says "true"; the status bar is hidden only when it says "false".
bool wordWrapFromValue(std::string_view value);
bool statusBarFromValue(std::string_view value);
// "True" or "False", the only values the program writes.
const char *valueOf(bool on);

bool readWordWrap(const SettingsFile &settings);
bool readStatusBar(const SettingsFile &settings);
void writeWordWrap(SettingsFile &settings, bool on);
void writeStatusBar(SettingsFile &settings, bool shown);

} // namespace tagsmith
