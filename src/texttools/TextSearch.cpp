// Find and replace over the text model: forward and backward search with the dialogs' options.
#include "TextSearch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "CaseConversion.h"
#include "SplitText.h"
#include "TextModel.h"

namespace tagsmith {

namespace {

constexpr size_t npos = std::string_view::npos;

std::array<unsigned char, 256> makeFoldTable()
{
    std::array<unsigned char, 256> table {};
    for (int b = 0; b < 256; ++b)
        table[b] = convertByte(
            convertByte(static_cast<unsigned char>(b), CaseDirection::Upper), CaseDirection::Lower);
    return table;
}

const std::array<unsigned char, 256> &foldTable()
{
    static const std::array<unsigned char, 256> table = makeFoldTable();
    return table;
}

// Finds occurrences of one search text in the model's text, with the options' case and word rules.
class Matcher
{
public:
    Matcher(const TextModel &model, std::string_view what, const SearchOptions &options)
        : m_text(model)
        , m_what(what)
        , m_options(options)
    {
        if (!options.matchCase) {
            const auto &fold = foldTable();
            for (char c : what)
                m_folded.push_back(static_cast<char>(fold[static_cast<unsigned char>(c)]));
            const unsigned char first = fold[static_cast<unsigned char>(what[0])];
            for (int b = 0; b < 256; ++b) {
                if (fold[b] == first)
                    m_firstBytes.push_back(static_cast<char>(b));
            }
        } else {
            m_firstBytes.assign(1, what[0]);
        }
        for (char b : m_firstBytes)
            m_cursors.push_back({b});
    }

    // First occurrence beginning at or after from.
    size_t forward(size_t from) const
    {
        const size_t n = m_text.size();
        while (from + m_what.size() <= n) {
            const size_t hit = m_options.matchCase ? m_text.findExact(m_what, from) : nextCandidate(from);
            if (hit == npos || hit + m_what.size() > n)
                return npos;
            if (accepts(hit))
                return hit;
            from = hit + 1;
        }
        return npos;
    }

    // Last occurrence ending at or before end.
    size_t backward(size_t end) const
    {
        if (end < m_what.size())
            return npos;
        size_t from = end - m_what.size();
        while (true) {
            const size_t hit = lastFirstByte(from);
            if (hit == npos)
                return npos;
            if (matchesAt(hit) && accepts(hit))
                return hit;
            if (hit == 0)
                return npos;
            from = hit - 1;
        }
    }

private:
    // Next offset at or after from holding one of the first bytes. Each byte's place is remembered, so a
    // byte that is rare in the text is not looked for to the end of the text again on every call.
    size_t nextFirstByte(size_t from) const
    {
        size_t best = npos;
        for (ByteCursor &cursor : m_cursors) {
            if (cursor.from == npos || from < cursor.from || (cursor.at != npos && cursor.at < from)) {
                cursor.at = m_text.findAnyOf(std::string_view(&cursor.byte, 1), from);
                cursor.from = from;
            }
            best = std::min(best, cursor.at);
        }
        return best;
    }

    // The same backwards: the last offset at or before through.
    size_t lastFirstByte(size_t through) const
    {
        size_t best = npos;
        for (ByteCursor &cursor : m_cursors) {
            if (cursor.from == npos || through > cursor.from || (cursor.at != npos && cursor.at > through)) {
                cursor.at = m_text.findLastAnyOf(std::string_view(&cursor.byte, 1), through);
                cursor.from = through;
            }
            if (cursor.at != npos && (best == npos || cursor.at > best))
                best = cursor.at;
        }
        return best;
    }

    size_t nextCandidate(size_t from) const
    {
        while (true) {
            const size_t hit = nextFirstByte(from);
            if (hit == npos || hit + m_what.size() > m_text.size())
                return npos;
            if (matchesAt(hit))
                return hit;
            from = hit + 1;
        }
    }

    bool matchesAt(size_t position) const
    {
        if (position + m_what.size() > m_text.size())
            return false;
        if (m_options.matchCase) {
            for (size_t i = 0; i < m_what.size(); ++i) {
                if (m_text.at(position + i) != m_what[i])
                    return false;
            }
            return true;
        }
        const auto &fold = foldTable();
        for (size_t i = 0; i < m_folded.size(); ++i) {
            if (fold[static_cast<unsigned char>(m_text.at(position + i))]
                != static_cast<unsigned char>(m_folded[i]))
                return false;
        }
        return true;
    }

    bool accepts(size_t position) const
    {
        if (!m_options.wholeWord)
            return true;
        const size_t end = position + m_what.size();
        if (position > 0 && isWordByte(static_cast<unsigned char>(m_text.at(position - 1))))
            return false;
        return end >= m_text.size() || !isWordByte(static_cast<unsigned char>(m_text.at(end)));
    }

    SplitText m_text;
    std::string_view m_what;
    SearchOptions m_options;
    std::string m_folded;
    std::string m_firstBytes;
    // Where one of the first bytes was last found, and from where it was looked for.
    struct ByteCursor
    {
        char byte;
        size_t from = npos;
        size_t at = npos;
    };
    mutable std::vector<ByteCursor> m_cursors;
};

} // namespace

unsigned char foldCase(unsigned char byte)
{
    return foldTable()[byte];
}

bool isWordByte(unsigned char byte)
{
    if ((byte >= '0' && byte <= '9') || byte == '_')
        return true;
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))
        return true;
    switch (byte) {
    case 0x83: // ƒ
    case 0x8A: // Š
    case 0x8C: // Œ
    case 0x9A: // š
    case 0x9C: // œ
    case 0x9F: // Ÿ
    case 0xAA: // ª
    case 0xB5: // µ
    case 0xBA: // º
        return true;
    case 0xD7: // ×
    case 0xF7: // ÷
        return false;
    default:
        return byte >= 0xC0;
    }
}

std::optional<int32_t> findNext(const TextModel &model, std::string_view what, const SearchOptions &options)
{
    if (what.empty())
        return std::nullopt;
    const Matcher matcher(model, what, options);
    const size_t hit = options.down
        ? matcher.forward(static_cast<size_t>(model.selStart() + model.selLength()))
        : matcher.backward(static_cast<size_t>(model.selStart()));
    if (hit == npos)
        return std::nullopt;
    return static_cast<int32_t>(hit);
}

std::optional<ReplacedText> replaceEvery(
    const TextModel &model, std::string_view what, std::string_view with, const SearchOptions &options)
{
    if (what.empty())
        return std::nullopt;
    const Matcher matcher(model, what, options);
    std::vector<size_t> hits;
    for (size_t hit = matcher.forward(0); hit != npos; hit = matcher.forward(hit + what.size()))
        hits.push_back(hit);
    if (hits.empty())
        return std::nullopt;

    // The new text's size is known before it is built, so it goes into one block of exactly that size.
    const SplitText text(model);
    ReplacedText result;
    result.size = text.size() - hits.size() * what.size() + hits.size() * with.size();
    result.block = LargeBlock(result.size);
    result.count = static_cast<int32_t>(hits.size());
    char *out = result.block.data();
    size_t rest = 0;
    for (size_t hit : hits) {
        out = text.copyRange(out, rest, hit);
        if (!with.empty())
            std::memcpy(out, with.data(), with.size());
        out += with.size();
        rest = hit + what.size();
    }
    result.endOfLast = static_cast<int32_t>(out - result.block.data());
    text.copyRange(out, rest, text.size());
    return result;
}

} // namespace tagsmith
