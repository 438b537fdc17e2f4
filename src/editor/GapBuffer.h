// Byte storage of the text model: one array with a movable gap, so edits near each other stay cheap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tagsmith {

class GapBuffer
{
public:
    int32_t length() const { return static_cast<int32_t>(m_size - m_gapLength); }
    char at(int32_t position) const
    {
        return position < m_gapStart ? m_data[position] : m_data[position + m_gapLength];
    }

    // The bytes before and after the gap; together they are the whole text.
    std::string_view firstSegment() const { return {m_data.get(), static_cast<size_t>(m_gapStart)}; }
    std::string_view secondSegment() const
    {
        const size_t after = m_gapStart + m_gapLength;
        return {m_data.get() + after, m_size - after};
    }

    std::string range(int32_t position, int32_t length) const;
    void appendRangeTo(std::string &out, int32_t position, int32_t length) const;
    bool equals(std::string_view text) const;
    // Length of the longest common prefix (suffix) of the buffer and text.
    int32_t commonPrefix(std::string_view text) const;
    int32_t commonSuffix(std::string_view text, int32_t limit) const;

    void replace(int32_t position, int32_t removedLength, std::string_view inserted);

private:
    void moveGap(int32_t position);
    void reserveGap(size_t needed);

    // Not value-initialised: the gap of a large text is never written, so its pages are never touched.
    std::unique_ptr<char[]> m_data;
    size_t m_size = 0; // allocated bytes, gap included
    int32_t m_gapStart = 0;
    size_t m_gapLength = 0;
};

} // namespace tagsmith
