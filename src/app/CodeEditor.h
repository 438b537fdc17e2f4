// The code editor widget: a QScintilla view of the text model that turns user input into model operations.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QList>

#include "DisplayText.h"
#include "TextModel.h"

class QAction;

namespace tagsmith {

class CodeEditor : public QsciScintilla, public TextModelObserver
{
    Q_OBJECT

public:
    explicit CodeEditor(QWidget *parent = nullptr);
    ~CodeEditor() override;

    // The editor shows and edits this model through the codec; both outlive the editor's use of them.
    void attach(TextModel *model, const TextCodec *codec);
    // Stops showing the model; the window calls this before the model goes away.
    void detach();
    TextModel *model() const { return m_model; }
    // The longest row the view shows; a longer line is cut into rows that continue one another. While
    // wrapping, rows may be longer (WrappedRowLimit): they wrap at the window's width anyway, and a
    // row's last wrapped piece is short.
    void setRowLimit(int32_t characters);
    int32_t rowLimit() const;
    static constexpr int32_t WrappedRowLimit = 1000;
    const TextCodec *codec() const { return m_codec; }

    // The actions offered by the context menu, in order; a null entry is a separator.
    void setContextActions(const QList<QAction *> &actions) { m_contextActions = actions; }

    // Clipboard commands on the model.
    void cutToClipboard();
    void copyToClipboard() const;
    void pasteFromClipboard();
    static bool clipboardHasText();

    // Whether the view's document keeps a style byte beside every character. Nothing colours the text
    // yet, so the editor starts without them; turning them on rebuilds the view's document.
    void setStyleBytes(bool on);
    bool hasStyleBytes() const;

    // For the accessible interface: the caret as a model offset, the box of the character at a model
    // offset in viewport coordinates, and the model offset at a viewport point (-1 off the text).
    int32_t caretOffset() const;
    QRect characterRect(int32_t offset) const;
    int32_t offsetAt(QPoint point) const;
    // The model's text of the view's selection, as the clipboard takes it; empty when none.
    QString selectionForClipboard() const;

    // Sets the editor font from a pixel height, which Scintilla takes as points.
    void setPixelFont(QFont font, int pixelSize);

    // View options ------------------------------------------------------------------------------
    enum class ScrollBars { Vertical, Both };
    // Text, caret and selection stay; the undo record is emptied and no change notification runs. While
    // wrapping, the model's line list is the list of displayed rows.
    void setWordWrap(bool on, ScrollBars bars);
    bool wordWrap() const { return m_wrapRows != nullptr; }
    ScrollBars scrollBars() const { return m_scrollBars; }
    // The font and text colour (underline and strikeout included) that the view and printing use.
    void setEditorFont(const QFont &font, const QColor &color);
    QFont editorFont() const { return m_editorFont; }
    QColor textColor() const { return m_textColor; }
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    // The displayed rows while wrapping: their number (without the empty row after a final line break)
    // and the model's bytes of one of them.
    int32_t displayRowCount() const;
    std::string displayRow(int32_t index) const;
    // Wraps every line still waiting, so the row count is exact also for a large document (slow there:
    // for printing, not for keystrokes).
    void finishWrapping() const;

    // TextModelObserver
    void textReplaced(int32_t position, int32_t removedLength, int32_t insertedLength) override;
    void selectionSet(bool scrollToCaret) override;

signals:
    void clicked();
    void doubleClicked();
    // The width the text wraps at changed, and with it the number of displayed rows.
    void wrapWidthChanged();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    // What Scintilla offers other programs as the selection (X11's primary selection, a drag): the
    // model's bytes of the selected range, converted only when asked for. The view's own bytes would
    // carry its symbols for lone CR and LF and the marks where long lines are cut.
    QMimeData *toMimeData(const QByteArray &viewText, bool rectangular) const override;

private:
    void useNewDocument(bool styleBytes);
    void syncSelectionFromView();
    void reportCaretToAccessibility();
    void checkStatus() const;
    // Replaces the view's document by a new one, with or without style bytes, showing the model.
    void rebuildFromModel(bool styleBytes);
    // The view's selection as model offsets, start and end.
    std::pair<int32_t, int32_t> viewSelection() const;
    void fitLineHeightToLetters();
    void typeUnicode(const QString &text);
    // atRowEnd puts an offset at a break at the end of the row before it instead of the row's start.
    int64_t viewPositionOf(int32_t position, bool atRowEnd = false) const;
    int32_t modelPositionOf(int64_t viewPosition) const;
    // Pushes the rows a change of the model touched into the view, cutting them again.
    void showChange(int32_t position, int32_t removedLength, int32_t insertedLength);
    void pushView(int32_t from, int32_t to, int64_t viewStart, int64_t viewEnd);
    void greyVisibleMarks();
    bool moveAcrossRows(QKeyEvent *e);
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;

    TextModel *m_model = nullptr;
    const TextCodec *m_codec = nullptr;
    std::unique_ptr<DisplayText> m_display;
    QList<QAction *> m_contextActions;
    bool m_pushing = false;
    int32_t m_rowLimit = LineSegments::DefaultMaxLength;

    // View options
    class WrappedRows;
    void markStrikeOut(int64_t viewStart, int64_t viewLength);
    void applyFont(const QFont &font);
    std::unique_ptr<WrappedRows> m_wrapRows;
    ScrollBars m_scrollBars = ScrollBars::Both;
    QFont m_editorFont;
    QColor m_textColor;
    QColor m_background;
    // A push failed: Scintilla's document may be inconsistent and is replaced at the next change.
    bool m_broken = false;
    bool m_doubleClicked = false;
};

} // namespace tagsmith
