// The code editor widget: a QScintilla view of the text model that turns user input into model operations.
#include "CodeEditor.h"

#include "CodeAccessible.h"
#include "WordMotion.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QResizeEvent>
#include <cmath>
#include <new>
#include <utility>

namespace tagsmith {

namespace {

constexpr size_t LargeInsert = 1 << 20;
// Draws the continuation marks of cut long lines in a quiet colour.
constexpr int ContinuationIndicator = 9;
// Scintilla has no struck-out font style: an indicator draws the line through the text instead.
constexpr int StrikeOutIndicator = 8;
// Up to this many lines a whole new wrap takes a fraction of a second, and the row count waits for it.
constexpr long FullWrapLineLimit = 2000;

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

bool isPrintable(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// Clipboard text on this desktop uses LF breaks; the document's CR LF pairs travel as LF.
QString clipboardText(const TextCodec &codec, std::string_view bytes)
{
    std::string utf8;
    codec.appendUtf8(utf8, bytes);
    QString text = QString::fromStdString(utf8);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// The selection as X11's primary selection or a drag offers it, read from the model when a program asks
// for it: claiming it happens on every change of the selection, and a large selection would otherwise
// be converted each time. An empty selection by then gives the range selected at the claim.
class SelectionMimeData : public QMimeData
{
public:
    SelectionMimeData(const CodeEditor *editor, int32_t start, int32_t end)
        : m_editor(editor)
        , m_start(start)
        , m_end(end)
    { }

    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString &mimeType) const override { return mimeType == QLatin1String("text/plain"); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType) const override
    {
        if (mimeType != QLatin1String("text/plain") || !m_editor || !m_editor->model())
            return {};
        const QString current = m_editor->selectionForClipboard();
        if (!current.isEmpty())
            return current;
        const TextModel &model = *m_editor->model();
        const int32_t start = std::min(m_start, model.length());
        const int32_t end = std::min(m_end, model.length());
        return clipboardText(*m_editor->codec(), model.textRange(start, end - start));
    }

private:
    QPointer<const CodeEditor> m_editor;
    int32_t m_start;
    int32_t m_end;
};

} // namespace

// With word wrap on, the model's line list asks the view for its displayed rows.
class CodeEditor::WrappedRows : public DisplayRows
{
public:
    explicit WrappedRows(const CodeEditor &editor)
        : m_editor(editor)
    { }
    int32_t rowCount() const override { return m_editor.displayRowCount(); }
    std::string row(int32_t index) const override { return m_editor.displayRow(index); }

private:
    const CodeEditor &m_editor;
};

CodeEditor::CodeEditor(QWidget *parent)
    : QsciScintilla(parent)
{
    // Ours answers before QScintilla's, whose answers count characters from the start of the text.
    QAccessible::installFactory(CodeAccessible::factory);
    useNewDocument(false);
    // Change notifications would make QScintilla count the characters from the start of the text on
    // every keystroke (for accessibility); the model already knows what changed, and says so itself.
    send(SCI_SETMODEVENTMASK, 0);
    send(SCI_SETCARETSTYLE, CARETSTYLE_LINE);
    setMarginWidth(1, 0);
    setMarginLineNumbers(0, false);
    setMarginWidth(0, 0);
    setWrapMode(WrapNone);
    // The horizontal scroll range follows the longest line shown, not a fixed guess.
    send(SCI_SETSCROLLWIDTH, 1);
    send(SCI_SETSCROLLWIDTHTRACKING, 1);
    setCaretLineVisible(false);
    setAutoIndent(false);
    send(SCI_INDICSETSTYLE, ContinuationIndicator, INDIC_TEXTFORE);
    send(SCI_INDICSETFORE, ContinuationIndicator, 0x999999);
    setBraceMatching(NoBraceMatch);
    // No annotations are shown; while they may be, Scintilla lays out every line an insert adds when
    // wrapping, to know its height, which made pushing a long line into a wrapping view take seconds.
    send(SCI_ANNOTATIONSETVISIBLE, ANNOTATION_HIDDEN);
    // Files dropped on the editor belong to the window, which opens them.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);

    send(SCI_INDICSETSTYLE, StrikeOutIndicator, INDIC_STRIKE);
    send(SCI_SETINDICATORCURRENT, StrikeOutIndicator);
    m_editorFont = font();
    m_textColor = palette().color(QPalette::Text);
    setBackgroundColor(palette().color(QPalette::Base));
    setEditorFont(m_editorFont, m_textColor);

    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & SC_UPDATE_SELECTION)
            syncSelectionFromView();
    });
}

CodeEditor::~CodeEditor()
{
    detach();
}

void CodeEditor::detach()
{
    if (m_model) {
        m_model->removeObserver(this);
        m_model->setDisplayRows(nullptr);
    }
    m_model = nullptr;
}

void CodeEditor::useNewDocument(bool styleBytes)
{
    // A document's options are fixed when it is created, so a change of them needs a new document.
    // QScintilla's own record of the document it started with goes stale here; it is used only to
    // share documents between views, which this editor never does.
    const long document
        = send(SCI_CREATEDOCUMENT, 0, styleBytes ? SC_DOCUMENTOPTION_DEFAULT : SC_DOCUMENTOPTION_STYLES_NONE);
    send(SCI_SETDOCPOINTER, 0, document);
    send(SCI_RELEASEDOCUMENT, 0, document); // the view holds the only reference now
    // Code page, undo collection, line-break mode and read-only belong to the document.
    setUtf8(true);
    // The model keeps the one-step undo; Scintilla must not record or undo anything itself.
    send(SCI_SETUNDOCOLLECTION, 0);
    send(SCI_EMPTYUNDOBUFFER);
    send(SCI_SETEOLMODE, SC_EOL_CRLF);
    // The document is read-only except while the model's changes are pushed into it, so no built-in
    // command (drag-move, middle-click paste, line transpose, ...) can edit behind the model's back.
    send(SCI_SETREADONLY, 1);
}

void CodeEditor::setStyleBytes(bool on)
{
    if (on == hasStyleBytes())
        return;
    if (m_model)
        rebuildFromModel(on);
    else
        useNewDocument(on);
}

bool CodeEditor::hasStyleBytes() const
{
    return (send(SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_STYLES_NONE) == 0;
}

long CodeEditor::send(unsigned int message, unsigned long wParam, long lParam) const
{
    return SendScintilla(message, wParam, lParam);
}

void CodeEditor::attach(TextModel *model, const TextCodec *codec)
{
    detach();
    m_model = model;
    m_codec = codec;
    m_display = std::make_unique<DisplayText>(*model, *codec);
    m_display->segments() = LineSegments(rowLimit());
    fitLineHeightToLetters();
    model->addObserver(this);
    model->setDisplayRows(m_wrapRows.get());
    const int32_t length = model->length();
    textReplaced(0, static_cast<int32_t>(send(SCI_GETLENGTH)), length);
    selectionSet(true);
}

void CodeEditor::setRowLimit(int32_t characters)
{
    m_rowLimit = characters;
    if (m_model)
        attach(m_model, m_codec);
}

int32_t CodeEditor::rowLimit() const
{
    return m_wrapRows ? std::max(m_rowLimit, WrappedRowLimit) : m_rowLimit;
}

void CodeEditor::setPixelFont(QFont font, int pixelSize)
{
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    font.setPointSizeF(pixelSize * 72.0 / dpi);
    applyFont(font);
}

int64_t CodeEditor::viewPositionOf(int32_t position, bool atRowEnd) const
{
    const LineSegments &segments = m_display->segments();
    if (atRowEnd && segments.isBreak(position)) {
        // The end of a selection at a break stays on the row it ends, before the continuation mark.
        const int32_t row = segments.viewRow(*m_model, position) - 1;
        return send(SCI_GETLINEENDPOSITION, row) - DisplayText::ContinuationMarkLength;
    }
    const int32_t line = m_model->lineFromPosition(position);
    const int32_t rowStart = segments.segmentStart(position, m_model->lineStart(line));
    const int32_t row = segments.viewRow(*m_model, position);
    return send(SCI_POSITIONFROMLINE, row) + m_display->utf8Length(rowStart, position - rowStart);
}

int32_t CodeEditor::modelPositionOf(int64_t viewPosition) const
{
    const int32_t row = static_cast<int32_t>(send(SCI_LINEFROMPOSITION, viewPosition));
    return m_display->modelPositionInRow(
        m_display->segments().row(*m_model, row), send(SCI_POSITIONFROMLINE, row), viewPosition);
}

void CodeEditor::rebuildFromModel(bool styleBytes)
{
    m_broken = false;
    useNewDocument(styleBytes);
    m_display->segments() = LineSegments(rowLimit());
    textReplaced(0, 0, m_model->length());
    selectionSet(true);
}

// Scintilla reports a failed allocation in its status instead of throwing it.
void CodeEditor::checkStatus() const
{
    if (send(SCI_GETSTATUS) != SC_STATUS_OK)
        throw EditorError("Text exceeds memo capacity");
}

int32_t CodeEditor::caretOffset() const
{
    return modelPositionOf(send(SCI_GETCURRENTPOS));
}

QRect CodeEditor::characterRect(int32_t offset) const
{
    const long position = long(viewPositionOf(offset));
    const long next = send(SCI_POSITIONAFTER, static_cast<unsigned long>(position));
    const int x = int(send(SCI_POINTXFROMPOSITION, 0, position));
    const int y = int(send(SCI_POINTYFROMPOSITION, 0, position));
    const int nextY = int(send(SCI_POINTYFROMPOSITION, 0, next));
    const int nextX
        = nextY == y ? int(send(SCI_POINTXFROMPOSITION, 0, next)) : x + fontMetrics().averageCharWidth();
    const int height
        = int(send(SCI_TEXTHEIGHT, static_cast<unsigned long>(send(SCI_LINEFROMPOSITION, position))));
    return QRect(x, y, std::max(nextX - x, 1), height);
}

int32_t CodeEditor::offsetAt(QPoint point) const
{
    const long position = send(SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(point.x()), point.y());
    return position < 0 ? -1 : modelPositionOf(position);
}

void CodeEditor::reportCaretToAccessibility()
{
    if (!QAccessible::isActive() || !m_model)
        return;
    const int caret = caretOffset();
    if (m_model->selLength() > 0) {
        QAccessibleTextSelectionEvent event(
            this, m_model->selStart(), m_model->selStart() + m_model->selLength());
        event.setCursorPosition(caret);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextCursorEvent event(this, caret);
        QAccessible::updateAccessibility(&event);
    }
}

void CodeEditor::textReplaced(int32_t position, int32_t removedLength, int32_t insertedLength)
{
    if (m_broken) {
        // A push failed and the model has taken its change back: show the model afresh.
        rebuildFromModel(hasStyleBytes());
        return;
    }
    showChange(position, removedLength, insertedLength);

    if (QAccessible::isActive()) {
        // Each model byte is one character of the view, so model offsets are accessible offsets; the
        // removed characters are gone from the model by now, only their number is known.
        std::string inserted;
        m_codec->appendUtf8(inserted, m_model->textRange(position, insertedLength));
        QAccessibleTextUpdateEvent event(
            this, position, QString(removedLength, QChar(' ')), QString::fromStdString(inserted));
        QAccessible::updateAccessibility(&event);
    }
}

void CodeEditor::showChange(int32_t position, int32_t removedLength, int32_t insertedLength)
{
    // A CR or LF at the edges of the change may have gained or lost its partner, which changes how
    // it is shown: take it into the replaced range.
    int32_t start = position;
    if (start > 0 && m_model->at(start - 1) == '\r')
        --start;
    int32_t end = position + insertedLength;
    if (end < m_model->length() && m_model->at(end) == '\n')
        ++end;

    // Only the rows the change touched are cut again and pushed: from the start of the row that holds
    // the change to the next break or line end after it. The text before and after is the same in the
    // model and the view; the old end is found from its row, counted from the last line, which the
    // change did not move.
    LineSegments &segments = m_display->segments();
    try {
        const LineSegments::Region region
            = segments.region(*m_model, position, removedLength, insertedLength, start, end);
        const int64_t viewStart = send(SCI_POSITIONFROMLINE, segments.viewRow(*m_model, region.from));
        const int64_t oldDocumentLines = send(SCI_GETLINECOUNT) - segments.count();
        const int64_t lineDelta = int64_t(m_model->documentLineCount()) - oldDocumentLines;
        const int64_t oldEndRow
            = m_model->lineFromPosition(region.to) - lineDelta + segments.breaksBefore(region.oldTo);
        const int64_t viewEnd = send(SCI_GETLINEENDPOSITION, oldEndRow)
            - (region.toIsBreak ? DisplayText::ContinuationMarkLength : 0);
        segments.update(*m_model, region);
        pushView(region.from, region.to, viewStart, viewEnd);
    } catch (const std::bad_alloc &) {
        // The breaks or the view may be behind the model now; it takes its change back and the view
        // is shown afresh.
        m_broken = true;
        throw EditorError("Text exceeds memo capacity");
    } catch (...) {
        m_broken = true;
        throw;
    }
}

void CodeEditor::pushView(int32_t from, int32_t to, int64_t viewStart, int64_t viewEnd)
{
    int64_t pushed = 0;
    m_pushing = true;
    send(SCI_SETREADONLY, 0);
    try {
        if (to - from <= int32_t(LargeInsert)) {
            const std::string utf8 = m_display->utf8(from, to - from);
            send(SCI_SETTARGETRANGE, viewStart, viewEnd);
            SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.data());
            checkStatus();
            pushed = int64_t(utf8.size());
        } else {
            // A large text goes in piece by piece, so no second copy of the whole document is made.
            // Scintilla would size its buffer to fit the text exactly, and the next keystrokes would then
            // reallocate the whole document; leave room for typing instead.
            const int64_t added = m_display->utf8Length(from, to - from);
            const int64_t length = send(SCI_GETLENGTH) - (viewEnd - viewStart) + added;
            send(SCI_SETTARGETRANGE, viewStart, viewEnd);
            SendScintilla(SCI_REPLACETARGET, 0UL, "");
            checkStatus();
            // Only after the removal: removing the whole text gives Scintilla's storage back.
            send(SCI_ALLOCATE, static_cast<unsigned long>(length + length / 8 + LargeInsert));
            send(SCI_SETSTATUS, SC_STATUS_OK); // only room asked for in advance; the inserts say what fails
            const LineSegments &segments = m_display->segments();
            for (int32_t at = from; at < to; at += int32_t(LargeInsert)) {
                const int32_t length = std::min<int32_t>(int32_t(LargeInsert), to - at);
                std::string piece;
                if (at > from && segments.isBreak(at)) {
                    // The piece starts at a break: its mark and LF come first.
                    appendUtf8CodePoint(piece, DisplayText::ContinuationMark);
                    piece.push_back('\n');
                }
                piece += m_display->utf8(at, length);
                send(SCI_SETTARGETRANGE, viewStart + pushed, viewStart + pushed);
                SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(piece.size()), piece.data());
                checkStatus();
                pushed += int64_t(piece.size());
            }
        }
    } catch (...) {
        // Scintilla may be left half-way through an insert; textReplaced marks the view broken, and its
        // document is replaced when the model takes the change back.
        send(SCI_SETSTATUS, SC_STATUS_OK);
        m_pushing = false;
        throw;
    }
    send(SCI_SETREADONLY, 1);
    m_pushing = false;
    // The continuation marks are greyed when their rows come into sight (paintEvent): greying them all
    // here would cost more than the rest of opening a long one-line page.
    send(SCI_SETINDICATORCURRENT, ContinuationIndicator);
    send(SCI_INDICATORCLEARRANGE, viewStart, pushed);
    if (m_editorFont.strikeOut())
        markStrikeOut(viewStart, pushed);
}

void CodeEditor::paintEvent(QPaintEvent *e)
{
    if (m_model && m_display->segments().count() > 0)
        greyVisibleMarks();
    QsciScintilla::paintEvent(e);
}

void CodeEditor::greyVisibleMarks()
{
    // The rows on screen, and one more each side, whose text ends in a continuation mark not yet grey.
    // Greying asks for a repaint of what is being painted anyway: those requests are dropped.
    const long first = send(SCI_GETFIRSTVISIBLELINE);
    const long last = first + send(SCI_LINESONSCREEN) + 1;
    const long lastRow = send(SCI_GETLINECOUNT) - 1;
    const long fromRow = std::max(0L, send(SCI_DOCLINEFROMVISIBLE, std::max(0L, first - 1)));
    const long toRow = std::min(lastRow, send(SCI_DOCLINEFROMVISIBLE, last));
    const LineSegments &segments = m_display->segments();
    bool greyed = false;
    for (long row = fromRow; row <= toRow; ++row) {
        const LineSegments::Row r = segments.row(*m_model, int32_t(row));
        if (r.end >= m_model->lineEnd(r.line))
            continue; // the line's last row
        const long mark = send(SCI_GETLINEENDPOSITION, row) - DisplayText::ContinuationMarkLength;
        if (send(SCI_INDICATORVALUEAT, ContinuationIndicator, mark) != 0)
            continue;
        if (!greyed) {
            viewport()->setAttribute(Qt::WA_UpdatesDisabled, true);
            send(SCI_SETINDICATORCURRENT, ContinuationIndicator);
            greyed = true;
        }
        send(SCI_INDICATORFILLRANGE, mark, DisplayText::ContinuationMarkLength);
    }
    if (greyed)
        viewport()->setAttribute(Qt::WA_UpdatesDisabled, false);
}

void CodeEditor::selectionSet(bool scrollToCaret)
{
    const int64_t anchor = viewPositionOf(m_model->selStart());
    const int64_t caret = m_model->selLength() > 0
        ? viewPositionOf(m_model->selStart() + m_model->selLength(), true)
        : anchor;
    m_pushing = true;
    // Setting the anchor on its own would select, for a moment, everything between the old caret and the
    // new anchor, and Scintilla offers each selection it sets to other programs (and QScintilla learns of
    // the selection there): put both at the anchor, then move the caret. Either step repaints only the
    // rows whose selection changed.
    send(SCI_SETEMPTYSELECTION, anchor);
    if (caret != anchor)
        send(SCI_SETCURRENTPOS, caret);
    send(SCI_CHOOSECARETX);
    if (scrollToCaret)
        send(SCI_SCROLLCARET);
    m_pushing = false;
    reportCaretToAccessibility();
}

void CodeEditor::syncSelectionFromView()
{
    if (!m_model || m_pushing)
        return;
    if (send(SCI_SELECTIONISRECTANGLE) || send(SCI_GETSELECTIONS) > 1) {
        // The document has one plain selection: a rectangle (Alt with the mouse) becomes the range
        // between its corners.
        const long anchor = send(SCI_GETANCHOR);
        const long caret = send(SCI_GETCURRENTPOS);
        m_pushing = true;
        send(SCI_SETSELECTIONMODE, SC_SEL_STREAM);
        send(SCI_SETSEL, anchor, caret);
        m_pushing = false;
    }
    const auto [start, end] = viewSelection();
    if (start != m_model->selStart() || end - start != m_model->selLength()) {
        selectionMovedInView(*m_model, start, end - start);
        reportCaretToAccessibility();
    }
}

void CodeEditor::typeUnicode(const QString &text)
{
    syncSelectionFromView();
    m_model->typeText(m_codec->fromUtf8(text.toStdString()));
}

void CodeEditor::cutToClipboard()
{
    syncSelectionFromView();
    if (m_model->selLength() == 0)
        return;
    copyToClipboard();
    m_model->cut();
}

std::pair<int32_t, int32_t> CodeEditor::viewSelection() const
{
    return {modelPositionOf(send(SCI_GETSELECTIONSTART)), modelPositionOf(send(SCI_GETSELECTIONEND))};
}

QString CodeEditor::selectionForClipboard() const
{
    if (!m_model)
        return {};
    const auto [start, end] = viewSelection();
    return end > start ? clipboardText(*m_codec, m_model->textRange(start, end - start)) : QString();
}

QMimeData *CodeEditor::toMimeData(const QByteArray &, bool) const
{
    if (!m_model)
        return new QMimeData;
    const auto [start, end] = viewSelection();
    return new SelectionMimeData(this, start, end);
}

void CodeEditor::copyToClipboard() const
{
    if (m_model->selLength() == 0)
        return;
    QApplication::clipboard()->setText(clipboardText(*m_codec, m_model->selectedText()));
}

void CodeEditor::pasteFromClipboard()
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    syncSelectionFromView();
    m_model->paste(toCrLf(m_codec->fromUtf8(text.toStdString())));
}

bool CodeEditor::clipboardHasText()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

// Scintilla makes a line as high as the font's ascent and descent, and clips what a glyph draws
// beyond them: the marks of capitals such as \u011E, \u00D6 and \u0130 stand above the ascent in many
// fonts. The line grows to the real ink of every letter of the code page.
void CodeEditor::fitLineHeightToLetters()
{
    const QFontMetricsF metrics(font());
    qreal above = metrics.ascent();
    qreal below = metrics.descent();
    if (m_codec) {
        for (int byte = 0x20; byte < 0x100; ++byte) {
            const char32_t codePoint = m_codec->toUnicode(static_cast<unsigned char>(byte));
            const QString letter = QString::fromUcs4(&codePoint, 1);
            if (!letter.at(0).isLetter())
                continue;
            const QRectF ink = metrics.tightBoundingRect(letter);
            above = std::max(above, -ink.top());
            below = std::max(below, ink.bottom());
        }
    }
    send(SCI_SETEXTRAASCENT, static_cast<unsigned long>(std::ceil(above - metrics.ascent())));
    send(SCI_SETEXTRADESCENT, static_cast<unsigned long>(std::ceil(below - metrics.descent())));
}

bool CodeEditor::event(QEvent *e)
{
    if (e->type() == QEvent::FontChange)
        fitLineHeightToLetters();
    if (e->type() == QEvent::ShortcutOverride) {
        // Keep plain typing and navigation for ourselves; everything else may be a window shortcut.
        auto *ke = static_cast<QKeyEvent *>(e);
        const auto mods = ke->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (mods == Qt::NoModifier
            && (isPrintable(ke->text()) || isNavigationKey(ke->key()) || ke->key() == Qt::Key_Backspace
                || ke->key() == Qt::Key_Delete || ke->key() == Qt::Key_Return
                || ke->key() == Qt::Key_Enter)) {
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
    return QsciScintilla::event(e);
}

void CodeEditor::keyPressEvent(QKeyEvent *e)
{
    if (!m_model) {
        e->ignore();
        return;
    }
    const int key = e->key();
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & (Qt::AltModifier | Qt::MetaModifier);

    if (isNavigationKey(key)) {
        // Alt with the arrows would make a rectangular selection, which the document cannot hold.
        if (alt) {
            e->ignore();
            return;
        }
        if (!moveAcrossRows(e))
            QsciScintilla::keyPressEvent(e);
        syncSelectionFromView();
        return;
    }
    if (!ctrl && !alt) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            syncSelectionFromView();
            m_model->typeText("\r\n");
            return;
        case Qt::Key_Backspace:
            syncSelectionFromView();
            m_model->backspace();
            return;
        case Qt::Key_Delete:
            if (shift)
                cutToClipboard();
            else {
                syncSelectionFromView();
                m_model->deleteForward();
            }
            return;
        case Qt::Key_Insert:
            if (shift)
                pasteFromClipboard();
            return;
        default:
            break;
        }
    }
    if (ctrl && !alt && !shift && key == Qt::Key_Insert) {
        copyToClipboard();
        return;
    }
    if (!ctrl && !alt && isPrintable(e->text())) {
        typeUnicode(e->text());
        return;
    }
    // Tab switching, window shortcuts and unknown keys go to the parents.
    e->ignore();
}

bool CodeEditor::moveAcrossRows(QKeyEvent *e)
{
    // In a line cut into rows, moving by character, by word and to the ends of the line treats the
    // rows as the one line they are; elsewhere the component moves as usual.
    const int key = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (key != Qt::Key_Left && key != Qt::Key_Right && ((key != Qt::Key_Home && key != Qt::Key_End) || ctrl))
        return false;
    const long caret = send(SCI_GETCURRENTPOS);
    const int32_t row = static_cast<int32_t>(send(SCI_LINEFROMPOSITION, caret));
    const LineSegments &segments = m_display->segments();
    const LineSegments::Row current = segments.row(*m_model, row);
    const int32_t lineStart = m_model->lineStart(current.line);
    const int32_t lineEnd = m_model->lineEnd(current.line);
    if (segments.segmentEnd(lineStart, lineEnd) == lineEnd)
        return false;

    const auto moveTo = [&](int64_t target) {
        send(SCI_SETSEL, shift ? send(SCI_GETANCHOR) : target, target);
        send(SCI_CHOOSECARETX);
    };
    const int32_t position = modelPositionOf(caret);
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        const bool right = key == Qt::Key_Right;
        if (ctrl) {
            moveTo(viewPositionOf(
                right ? nextWordStart(*m_model, position) : previousWordStart(*m_model, position)));
            return true;
        }
        // The mark and LF between two rows are no characters of the document: step over them.
        const unsigned int command = right ? (shift ? SCI_CHARRIGHTEXTEND : SCI_CHARRIGHT)
                                           : (shift ? SCI_CHARLEFTEXTEND : SCI_CHARLEFT);
        const bool selected = send(SCI_GETSELECTIONSTART) != send(SCI_GETSELECTIONEND);
        long before = caret;
        send(command);
        for (int step = 0; step < DisplayText::ContinuationLength && (shift || !selected); ++step) {
            const long now = send(SCI_GETCURRENTPOS);
            if (now == before || modelPositionOf(now) != position)
                break;
            before = now;
            send(command);
        }
        return true;
    }
    if (key == Qt::Key_Home) {
        if (current.start == lineStart)
            return false;
        const long rowStart = send(SCI_POSITIONFROMLINE, row);
        moveTo(caret == rowStart ? viewPositionOf(lineStart) : rowStart);
        return true;
    }
    if (current.end == lineEnd)
        return false;
    const long rowEnd = send(SCI_GETLINEENDPOSITION, row) - DisplayText::ContinuationMarkLength;
    moveTo(caret >= rowEnd ? viewPositionOf(lineEnd) : rowEnd);
    return true;
}

void CodeEditor::inputMethodEvent(QInputMethodEvent *e)
{
    if (m_model && !e->commitString().isEmpty())
        typeUnicode(e->commitString());
    e->accept();
}

void CodeEditor::contextMenuEvent(QContextMenuEvent *e)
{
    if (m_contextActions.isEmpty()) {
        e->ignore();
        return;
    }
    QMenu menu(this);
    for (QAction *action : m_contextActions) {
        if (action)
            menu.addAction(action);
        else
            menu.addSeparator();
    }
    menu.exec(e->globalPos());
}

bool CodeEditor::focusNextPrevChild(bool next)
{
    // Tab moves the focus on, as in a dialog; the editor takes no tab characters.
    return QWidget::focusNextPrevChild(next);
}

// The selection is highlighted only while the editor has the keyboard focus; it stays as it is.
void CodeEditor::focusInEvent(QFocusEvent *e)
{
    send(SCI_HIDESELECTION, 0);
    QsciScintilla::focusInEvent(e);
}

void CodeEditor::focusOutEvent(QFocusEvent *e)
{
    // A menu or a popup takes the focus only for a moment and the editor is still the one it acts on;
    // so does the menu bar when a menu is opened from the keyboard.
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::MenuBarFocusReason)
        send(SCI_HIDESELECTION, 1);
    QsciScintilla::focusOutEvent(e);
}

void CodeEditor::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::MiddleButton && m_model && QApplication::clipboard()->supportsSelection()) {
        // The desktop's middle-click paste of the selected text, at the click, as one user change.
        const QString text = QApplication::clipboard()->text(QClipboard::Selection);
        const long viewPosition = SendScintilla(SCI_POSITIONFROMPOINT,
            static_cast<unsigned long>(e->position().x()), static_cast<long>(e->position().y()));
        setFocus(Qt::MouseFocusReason);
        if (!text.isEmpty()) {
            selectionMovedInView(*m_model, modelPositionOf(viewPosition), 0);
            m_model->paste(toCrLf(m_codec->fromUtf8(text.toStdString())));
        }
        e->accept();
        return;
    }
    QsciScintilla::mousePressEvent(e);
}

void CodeEditor::mouseReleaseEvent(QMouseEvent *e)
{
    QsciScintilla::mouseReleaseEvent(e);
    syncSelectionFromView();
    // A click is a left button pressed and released in the editor; the release that ends a double
    // click is not one.
    const bool endsDoubleClick = std::exchange(m_doubleClicked, false);
    if (e->button() == Qt::LeftButton && !endsDoubleClick
        && viewport()->rect().contains(e->position().toPoint()))
        emit clicked();
}

void CodeEditor::mouseDoubleClickEvent(QMouseEvent *e)
{
    QsciScintilla::mouseDoubleClickEvent(e);
    syncSelectionFromView();
    if (m_model && e->button() == Qt::LeftButton) {
        // A word that runs on into the next row of a cut line is selected whole, as on one line.
        const long viewPosition = SendScintilla(SCI_POSITIONFROMPOINTCLOSE,
            static_cast<unsigned long>(e->position().x()), static_cast<long>(e->position().y()));
        const LineSegments &segments = m_display->segments();
        const int32_t start = m_model->selStart();
        const int32_t end = start + m_model->selLength();
        if (viewPosition >= 0 && m_model->selLength() > 0
            && (segments.isBreak(start) || segments.isBreak(end))) {
            const auto [wordStart, wordEnd] = wordAt(*m_model, modelPositionOf(viewPosition));
            if (wordEnd > wordStart && (wordStart != start || wordEnd != end)) {
                selectionMovedInView(*m_model, wordStart, wordEnd - wordStart);
                selectionSet(false);
            }
        }
    }
    if (e->button() == Qt::LeftButton) {
        m_doubleClicked = true;
        emit doubleClicked();
    }
}

// View options ----------------------------------------------------------------------------------

void CodeEditor::setWordWrap(bool on, ScrollBars bars)
{
    m_scrollBars = bars;
    send(SCI_SETHSCROLLBAR, bars == ScrollBars::Both ? 1 : 0);
    // Only the lines in sight keep their layout: a whole-document cache would cost far more memory than
    // a large text itself.
    send(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    send(SCI_SETWRAPMODE, on ? SC_WRAP_WORD : SC_WRAP_NONE);
    const int32_t oldRowLimit = rowLimit();
    if (on && !m_wrapRows)
        m_wrapRows = std::make_unique<WrappedRows>(*this);
    else if (!on)
        m_wrapRows.reset();
    if (m_model) {
        // The lines longer than the shorter row length are cut again for the other mode, one by one:
        // the rest of the view stays as it is.
        if (rowLimit() != oldRowLimit) {
            m_display->segments().setMaxLength(rowLimit());
            const int32_t shorter = std::min(rowLimit(), oldRowLimit);
            try {
                for (int32_t line = 0; line < m_model->documentLineCount(); ++line) {
                    const int32_t start = m_model->lineStart(line);
                    const int32_t length = m_model->lineEnd(line) - start;
                    if (length > shorter)
                        showChange(start, length, length);
                }
            } catch (...) {
                rebuildFromModel(hasStyleBytes());
                throw;
            }
            selectionSet(false);
        }
        m_model->setDisplayRows(m_wrapRows.get());
        // The edit control is rebuilt for a new wrap mode, and its undo step goes with it.
        m_model->emptyUndo();
    }
    send(SCI_SCROLLCARET);
}

void CodeEditor::setEditorFont(const QFont &font, const QColor &color)
{
    m_textColor = color;
    setColor(color);
    // The caret and the line of struck-out text follow the text colour.
    setCaretForegroundColor(color);
    SendScintilla(SCI_INDICSETFORE, static_cast<unsigned long>(StrikeOutIndicator), color);
    applyFont(font);
}

void CodeEditor::applyFont(const QFont &font)
{
    m_editorFont = font;
    setFont(font);
    send(SCI_SETINDICATORCURRENT, StrikeOutIndicator);
    send(SCI_INDICATORCLEARRANGE, 0, send(SCI_GETLENGTH));
    if (font.strikeOut())
        markStrikeOut(0, send(SCI_GETLENGTH));
}

void CodeEditor::setBackgroundColor(const QColor &color)
{
    m_background = color;
    setPaper(color);
}

void CodeEditor::markStrikeOut(int64_t viewStart, int64_t viewLength)
{
    send(SCI_SETINDICATORCURRENT, StrikeOutIndicator);
    send(SCI_INDICATORFILLRANGE, viewStart, viewLength);
}

void CodeEditor::resizeEvent(QResizeEvent *e)
{
    QsciScintilla::resizeEvent(e);
    if (wordWrap() && e->size().width() != e->oldSize().width())
        emit wrapWidthChanged();
}

void CodeEditor::finishWrapping() const
{
    send(SCI_ENSUREVISIBLE, send(SCI_GETLINECOUNT) - 1);
}

int32_t CodeEditor::displayRowCount() const
{
    const long lastLine = send(SCI_GETLINECOUNT) - 1;
    // Rows are known only for lines Scintilla has wrapped. A small document is wrapped to the end here.
    // A large one is wrapped in slices between events, after word wrap is turned on or the width or font
    // changes, and the lines an edit touched at the next paint; until then a line not yet reached counts
    // the rows it had. Wrapping it all here would stall a keystroke for seconds.
    if (lastLine < FullWrapLineLimit)
        finishWrapping();
    long rows = send(SCI_VISIBLEFROMDOCLINE, lastLine) + send(SCI_WRAPCOUNT, lastLine);
    // The empty line after a final line break is not part of the line list.
    if (send(SCI_GETLINEENDPOSITION, lastLine) == send(SCI_POSITIONFROMLINE, lastLine))
        --rows;
    return int32_t(rows);
}

std::string CodeEditor::displayRow(int32_t index) const
{
    if (!m_model || index < 0 || index >= displayRowCount())
        return {};
    const long line = send(SCI_DOCLINEFROMVISIBLE, index);
    const long subLine = index - send(SCI_VISIBLEFROMDOCLINE, line);
    const long lineStart = send(SCI_POSITIONFROMLINE, line);
    const long lineEnd = send(SCI_GETLINEENDPOSITION, line);
    const long rowsOfLine = send(SCI_WRAPCOUNT, line);
    const double firstY = double(send(SCI_POINTYFROMPOSITION, 0, lineStart));
    const double height = double(std::max(1L, send(SCI_TEXTHEIGHT, line)));
    // Rows are found by where the positions are drawn: the first position drawn on row n starts it.
    auto rowStart = [&](long row) -> long {
        if (row <= 0)
            return lineStart;
        if (row >= rowsOfLine)
            return lineEnd;
        long low = lineStart;
        long high = lineEnd;
        while (low < high) {
            const long middle = low + (high - low) / 2;
            const double y = double(send(SCI_POINTYFROMPOSITION, 0, middle));
            if (std::lround((y - firstY) / height) >= row)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    const int32_t start = modelPositionOf(rowStart(subLine));
    const int32_t end = modelPositionOf(rowStart(subLine + 1));
    return m_model->textRange(start, std::min(end - start, TextModel::MaxLineLength));
}

} // namespace tagsmith
