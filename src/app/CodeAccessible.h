// The editor's accessible interface, answering from the text model so that no query walks the text.
#pragma once

#include <QAccessibleWidget>

namespace tagsmith {

class CodeEditor;

// Model offsets are character offsets (one byte is one character), so caret and selection reports
// cost nothing on large documents; QScintilla's own interface counts characters from the start of
// the text on every caret move.
class CodeAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit CodeAccessible(CodeEditor *editor);

    // For QAccessible::installFactory: takes the editor's class, leaves every other widget alone.
    static QAccessibleInterface *factory(const QString &className, QObject *object);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
        int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    CodeEditor *editor() const;
    // The piece of text of the given kind that holds offset: [*start, *end).
    void pieceAt(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const;
};

} // namespace tagsmith
