// Reading a whole file and saving bytes safely, with the error texts the user sees.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unistd.h>

namespace tagsmith {

class FileIo
{
public:
    // The largest text the editor holds; offsets are 32-bit.
    static constexpr int64_t MaxTextSize = std::numeric_limits<int32_t>::max();

    // Hands the bytes of a regular file to use piece by piece, in order, so that no copy of the whole
    // file is made; sizeHint is told the file's size first. Throws EditorError("Cannot open file ...")
    // when it cannot be read.
    static void readPieces(const std::string &path, const std::function<void(size_t)> &sizeHint,
        const std::function<void(std::string_view)> &use);
    // Replaces the file's contents by first followed by second. Writes a temporary file beside the
    // target and renames it over, so a failed save leaves the old file as it was; a file with several
    // names, or one whose folder refuses the new file, is written in place. Only regular files are
    // written.
    // Sync::No leaves flushing the file and its folder to the system.
    enum class Sync { Yes, No };
    static void writeAll(
        const std::string &path, std::string_view first, std::string_view second, Sync sync = Sync::Yes);

    // The system calls of a save that can fail after the data is written; tests replace them.
    struct SaveCalls
    {
        int (*fsync)(int) = ::fsync;
        int (*rename)(const char *, const char *) = std::rename;
    };
    static SaveCalls &saveCalls();

    // The absolute form of path for messages, ".." folded but links not resolved; an empty path stays
    // empty.
    static std::string fullPath(const std::string &path);
};

} // namespace tagsmith
