// The editor's accessible interface, answering from the text model so that no query walks the text.
#include "CodeAccessible.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "CodeEditor.h"

namespace tagsmith {

namespace {

// Word boundaries are looked for this far around an offset, so a long line costs no more than a short one.
constexpr int WordWindow = 4096;

} // namespace

// Reports the editor as editable text; every query below is answered from the editor's model.
CodeAccessible::CodeAccessible(CodeEditor *editor)
    : QAccessibleWidget(editor, QAccessible::EditableText)
{ }

QAccessibleInterface *CodeAccessible::factory(const QString &className, QObject *object)
{
    // Only an object whose class name is exactly the editor's gets this interface; nullptr leaves
    // the object to other factories and Qt's own.
    if (className == QLatin1String(CodeEditor::staticMetaObject.className()))
        if (auto *editor = qobject_cast<CodeEditor *>(object))
            return new CodeAccessible(editor);
    return nullptr;
}

CodeEditor *CodeAccessible::editor() const
{
    // The widget is the CodeEditor given to the constructor, so the cast holds.
    return static_cast<CodeEditor *>(widget());
}

void *CodeAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Casting this to the text interface base gives callers the right subobject address under
    // multiple inheritance.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State CodeAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

QString CodeAccessible::text(QAccessible::Text type) const
{
    // The whole document is read through the text interface, a piece at a time.
    if (type == QAccessible::Value)
        return {};
    return QAccessibleWidget::text(type);
}

void CodeAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const TextModel *model = editor()->model();
    // Only selection 0 exists; no model or an empty selection reports the empty range 0..0.
    if (selectionIndex != 0 || !model || model->selLength() == 0) {
        *startOffset = *endOffset = 0;
        return;
    }
    *startOffset = model->selStart();
    *endOffset = model->selStart() + model->selLength();
}

int CodeAccessible::selectionCount() const
{
    const TextModel *model = editor()->model();
    // The model holds one plain selection, so the count is 0 or 1.
    return model && model->selLength() > 0 ? 1 : 0;
}

void CodeAccessible::addSelection(int startOffset, int endOffset)
{
    // A new selection replaces the only one there is.
    setSelection(0, startOffset, endOffset);
}

void CodeAccessible::removeSelection(int selectionIndex)
{
    // The selection collapses at the caret.
    if (selectionIndex == 0)
        setCursorPosition(cursorPosition());
}

void CodeAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    TextModel *model = editor()->model();
    if (selectionIndex != 0 || !model)
        return;
    // Offsets may come reversed: (20, 12) gives start 12, length 8.
    model->setSelStart(std::min(startOffset, endOffset));
    model->setSelLength(std::abs(endOffset - startOffset));
}

int CodeAccessible::cursorPosition() const
{
    // The caret is the view's current position mapped back to a model offset.
    return editor()->model() ? editor()->caretOffset() : 0;
}

void CodeAccessible::setCursorPosition(int position)
{
    if (TextModel *model = editor()->model())
        model->setSelStart(position);
}

QString CodeAccessible::text(int startOffset, int endOffset) const
{
    const TextModel *model = editor()->model();
    // An empty or reversed range gives an empty string; otherwise the model bytes go through the
    // codec to UTF-8.
    if (!model || endOffset <= startOffset)
        return {};
    std::string utf8;
    editor()->codec()->appendUtf8(utf8, model->textRange(startOffset, endOffset - startOffset));
    return QString::fromStdString(utf8);
}

void CodeAccessible::pieceAt(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const
{
    const TextModel *model = editor()->model();
    const int length = model ? model->length() : 0;
    // Out-of-range offsets are clamped, so every piece lies inside the text.
    offset = std::clamp(offset, 0, length);
    switch (type) {
    case QAccessible::CharBoundary:
        *start = offset;
        *end = std::min(offset + 1, length);
        return;
    case QAccessible::NoBoundary:
        *start = 0;
        *end = length;
        return;
    case QAccessible::WordBoundary: {
        // In a 20000-byte text, offset 10000 gives the window 5904..14096, and the finder works at
        // local position 4096.
        const int from = std::max(0, offset - WordWindow);
        const int to = std::min(length, offset + WordWindow);
        const QString window = text(from, to);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, window);
        finder.setPosition(offset - from);
        const int at = offset - from;
        // At a boundary the word starts at the offset itself; otherwise at the previous boundary,
        // or -1 when none is found in the window, which the max below turns into the window start.
        const int before = finder.isAtBoundary() ? at : int(finder.toPreviousBoundary());
        finder.setPosition(at);
        const int after = int(finder.toNextBoundary());
        *start = from + std::max(before, 0);
        *end = after < 0 ? to : from + after;
        return;
    }
    default: {
        // Lines, sentences and paragraphs: the document line with its line break.
        const int line = model ? model->lineFromPosition(offset) : 0;
        *start = model ? model->lineStart(line) : 0;
        *end = model ? model->lineStart(line + 1) : 0;
        return;
    }
    }
}

QString CodeAccessible::textAtOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    pieceAt(offset, boundaryType, startOffset, endOffset);
    // The offsets found are returned through the pointers, and the text between them is read.
    return text(*startOffset, *endOffset);
}

QString CodeAccessible::textBeforeOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    int start = 0;
    int end = 0;
    pieceAt(offset, boundaryType, &start, &end);
    // A piece starting at 0 has nothing before it: empty text at 0..0.
    if (start <= 0) {
        *startOffset = *endOffset = 0;
        return {};
    }
    // The piece holding the character just before the current piece's start.
    pieceAt(start - 1, boundaryType, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QString CodeAccessible::textAfterOffset(
    int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset, int *endOffset) const
{
    int start = 0;
    int end = 0;
    pieceAt(offset, boundaryType, &start, &end);
    // A piece reaching the end of the text has nothing after it: empty text at
    // characterCount..characterCount.
    if (end >= characterCount()) {
        *startOffset = *endOffset = characterCount();
        return {};
    }
    // The piece that starts where the current one ends.
    pieceAt(end, boundaryType, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

int CodeAccessible::characterCount() const
{
    return editor()->model() ? editor()->model()->length() : 0;
}

QRect CodeAccessible::characterRect(int offset) const
{
    // Offsets outside 0..length-1 have no rectangle; the editor gives viewport coordinates, mapped
    // here to the screen.
    if (!editor()->model() || offset < 0 || offset >= characterCount())
        return {};
    const QRect local = editor()->characterRect(offset);
    return QRect(editor()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int CodeAccessible::offsetAtPoint(const QPoint &point) const
{
    if (!editor()->model())
        return -1;
    // -1 without a model; the editor also returns -1 when no position is close to the point.
    return editor()->offsetAt(editor()->viewport()->mapFromGlobal(point));
}

void CodeAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The range is selected rather than only scrolled to.
    setSelection(0, startIndex, endIndex);
}

QString CodeAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // No text attributes are reported: one run spans the whole text.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

} // namespace tagsmith
