// The stretch of text around a double click that lies between tag delimiters and blanks.
#pragma once

#include <cstdint>

namespace tagsmith {

class TextModel;

struct TextSpan
{
    int32_t start = 0;
    int32_t length = 0;
    bool operator==(const TextSpan &) const = default;
};

// "<", ">", space, tab, CR and LF end a tag word.
bool isTagWordDelimiter(char c);

// The tag word around the caret offset click: from just after the nearest delimiter before the click up
// to the first delimiter at or after it (or the end of the text). Offsets past the end of the text hold
// no character.
TextSpan tagWordAt(const TextModel &model, int64_t click);

} // namespace tagsmith
