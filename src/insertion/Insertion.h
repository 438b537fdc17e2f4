// Add and block insertion: a fragment goes in at the caret and wraps the selection; lines become one block.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace tagsmith {

class TextModel;

// The longest text the editor holds.
inline constexpr int64_t EditorCapacity = std::numeric_limits<int32_t>::max();

// Puts fragment in place of the selection, with the text that was selected at caretOffset inside it.
// Afterwards nothing is selected, the caret stands right after the former selection (at caretOffset when
// nothing was selected) and is in sight, and the undo record is empty. Fails with "Text exceeds memo
// capacity", changing nothing, when the result would be longer than capacity.
void addFragment(
    TextModel &model, std::string_view fragment, int32_t caretOffset, int64_t capacity = EditorCapacity);

// The text that appending the lines one by one adds to a text that ends with documentEnd (its last two
// characters are enough): each line followed by CR LF while the text is empty or ends with CR LF,
// otherwise CR LF and then the line.
std::string blockText(std::string_view documentEnd, std::span<const std::string_view> lines);

// Replaces the selection by the block of the lines, shaped by how the document ends without the
// selection, and leaves the caret right after it. Every lone CR or LF of the document becomes CR LF, and
// the block lands where the selection began all the same. Fails like addFragment, changing nothing.
void insertBlock(
    TextModel &model, std::span<const std::string_view> lines, int64_t capacity = EditorCapacity);

} // namespace tagsmith
