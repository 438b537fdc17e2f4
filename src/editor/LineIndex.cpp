// Incremental line-start index: only the bytes around an edit are rescanned for CR LF pairs.
#include "LineIndex.h"

#include <algorithm>
#include <cstring>

#include "GapBuffer.h"

namespace tagsmith {

int32_t LineIndex::firstStartAfter(int32_t position) const
{
    int32_t low = 0;
    int32_t high = lineCount();
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (lineStart(mid) <= position)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

int32_t LineIndex::lineFromPosition(int32_t position) const
{
    const int32_t after = firstStartAfter(position);
    return after > 0 ? after - 1 : 0;
}

void LineIndex::moveStepTo(int32_t partition)
{
    if (m_stepLength == 0) {
        m_stepPartition = partition;
        return;
    }
    if (partition > m_stepPartition) {
        for (int32_t i = m_stepPartition + 1; i <= partition; ++i)
            m_starts[i] += m_stepLength;
    } else {
        for (int32_t i = partition + 1; i <= m_stepPartition; ++i)
            m_starts[i] -= m_stepLength;
    }
    m_stepPartition = partition;
    if (m_stepPartition >= lineCount() - 1) {
        m_stepPartition = lineCount() - 1;
        m_stepLength = 0;
    }
}

void LineIndex::reserve(size_t breaks)
{
    // An edit finds at most one line start per LF it covers, and one at each of its edges.
    // Grown by half again, so that typing line breaks reallocates only now and then.
    const size_t starts = m_starts.size() + breaks + 2;
    if (m_starts.capacity() < starts)
        m_starts.reserve(std::max(starts, m_starts.capacity() + m_starts.capacity() / 2));
    m_found.reserve(breaks + 2);
}

void LineIndex::replaced(
    const GapBuffer &buffer, int32_t position, int32_t removedLength, int32_t insertedLength)
{
    // A line start s follows the pair at s - 2, s - 1. The pairs that can have changed are those with a
    // byte in the edited range or right beside it: before the edit their starts are
    // [position + 1, position + removedLength + 1], after it [position + 1, position + insertedLength + 1].
    const int32_t first = firstStartAfter(position);
    const int32_t oldLast = position + removedLength + 1;
    int32_t end = first;
    while (end < lineCount() && lineStart(end) <= oldLast)
        ++end;

    moveStepTo(first - 1);
    m_starts.erase(m_starts.begin() + first, m_starts.begin() + end);
    m_stepLength += insertedLength - removedLength;

    std::vector<int32_t> &found = m_found;
    found.clear();
    const int32_t scanFrom = std::max(position - 1, 0);
    const int32_t lastPair = std::min(position + insertedLength - 1, buffer.length() - 2);
    // After the replacement the gap sits right after the inserted bytes, so nearly all of the scanned
    // bytes lie in the first segment and memchr can find the LFs.
    const std::string_view head = buffer.firstSegment();
    int32_t lf = scanFrom + 1;
    const int32_t lastLf = lastPair + 1;
    const int32_t headEnd = std::min<int32_t>(lastLf + 1, static_cast<int32_t>(head.size()));
    while (lf < headEnd) {
        const void *hit = std::memchr(head.data() + lf, '\n', headEnd - lf);
        if (!hit)
            break;
        const int32_t j = static_cast<int32_t>(static_cast<const char *>(hit) - head.data());
        if (head[j - 1] == '\r')
            found.push_back(j + 1);
        lf = j + 1;
    }
    for (lf = std::max(lf, headEnd); lf <= lastLf; ++lf) {
        if (buffer.at(lf) == '\n' && buffer.at(lf - 1) == '\r')
            found.push_back(lf + 1);
    }
    // Starts after the step partition are stored without the pending step.
    for (int32_t &start : found)
        start -= m_stepLength;
    m_starts.insert(m_starts.begin() + first, found.begin(), found.end());
}

} // namespace tagsmith
