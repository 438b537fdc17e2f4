// ReplaceAll and the lower and upper case conversion that knows the Turkish letters of code page 1254.
#include "CaseConversion.h"

#include <algorithm>
#include <cstring>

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

bool convertLatinLetters(std::string &text, CaseDirection direction, Yield *yield)
{
    const char low = direction == CaseDirection::Lower ? 'A' : 'a';
    const char shift = direction == CaseDirection::Lower ? 0x20 : -0x20;
    bool changed = false;
    for (size_t block = 0; block < text.size(); block += LatinBlock) {
        const size_t end = std::min(text.size(), block + LatinBlock);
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

std::string convertCase(std::string converted, CaseDirection direction, Yield *yield)
{
    convertLatinLetters(converted, direction, yield);
    for (const LetterPair &pair : letterPairs(direction)) {
        if (converted.find(pair.from) != std::string::npos)
            converted = ReplaceAll(converted, {&pair.from, 1}, {&pair.to, 1}, yield);
    }
    return converted;
}

unsigned char convertByte(unsigned char byte, CaseDirection direction)
{
    return static_cast<unsigned char>(convertCase(std::string(1, static_cast<char>(byte)), direction)[0]);
}

void convertDocument(TextModel &model, CaseDirection direction, Yield &yield)
{
    // A pass that would change nothing is seen without copying the text; its write would do nothing.
    if (containsLatinLetter(model, direction)) {
        std::string text = model.text();
        convertLatinLetters(text, direction, &yield);
        model.writeText(text);
    }
    for (const LetterPair &pair : letterPairs(direction)) {
        yield();
        if (!contains(model, pair.from))
            continue;
        const std::string text = model.text();
        model.writeText(ReplaceAll(text, {&pair.from, 1}, {&pair.to, 1}, &yield));
    }
}

void convertSelection(TextModel &model, CaseDirection direction, Yield &yield)
{
    const int32_t start = model.selStart();
    const int32_t length = model.selLength();
    const std::string converted = convertCase(model.selectedText(), direction, &yield);
    std::string joined;
    joined.reserve(static_cast<size_t>(model.length()));
    joined += model.textRange(0, start);
    joined += converted;
    joined += model.textRange(start + length, model.length() - start - length);
    model.writeText(joined);
}

} // namespace tagsmith
