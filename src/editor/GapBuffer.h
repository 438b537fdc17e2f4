// Byte storage of the text model: one array with a movable gap, so edits near each other stay cheap.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "LargeBlock.h"

namespace tagsmith {

class GapBuffer
{
public:
    int32_t length() const { return static_cast<int32_t>(m_data.size() - m_gapLength); }
    char at(int32_t position) const
    {
        return m_data.data()[position < m_gapStart ? position : position + m_gapLength];
    }

    // The bytes before and after the gap; together they are the whole text.
    std::string_view firstSegment() const { return {m_data.data(), static_cast<size_t>(m_gapStart)}; }
    std::string_view secondSegment() const
    {
        const size_t after = m_gapStart + m_gapLength;
        return {m_data.data() + after, m_data.size() - after};
    }

    std::string range(int32_t position, int32_t length) const;
    void appendRangeTo(std::string &out, int32_t position, int32_t length) const;
    bool equals(std::string_view text) const;
    // Length of the longest common prefix (suffix) of the buffer and text.
    int32_t commonPrefix(std::string_view text) const;
    int32_t commonSuffix(std::string_view text, int32_t limit) const;

    // Either replaces the bytes or, when it cannot get the room, throws with the text unchanged. Taking
    // a replacement back needs no new room.
    void replace(int32_t position, int32_t removedLength, std::string_view inserted);
    // Adds count bytes at the end of the text and returns where they go, for the caller to fill.
    char *appendSpace(size_t count);
    // Room for at least count more bytes at the gap without moving the text again.
    void reserve(size_t count);

private:
    void moveGap(int32_t position);
    void reserveGap(size_t needed);
    void regrow(size_t newGap);

    LargeBlock m_data; // gap included; never value-initialised, so the gap's pages stay untouched
    int32_t m_gapStart = 0;
    size_t m_gapLength = 0;
};

} // namespace tagsmith
