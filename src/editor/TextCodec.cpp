// UTF-8 conversion shared by all codecs, and the code page 1254 table.
#include "TextCodec.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace tagsmith {

// Picks the UTF-8 length from the code point's range: one byte below 0x80, two below 0x800, three
// below 0x10000, four otherwise. For example, 0xE9 gives 0xC3 (0xC0 | 0xE9 >> 6) and then 0xA9
// (0x80 | 0x29).
void appendUtf8CodePoint(std::string &out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// This calls the virtual toUnicode, so it runs on first use and not from the base constructor. For
// each of the 256 bytes it stores that byte's UTF-8 bytes packed in memory order into one word,
// with unused high bytes left zero, and stores their count. m_asciiAsIs stays true only if every
// byte below 0x80 maps to itself.
void TextCodec::buildUtf8Table() const
{
    for (int byte = 0; byte < 256; ++byte) {
        std::string utf8;
        appendUtf8CodePoint(utf8, toUnicode(static_cast<unsigned char>(byte)));
        uint32_t packed = 0;
        // At most four bytes are copied, because appendUtf8CodePoint writes no more than four.
        std::memcpy(&packed, utf8.data(), utf8.size());
        m_utf8Bytes[byte] = packed;
        m_utf8Lengths[byte] = static_cast<unsigned char>(utf8.size());
    }
    m_asciiAsIs = true;
    for (int byte = 0; byte < 0x80; ++byte)
        m_asciiAsIs = m_asciiAsIs && toUnicode(static_cast<unsigned char>(byte)) == char32_t(byte);
    // This is set last, so a throwing toUnicode leaves the table to be rebuilt on the next call.
    m_utf8Ready = true;
}

int TextCodec::utf8Length(unsigned char byte) const
{
    if (!m_utf8Ready)
        buildUtf8Table();
    return m_utf8Lengths[byte];
}

namespace {

constexpr uint64_t HighBits = 0x8080808080808080ULL;

// Web pages are mostly ASCII: eight such bytes at a time need no table.
bool isAsciiWord(const unsigned char *at, uint64_t &word)
{
    // memcpy reads eight bytes from any alignment. The word is all ASCII exactly when none of its
    // bytes has the high bit set.
    std::memcpy(&word, at, 8);
    return (word & HighBits) == 0;
}

// Hands each run of eight ASCII bytes to `ascii` as one word (when such bytes are their own UTF-8)
// and every other byte to `other`, in order.
template<typename Ascii, typename Other>
void walkBytes(std::string_view bytes, bool asciiAsIs, Ascii ascii, Other other)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t n = bytes.size();
    // Only whole groups of eight are tried as words, and none at all when ASCII is not its own
    // UTF-8. With n = 21, bytes 0 to 15 are tried as two words and bytes 16 to 20 go one at a time
    // to `other`.
    const size_t words = asciiAsIs ? n / 8 * 8 : 0;
    uint64_t word = 0;
    size_t i = 0;
    for (; i < words; i += 8) {
        if (isAsciiWord(in + i, word)) {
            ascii(word);
            continue;
        }
        // A word holding any high byte is handed over byte by byte, so the order of the output is
        // kept.
        for (size_t k = i; k < i + 8; ++k)
            other(in[k]);
    }
    for (; i < n; ++i)
        other(in[i]);
}

} // namespace

size_t TextCodec::utf8Size(std::string_view bytes) const
{
    if (!m_utf8Ready)
        buildUtf8Table();
    size_t total = 0;
    // An ASCII word adds 8; every other byte adds its length from the table.
    walkBytes(
        bytes, m_asciiAsIs, [&](uint64_t) { total += 8; },
        [&](unsigned char byte) { total += m_utf8Lengths[byte]; });
    return total;
}

void TextCodec::appendUtf8(std::string &out, std::string_view bytes) const
{
    // The exact size is known first, so out grows only once.
    const size_t total = utf8Size(bytes);
    const size_t start = out.size();
    // Four bytes are stored for every character and the end overwritten by the next one, so the
    // copy needs no branch on the length; eight spare bytes cover the last character or word.
    out.resize(start + total + 8);
    char *dest = out.data() + start;
    walkBytes(
        bytes, m_asciiAsIs,
        [&](uint64_t word) {
            std::memcpy(dest, &word, 8);
            dest += 8;
        },
        [&](unsigned char byte) {
            // This writes all four packed bytes, with zero padding, and then advances only by the
            // real length. The next write overwrites the padding, and the final resize drops what
            // is left.
            std::memcpy(dest, &m_utf8Bytes[byte], 4);
            dest += m_utf8Lengths[byte];
        });
    out.resize(start + total);
}

std::string TextCodec::fromUtf8(std::string_view utf8) const
{
    std::string out;
    out.reserve(utf8.size());
    const auto *in = reinterpret_cast<const unsigned char *>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = in[i];
        char32_t codePoint = 0;
        size_t length = 0;
        char32_t minimum = 0;
        // Lead bytes C0, C1 and F5 to FF match no branch and keep length 0, so they are treated as
        // invalid.
        if (lead < 0x80) {
            codePoint = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            codePoint = lead & 0x1F;
            length = 2;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            codePoint = lead & 0x0F;
            length = 3;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            codePoint = lead & 0x07;
            length = 4;
            minimum = 0x10000;
        }
        bool valid = length > 0 && i + length <= n;
        for (size_t k = 1; valid && k < length; ++k) {
            if ((in[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                codePoint = (codePoint << 6) | (in[i + k] & 0x3F);
        }
        // This rejects overlong forms (below minimum), values above 0x10FFFF and surrogates. E0 80
        // 80 decodes to 0, which is below 0x800, so it yields three '?': one for the lead byte and
        // one for each stray continuation byte.
        if (valid
            && (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000)))
            valid = false;
        if (!valid) {
            // One '?' per byte that starts no valid sequence, then resynchronise on the next byte.
            out.push_back('?');
            ++i;
            continue;
        }
        // A valid character with no byte in this encoding also becomes '?'.
        const int byte = fromUnicode(codePoint);
        out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
        i += length;
    }
    return out;
}

namespace {

// Code page 1254 where it differs from Latin-1; 0 marks the undefined bytes, which keep their value.
constexpr char32_t HighControls[32] = {
    0x20AC,
    0,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0,
    0,
    0,
    0,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0,
    0,
    0x0178,
};

// These bytes take a code point other than their Latin-1 value, and they lie outside 0x80 to 0x9F.
constexpr std::pair<unsigned char, char32_t> TurkishLetters[] = {
    {0xD0, 0x011E},
    {0xDD, 0x0130},
    {0xDE, 0x015E},
    {0xF0, 0x011F},
    {0xFD, 0x0131},
    {0xFE, 0x015F},
};

// Bytes whose code point is 0x100 or above, sorted by code point for the reverse lookup.
struct WideEntry
{
    char32_t codePoint;
    unsigned char byte;
};

// Only bytes that map at or above 0x100 are collected, sorted by code point so that fromUnicode
// can binary-search them.
std::vector<WideEntry> wideEntries(const char32_t (&toUnicode)[256])
{
    std::vector<WideEntry> entries;
    for (int byte = 0; byte < 256; ++byte) {
        if (toUnicode[byte] >= 0x100)
            entries.push_back({toUnicode[byte], static_cast<unsigned char>(byte)});
    }
    std::sort(entries.begin(), entries.end(),
        [](const WideEntry &a, const WideEntry &b) { return a.codePoint < b.codePoint; });
    return entries;
}

} // namespace

// The table starts as identity (Latin-1). It is then overwritten by the nonzero HighControls
// entries and then by TurkishLetters.
Cp1254Codec::Cp1254Codec()
{
    for (int byte = 0; byte < 256; ++byte)
        m_toUnicode[byte] = static_cast<char32_t>(byte);
    for (int byte = 0x80; byte < 0xA0; ++byte) {
        if (HighControls[byte - 0x80] != 0)
            m_toUnicode[byte] = HighControls[byte - 0x80];
    }
    for (const auto &[byte, codePoint] : TurkishLetters)
        m_toUnicode[byte] = codePoint;

    std::fill(std::begin(m_fromLatin1), std::end(m_fromLatin1), -1);
    // The reverse table covers only code points below 0x100. A Latin-1 value whose byte was
    // remapped, such as code point 0xD0, stays -1.
    for (int byte = 0; byte < 256; ++byte) {
        if (m_toUnicode[byte] < 0x100)
            m_fromLatin1[m_toUnicode[byte]] = static_cast<int16_t>(byte);
    }
}

int Cp1254Codec::fromUnicode(char32_t codePoint) const
{
    if (codePoint < 0x100)
        return m_fromLatin1[codePoint];
    // The static local is built once, from the table of the first codec that calls this, and is
    // then shared by every instance.
    static const std::vector<WideEntry> entries = wideEntries(m_toUnicode);
    const auto it = std::lower_bound(entries.begin(), entries.end(), codePoint,
        [](const WideEntry &entry, char32_t value) { return entry.codePoint < value; });
    // lower_bound finds the first entry that is not below codePoint. It is a hit only when that
    // entry is equal to codePoint.
    return it != entries.end() && it->codePoint == codePoint ? it->byte : -1;
}

} // namespace tagsmith
