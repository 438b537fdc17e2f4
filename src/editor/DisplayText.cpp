// Model bytes as view text: lone CR and lone LF become visible symbols, everything else goes through
// the codec.
#include "DisplayText.h"

#include "TextModel.h"

#include <algorithm>
#include <cstring>

namespace tagsmith {

namespace {

constexpr int SymbolLength = 3; // U+240D and U+240A take three UTF-8 bytes

bool isBreakByte(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

int DisplayText::byteLength(int32_t position) const
{
    const char c = m_model.at(position);
    if (c == '\r')
        return m_model.at(position + 1) == '\n' && position + 1 < m_model.length() ? 1 : SymbolLength;
    if (c == '\n')
        return position > 0 && m_model.at(position - 1) == '\r' ? 1 : SymbolLength;
    return m_codec.utf8Length(static_cast<unsigned char>(c));
}

std::string DisplayText::utf8(int32_t position, int32_t length) const
{
    std::string out;
    if (length <= 0)
        return out;
    out.reserve(size_t(length) + size_t(length) / 8);
    const int32_t end = position + length;
    const auto &breaks = m_segments.breaks();
    auto it = std::upper_bound(breaks.begin(), breaks.end(), position);
    int32_t from = position;
    for (; it != breaks.end() && *it < end; ++it) {
        appendUtf8(out, from, *it - from);
        appendUtf8CodePoint(out, ContinuationMark);
        out.push_back('\n');
        from = *it;
    }
    appendUtf8(out, from, end - from);
    return out;
}

void DisplayText::appendUtf8(std::string &out, int32_t position, int32_t length) const
{
    if (length <= 0)
        return;
    const std::string bytes = m_model.textRange(position, length);
    const char before = position > 0 ? m_model.at(position - 1) : '\0';
    const bool moreAfter = position + length < m_model.length();
    const char after = moreAfter ? m_model.at(position + length) : '\0';
    const size_t n = bytes.size();
    size_t runStart = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (!isBreakByte(c))
            continue;
        m_codec.appendUtf8(out, std::string_view(bytes).substr(runStart, i - runStart));
        runStart = i + 1;
        if (c == '\r') {
            const bool paired = i + 1 < n ? bytes[i + 1] == '\n' : moreAfter && after == '\n';
            if (paired)
                out.push_back('\r');
            else
                appendUtf8CodePoint(out, LoneCrSymbol);
        } else {
            const bool paired = i > 0 ? bytes[i - 1] == '\r' : before == '\r';
            if (paired)
                out.push_back('\n');
            else
                appendUtf8CodePoint(out, LoneLfSymbol);
        }
    }
    m_codec.appendUtf8(out, std::string_view(bytes).substr(runStart));
}

int64_t DisplayText::utf8Length(int32_t position, int32_t length) const
{
    const int32_t inside
        = length > 1 ? m_segments.breaksBefore(position + length) - m_segments.breaksBefore(position + 1) : 0;
    return plainUtf8Length(position, length) + int64_t(inside) * ContinuationLength;
}

int64_t DisplayText::plainUtf8Length(int32_t position, int32_t length) const
{
    // Counted a block at a time through the codec; only the line-break bytes need their neighbours.
    // The blocks go through a buffer on the stack: placing the caret must not need memory it might
    // not get.
    constexpr int32_t Block = 1 << 14;
    char buffer[Block];
    int64_t total = 0;
    const int64_t end = int64_t(position) + std::max(length, 0);
    for (int64_t from = position; from < end; from += Block) {
        const auto count = int32_t(std::min<int64_t>(Block, end - from));
        m_model.copyRange(int32_t(from), count, buffer);
        const std::string_view bytes(buffer, size_t(count));
        total += int64_t(m_codec.utf8Size(bytes));
        for (char breakByte : {'\r', '\n'}) {
            for (const char *at = bytes.data(), *stop = bytes.data() + bytes.size();
                 (at = static_cast<const char *>(std::memchr(at, breakByte, size_t(stop - at)))) != nullptr;
                 ++at)
                total += byteLength(int32_t(from) + int32_t(at - bytes.data())) - 1;
        }
    }
    return total;
}

int64_t DisplayText::viewPosition(int32_t position, int64_t viewLineStart) const
{
    const int32_t start = m_model.lineStart(m_model.lineFromPosition(position));
    return viewLineStart + utf8Length(start, position - start);
}

int32_t DisplayText::modelPositionInRow(
    const LineSegments::Row &row, int64_t viewRowStart, int64_t viewPosition) const
{
    // A continued row stops at its break, so its mark and LF map there; the last row of a line walks its
    // CR LF too, so a position between CR and LF maps to itself.
    const bool continued = row.end < m_model.lineEnd(row.line);
    const int32_t limit = continued                  ? row.end
        : row.line + 1 < m_model.documentLineCount() ? m_model.lineStart(row.line + 1)
                                                     : m_model.length();
    return walk(row.start, limit, viewRowStart, viewPosition);
}

int32_t DisplayText::modelPosition(int32_t line, int64_t viewLineStart, int64_t viewPosition) const
{
    // The line's CR LF is part of the walk, so a position between CR and LF maps back to itself.
    const int32_t limit
        = line + 1 < m_model.documentLineCount() ? m_model.lineStart(line + 1) : m_model.length();
    return walk(m_model.lineStart(line), limit, viewLineStart, viewPosition);
}

int32_t DisplayText::walk(int32_t position, int32_t limit, int64_t view, int64_t viewPosition) const
{
    // Model offsets from position (at view position `view`) up to limit, until the next one would pass
    // viewPosition.
    while (position < limit) {
        const int width = byteLength(position);
        if (view + width > viewPosition)
            break;
        view += width;
        ++position;
    }
    return position;
}

} // namespace tagsmith
