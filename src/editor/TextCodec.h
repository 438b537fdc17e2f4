// Conversion between the document's 8-bit bytes and the Unicode (UTF-8) text the view shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tagsmith {

class TextCodec
{
public:
    virtual ~TextCodec() = default;
    // The Unicode code point a byte stands for; every byte has one, and distinct bytes have distinct ones.
    virtual char32_t toUnicode(unsigned char byte) const = 0;
    // The byte for a code point, or -1 when the encoding cannot hold it.
    virtual int fromUnicode(char32_t codePoint) const = 0;

    // UTF-8 of the given bytes, appended to out.
    void appendUtf8(std::string &out, std::string_view bytes) const;
    // Number of UTF-8 bytes appendUtf8 would produce for one byte, and for a text.
    int utf8Length(unsigned char byte) const;
    size_t utf8Size(std::string_view bytes) const;
    // Bytes of a UTF-8 text; a character the encoding cannot hold (or a malformed sequence) becomes '?'.
    std::string fromUtf8(std::string_view utf8) const;

private:
    // UTF-8 of every byte, built on first use because it needs the derived class's table. The
    // codec belongs to the GUI thread like the model.
    void buildUtf8Table() const;
    mutable bool m_utf8Ready = false;
    mutable bool m_asciiAsIs = false; // bytes below 0x80 are their own UTF-8
    mutable uint32_t m_utf8Bytes[256] = {};
    mutable unsigned char m_utf8Lengths[256] = {};
};

// Windows code page 1254 (Turkish). The bytes it leaves undefined map to the C1 code points of the
// same value, so every byte survives a round trip.
class Cp1254Codec : public TextCodec
{
public:
    Cp1254Codec();
    char32_t toUnicode(unsigned char byte) const override { return m_toUnicode[byte]; }
    int fromUnicode(char32_t codePoint) const override;

private:
    char32_t m_toUnicode[256];
    int16_t m_fromLatin1[256]; // byte for code points below 0x100, -1 where there is none
};

void appendUtf8CodePoint(std::string &out, char32_t codePoint);

} // namespace tagsmith
