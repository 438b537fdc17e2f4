// The text model's operations and the order in which they tell observers and the change handler.
#include "TextModel.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "FileIo.h"
#include "GapBuffer.h"
#include "LargeBlock.h"
#include "LineIndex.h"
#include "SplitText.h"

namespace tagsmith {

namespace {

constexpr int64_t Capacity = std::numeric_limits<int32_t>::max();

void checkCapacity(size_t size)
{
    if (size > static_cast<size_t>(Capacity))
        throw EditorError("Text exceeds memo capacity");
}

// Finds CR and LF bytes with memchr, which is several times faster than testing every byte, since
// line breaks are a small part of a text.
class BreakScanner
{
public:
    explicit BreakScanner(std::string_view text)
        : m_text(text)
    {
        m_nextCr = find('\r', 0);
        m_nextLf = find('\n', 0);
    }
    // Offset of the next CR or LF at or after from, or the text's size.
    size_t next(size_t from)
    {
        if (m_nextCr < from)
            m_nextCr = find('\r', from);
        if (m_nextLf < from)
            m_nextLf = find('\n', from);
        return std::min(m_nextCr, m_nextLf);
    }

private:
    size_t find(char c, size_t from) const
    {
        if (from >= m_text.size())
            return m_text.size();
        const void *hit = std::memchr(m_text.data() + from, c, m_text.size() - from);
        return hit ? static_cast<size_t>(static_cast<const char *>(hit) - m_text.data()) : m_text.size();
    }

    std::string_view m_text;
    size_t m_nextCr;
    size_t m_nextLf;
};

// Size of text after toCrLf, or -1 when nothing would change.
int64_t crLfSize(std::string_view text)
{
    int64_t extra = 0;
    const size_t n = text.size();
    BreakScanner scanner(text);
    for (size_t i = scanner.next(0); i < n; i = scanner.next(i + 1)) {
        if (text[i] == '\r') {
            if (i + 1 < n && text[i + 1] == '\n')
                ++i;
            else
                ++extra;
        } else {
            ++extra;
        }
    }
    return extra == 0 ? -1 : static_cast<int64_t>(n) + extra;
}

// Writes the converted text to out, which has room for crLfSize(text) bytes.
void convertCrLf(std::string_view text, char *out)
{
    const size_t n = text.size();
    BreakScanner scanner(text);
    size_t runStart = 0;
    for (size_t i = scanner.next(0); i < n; i = scanner.next(i + 1)) {
        std::memcpy(out, text.data() + runStart, i - runStart);
        out += i - runStart;
        *out++ = '\r';
        *out++ = '\n';
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        runStart = i + 1;
    }
    std::memcpy(out, text.data() + runStart, n - runStart);
}

// Appends piece to out with its line breaks made CR LF. A CR at the end of a piece is held back in
// pendingCr until the next piece shows whether an LF follows it.
void appendCrLf(GapBuffer &out, std::string_view piece, bool &pendingCr)
{
    if (piece.empty())
        return;
    if (pendingCr) {
        checkCapacity(static_cast<size_t>(out.length()) + 2);
        std::memcpy(out.appendSpace(2), "\r\n", 2);
        pendingCr = false;
        if (piece.front() == '\n')
            piece.remove_prefix(1);
    }
    if (!piece.empty() && piece.back() == '\r') {
        pendingCr = true;
        piece.remove_suffix(1);
    }
    const int64_t converted = crLfSize(piece);
    const size_t size = converted < 0 ? piece.size() : static_cast<size_t>(converted);
    checkCapacity(static_cast<size_t>(out.length()) + size);
    char *to = out.appendSpace(size);
    if (converted < 0)
        std::memcpy(to, piece.data(), size);
    else
        convertCrLf(piece, to);
}

} // namespace

std::string toCrLf(std::string_view text)
{
    const int64_t size = crLfSize(text);
    if (size < 0)
        return std::string(text);
    std::string out(static_cast<size_t>(size), '\0');
    convertCrLf(text, out.data());
    return out;
}

TextModel::TextModel()
    : m_buffer(std::make_unique<GapBuffer>())
    , m_lines(std::make_unique<LineIndex>())
{ }

TextModel::~TextModel() = default;

int32_t TextModel::length() const
{
    return m_buffer->length();
}

std::string TextModel::text() const
{
    return m_buffer->range(0, m_buffer->length());
}

std::string TextModel::textRange(int32_t position, int32_t length) const
{
    const int32_t start = std::clamp(position, 0, m_buffer->length());
    const int32_t count = std::clamp(length, 0, m_buffer->length() - start);
    return m_buffer->range(start, count);
}

char TextModel::at(int32_t position) const
{
    return position >= 0 && position < m_buffer->length() ? m_buffer->at(position) : '\0';
}

void TextModel::copyRange(int32_t position, int32_t length, char *out) const
{
    SplitText(*this).copyRange(out, size_t(position), size_t(position) + size_t(length));
}

std::pair<std::string_view, std::string_view> TextModel::pieces() const
{
    return {m_buffer->firstSegment(), m_buffer->secondSegment()};
}

std::string TextModel::selectedText() const
{
    return m_buffer->range(m_selStart, m_selLength);
}

bool TextModel::canUndo() const
{
    return m_undo.kind != UndoStep::Kind::None;
}

int32_t TextModel::lineCount() const
{
    if (m_displayRows)
        return m_displayRows->rowCount();
    const int32_t len = m_buffer->length();
    if (len == 0)
        return 0;
    const int32_t lines = m_lines->lineCount();
    // The empty line after a final CR LF is not part of the line list.
    return m_lines->lineStart(lines - 1) == len ? lines - 1 : lines;
}

std::string TextModel::line(int32_t index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    if (m_displayRows) {
        std::string row = m_displayRows->row(index);
        if (row.size() > static_cast<size_t>(MaxLineLength))
            row.resize(MaxLineLength);
        return row;
    }
    const int32_t start = lineStart(index);
    return m_buffer->range(start, std::min(lineEnd(index) - start, MaxLineLength));
}

std::string TextModel::fullLine(int32_t index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    if (m_displayRows)
        return m_displayRows->row(index);
    const int32_t start = lineStart(index);
    return m_buffer->range(start, lineEnd(index) - start);
}

int32_t TextModel::documentLineCount() const
{
    return m_lines->lineCount();
}

int32_t TextModel::lineStart(int32_t line) const
{
    if (line <= 0)
        return 0;
    if (line >= m_lines->lineCount())
        return m_buffer->length();
    return m_lines->lineStart(line);
}

int32_t TextModel::lineEnd(int32_t line) const
{
    if (line < 0)
        return 0;
    if (line + 1 >= m_lines->lineCount())
        return m_buffer->length();
    return m_lines->lineStart(line + 1) - 2;
}

int32_t TextModel::lineFromPosition(int32_t position) const
{
    return m_lines->lineFromPosition(std::clamp(position, 0, m_buffer->length()));
}

void TextModel::replaceRange(
    int32_t position, int32_t removedLength, std::string_view inserted, const std::string *removed)
{
    checkCapacity(static_cast<size_t>(m_buffer->length() - removedLength) + inserted.size());
    // Everything that can fail comes before the first change: the replaced bytes, kept to put them
    // back should an observer fail, and room in the line index and the buffer.
    std::string kept;
    if (!removed && !m_observers.empty()) {
        kept = m_buffer->range(position, removedLength);
        removed = &kept;
    }
    const size_t removedBreaks = removed ? size_t(std::count(removed->begin(), removed->end(), '\n')) : 0;
    m_lines->reserve(
        std::max<size_t>(size_t(std::count(inserted.begin(), inserted.end(), '\n')), removedBreaks));
    m_buffer->replace(position, removedLength, inserted);
    const auto insertedLength = static_cast<int32_t>(inserted.size());
    tellReplaced(position, removedLength, insertedLength,
        [&] { m_buffer->replace(position, insertedLength, removed ? *removed : std::string()); });
}

void TextModel::tellReplaced(
    int32_t position, int32_t removedLength, int32_t insertedLength, const std::function<void()> &takeBack)
{
    m_lines->replaced(*m_buffer, position, removedLength, insertedLength);

    // Index loop: an observer may remove itself while being told.
    size_t told = 0;
    try {
        for (; told < m_observers.size(); ++told)
            m_observers[told]->textReplaced(position, removedLength, insertedLength);
    } catch (...) {
        // Take the change back (this needs no new room) and let the observers that saw it, the failing
        // one included, follow, so that model and views stay alike.
        takeBack();
        m_lines->replaced(*m_buffer, position, insertedLength, removedLength);
        for (size_t i = 0; i <= told && i < m_observers.size(); ++i) {
            try {
                m_observers[i]->textReplaced(position, insertedLength, removedLength);
            } catch (...) {
                // Nothing more can be done for this view; the first error is the one reported.
            }
        }
        throw;
    }
}

void TextModel::replaceWhole(std::string_view text)
{
    // Only the changed middle is replaced, so the view and the line index redo as little as possible.
    const int32_t prefix = m_buffer->commonPrefix(text);
    const int32_t limit = std::min<int32_t>(m_buffer->length(), static_cast<int32_t>(text.size())) - prefix;
    const int32_t suffix = m_buffer->commonSuffix(text, limit);
    const int32_t removed = m_buffer->length() - prefix - suffix;
    replaceRange(prefix, removed, text.substr(prefix, text.size() - prefix - suffix));
}

void TextModel::adoptText(std::unique_ptr<GapBuffer> text)
{
    // The new buffer takes the old one's place whole instead of being copied into it; the line index
    // and the observers are told only about the changed middle, as for any whole-text change.
    const std::string_view whole = text->firstSegment(); // a freshly filled buffer has its gap at the end
    if (m_buffer->equals(whole))
        return;
    const int32_t prefix = m_buffer->commonPrefix(whole);
    const int32_t limit = std::min<int32_t>(m_buffer->length(), static_cast<int32_t>(whole.size())) - prefix;
    const int32_t suffix = m_buffer->commonSuffix(whole, limit);
    const int32_t removed = m_buffer->length() - prefix - suffix;
    const int32_t inserted = static_cast<int32_t>(whole.size()) - prefix - suffix;
    // Room in the line index first; the old buffer is kept until the views have taken the change, so
    // that it can be put back should one of them fail.
    const std::string_view middle = whole.substr(size_t(prefix), size_t(inserted));
    const size_t removedBreaks = SplitText(*this).count('\n', size_t(prefix), size_t(prefix + removed));
    m_lines->reserve(std::max(size_t(std::count(middle.begin(), middle.end(), '\n')), removedBreaks));
    std::unique_ptr<GapBuffer> old = std::move(m_buffer);
    m_buffer = std::move(text);
    tellReplaced(prefix, removed, inserted, [&] { m_buffer = std::move(old); });
    m_selStart = 0;
    m_selLength = 0;
    setUndo({});
    notifySelection(true);
    notifyChange();
}

void TextModel::notifySelection(bool scroll)
{
    for (size_t i = 0; i < m_observers.size(); ++i)
        m_observers[i]->selectionSet(scroll);
}

void TextModel::notifyChange()
{
    if (m_changeHandler)
        m_changeHandler();
}

void TextModel::assignText(std::string_view text)
{
    checkCapacity(text.size());
    if (m_buffer->equals(text))
        return;
    replaceWhole(text);
    m_selStart = 0;
    m_selLength = 0;
    setUndo({});
    notifySelection(true);
    notifyChange();
}

void TextModel::writeText(std::string_view text)
{
    const int64_t size = crLfSize(text);
    if (size < 0) {
        assignText(text); // already CR LF throughout: no copy of a large text
        return;
    }
    checkCapacity(static_cast<size_t>(size));
    const LargeBlock converted(static_cast<size_t>(size));
    convertCrLf(text, converted.data());
    assignText(std::string_view(converted.data(), static_cast<size_t>(size)));
}

void TextModel::setSelStart(int32_t position)
{
    m_selStart = std::clamp(position, 0, m_buffer->length());
    m_selLength = 0;
    endTypingRun();
    notifySelection(false);
}

void TextModel::setSelLength(int32_t length)
{
    m_selLength = std::clamp(length, 0, m_buffer->length() - m_selStart);
    endTypingRun();
    notifySelection(true);
}

void TextModel::replaceSelection(std::string_view text)
{
    // Like the native control's replace-selection message, this notifies on every call, even when an
    // empty text replaces an empty selection.
    if (m_selLength > 0 || !text.empty())
        replaceRange(m_selStart, m_selLength, text);
    m_selStart += static_cast<int32_t>(text.size());
    m_selLength = 0;
    setUndo({});
    notifySelection(true);
    notifyChange();
}

void TextModel::deleteSelection()
{
    if (m_selLength == 0)
        return;
    userReplace(m_selStart, m_selLength, {}, UndoStep::Kind::Other);
}

void TextModel::selectAll()
{
    m_selStart = 0;
    m_selLength = m_buffer->length();
    endTypingRun();
    notifySelection(false);
}

void TextModel::clear()
{
    // The change handler stays silent here: the caller resets the document state itself.
    if (m_buffer->length() > 0)
        replaceRange(0, m_buffer->length(), {});
    m_selStart = 0;
    m_selLength = 0;
    setUndo({});
    notifySelection(true);
}

void TextModel::append(std::string_view text)
{
    const int32_t len = m_buffer->length();
    const bool endsWithBreak = len >= 2 && m_buffer->at(len - 2) == '\r' && m_buffer->at(len - 1) == '\n';
    std::string inserted;
    inserted.reserve(text.size() + 2);
    if (len == 0 || endsWithBreak) {
        inserted.append(text);
        inserted.append("\r\n");
    } else {
        inserted.append("\r\n");
        inserted.append(text);
    }
    replaceRange(len, 0, inserted);
    m_selStart = m_buffer->length();
    m_selLength = 0;
    setUndo({});
    notifySelection(true);
    notifyChange();
}

void TextModel::load(const std::string &path)
{
    // The file is converted piece by piece into a buffer of its own, so no whole copy of it is made
    // besides the text itself, and a read that fails leaves the current text as it was.
    auto loaded = std::make_unique<GapBuffer>();
    bool pendingCr = false;
    FileIo::readPieces(
        path,
        [&](size_t size) {
            checkCapacity(size);
            // Half again for typing, as an edit that grows the buffer would leave; untouched room costs
            // address space only.
            loaded->reserve(size + size / 2);
        },
        [&](std::string_view piece) { appendCrLf(*loaded, piece, pendingCr); });
    if (pendingCr)
        appendCrLf(*loaded, "\n", pendingCr);
    adoptText(std::move(loaded));
}

void TextModel::save(const std::string &path) const
{
    FileIo::writeAll(path, m_buffer->firstSegment(), m_buffer->secondSegment());
}

void TextModel::saveWithoutSync(const std::string &path) const
{
    FileIo::writeAll(path, m_buffer->firstSegment(), m_buffer->secondSegment(), FileIo::Sync::No);
}

void TextModel::userReplace(
    int32_t position, int32_t removedLength, std::string_view inserted, UndoStep::Kind kind)
{
    if (removedLength == 0 && inserted.empty())
        return;
    // The undo step is made before the change, so that nothing can fail once the text has changed.
    UndoStep step {kind, position, m_buffer->range(position, removedLength), std::string(inserted)};
    replaceRange(position, removedLength, inserted, &step.removed);
    setUndo(std::move(step));
    m_selStart = position + static_cast<int32_t>(inserted.size());
    m_selLength = 0;
    notifySelection(true);
    notifyChange();
}

void TextModel::finishUserEdit()
{
    m_selLength = 0;
    notifySelection(true);
    notifyChange();
}

void TextModel::setUndo(UndoStep step)
{
    m_undo = std::move(step);
    m_backspacedReversed.clear();
}

void TextModel::endTypingRun()
{
    if (m_undo.kind == UndoStep::Kind::Typing || m_undo.kind == UndoStep::Kind::Backspace
        || m_undo.kind == UndoStep::Kind::DeleteForward)
        m_undo.kind = UndoStep::Kind::Other;
}

void TextModel::typeText(std::string_view text)
{
    const bool extendsRun = m_undo.kind == UndoStep::Kind::Typing && m_selLength == 0
        && m_selStart == m_undo.position + static_cast<int32_t>(m_undo.inserted.size());
    if (!extendsRun) {
        userReplace(m_selStart, m_selLength, text, UndoStep::Kind::Typing);
        return;
    }
    if (text.empty())
        return;
    m_undo.inserted.reserve(m_undo.inserted.size() + text.size());
    replaceRange(m_selStart, 0, text);
    m_undo.inserted.append(text);
    m_selStart += static_cast<int32_t>(text.size());
    finishUserEdit();
}

void TextModel::backspace()
{
    if (m_selLength > 0) {
        userReplace(m_selStart, m_selLength, {}, UndoStep::Kind::Backspace);
        return;
    }
    const int32_t caret = m_selStart;
    if (caret == 0)
        return;
    const int32_t count
        = caret >= 2 && m_buffer->at(caret - 2) == '\r' && m_buffer->at(caret - 1) == '\n' ? 2 : 1;
    const int32_t from = caret - count;
    const bool merges = (m_undo.kind == UndoStep::Kind::Typing || m_undo.kind == UndoStep::Kind::Backspace)
        && caret == m_undo.position + static_cast<int32_t>(m_undo.inserted.size());
    if (!merges) {
        userReplace(from, count, {}, UndoStep::Kind::Backspace);
        return;
    }
    // Backspacing over the run's own typed bytes takes them back out of the run; bytes before the run
    // join what the step removed.
    const std::string deleted = m_buffer->range(from, count);
    m_backspacedReversed.reserve(m_backspacedReversed.size() + size_t(count));
    replaceRange(from, count, {}, &deleted);
    const auto typed = static_cast<int32_t>(m_undo.inserted.size());
    const int32_t fromRun = std::min(count, typed);
    m_undo.inserted.resize(typed - fromRun);
    if (count > fromRun) {
        const std::string_view before = std::string_view(deleted).substr(0, count - fromRun);
        m_backspacedReversed.append(before.rbegin(), before.rend());
        m_undo.position -= count - fromRun;
    }
    m_selStart = from;
    finishUserEdit();
}

void TextModel::deleteForward()
{
    if (m_selLength > 0) {
        userReplace(m_selStart, m_selLength, {}, UndoStep::Kind::DeleteForward);
        return;
    }
    const int32_t caret = m_selStart;
    const int32_t len = m_buffer->length();
    if (caret >= len)
        return;
    const int32_t count
        = caret + 1 < len && m_buffer->at(caret) == '\r' && m_buffer->at(caret + 1) == '\n' ? 2 : 1;
    const bool merges
        = m_undo.kind == UndoStep::Kind::DeleteForward && m_undo.inserted.empty() && caret == m_undo.position;
    if (!merges) {
        userReplace(caret, count, {}, UndoStep::Kind::DeleteForward);
        return;
    }
    const std::string deleted = m_buffer->range(caret, count);
    m_undo.removed.reserve(m_undo.removed.size() + deleted.size());
    replaceRange(caret, count, {}, &deleted);
    m_undo.removed.append(deleted);
    finishUserEdit();
}

std::string TextModel::cut()
{
    if (m_selLength == 0)
        return {};
    std::string removed = selectedText();
    userReplace(m_selStart, m_selLength, {}, UndoStep::Kind::Other);
    return removed;
}

void TextModel::paste(std::string_view text)
{
    userReplace(m_selStart, m_selLength, text, UndoStep::Kind::Other);
}

void TextModel::undo()
{
    if (m_undo.kind == UndoStep::Kind::None)
        return;
    // The undone change becomes the step, so a second undo redoes it; it is made before the change.
    UndoStep redo {UndoStep::Kind::Other, m_undo.position, m_undo.inserted,
        std::string(m_backspacedReversed.rbegin(), m_backspacedReversed.rend()) + m_undo.removed};
    replaceRange(redo.position, static_cast<int32_t>(redo.removed.size()), redo.inserted, &redo.removed);
    setUndo(std::move(redo));
    m_selStart = m_undo.position;
    m_selLength = static_cast<int32_t>(m_undo.inserted.size());
    notifySelection(true);
    notifyChange();
}

void TextModel::setSelectionFromView(int32_t start, int32_t length)
{
    const int32_t newStart = std::clamp(start, 0, m_buffer->length());
    const int32_t newLength = std::clamp(length, 0, m_buffer->length() - newStart);
    if (newStart != m_selStart || newLength != m_selLength)
        endTypingRun();
    m_selStart = newStart;
    m_selLength = newLength;
}

void TextModelObserver::selectionMovedInView(TextModel &model, int32_t start, int32_t length)
{
    if (std::find(model.m_observers.begin(), model.m_observers.end(), this) != model.m_observers.end())
        model.setSelectionFromView(start, length);
}

void TextModel::addObserver(TextModelObserver *observer)
{
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TextModel::removeObserver(TextModelObserver *observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

} // namespace tagsmith
