// Add and block insertion on the text model: the final text and caret of the step-by-step commands,
// reached in one change so the view redraws only the part that changed.
#include "Insertion.h"

#include <algorithm>

#include "EditorError.h"
#include "TextModel.h"

namespace tagsmith {

namespace {

void checkCapacity(int64_t newLength, int64_t capacity)
{
    if (newLength > capacity)
        throw EditorError("Text exceeds memo capacity");
}

void replaceSelectionAndPlaceCaret(TextModel &model, std::string_view inserted, int64_t caret)
{
    model.replaceSelection(inserted);
    model.setSelStart(static_cast<int32_t>(caret));
    // Setting a length brings the caret into sight, which setting the start alone does not.
    model.setSelLength(0);
}

// Number of CR and LF bytes, counted a piece at a time so a large document is never copied whole.
int64_t countBreakBytes(const TextModel &model)
{
    constexpr int32_t Piece = 1 << 20;
    int64_t count = 0;
    for (int32_t from = 0; from < model.length(); from += Piece) {
        const std::string piece = model.textRange(from, Piece);
        for (const char c : piece)
            count += (c == '\r') + (c == '\n');
    }
    return count;
}

// Number of characters toCrLf adds before position, a CR right before it counting only when no LF
// follows it.
int32_t loneBreaksBefore(std::string_view text, size_t position)
{
    int32_t count = 0;
    for (size_t i = 0; i < position; ++i) {
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            ++count;
        else if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            ++count;
    }
    return count;
}

} // namespace

void addFragment(TextModel &model, std::string_view fragment, int32_t caretOffset, int64_t capacity)
{
    // The editor never holds a zero byte: a text handed to it ends at its first one.
    fragment = fragment.substr(0, std::min(fragment.size(), fragment.find('\0')));
    const auto offset = static_cast<size_t>(std::clamp<int64_t>(caretOffset, 0, int64_t(fragment.size())));
    const int32_t start = model.selStart();
    const std::string selected = model.selectedText();
    if (fragment.empty() && selected.empty())
        return;
    std::string inserted;
    inserted.reserve(fragment.size() + selected.size());
    inserted.append(fragment.substr(0, offset)).append(selected).append(fragment.substr(offset));
    checkCapacity(int64_t(model.length()) - int64_t(selected.size()) + int64_t(inserted.size()), capacity);
    replaceSelectionAndPlaceCaret(model, inserted, int64_t(start) + int64_t(offset + selected.size()));
}

std::string blockText(std::string_view documentEnd, std::span<const std::string_view> lines)
{
    std::string block;
    // The document's last two characters as it grows; empty only while the document is.
    std::string end(documentEnd.substr(documentEnd.size() - std::min<size_t>(2, documentEnd.size())));
    for (std::string_view line : lines) {
        if (end.empty() || end == "\r\n")
            block.append(line).append("\r\n");
        else
            block.append("\r\n").append(line);
        end = block.substr(block.size() - 2);
    }
    return block;
}

void insertBlock(TextModel &model, std::span<const std::string_view> lines, int64_t capacity)
{
    const int32_t start = model.selStart();
    const int32_t selected = model.selLength();
    const int32_t after = start + selected;
    const int32_t length = model.length();

    // The characters on either side of the selection: they end the document once the selection is gone
    // when nothing follows it, and show whether taking it out splits a CR LF pair.
    const int32_t beforeFrom = std::max(0, start - 2);
    const std::string before = model.textRange(beforeFrom, start - beforeFrom);
    const std::string following = model.textRange(after, 2);
    const std::string tail = model.textRange(std::max(after, length - 2), 2);
    const std::string block = blockText(tail.size() >= 2 ? tail : before + tail, lines);

    // Each CR LF pair ends a document line; any other CR or LF byte is a lone break.
    if (countBreakBytes(model) == 2 * (int64_t(model.documentLineCount()) - 1)) {
        // Every break is a CR LF pair, so a lone one can only appear where the selection is taken out.
        const bool crBefore = !before.empty() && before.back() == '\r';
        const bool lfAfter = !following.empty() && following.front() == '\n';
        std::string inserted;
        int64_t blockStart = start;
        if (crBefore && !lfAfter) {
            inserted = "\n";
            ++blockStart;
        }
        inserted += block;
        if (lfAfter && !crBefore)
            inserted += '\r';
        if (inserted.empty() && selected == 0)
            return;
        checkCapacity(int64_t(length) - selected + int64_t(inserted.size()), capacity);
        replaceSelectionAndPlaceCaret(model, inserted, blockStart + int64_t(block.size()));
        return;
    }

    // Only program text puts lone breaks into a document, so this whole-text path is rare.
    std::string rest = model.text();
    rest.erase(size_t(start), size_t(selected));
    const size_t blockStart = size_t(start) + size_t(loneBreaksBefore(rest, size_t(start)));
    std::string converted = toCrLf(rest);
    converted.insert(blockStart, block);
    checkCapacity(int64_t(converted.size()), capacity);
    model.assignText(converted);
    model.setSelStart(static_cast<int32_t>(blockStart + block.size()));
    model.setSelLength(0);
}

} // namespace tagsmith
