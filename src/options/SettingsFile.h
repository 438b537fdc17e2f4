// Line-preserving access to one INI file: read a key with a default, write a key in place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tagsmith {

// Rules of the file, as the usual INI readers have them:
// - a line is "[name]" (a section), "key=value", a comment (first non-blank ";" or "#"), or anything
//   else, which is skipped; lines end in LF or CR LF;
// - section and key names match without regard to the case of A to Z; blanks (spaces, tabs) around
//   names and values are ignored, and one pair of matching quotes around a value is taken off;
// - the first matching section and the first matching key in it count; keys before any section
//   belong to none.
// Nothing is cached: every read asks the file, every write replaces it at once.
class SettingsFile
{
public:
    explicit SettingsFile(std::string path)
        : m_path(std::move(path))
    { }

    const std::string &path() const { return m_path; }

    // A missing or unreadable file, section or key gives the default; reading never creates the file.
    std::string readString(
        std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Sets the key's value, creating the file (and its folder), the section or the key when missing;
    // every other byte of the file stays as it was. The file is replaced atomically; a failure throws
    // an EditorError naming the file and leaves the old file untouched.
    void writeString(std::string_view section, std::string_view key, std::string_view value);

    // The same rules on a file's bytes.
    static std::optional<std::string> valueIn(
        std::string_view content, std::string_view section, std::string_view key);
    static std::string withValue(
        std::string_view content, std::string_view section, std::string_view key, std::string_view value);

private:
    std::string m_path;
};

} // namespace tagsmith
