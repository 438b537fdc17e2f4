// POSIX file access for load and save.
#include "FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "EditorError.h"

namespace tagsmith {

namespace {

[[noreturn]] void throwOpenError(const std::string &path, int error)
{
    throw EditorError("Cannot open file \"" + FileIo::fullPath(path) + "\". " + std::strerror(error));
}

[[noreturn]] void throwCreateError(const std::string &path, int error)
{
    throw EditorError("Cannot create file \"" + FileIo::fullPath(path) + "\". " + std::strerror(error));
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

bool writeFully(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// sync: the bytes must be on the disk before the file takes the target's place.
bool writeAndClose(FileDescriptor &fd, std::string_view first, std::string_view second, bool sync)
{
    bool ok = writeFully(fd.get(), first) && writeFully(fd.get(), second);
    if (ok && sync)
        ok = FileIo::saveCalls().fsync(fd.get()) == 0;
    // close() can report a deferred write error (network file systems).
    ok = ::close(fd.release()) == 0 && ok;
    return ok;
}

// A short name, so that a target whose name is near the file system's limit can still be saved.
std::string temporaryName(const std::filesystem::path &target)
{
    static std::mt19937 random(std::random_device {}());
    char file[32];
    std::snprintf(file, sizeof file, ".ts%08x.tmp", static_cast<unsigned>(random()));
    std::filesystem::path name = target;
    name.replace_filename(file);
    return name.string();
}

// Follows symbolic links to the file they name, also when that file does not exist yet, so that
// saving through a link writes the file and keeps the link.
std::string resolveLinks(const std::string &path)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info
        { };
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        std::string destination(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t got = ::readlink(current.c_str(), destination.data(), destination.size());
        if (got < 0)
            throwCreateError(path, errno);
        destination.resize(static_cast<size_t>(got));
        const std::filesystem::path folder = std::filesystem::path(current).parent_path();
        current = (!destination.empty() && destination.front() == '/') || folder.empty()
            ? destination
            : (folder / destination).string();
    }
    throwCreateError(path, ELOOP);
}

[[noreturn]] void throwNotRegular(const std::string &path)
{
    throw EditorError("Cannot create file \"" + FileIo::fullPath(path) + "\". Not a regular file");
}

// Writes over the file itself: for files with several names, and where the folder refuses a new file.
void writeInPlace(
    const std::string &path, const std::string &target, std::string_view first, std::string_view second)
{
    // O_NONBLOCK: should the file have been replaced by a FIFO meanwhile, opening it must not wait.
    FileDescriptor direct(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (direct.get() < 0)
        throwCreateError(path, errno);
    struct stat info
    { };
    if (::fstat(direct.get(), &info) != 0)
        throwCreateError(path, errno);
    if (!S_ISREG(info.st_mode))
        throwNotRegular(path);
    if (::ftruncate(direct.get(), 0) != 0)
        throwCreateError(path, errno);
    if (!writeAndClose(direct, first, second, false))
        throw EditorError("Stream write error");
}

} // namespace

std::string FileIo::fullPath(const std::string &path)
{
    if (path.empty())
        return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // ".." is folded by name like a full-path lookup does; links stay unresolved.
    return error ? path : absolute.lexically_normal().string();
}

void FileIo::readPieces(const std::string &path, const std::function<void(size_t)> &sizeHint,
    const std::function<void(std::string_view)> &use)
{
    // O_NONBLOCK so that opening a FIFO without a writer cannot hang; only regular files are read.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        throwOpenError(path, errno);
    struct stat info
    { };
    if (::fstat(fd.get(), &info) != 0)
        throwOpenError(path, errno);
    if (S_ISDIR(info.st_mode))
        throwOpenError(path, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw EditorError("Cannot open file \"" + fullPath(path) + "\". Not a regular file");
    // Checked before reading: a file the editor cannot hold must not be read into memory first.
    if (info.st_size > MaxTextSize)
        throw EditorError("Text exceeds memo capacity");
    sizeHint(static_cast<size_t>(info.st_size));

    // Large enough that the system calls cost nothing, small enough to stay in the cache while the
    // piece is converted.
    constexpr size_t PieceSize = 1u << 20;
    const std::unique_ptr<char[]> piece(new char[PieceSize]);
    for (;;) {
        const ssize_t got = ::read(fd.get(), piece.get(), PieceSize);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            throwOpenError(path, errno);
        }
        if (got == 0)
            break;
        use(std::string_view(piece.get(), static_cast<size_t>(got)));
    }
}

FileIo::SaveCalls &FileIo::saveCalls()
{
    static SaveCalls calls;
    return calls;
}

void FileIo::writeAll(const std::string &path, std::string_view first, std::string_view second, Sync sync)
{
    if (path.empty())
        throwCreateError(path, ENOENT);

    const std::filesystem::path target(resolveLinks(path));
    struct stat info
    { };
    const bool exists = ::stat(target.c_str(), &info) == 0;
    bool inPlace = false;
    if (exists) {
        // Writing to a FIFO would wait for a reader, and a device would swallow the text.
        if (!S_ISREG(info.st_mode))
            throwNotRegular(path);
        // A read-only file stays read-only: the rename below would otherwise replace it anyway.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            throwCreateError(path, errno);
        // A new file would take the place of only one of the file's names.
        inPlace = info.st_nlink > 1;
    }

    std::string temporary;
    int fd = -1;
    if (!inPlace) {
        const mode_t mode = exists ? (info.st_mode & 07777) : 0666;
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary = temporaryName(target);
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0 || errno != EEXIST)
                break;
        }
        if (fd < 0) {
            // A folder that does not let us create a file may still hold a writable target.
            const int error = errno;
            if (!exists || (error != EACCES && error != EPERM && error != EROFS))
                throwCreateError(path, error);
            inPlace = true;
        } else if (exists) {
            // The umask must not narrow the permissions the file already had; ownership is kept when
            // allowed.
            ::fchmod(fd, info.st_mode & 07777);
            if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
                // Not permitted for others' files; the file then belongs to the user who saved it.
            }
        }
    }
    if (inPlace) {
        writeInPlace(path, target.string(), first, second);
        return;
    }

    FileDescriptor file(fd);
    if (!writeAndClose(file, first, second, sync == Sync::Yes)) {
        ::unlink(temporary.c_str());
        throw EditorError("Stream write error");
    }
    if (saveCalls().rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        // A sticky folder lets only the file's owner replace it, though others may write to it.
        if (error == EPERM || error == EACCES) {
            writeInPlace(path, target.string(), first, second);
            return;
        }
        throwCreateError(path, error);
    }
    if (sync == Sync::No)
        return;
    // The new name must reach the disk too, or a crash could bring back the old file.
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        ::fsync(directory.get());
}

} // namespace tagsmith
