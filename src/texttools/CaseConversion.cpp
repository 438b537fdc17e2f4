// ReplaceAll and the lower and upper case conversion that knows the Turkish letters of code page 1254.
#include "CaseConversion.h"

#include <algorithm>
#include <cstring>

#include "LargeBlock.h"
#include "TextModel.h"
#include "Yield.h"

namespace tagsmith {

namespace {

constexpr std::array<LetterPair, 6> LowerPairs = {{
    {'\xC7', '\xE7'}, // Ç ç
    {'\xD0', '\xF0'}, // Ğ ğ
    {'\xDD', 'i'}, // İ i
    {'\xD6', '\xF6'}, // Ö ö
    {'\xDC', '\xFC'}, // Ü ü
    {'\xDE', '\xFE'}, // Ş ş
}};

constexpr std::array<LetterPair, 6> UpperPairs = {{
    {'\xE7', '\xC7'}, // ç Ç
    {'\xF0', '\xD0'}, // ğ Ğ
    {'\xFD', 'I'}, // ı I
    {'\xF6', '\xD6'}, // ö Ö
    {'\xFC', '\xDC'}, // ü Ü
    {'\xFE', '\xDE'}, // ş Ş
}};

// The A-Z step works through the text in blocks, so the window can be given its turn in between.
constexpr size_t LatinBlock = 1 << 20;

size_t findBytes(std::string_view text, std::string_view what, size_t from)
{
    if (from >= text.size() || what.size() > text.size() - from)
        return std::string_view::npos;
    const void *hit = what.size() == 1
        ? std::memchr(text.data() + from, what[0], text.size() - from)
        : memmem(text.data() + from, text.size() - from, what.data(), what.size());
    return hit ? static_cast<size_t>(static_cast<const char *>(hit) - text.data()) : std::string_view::npos;
}

bool contains(const TextModel &model, char byte)
{
    const auto [first, second] = model.pieces();
    return std::memchr(first.data(), byte, first.size()) || std::memchr(second.data(), byte, second.size());
}

bool containsLatinLetter(const TextModel &model, CaseDirection direction)
{
    const char low = direction == CaseDirection::Lower ? 'A' : 'a';
    const auto [first, second] = model.pieces();
    const auto inRange = [low](char c) { return static_cast<unsigned char>(c - low) < 26; };
    return std::any_of(first.begin(), first.end(), inRange)
        || std::any_of(second.begin(), second.end(), inRange);
}

} // namespace

const std::array<LetterPair, 6> &letterPairs(CaseDirection direction)
{
    return direction == CaseDirection::Lower ? LowerPairs : UpperPairs;
}

std::string ReplaceAll(
    std::string_view source, std::string_view oldText, std::string_view newText, Yield *yield)
{
    if (source.empty())
        return {};
    if (oldText == newText || oldText.empty())
        return std::string(source);
    size_t hit = findBytes(source, oldText, 0);
    if (hit == std::string_view::npos)
        return std::string(source);

    // The result is built by appending only: taking each piece off the front of the source would move
    // the rest of it once per occurrence.
    std::string result;
    result.reserve(newText.size() > oldText.size() ? source.size() + source.size() / 8 : source.size());
    size_t rest = 0;
    while (hit != std::string_view::npos) {
        result.append(source.data() + rest, hit - rest);
        result.append(newText);
        const size_t covered = hit + oldText.size() - rest;
        rest = hit + oldText.size();
        hit = findBytes(source, oldText, rest);
        if (yield)
            (*yield)(covered);
    }
    result.append(source.substr(rest));
    return result;
}

bool convertLatinLetters(char *text, size_t size, CaseDirection direction, Yield *yield)
{
    const char low = direction == CaseDirection::Lower ? 'A' : 'a';
    const char shift = direction == CaseDirection::Lower ? 0x20 : -0x20;
    bool changed = false;
    for (size_t block = 0; block < size; block += LatinBlock) {
        const size_t end = std::min(size, block + LatinBlock);
        for (size_t i = block; i < end; ++i) {
            if (static_cast<unsigned char>(text[i] - low) < 26) {
                text[i] = static_cast<char>(text[i] + shift);
                changed = true;
            }
        }
        if (yield)
            (*yield)(end - block);
    }
    return changed;
}

bool replaceByte(char *text, size_t size, LetterPair pair, Yield *yield)
{
    bool changed = false;
    char *const end = text + size;
    char *from = text;
    while (char *at = static_cast<char *>(std::memchr(from, pair.from, end - from))) {
        *at = pair.to;
        changed = true;
        if (yield)
            (*yield)(at + 1 - from);
        from = at + 1;
    }
    return changed;
}

void convertCase(char *text, size_t size, CaseDirection direction, Yield *yield)
{
    convertLatinLetters(text, size, direction, yield);
    for (const LetterPair &pair : letterPairs(direction))
        replaceByte(text, size, pair, yield);
}

std::string convertCase(std::string text, CaseDirection direction, Yield *yield)
{
    convertCase(text.data(), text.size(), direction, yield);
    return text;
}

unsigned char convertByte(unsigned char byte, CaseDirection direction)
{
    char c = static_cast<char>(byte);
    convertCase(&c, 1, direction, nullptr);
    return static_cast<unsigned char>(c);
}

namespace {

// Copies the model's text into buffer, which grows when it must; the passes of one command share it, so
// its pages are touched once and not on every pass.
std::string_view readText(const TextModel &model, LargeBlock &buffer)
{
    const auto [first, second] = model.pieces();
    const size_t size = first.size() + second.size();
    if (buffer.size() < size)
        buffer = LargeBlock(size);
    std::memcpy(buffer.data(), first.data(), first.size());
    std::memcpy(buffer.data() + first.size(), second.data(), second.size());
    return {buffer.data(), size};
}

} // namespace

void convertDocument(TextModel &model, CaseDirection direction, Yield &yield)
{
    LargeBlock buffer;
    // A pass that would change nothing is seen without copying the text; its write would do nothing.
    if (containsLatinLetter(model, direction)) {
        const std::string_view text = readText(model, buffer);
        convertLatinLetters(buffer.data(), text.size(), direction, &yield);
        model.writeText(text);
    }
    for (const LetterPair &pair : letterPairs(direction)) {
        yield();
        if (!contains(model, pair.from))
            continue;
        const std::string_view text = readText(model, buffer);
        replaceByte(buffer.data(), text.size(), pair, &yield);
        model.writeText(text);
    }
}

void convertSelection(TextModel &model, CaseDirection direction, Yield &yield)
{
    // The text before the selection, the selection and the text after it, read into one block; only
    // the middle is converted.
    const auto start = static_cast<size_t>(model.selStart());
    const auto length = static_cast<size_t>(model.selLength());
    LargeBlock buffer;
    const std::string_view text = readText(model, buffer);
    convertCase(buffer.data() + start, length, direction, &yield);
    model.writeText(text);
}

} // namespace tagsmith
