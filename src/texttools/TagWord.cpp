// The stretch of text around a double click that lies between tag delimiters and blanks.
#include "TagWord.h"

#include <algorithm>

#include "SplitText.h"
#include "TextModel.h"

namespace tagsmith {

bool isTagWordDelimiter(char c)
{
    return c == '<' || c == '>' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

TextSpan tagWordAt(const TextModel &model, int64_t click)
{
    const SplitText text(model);
    const auto length = static_cast<int64_t>(text.size());
    const int64_t c = std::max<int64_t>(click, 0);

    // The character right before the click is the first one looked at, so a click at the start of a word
    // does not take in the delimiter before it.
    int64_t start = 0;
    for (int64_t i = std::min(c, length) - 1; i >= 0; --i) {
        if (isTagWordDelimiter(text.at(static_cast<size_t>(i)))) {
            start = i + 1;
            break;
        }
    }
    int64_t end = std::min(c, length);
    while (end < length && !isTagWordDelimiter(text.at(static_cast<size_t>(end))))
        ++end;
    return {static_cast<int32_t>(start), static_cast<int32_t>(end - start)};
}

} // namespace tagsmith
