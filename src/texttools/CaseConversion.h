// ReplaceAll and the lower and upper case conversion that knows the Turkish letters of code page 1254.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tagsmith {

class TextModel;
class Yield;

enum class CaseDirection { Lower, Upper };

struct LetterPair
{
    char from;
    char to;
};

// The six Turkish letter pairs of a direction, in the order the conversion applies them.
const std::array<LetterPair, 6> &letterPairs(CaseDirection direction);

// Every occurrence of oldText in source replaced by newText, left to right without overlap; the text a
// replacement put in is never searched again. An empty source gives an empty text; an empty oldText,
// or one equal to newText, gives source back. yield, when given, is called after every replacement.
std::string ReplaceAll(
    std::string_view source, std::string_view oldText, std::string_view newText, Yield *yield = nullptr);

// The A-Z step of a direction in place: A-Z become a-z (or a-z become A-Z), nothing else changes.
// Returns whether a byte changed.
bool convertLatinLetters(char *text, size_t size, CaseDirection direction, Yield *yield = nullptr);

// One letter pair in place: what ReplaceAll of the one byte by the other gives, without a second copy of
// the text. yield is called after every replacement. Returns whether a byte changed.
bool replaceByte(char *text, size_t size, LetterPair pair, Yield *yield = nullptr);

// The A-Z step followed by the six letter pairs, in memory.
void convertCase(char *text, size_t size, CaseDirection direction, Yield *yield = nullptr);
std::string convertCase(std::string text, CaseDirection direction, Yield *yield = nullptr);

// What the whole conversion does to each byte value.
unsigned char convertByte(unsigned char byte, CaseDirection direction);

// The whole document: seven passes (the A-Z step, then each letter pair), each reading the model's text
// afresh and writing it back as a whole; a pass that changes nothing writes nothing.
void convertDocument(TextModel &model, CaseDirection direction, Yield &yield);

// The selection: its converted text between the text before and after it, in one whole-text write.
void convertSelection(TextModel &model, CaseDirection direction, Yield &yield);

} // namespace tagsmith
