// Reading a whole file and saving bytes safely, with the error texts the user sees.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tagsmith {

class FileIo
{
public:
    // Hands all bytes of a regular file to use, without an extra copy; throws
    // EditorError("Cannot open file ...") when it cannot be read.
    static void readAll(const std::string &path, const std::function<void(std::string_view)> &use);
    // Replaces the file's contents by first followed by second. Writes a temporary file beside the
    // target and renames it over, so a failed save leaves the old file as it was.
    // Sync::No leaves flushing the file and its folder to the system.
    enum class Sync { Yes, No };
    static void writeAll(
        const std::string &path, std::string_view first, std::string_view second, Sync sync = Sync::Yes);

    // The absolute form of path for messages, ".." folded but links not resolved; an empty path stays
    // empty.
    static std::string fullPath(const std::string &path);
};

} // namespace tagsmith
