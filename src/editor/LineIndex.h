// Start offsets of the CR LF-separated document lines, kept up to date edit by edit.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tagsmith {

class GapBuffer;

// The starts after the last edited line are stored without the length change of recent edits; that
// change (the step) is applied lazily, so an edit touches only the starts between it and the last one.
class LineIndex
{
public:
    LineIndex()
        : m_starts {0}
    { }

    int32_t lineCount() const { return static_cast<int32_t>(m_starts.size()); }
    int32_t lineStart(int32_t line) const
    {
        return m_starts[line] + (line > m_stepPartition ? m_stepLength : 0);
    }
    // The line that holds position; a position between CR and LF belongs to the line they end.
    int32_t lineFromPosition(int32_t position) const;

    // Makes room for an edit that adds up to `breaks` line starts, and for taking it back; after this,
    // replaced() for that edit and for its reverse allocates nothing and cannot fail.
    void reserve(size_t breaks);
    // Update after buffer's bytes [position, position + removedLength) were replaced by
    // insertedLength bytes; buffer already holds the new text.
    void replaced(const GapBuffer &buffer, int32_t position, int32_t removedLength, int32_t insertedLength);

private:
    // First line whose start is greater than position.
    int32_t firstStartAfter(int32_t position) const;
    void moveStepTo(int32_t partition);

    std::vector<int32_t> m_starts;
    std::vector<int32_t> m_found; // kept between edits so that an edit needs no allocation
    int32_t m_stepPartition = 0;
    int32_t m_stepLength = 0;
};

} // namespace tagsmith
