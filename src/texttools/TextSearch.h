// Find and replace over the text model: forward and backward search with the dialogs' options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "LargeBlock.h"

namespace tagsmith {

class TextModel;

struct SearchOptions
{
    bool matchCase = true;
    bool wholeWord = false;
    bool down = true;
};

// Without case, bytes compare as what the lower case conversion of what the upper case conversion makes of
// them, so i, ı, I and İ are one letter, as are ç and Ç and the other pairs.
unsigned char foldCase(unsigned char byte);
// Letters (with the accented ones of code page 1254), digits and "_": what a whole word may not touch.
bool isWordByte(unsigned char byte);

// The occurrence Find Next selects: down, the first one that begins at or after the end of the
// selection; up, the last one that ends at or before the selection start. Never wraps around.
// An empty search text is never found.
std::optional<int32_t> findNext(const TextModel &model, std::string_view what, const SearchOptions &options);

struct ReplacedText
{
    LargeBlock block;
    size_t size = 0;
    int32_t count = 0;
    int32_t endOfLast = 0; // offset in text just after the last replacement

    std::string_view text() const { return {block.data(), size}; }
};

// The model's text with every occurrence in it replaced, left to right without overlap, never searching
// what a replacement put in; the direction does not matter. Nothing when there is no occurrence.
std::optional<ReplacedText> replaceEvery(
    const TextModel &model, std::string_view what, std::string_view with, const SearchOptions &options);

} // namespace tagsmith
