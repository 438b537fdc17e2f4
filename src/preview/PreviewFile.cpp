// Writing the preview file, falling back to the cache folder when the executable's folder refuses it.
#include "PreviewFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <filesystem>

#include "EditorError.h"
#include "TextModel.h"

namespace tagsmith {

PreviewFile::PreviewFile()
    : PreviewFile(executableFolder(), &PreviewFile::cacheFolder)
{ }

PreviewFile::PreviewFile(std::string folder, std::function<std::string()> fallbackFolder)
    : m_folder(std::move(folder))
    , m_fallbackFolder(std::move(fallbackFolder))
{ }

std::string PreviewFile::write(const TextModel &model) const
{
    const auto pathIn = [](const std::string &folder) { return folder + "/" + FileName; };
    try {
        const std::string path = pathIn(m_folder);
        // A scratch copy rewritten on every switch: it does not need the document save's flushes.
        model.saveWithoutSync(path);
        return path;
    } catch (const EditorError &) {
        const std::string fallback = m_fallbackFolder ? m_fallbackFolder() : std::string();
        if (fallback.empty())
            throw;
        const std::string path = pathIn(fallback);
        model.saveWithoutSync(path);
        return path;
    }
}

std::string PreviewFile::executableFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : exe.parent_path().string();
}

std::string PreviewFile::cacheFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    return QFile::encodeName(folder).toStdString();
}

} // namespace tagsmith
