// The document's file name, mark, title and status counters, and the rule for the title of a file.
#include "DocumentState.h"

namespace tagsmith {

std::string fileNamePart(std::string_view path)
{
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void DocumentState::setMark()
{
    m_mark = "Modified";
    changed();
}

void DocumentState::clearMark()
{
    m_mark.clear();
    changed();
}

void DocumentState::setTitle(std::string title)
{
    m_title = std::move(title);
    changed();
}

void DocumentState::setTitleForFile()
{
    setTitle(fileNamePart(m_fileName) + " - " + ApplicationTitle);
}

void DocumentState::setCounters(long long lines, long long bytes)
{
    m_linesText = std::to_string(lines) + " Lines";
    m_bytesText = std::to_string(bytes) + " Bytes";
    changed();
}

void DocumentState::changed()
{
    if (m_changed)
        m_changed();
}

} // namespace tagsmith
