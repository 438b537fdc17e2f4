// Line-preserving access to one INI file: read a key with a default, write a key in place.
#include "SettingsFile.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "EditorError.h"
#include "FileIo.h"

namespace tagsmith {

namespace {

// Only space and tab count as blanks, so a CR left inside a line stays part of its text.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Shrinks the view at both ends without copying, so the result still points into the caller's
// bytes; an all-blank text gives an empty view.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Compares byte by byte, folding only A to Z, so "WordWrap" and "wordwrap" match, while names of
// different lengths never do.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// One line of the content, held as byte offsets so that a write can copy the untouched bytes
// around it; name is a view into that content and lives only as long as the content does.
struct Line
{
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    size_t start = 0; // first byte of the line
    size_t end = 0; // before the line's CR LF or LF
    // For a last line without LF, next equals end, and withValue uses that to tell that a line
    // break must be added.
    size_t next = 0; // first byte of the next line
    std::string_view name; // section or key name
    size_t valueStart = 0; // the value's bytes, blanks excluded (key lines only)
    size_t valueEnd = 0;
};

// Splits the content into lines that cover every byte, in order: empty content gives no lines, and
// a final line without LF is still one line. For example, "a=1\r\n" gives one key line with start
// 0, end 3, next 5 and value bytes 2 to 3.
std::vector<Line> parse(std::string_view content)
{
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < content.size()) {
        Line line;
        line.start = pos;
        const size_t lf = content.find('\n', pos);
        if (lf == std::string_view::npos) {
            line.end = line.next = content.size();
        } else {
            // The lf > pos check keeps an empty line from looking at the byte before its own
            // start.
            line.end = lf > pos && content[lf - 1] == '\r' ? lf - 1 : lf;
            line.next = lf + 1;
        }
        const std::string_view text = content.substr(line.start, line.end - line.start);
        const std::string_view body = trimmed(text);
        // A '[' line without ']' stays Other, and any text after the ']' is ignored.
        if (!body.empty() && body.front() == '[') {
            const size_t close = body.find(']');
            if (close != std::string_view::npos) {
                line.kind = Line::Kind::Section;
                line.name = trimmed(body.substr(1, close - 1));
            }
        } else if (!body.empty() && body.front() != ';' && body.front() != '#') {
            // The first '=' splits the line, so a value may hold more '='. The offset is taken in
            // the untrimmed text so that it counts from line.start, and a line such as "=x", with
            // an empty name, stays Other.
            const size_t equals = text.find('=');
            if (equals != std::string_view::npos && !trimmed(text.substr(0, equals)).empty()) {
                line.kind = Line::Kind::Key;
                line.name = trimmed(text.substr(0, equals));
                size_t from = line.start + equals + 1;
                size_t to = line.end;
                // The value offsets are absolute in the content. An empty value gives valueStart
                // equal to valueEnd, which still marks where withValue splices.
                while (from < to && isBlank(content[from]))
                    ++from;
                while (to > from && isBlank(content[to - 1]))
                    --to;
                line.valueStart = from;
                line.valueEnd = to;
            }
        }
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

// Index range [first, last) of the lines inside the first section of that name; first is the header.
std::optional<std::pair<size_t, size_t>> findSection(const std::vector<Line> &lines, std::string_view section)
{
    // The range stops at the next header of any name, so a later header that repeats the name is
    // never searched.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Line::Kind::Section || !sameName(lines[i].name, section))
            continue;
        size_t last = i + 1;
        while (last < lines.size() && lines[last].kind != Line::Kind::Section)
            ++last;
        return std::pair {i, last};
    }
    return std::nullopt;
}

// The first line decides the break: CR LF when it ends that way, otherwise LF, which is also what
// content without any line break gets.
std::string_view lineBreakOf(std::string_view content)
{
    const size_t lf = content.find('\n');
    return lf != std::string_view::npos && lf > 0 && content[lf - 1] == '\r' ? "\r\n" : "\n";
}

// A name that would break the line structure is refused before anything is built; for example, a
// key "a=b" would read back as key "a".
void checkName(std::string_view what, std::string_view name, std::string_view forbidden)
{
    if (trimmed(name).empty() || name.find_first_of(forbidden) != std::string_view::npos)
        throw std::invalid_argument(
            "Invalid settings " + std::string(what) + " \"" + std::string(name) + "\"");
}

// Reserves the size that readPieces announces, then appends each piece; nothing is caught here, so
// whatever readPieces throws reaches the caller.
std::string readWhole(const std::string &path)
{
    std::string content;
    FileIo::readPieces(
        path, [&](size_t size) { content.reserve(size); },
        [&](std::string_view piece) { content.append(piece); });
    return content;
}

} // namespace

// Parses the whole content on every call and stops at the first matching key within the first
// matching section.
std::optional<std::string> SettingsFile::valueIn(
    std::string_view content, std::string_view section, std::string_view key)
{
    const std::vector<Line> lines = parse(content);
    const auto range = findSection(lines, section);
    if (!range)
        return std::nullopt;
    for (size_t i = range->first + 1; i < range->second; ++i) {
        const Line &line = lines[i];
        if (line.kind != Line::Kind::Key || !sameName(line.name, key))
            continue;
        std::string_view value = content.substr(line.valueStart, line.valueEnd - line.valueStart);
        // Quotes come off only when both ends carry the same mark: 'x' gives x, 'x" stays as it
        // is, and a single quote character stays too.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

// All checks run before anything is built, so a throw leaves no partial result. The value is then
// placed in one of three ways: a new section at the end, the first matching key's value bytes
// replaced, or a new key line inserted.
std::string SettingsFile::withValue(
    std::string_view content, std::string_view section, std::string_view key, std::string_view value)
{
    checkName("section", section, "[]\r\n");
    checkName("key", key, "=\r\n");
    if (value.find_first_of("\r\n") != std::string_view::npos)
        throw std::invalid_argument("Invalid settings value for \"" + std::string(key) + "\"");

    const std::vector<Line> lines = parse(content);
    const std::string_view lineBreak = lineBreakOf(content);
    std::string result;
    result.reserve(content.size() + section.size() + key.size() + value.size() + 8);

    const auto range = findSection(lines, section);
    // The content is kept, and a break is added only when it does not already end in LF; "a=1"
    // becomes "a=1\n[Options]\nWordWrap=True\n", and empty content gives just the two new lines.
    if (!range) {
        result.append(content);
        if (!result.empty() && result.back() != '\n')
            result.append(lineBreak);
        result.append("[").append(section).append("]").append(lineBreak);
        result.append(key).append("=").append(value).append(lineBreak);
        return result;
    }

    // Starting at the header means a section with no keys gets its new key right after the header
    // line.
    size_t insertAfter = range->first;
    for (size_t i = range->first + 1; i < range->second; ++i) {
        const Line &line = lines[i];
        if (line.kind != Line::Kind::Key)
            continue;
        if (sameName(line.name, key)) {
            // Only the bytes between valueStart and valueEnd change, so the blanks around the
            // value stay: "k = old  " becomes "k = new  ". Quotes are part of those bytes and are
            // replaced along with the value.
            result.append(content.substr(0, line.valueStart));
            result.append(value);
            result.append(content.substr(line.valueEnd));
            return result;
        }
        insertAfter = i;
    }
    // A new key goes after the section's last key, so blank lines and comments before the next section
    // stay where they are.
    const Line &anchor = lines[insertAfter];
    result.append(content.substr(0, anchor.next));
    // The anchor is the file's last line and has no break, so one is added first: "[S]\nk=1" with
    // key m and value 2 gives "[S]\nk=1\nm=2\n".
    if (anchor.next == anchor.end)
        result.append(lineBreak);
    result.append(key).append("=").append(value).append(lineBreak);
    result.append(content.substr(anchor.next));
    return result;
}

// Reads the file afresh on each call; only EditorError is caught, so a failure of any other type
// still reaches the caller.
std::string SettingsFile::readString(
    std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    std::optional<std::string> value;
    try {
        value = valueIn(readWhole(m_path), section, key);
    } catch (const EditorError &) {
        // A file that is missing or cannot be read holds no settings.
    }
    return value ? *value : std::string(defaultValue);
}

void SettingsFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    std::string content;
    std::error_code error;
    if (std::filesystem::exists(m_path, error)) {
        // An existing file that cannot be read must not be replaced by one that lost its other lines.
        content = readWhole(m_path);
    }
    // withValue runs before any folder or file is touched, so an invalid name or value throws
    // while the disk is unchanged.
    const std::string updated = withValue(content, section, key, value);

    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        // create_directories sets or clears error by itself, so the check below reflects only this
        // creation.
        std::filesystem::create_directories(folder, error);
        if (error)
            throw EditorError("Cannot create file \"" + FileIo::fullPath(m_path) + "\". " + error.message());
    }
    try {
        FileIo::writeAll(m_path, updated, {});
    } catch (const EditorError &e) {
        // The full path is appended only when FileIo's message does not already hold it, so the
        // path appears once.
        const std::string message = e.what();
        if (message.find(FileIo::fullPath(m_path)) != std::string::npos)
            throw;
        throw EditorError(message + " (" + FileIo::fullPath(m_path) + ")");
    }
}

} // namespace tagsmith
