// A text held in two pieces, one after the other, read in place: the text model's storage.
#include "SplitText.h"

#include <algorithm>
#include <cstring>
#include <string.h>

#include "TextModel.h"

namespace tagsmith {

namespace {

constexpr size_t npos = std::string_view::npos;

// Returns the lowest offset from `from` on in piece that holds any byte of `bytes`, or npos. Each
// hit becomes the new end, so later bytes are only searched before it: for piece "ab;c," and bytes
// ",;", ',' is found at 4, then ';' is searched in [0, 4) and found at 2.
size_t firstOf(std::string_view piece, std::string_view bytes, size_t from)
{
    size_t best = npos;
    size_t end = piece.size();
    for (char b : bytes) {
        // Each later byte only needs to be looked for before the best hit so far.
        if (from >= end)
            break;
        if (const void *hit = std::memchr(piece.data() + from, b, end - from)) {
            best = static_cast<size_t>(static_cast<const char *>(hit) - piece.data());
            end = best;
        }
    }
    return best;
}

// This mirrors firstOf, searching backwards through offset `through`. Each hit raises begin, so
// later bytes are only searched after it; `through` must lie inside piece.
size_t lastOf(std::string_view piece, std::string_view bytes, size_t through)
{
    size_t best = npos;
    size_t begin = 0;
    for (char b : bytes) {
        if (through < begin)
            break;
        if (const void *hit = memrchr(piece.data() + begin, b, through + 1 - begin)) {
            best = static_cast<size_t>(static_cast<const char *>(hit) - piece.data());
            begin = best + 1;
        }
    }
    return best;
}

size_t exactIn(std::string_view piece, std::string_view what, size_t from)
{
    // This check keeps piece.size() - from from wrapping below zero; a one-byte pattern goes to
    // memchr.
    if (from > piece.size() || what.size() > piece.size() - from)
        return npos;
    const void *hit = what.size() == 1
        ? std::memchr(piece.data() + from, what[0], piece.size() - from)
        : memmem(piece.data() + from, piece.size() - from, what.data(), what.size());
    return hit ? static_cast<size_t>(static_cast<const char *>(hit) - piece.data()) : npos;
}

} // namespace

SplitText::SplitText(const TextModel &model)
{
    const auto pieces = model.pieces();
    m_first = pieces.first;
    m_second = pieces.second;
}

// from and to are offsets in the joined text, with from <= to <= size(). With first "abc", second
// "de", from 2 and to 4, it appends "c" and then "d".
void SplitText::appendRange(std::string &out, size_t from, size_t to) const
{
    if (from < m_first.size())
        out.append(m_first.substr(from, std::min(to, m_first.size()) - from));
    if (to > m_first.size()) {
        const size_t start = std::max(from, m_first.size()) - m_first.size();
        out.append(m_second.substr(start, to - m_first.size() - start));
    }
}

// Returns the position just past the last byte written, so the caller can go on writing there.
char *SplitText::copyRange(char *out, size_t from, size_t to) const
{
    if (from < m_first.size()) {
        const size_t n = std::min(to, m_first.size()) - from;
        if (n > 0)
            std::memcpy(out, m_first.data() + from, n);
        out += n;
    }
    if (to > m_first.size()) {
        const size_t start = std::max(from, m_first.size()) - m_first.size();
        const size_t n = to - m_first.size() - start;
        if (n > 0)
            std::memcpy(out, m_second.data() + start, n);
        out += n;
    }
    return out;
}

size_t SplitText::count(char byte, size_t from, size_t to) const
{
    size_t n = 0;
    if (from < m_first.size()) {
        const size_t end = std::min(to, m_first.size());
        n += size_t(std::count(m_first.begin() + from, m_first.begin() + end, byte));
    }
    if (to > m_first.size()) {
        const size_t start = std::max(from, m_first.size()) - m_first.size();
        n += size_t(std::count(m_second.begin() + start, m_second.begin() + (to - m_first.size()), byte));
    }
    return n;
}

// When the first piece has no hit, the search goes on at the start of the second. A `from` past
// the end makes firstOf stop at once and return npos.
size_t SplitText::findAnyOf(std::string_view bytes, size_t from) const
{
    if (from < m_first.size()) {
        const size_t hit = firstOf(m_first, bytes, from);
        if (hit != npos)
            return hit;
        from = m_first.size();
    }
    const size_t hit = firstOf(m_second, bytes, from - m_first.size());
    return hit == npos ? npos : hit + m_first.size();
}

size_t SplitText::findLastAnyOf(std::string_view bytes, size_t from) const
{
    if (size() == 0)
        return npos;
    // The clamp lets a caller pass npos to search the whole text backwards.
    from = std::min(from, size() - 1);
    if (from >= m_first.size()) {
        const size_t hit = lastOf(m_second, bytes, from - m_first.size());
        if (hit != npos)
            return hit + m_first.size();
        if (m_first.empty())
            return npos;
        from = m_first.size() - 1;
    }
    return lastOf(m_first, bytes, from);
}

size_t SplitText::findExact(std::string_view what, size_t from) const
{
    if (what.empty() || from >= size())
        return npos;
    const size_t split = m_first.size();
    if (from < split) {
        const size_t hit = exactIn(m_first, what, from);
        if (hit != npos)
            return hit;
        // Occurrences that run across the join: at most what.size() - 1 bytes on either side of it.
        const size_t begin = std::max(from, split >= what.size() ? split - what.size() + 1 : 0);
        const size_t end = std::min(size(), split + what.size() - 1);
        if (begin < split && end - begin >= what.size()) {
            std::string window;
            appendRange(window, begin, end);
            const size_t across = exactIn(window, what, 0);
            if (across != npos)
                return begin + across;
        }
        // No match starts in the first piece or across the join, so only the second piece remains.
        from = split;
    }
    const size_t hit = exactIn(m_second, what, from - split);
    return hit == npos ? npos : hit + split;
}

} // namespace tagsmith
