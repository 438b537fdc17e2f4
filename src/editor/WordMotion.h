// Word movement and word selection on the model's bytes, with the character classes the view uses.
#pragma once

#include <cstdint>
#include <utility>

namespace tagsmith {

class TextModel;

enum class CharClass { Space, LineBreak, Word, Punctuation };

// CR and LF break lines; other control bytes and the space are blank; letters, digits, the underscore
// and every byte above 127 make words; the rest is punctuation.
CharClass charClass(char c);

// Ctrl+Right: past the run of the class at position, then past blanks.
int32_t nextWordStart(const TextModel &model, int32_t position);
// Ctrl+Left: back over blanks, then over the run of the class before.
int32_t previousWordStart(const TextModel &model, int32_t position);
// The run of one class around position that a double click selects, as [start, end); at the end of
// a word, the word before.
std::pair<int32_t, int32_t> wordAt(const TextModel &model, int32_t position);

} // namespace tagsmith
