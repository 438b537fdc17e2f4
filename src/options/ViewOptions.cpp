// The stored view options: how the settings file's values are read and what the toggles write.
#include "ViewOptions.h"

#include "SettingsFile.h"

namespace tagsmith {

// Copies the text and lowers only the bytes A to Z, so the bytes of multibyte characters never
// change.
std::string lowerAtoZ(std::string_view text)
{
    std::string lowered(text);
    for (char &c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lowered;
}

// A missing key reads as "" and leaves word wrap off; "TRUE" and "True" both turn it on.
bool wordWrapFromValue(std::string_view value)
{
    return lowerAtoZ(value) == "true";
}

// A missing key reads as "" and shows the status bar, as any text other than some casing of
// "false" does, "0" included.
bool statusBarFromValue(std::string_view value)
{
    return lowerAtoZ(value) != "false";
}

const char *valueOf(bool on)
{
    return on ? "True" : "False";
}

bool readWordWrap(const SettingsFile &settings)
{
    return wordWrapFromValue(settings.readString(OptionsSection, WordWrapKey, ""));
}

bool readStatusBar(const SettingsFile &settings)
{
    return statusBarFromValue(settings.readString(OptionsSection, StatusBarKey, ""));
}

void writeWordWrap(SettingsFile &settings, bool on)
{
    settings.writeString(OptionsSection, WordWrapKey, valueOf(on));
}

void writeStatusBar(SettingsFile &settings, bool shown)
{
    settings.writeString(OptionsSection, StatusBarKey, valueOf(shown));
}

} // namespace tagsmith
