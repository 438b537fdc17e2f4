// The open document's file name, modified mark, window title and status counters.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tagsmith {

inline constexpr const char *ApplicationTitle = "Tagsmith";

// The part of a path after its last "/" (the whole path when it has none).
std::string fileNamePart(std::string_view path);

class DocumentState
{
public:
    const std::string &fileName() const { return m_fileName; }
    void setFileName(std::string name) { m_fileName = std::move(name); }
    bool isTitled() const { return !m_fileName.empty(); }

    // The modified mark is "Modified" or empty; it is the only record of unsaved changes.
    const std::string &mark() const { return m_mark; }
    bool isModified() const { return !m_mark.empty(); }
    void setMark();
    void clearMark();

    const std::string &title() const { return m_title; }
    void setTitle(std::string title);
    // "<file-name part> - Tagsmith"
    void setTitleForFile();

    const std::string &linesText() const { return m_linesText; }
    const std::string &bytesText() const { return m_bytesText; }
    void setCounters(long long lines, long long bytes);

    // Runs after any of the above changed, so the window can show it.
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void changed();

    std::string m_fileName;
    std::string m_mark;
    std::string m_title = ApplicationTitle;
    std::string m_linesText = "0 Lines";
    std::string m_bytesText = "0 Bytes";
    std::function<void()> m_changed;
};

} // namespace tagsmith
