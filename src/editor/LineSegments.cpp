// The breaks that cut long document lines into view rows, kept in step with the model's edits.
#include "LineSegments.h"

#include "TextModel.h"

#include <algorithm>

namespace tagsmith {

bool LineSegments::isBreak(int32_t position) const
{
    return std::binary_search(m_breaks.begin(), m_breaks.end(), position);
}

int32_t LineSegments::breaksBefore(int32_t position) const
{
    return static_cast<int32_t>(
        std::lower_bound(m_breaks.begin(), m_breaks.end(), position) - m_breaks.begin());
}

int32_t LineSegments::segmentStart(int32_t position, int32_t lineStart) const
{
    const auto it = std::upper_bound(m_breaks.begin(), m_breaks.end(), position);
    return it == m_breaks.begin() ? lineStart : std::max(lineStart, *(it - 1));
}

int32_t LineSegments::segmentEnd(int32_t position, int32_t lineEnd) const
{
    const auto it = std::upper_bound(m_breaks.begin(), m_breaks.end(), position);
    return it == m_breaks.end() ? lineEnd : std::min(lineEnd, *it);
}

int32_t LineSegments::viewRow(const TextModel &model, int32_t position) const
{
    const auto atOrBefore = std::upper_bound(m_breaks.begin(), m_breaks.end(), position) - m_breaks.begin();
    return model.lineFromPosition(position) + static_cast<int32_t>(atOrBefore);
}

LineSegments::Row LineSegments::row(const TextModel &model, int32_t viewRow) const
{
    // Row r belongs to the last line L whose first row, L plus the breaks before it, is at most r; only
    // count() lines can lie between r and L.
    const auto firstRow = [&](int32_t line) { return line + breaksBefore(model.lineStart(line)); };
    int32_t low = std::max(0, viewRow - count());
    int32_t high = std::min(viewRow, model.documentLineCount() - 1);
    while (low < high) {
        const int32_t mid = low + (high - low + 1) / 2;
        if (firstRow(mid) <= viewRow)
            low = mid;
        else
            high = mid - 1;
    }
    Row row;
    row.line = low;
    const int32_t lineStart = model.lineStart(low);
    const int32_t lineEnd = model.lineEnd(low);
    const int32_t before = breaksBefore(lineStart);
    const int32_t segment = viewRow - (low + before);
    const int32_t inLine = breaksBefore(lineEnd) - before;
    if (segment <= 0 || inLine == 0) {
        row.start = lineStart;
        row.end = inLine > 0 ? m_breaks[size_t(before)] : lineEnd;
        return row;
    }
    const int32_t index = before + std::min(segment, inLine) - 1;
    row.start = m_breaks[size_t(index)];
    row.end = index + 1 < before + inLine ? m_breaks[size_t(index) + 1] : lineEnd;
    return row;
}

LineSegments::Region LineSegments::region(const TextModel &model, int32_t position, int32_t removedLength,
    int32_t insertedLength, int32_t start, int32_t end) const
{
    // Breaks up to position are where they were; those after the removed bytes moved by delta.
    const int32_t delta = insertedLength - removedLength;
    const int32_t startLine = model.lineFromPosition(start);
    const int32_t lineStart = model.lineStart(startLine);
    const int32_t endLine = model.lineFromPosition(end);
    const int32_t lineEnd = model.lineEnd(endLine);

    Region r;
    r.from = segmentStart(start, lineStart);
    // A break right where the change starts, or right where it ends, may now touch a new line break:
    // the region takes in the rows on both sides of it.
    if (r.from > lineStart && r.from == start)
        r.from = segmentStart(r.from - 1, lineStart);
    const int32_t endLineStart = model.lineStart(endLine);
    auto next = std::lower_bound(m_breaks.begin(), m_breaks.end(), std::max(end - delta, position + 1));
    if (next != m_breaks.end() && *next + delta <= endLineStart)
        ++next;
    const auto setTo = [&](std::vector<int32_t>::const_iterator it) {
        r.toIsBreak = it != m_breaks.end() && *it + delta < lineEnd;
        r.oldTo = r.toIsBreak ? *it : lineEnd - delta;
        r.to = r.oldTo + delta;
    };
    setTo(next);
    // A line that fits in one row again becomes one row; a row that has shrunk to a stub is joined
    // with a neighbour, so deleting leaves no short rows.
    if (startLine == endLine && lineEnd - lineStart <= m_maxLength && (r.from > lineStart || r.toIsBreak)) {
        r.from = lineStart;
        r.oldTo = lineEnd - delta;
        r.to = lineEnd;
        r.toIsBreak = false;
    } else if (startLine == endLine && r.to - r.from < m_maxLength / 4) {
        if (r.from > lineStart)
            r.from = segmentStart(r.from - 1, lineStart);
        else if (r.toIsBreak)
            setTo(next + 1);
    }
    return r;
}

void LineSegments::update(const TextModel &model, const Region &region)
{
    // Everything that can fail to allocate comes first, so a failure leaves the breaks as they were.
    std::vector<int32_t> fresh;
    cut(model, region.from, region.to, fresh);
    auto first = std::upper_bound(m_breaks.begin(), m_breaks.end(), region.from);
    auto last = std::lower_bound(m_breaks.begin(), m_breaks.end(), region.oldTo);
    if (first > last)
        first = last;
    const auto at = first - m_breaks.begin();
    const auto dropped = last - first;
    const auto end = last - m_breaks.begin();
    m_breaks.reserve(m_breaks.size() - size_t(dropped) + fresh.size());
    const int32_t delta = region.to - region.oldTo;
    if (delta != 0) {
        for (auto it = m_breaks.begin() + end; it != m_breaks.end(); ++it)
            *it += delta;
    }
    if (size_t(dropped) == fresh.size()) {
        std::copy(fresh.begin(), fresh.end(), m_breaks.begin() + at);
        return;
    }
    m_breaks.erase(m_breaks.begin() + at, m_breaks.begin() + end);
    m_breaks.insert(m_breaks.begin() + at, fresh.begin(), fresh.end());
}

void LineSegments::reset(const TextModel &model)
{
    m_breaks.clear();
    cut(model, 0, model.length(), m_breaks);
}

void LineSegments::cut(const TextModel &model, int32_t from, int32_t to, std::vector<int32_t> &out) const
{
    // Each line's part in [from, to) longer than maxLength is cut into equal rows of at most three
    // quarters of it, so a row has room to grow before it is cut again.
    const int64_t target = std::max<int64_t>(1, int64_t(m_maxLength) * 3 / 4);
    const int32_t lines = model.documentLineCount();
    for (int32_t line = model.lineFromPosition(from); line < lines; ++line) {
        const int32_t lineStart = model.lineStart(line);
        if (lineStart > to)
            break;
        const int32_t a = std::max(from, lineStart);
        const int32_t b = std::min(to, model.lineEnd(line));
        const int64_t length = int64_t(b) - a;
        if (length > m_maxLength) {
            const int64_t rows = (length + target - 1) / target;
            for (int64_t i = 1; i < rows; ++i)
                out.push_back(a + static_cast<int32_t>(length * i / rows));
        }
    }
}

} // namespace tagsmith
