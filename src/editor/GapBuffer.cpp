// Gap buffer: the gap follows the last edit, so typing moves at most the bytes between two edits.
#include "GapBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "SplitText.h"

namespace tagsmith {

namespace {

// Index of the first difference of a and b within n bytes; memcmp on blocks keeps it near memory speed.
size_t mismatchForward(const char *a, const char *b, size_t n)
{
    constexpr size_t Block = 4096;
    size_t i = 0;
    while (i + Block <= n && std::memcmp(a + i, b + i, Block) == 0)
        i += Block;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// Number of equal bytes before aEnd and bEnd, at most n.
size_t mismatchBackward(const char *aEnd, const char *bEnd, size_t n)
{
    constexpr size_t Block = 4096;
    size_t i = 0;
    while (i + Block <= n && std::memcmp(aEnd - i - Block, bEnd - i - Block, Block) == 0)
        i += Block;
    while (i < n && aEnd[-1 - static_cast<std::ptrdiff_t>(i)] == bEnd[-1 - static_cast<std::ptrdiff_t>(i)])
        ++i;
    return i;
}

} // namespace

std::string GapBuffer::range(int32_t position, int32_t length) const
{
    std::string out;
    appendRangeTo(out, position, length);
    return out;
}

void GapBuffer::appendRangeTo(std::string &out, int32_t position, int32_t length) const
{
    SplitText(firstSegment(), secondSegment()).appendRange(out, size_t(position), size_t(position + length));
}

bool GapBuffer::equals(std::string_view text) const
{
    if (text.size() != static_cast<size_t>(length()))
        return false;
    const std::string_view first = firstSegment();
    return text.substr(0, first.size()) == first && text.substr(first.size()) == secondSegment();
}

int32_t GapBuffer::commonPrefix(std::string_view text) const
{
    const std::string_view first = firstSegment();
    size_t n = std::min(first.size(), text.size());
    size_t same = mismatchForward(first.data(), text.data(), n);
    if (same < first.size() || same == text.size())
        return static_cast<int32_t>(same);
    const std::string_view second = secondSegment();
    n = std::min(second.size(), text.size() - same);
    return static_cast<int32_t>(same + mismatchForward(second.data(), text.data() + same, n));
}

int32_t GapBuffer::commonSuffix(std::string_view text, int32_t limit) const
{
    // limit keeps the suffix from overlapping a prefix that was already matched.
    size_t same = 0;
    const size_t max = std::min<size_t>(limit, text.size());
    for (const std::string_view segment : {secondSegment(), firstSegment()}) {
        const size_t n = std::min(segment.size(), max - same);
        const size_t matched
            = mismatchBackward(segment.data() + segment.size(), text.data() + text.size() - same, n);
        same += matched;
        if (matched < segment.size() || same == max)
            break;
    }
    return static_cast<int32_t>(same);
}

void GapBuffer::replace(int32_t position, int32_t removedLength, std::string_view inserted)
{
    // Room first: once the gap moves or a byte changes, nothing may fail any more.
    if (m_gapLength + size_t(removedLength) < inserted.size())
        reserveGap(inserted.size() - size_t(removedLength));
    moveGap(position);
    m_gapLength += removedLength;
    reserveGap(inserted.size());
    if (!inserted.empty())
        std::memcpy(m_data.data() + m_gapStart, inserted.data(), inserted.size());
    m_gapStart += static_cast<int32_t>(inserted.size());
    m_gapLength -= inserted.size();
}

char *GapBuffer::appendSpace(size_t count)
{
    moveGap(length());
    reserveGap(count);
    char *space = m_data.data() + m_gapStart;
    m_gapStart += static_cast<int32_t>(count);
    m_gapLength -= count;
    return space;
}

void GapBuffer::reserve(size_t count)
{
    if (m_gapLength < count)
        regrow(count);
}

void GapBuffer::moveGap(int32_t position)
{
    char *data = m_data.data();
    if (position < m_gapStart)
        std::memmove(data + position + m_gapLength, data + position, m_gapStart - position);
    else if (position > m_gapStart)
        std::memmove(data + m_gapStart, data + m_gapStart + m_gapLength, position - m_gapStart);
    m_gapStart = position;
}

void GapBuffer::reserveGap(size_t needed)
{
    if (m_gapLength >= needed)
        return;
    const size_t used = m_data.size() - m_gapLength;
    // Grow by half again so that a long run of typing reallocates only now and then.
    regrow(std::max<size_t>(needed + (used + needed) / 2, 256));
}

void GapBuffer::regrow(size_t newGap)
{
    const size_t used = m_data.size() - m_gapLength;
    LargeBlock grown(used + newGap);
    const size_t after = m_data.size() - m_gapStart - m_gapLength;
    if (m_data) {
        std::memcpy(grown.data(), m_data.data(), m_gapStart);
        std::memcpy(grown.data() + grown.size() - after, m_data.data() + m_gapStart + m_gapLength, after);
    }
    m_gapLength = grown.size() - used;
    m_data = std::move(grown);
}

} // namespace tagsmith
