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

    // Sets the editor font from a pixel height, which Scintilla takes as points.
    void setPixelFont(QFont font, int pixelSize);

    // TextModelObserver
    void textReplaced(int32_t position, int32_t removedLength, int32_t insertedLength) override;
    void selectionSet(bool scrollToCaret) override;

signals:
    void clicked();
    void doubleClicked();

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

private:
    void useNewDocument(bool styleBytes);
    void syncSelectionFromView();
    void reportCaretToAccessibility();
    void fitLineHeightToLetters();
    void typeUnicode(const QString &text);
    int64_t viewPositionOf(int32_t position) const;
    int32_t modelPositionOf(int64_t viewPosition) const;
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;

    TextModel *m_model = nullptr;
    const TextCodec *m_codec = nullptr;
    std::unique_ptr<DisplayText> m_display;
    QList<QAction *> m_contextActions;
    bool m_pushing = false;
    bool m_doubleClicked = false;
};

} // namespace tagsmith
