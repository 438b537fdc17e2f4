// Where settings.ini lives: beside the program, or in the user's configuration folder.
#include "SettingsLocation.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <filesystem>
#include <unistd.h>

namespace tagsmith {

namespace {

std::optional<SettingsFolders> &overridden()
{
    static std::optional<SettingsFolders> folders;
    return folders;
}

std::string joined(const std::string &folder, const char *name)
{
    return (std::filesystem::path(folder) / name).string();
}

} // namespace

SettingsFolders settingsFolders()
{
    if (overridden())
        return *overridden();
    return {QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).toStdString()};
}

void overrideSettingsFolders(std::optional<SettingsFolders> folders)
{
    overridden() = std::move(folders);
}

std::string settingsFilePath(const SettingsFolders &folders)
{
    const std::string beside = joined(folders.program, "settings.ini");
    std::error_code error;
    if (std::filesystem::exists(beside, error))
        return beside;
    // An installed program's folder belongs to the system: a new file there would fail.
    if (std::filesystem::is_directory(folders.program, error)
        && ::access(folders.program.c_str(), W_OK | X_OK) == 0)
        return beside;
    return joined(folders.config, "settings.ini");
}

} // namespace tagsmith
