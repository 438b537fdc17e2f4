// Word movement and word selection on the model's bytes.
#include "WordMotion.h"

#include "TextModel.h"

namespace tagsmith {

CharClass charClass(char c)
{
    // The cast makes bytes above 127 compare as 128 to 255 rather than as negative numbers, so
    // they count as word bytes.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\r' || byte == '\n')
        return CharClass::LineBreak;
    if (byte <= ' ')
        return CharClass::Space;
    if (byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z')
        || (byte >= 'a' && byte <= 'z') || byte == '_')
        return CharClass::Word;
    return CharClass::Punctuation;
}

int32_t nextWordStart(const TextModel &model, int32_t position)
{
    const int32_t length = model.length();
    if (position >= length)
        return length;
    const CharClass start = charClass(model.at(position));
    // A CR LF pair is one LineBreak run, so it is crossed in one step; in "ab  cd" from 0 the
    // caret stops at 4, after "ab" and both blanks.
    while (position < length && charClass(model.at(position)) == start)
        ++position;
    while (position < length && charClass(model.at(position)) == CharClass::Space)
        ++position;
    return position;
}

int32_t previousWordStart(const TextModel &model, int32_t position)
{
    // Line breaks are not blank, so this stops at a CR LF, which then forms the run crossed below.
    while (position > 0 && charClass(model.at(position - 1)) == CharClass::Space)
        --position;
    if (position == 0)
        return 0;
    const CharClass start = charClass(model.at(position - 1));
    while (position > 0 && charClass(model.at(position - 1)) == start)
        --position;
    return position;
}

std::pair<int32_t, int32_t> wordAt(const TextModel &model, int32_t position)
{
    const int32_t length = model.length();
    int32_t at = position;
    // In "foo bar" at 3 the byte after is a blank but the one before is a word byte, so at becomes
    // 2 and the result is [0, 3].
    const bool wordAfter = at < length && charClass(model.at(at)) == CharClass::Word;
    if (!wordAfter && at > 0 && charClass(model.at(at - 1)) == CharClass::Word)
        --at;
    if (at >= length)
        return {position, position};
    const CharClass cls = charClass(model.at(at));
    int32_t start = at;
    int32_t end = at + 1;
    while (start > 0 && charClass(model.at(start - 1)) == cls)
        --start;
    while (end < length && charClass(model.at(end)) == cls)
        ++end;
    return {start, end};
}

} // namespace tagsmith
