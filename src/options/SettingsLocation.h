// Where settings.ini lives: beside the program, or in the user's configuration folder.
#pragma once

#include <optional>
#include <string>

namespace tagsmith {

struct SettingsFolders
{
    std::string program; // the folder of the running executable
    std::string config; // the user's configuration folder for this program
};

// The folders of this run: the executable's folder and Qt's per-user configuration location, unless
// overridden.
SettingsFolders settingsFolders();
// Points every later settingsFolders() call at other folders (tests use temporary ones); nullopt goes
// back to the real folders.
void overrideSettingsFolders(std::optional<SettingsFolders> folders);

// settings.ini beside the program when it is there or that folder takes new files; otherwise in the
// configuration folder. Reading and writing both use this one path.
std::string settingsFilePath(const SettingsFolders &folders);

} // namespace tagsmith
