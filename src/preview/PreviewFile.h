// Where the preview copy of the editor text is written: beside the executable, else the cache folder.
#pragma once

#include <functional>
#include <string>

namespace tagsmith {

class TextModel;

class PreviewFile
{
public:
    static constexpr const char *FileName = "preview.html";

    // The folder of the running executable, with the user's cache folder when that one is not writable.
    PreviewFile();
    // The fallback folder is asked for only when the first folder cannot take the file.
    PreviewFile(std::string folder, std::function<std::string()> fallbackFolder);

    // Writes the text's exact bytes and returns the file's path. Throws the write error of the last
    // folder tried when no folder takes the file.
    std::string write(const TextModel &model) const;

    // The folder of /proc/self/exe.
    static std::string executableFolder();
    // The per-user cache folder, created when missing (an empty text when there is none).
    static std::string cacheFolder();

private:
    std::string m_folder;
    std::function<std::string()> m_fallbackFolder;
};

} // namespace tagsmith
