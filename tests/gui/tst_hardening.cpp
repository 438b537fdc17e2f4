// The window where earlier faults hid: byte paths, failing saves on close, model and view kept equal.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

#include "CodeAccessible.h"
#include "CodeEditor.h"
#include "DisplayText.h"
#include "FakeDialogs.h"
#include "MAIN.h"
#include "ShowWindow.h"

using namespace tagsmith;

namespace {

// By the name's bytes: QFile would take the name through UTF-8.
QByteArray readAll(const QByteArray &path)
{
    // The file is opened by its raw byte name. A file that cannot be opened reads as "<missing>",
    // so a comparison fails with a readable value.
    std::ifstream in(path.toStdString(), std::ios::binary);
    if (!in)
        return "<missing>";
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

} // namespace

// Window tests for byte-exact file names, failing saves on close, clipboard and line-break
// handling, accessibility, status counters, keyboard menus and glyph drawing. Most tests that edit
// text end by checking the view against the model.
class TestHardening : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void droppedNameKeepsItsBytes();
    void failedSaveOnCloseKeepsWindow();
    void cutPutsSelectionOnClipboard();
    void pasteConvertsEveryBreak_data();
    void pasteConvertsEveryBreak();
    void viewRedrawsBreaksThatGainOrLoseTheirPartner_data();
    void viewRedrawsBreaksThatGainOrLoseTheirPartner();
    void accessibleTextComesFromTheModel();
    void countersShowTheirWholeText_data();
    void countersShowTheirWholeText();
    void keyboardOpenedMenuActsOnTheEditor();
    void capitalLettersShowWhole_data();
    void capitalLettersShowWhole();

private:
    // The view shows exactly the model's text, line for line, with the model's selection.
    void verifyViewMatchesModel();

    // This folder is created once with the test object and shared by every test function.
    QTemporaryDir m_dir;
    FakeDialogs *m_dialogs = nullptr;
    TAppForm *m_form = nullptr;
    TextModel &model() { return m_form->model(); }
    CodeEditor *code() { return m_form->code(); }
    // The path is built from bytes so a name that is not valid UTF-8 can be formed.
    // QFile::encodeName gives the folder path in local 8-bit form.
    QByteArray path(const char *name) const { return QFile::encodeName(m_dir.path()) + '/' + name; }
};

void TestHardening::init()
{
    QVERIFY(m_dir.isValid());
    m_dialogs = new FakeDialogs;
    m_form = new TAppForm(m_dialogs);
    m_form->FormShow({});
    // The editor must hold the focus, because the tests type into it.
    QVERIFY(showWithEditorFocused(*m_form));
}

void TestHardening::cleanup()
{
    m_form->state().clearMark();
    delete m_form;
    delete m_dialogs;
}

void TestHardening::verifyViewMatchesModel()
{
    // The expected view text is the whole model converted by DisplayText with the editor's codec,
    // then taken as UTF-8, which is the form the editor's text() is compared in.
    const std::string expected = DisplayText(model(), *code()->codec()).utf8(0, model().length());
    QCOMPARE(QByteArray::fromStdString(code()->text().toStdString()), QByteArray::fromStdString(expected));
    // Equal text could still break into lines differently, so the line counts must match as well.
    QCOMPARE(code()->lines(), model().documentLineCount());
    const long start = code()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = code()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const DisplayText display(model(), *code()->codec());
    // Maps a model byte position to an editor position. It finds the model line, then lets
    // DisplayText convert the position from the editor position where that line starts. A byte in
    // the model can take a different length in the view.
    const auto viewOf = [&](int32_t position) {
        const int line = model().lineFromPosition(position);
        return long(display.viewPosition(position, code()->positionFromLineIndex(line, 0)));
    };
    QCOMPARE(start, viewOf(model().selStart()));
    QCOMPARE(end, viewOf(model().selStart() + model().selLength()));
}

void TestHardening::droppedNameKeepsItsBytes()
{
    // "t\xFD.html" is "tı.html" in code page 1254 and no valid UTF-8.
    const QByteArray name = path("t\xFD.html");
    // The temporary folder cannot remove a name that is not UTF-8 itself.
    const auto removeFile = qScopeGuard([&] { ::unlink(name.constData()); });
    {
        // The file is created with POSIX calls on the raw name bytes, so no conversion touches the
        // name.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "bytes\n", 6), ssize_t(6));
        ::close(fd);
    }
    QMimeData data;
    // The uri-list is built by hand, percent-encoding every byte except '/', so the dropped URL
    // carries the exact bytes of the name.
    data.setData("text/uri-list", "file://" + name.toPercentEncoding("/") + "\r\n");
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_form, &drop);
    // The form's file name must be byte-identical to the name created above.
    QTRY_COMPARE(QByteArray::fromStdString(m_form->state().fileName()), name);
    QCOMPARE(m_dialogs->errors, QStringList());
    // The LF in the file is held as CR LF in the model.
    QCOMPARE(QByteArray::fromStdString(model().text()), QByteArray("bytes\r\n"));

    code()->setFocus();
    QTest::keyClicks(code(), "x");
    m_form->findChild<QAction *>("FileSave1")->trigger();
    // Saving must write back to the same byte name, so reading by those bytes finds the edited
    // text.
    QCOMPARE(readAll(name), QByteArray("xbytes\r\n"));
}

void TestHardening::failedSaveOnCloseKeepsWindow()
{
    // The folder "gone" does not exist, so creating the file on save fails.
    m_form->state().setFileName(path("gone/page.html").toStdString());
    QTest::keyClicks(code(), "x");
    // Yes to the save question makes Exit save first. When that save fails, the window must stay
    // open and stay modified.
    m_dialogs->answers.push_back(UserPrompts::Answer::Yes);
    m_form->findChild<QAction *>("FileExitItem")->trigger();
    QCOMPARE(m_dialogs->errors.size(), 1);
    QVERIFY2(
        m_dialogs->errors.first().startsWith("Cannot create file"), qPrintable(m_dialogs->errors.first()));
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->panel(1)->text(), QString("Modified"));
}

void TestHardening::cutPutsSelectionOnClipboard()
{
    QApplication::clipboard()->setText(QStringLiteral("before"));
    model().setSelStart(58);
    model().setSelLength(11);
    // The selection was set on the model directly, so the edit actions' states are refreshed for
    // it before Cut is triggered.
    m_form->updateEditActions();
    m_form->findChild<QAction *>("EditCut1")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("Hello World"));
    QCOMPARE(QByteArray::fromStdString(model().line(5)), QByteArray());
    // The caret stays at the start of the removed text.
    QCOMPARE(model().selStart(), 58);
    verifyViewMatchesModel();
}

void TestHardening::pasteConvertsEveryBreak_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QByteArray>("pasted");
    // Each LF, lone CR and LF CR counts as its own break and becomes CR LF. An existing CR LF
    // stays one break.
    QTest::newRow("blank line between LFs") << "a\n\nb" << QByteArray("a\r\n\r\nb");
    QTest::newRow("two CRs") << "a\r\rb" << QByteArray("a\r\n\r\nb");
    QTest::newRow("LF CR") << "a\n\rb" << QByteArray("a\r\n\r\nb");
    QTest::newRow("CR LF kept") << "a\r\nb" << QByteArray("a\r\nb");
}

void TestHardening::pasteConvertsEveryBreak()
{
    QFETCH(QString, clipboard);
    QFETCH(QByteArray, pasted);
    // The model is emptied first, so the pasted text is the whole text.
    model().assignText("");
    QApplication::clipboard()->setText(clipboard);
    m_form->updateEditActions();
    m_form->findChild<QAction *>("EditPaste1")->trigger();
    QCOMPARE(QByteArray::fromStdString(model().text()), pasted);
    verifyViewMatchesModel();
}

void TestHardening::viewRedrawsBreaksThatGainOrLoseTheirPartner_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("replacement");
    // Each row edits next to a break so that a CR and an LF become a pair or stop being one. The
    // view must match the model again after the edit.
    QTest::newRow("LF after a lone CR") << QByteArray("a\rb") << 2 << 0 << QByteArray("\n");
    QTest::newRow("CR before a lone LF") << QByteArray("a\nb") << 1 << 0 << QByteArray("\r");
    // Removing "xy" at 2 to 4 turns "a\rxy\nb" into "a\r\nb".
    QTest::newRow("removing between CR and LF pairs them")
        << QByteArray("a\rxy\nb") << 2 << 2 << QByteArray();
    // Inserting "x" at 2 turns "a\r\nb" into "a\rx\nb".
    QTest::newRow("inserting between CR and LF parts them")
        << QByteArray("a\r\nb") << 2 << 0 << QByteArray("x");
    QTest::newRow("removing the LF leaves a lone CR") << QByteArray("a\r\nb") << 2 << 1 << QByteArray();
    QTest::newRow("removing the CR leaves a lone LF") << QByteArray("a\r\nb") << 1 << 1 << QByteArray();
}

void TestHardening::viewRedrawsBreaksThatGainOrLoseTheirPartner()
{
    QFETCH(QByteArray, text);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QByteArray, replacement);
    // The view is checked once before the edit, so a later mismatch comes from the replacement.
    model().assignText(text.toStdString());
    verifyViewMatchesModel();
    model().setSelStart(from);
    model().setSelLength(length);
    model().replaceSelection(replacement.toStdString());
    verifyViewMatchesModel();
}

void TestHardening::accessibleTextComesFromTheModel()
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(code());
    // The editor's accessible interface must be CodeAccessible, whose offsets count model bytes.
    QVERIFY(dynamic_cast<CodeAccessible *>(accessible));
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    // The start-up text has 89 bytes, and the caret sits at 58, the start of "Hello World".
    QCOMPARE(text->characterCount(), 89);
    QCOMPARE(text->text(58, 69), QString("Hello World"));
    QCOMPARE(text->cursorPosition(), 58);

    // Shift+Right selects one byte, seen through the interface as 58 to 59 with the cursor at its
    // end.
    QTest::keyClick(code(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 58);
    QCOMPARE(end, 59);
    QCOMPARE(text->cursorPosition(), 59);

    // The line boundary includes the CR LF, so this line runs from 58 to 71.
    QCOMPARE(text->textAtOffset(60, QAccessible::LineBoundary, &start, &end), QString("Hello World\r\n"));
    QCOMPARE(start, 58);
    QCOMPARE(end, 71);
    QCOMPARE(text->textAtOffset(60, QAccessible::WordBoundary, &start, &end), QString("Hello"));
    QCOMPARE(text->textBeforeOffset(60, QAccessible::LineBoundary, &start, &end), QString("<BODY>\r\n"));
    QCOMPARE(text->textAfterOffset(60, QAccessible::CharBoundary, &start, &end), QString("l"));

    text->setCursorPosition(3);
    QCOMPARE(model().selStart(), 3);
    QCOMPARE(model().selLength(), 0);
    verifyViewMatchesModel();
    // The start and end are passed in reverse order. The model gets start 6 and length 4, so the
    // smaller offset becomes the start.
    text->setSelection(0, 10, 6);
    QCOMPARE(model().selStart(), 6);
    QCOMPARE(model().selLength(), 4);
    verifyViewMatchesModel();

    // One byte is one character, whatever the view needs to show it.
    model().assignText("\xF0\r\xFE");
    QCOMPARE(text->characterCount(), 3);
    QCOMPARE(text->text(0, 3), QString::fromUtf8("ğ\rş"));
    // The last character must have a width, and the point at its centre must map back to offset 2.
    QVERIFY(text->characterRect(2).width() > 0);
    QCOMPARE(text->offsetAtPoint(text->characterRect(2).center()), 2);
}

void TestHardening::countersShowTheirWholeText_data()
{
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("small") << qint64(8) << qint64(89);
    QTest::newRow("a real page") << qint64(1234) << qint64(56789);
    QTest::newRow("a large file") << qint64(397807) << qint64(20971520);
    // 2147483647 is the largest 32-bit signed value, the longest numbers the panels are given
    // here.
    QTest::newRow("near the limit") << qint64(2147483647) << qint64(2147483647);
}

void TestHardening::countersShowTheirWholeText()
{
    QFETCH(qint64, lines);
    QFETCH(qint64, bytes);
    m_form->state().setCounters(lines, bytes);
    // Lets the panels take their new text before they are measured.
    QApplication::processEvents();
    // Indexed by panel number. Only panels 2 and 3 are checked.
    const int declared[] = {0, 0, 72, 70};
    for (int i : {2, 3}) {
        QLabel *panel = m_form->panel(i);
        // The layout is activated so the widths are current before they are measured.
        panel->parentWidget()->layout()->activate();
        const int needed = panel->fontMetrics().horizontalAdvance(panel->text());
        QVERIFY2(panel->contentsRect().width() >= needed,
            qPrintable(
                QString("%1: %2 < %3").arg(panel->text()).arg(panel->contentsRect().width()).arg(needed)));
        QVERIFY(panel->width() >= declared[i]);
    }
}

void TestHardening::keyboardOpenedMenuActsOnTheEditor()
{
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    const QColor highlight(255, 0, 255);
    // A colour the page does not otherwise use, so its pixels can be counted in a screenshot.
    code()->setSelectionBackgroundColor(highlight);
    model().setSelStart(58);
    model().setSelLength(5);
    QTRY_VERIFY(code()->hasFocus());
    // Alt+E opens the Edit menu from the keyboard. The editor then loses focus, and the edit
    // actions must still act on it.
    QTest::keyClick(code(), Qt::Key_E, Qt::AltModifier);
    auto *edit = m_form->findChild<QMenu *>("Edit1");
    QTRY_VERIFY(edit->isVisible());
    QVERIFY(!code()->hasFocus()); // the menu bar holds the focus now
    QTest::qWait(50); // the states are looked at again when the program is idle

    // The same states as with the mouse: everything but Undo.
    for (const char *name : {"EditCut1", "EditCopy1", "EditPaste1", "EditDelete1", "EditSelectAll1"})
        QVERIFY2(m_form->findChild<QAction *>(name)->isEnabled(), name);
    QVERIFY(!m_form->findChild<QAction *>("EditUndo1")->isEnabled());
    // The selection stays highlighted while the menu is open.
    const QImage shot = code()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int highlighted = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            highlighted += shot.pixel(x, y) == highlight.rgb();
    QVERIFY(highlighted > 0);

    QTest::keyClick(edit, Qt::Key_T); // Cu&t
    QTRY_COMPARE(QApplication::clipboard()->text(), QString("Hello"));
    QCOMPARE(QByteArray::fromStdString(model().line(5)), QByteArray(" World"));
    QTRY_VERIFY(code()->hasFocus());
    verifyViewMatchesModel();
}

namespace {

// The first and last rows of the viewport holding dark ink, or {-1, -1} for none.
std::pair<int, int> inkRows(QWidget *viewport)
{
    // Only the leftmost 40 columns are scanned, where the single letter is drawn. A row counts as
    // inked once any pixel in it is darker than mid-grey, and the scan of that row stops there.
    const QImage shot = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int first = -1;
    int last = -1;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < std::min(shot.width(), 40); ++x) {
            if (qGray(shot.pixel(x, y)) < 128) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

void TestHardening::capitalLettersShowWhole_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("marked"); // code page 1254
    QTest::addColumn<bool>("markAbove");
    // The font's pixel size. Some letters repeat at a larger size.
    QTest::addColumn<int>("pixels");
    QTest::newRow("G breve") << QByteArray("G") << QByteArray("\xD0") << true << 12;
    QTest::newRow("G breve, larger font") << QByteArray("G") << QByteArray("\xD0") << true << 21;
    QTest::newRow("O diaeresis, larger font") << QByteArray("O") << QByteArray("\xD6") << true << 17;
    QTest::newRow("I dot") << QByteArray("I") << QByteArray("\xDD") << true << 12;
    QTest::newRow("O diaeresis") << QByteArray("O") << QByteArray("\xD6") << true << 12;
    QTest::newRow("U diaeresis") << QByteArray("U") << QByteArray("\xDC") << true << 12;
    QTest::newRow("S cedilla") << QByteArray("S") << QByteArray("\xDE") << false << 12;
    QTest::newRow("C cedilla") << QByteArray("C") << QByteArray("\xC7") << false << 12;
    QTest::newRow("A circumflex") << QByteArray("A") << QByteArray("\xC2") << true << 12;
}

void TestHardening::capitalLettersShowWhole()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, marked);
    QFETCH(bool, markAbove);
    QFETCH(int, pixels);
    // Black on white, with a white caret, so only the letter makes dark pixels.
    code()->setPaper(Qt::white);
    code()->setColor(Qt::black);
    code()->setCaretForegroundColor(Qt::white);
    code()->setPixelFont(code()->font(), pixels);
    model().assignText(plain.toStdString());
    // The plain letter is drawn first to get the ink rows the marked letter is compared against.
    const auto [plainTop, plainBottom] = inkRows(code()->viewport());
    model().assignText(marked.toStdString());
    const auto [markedTop, markedBottom] = inkRows(code()->viewport());
    // Both letters must show some ink, or the comparison below means nothing.
    QVERIFY(plainTop >= 0 && markedTop >= 0);
    // The mark is drawn beyond the plain letter, not cut off at the line's edge.
    if (markAbove)
        QVERIFY2(markedTop < plainTop, qPrintable(QString("%1 !< %2").arg(markedTop).arg(plainTop)));
    else
        QVERIFY2(
            markedBottom > plainBottom, qPrintable(QString("%1 !> %2").arg(markedBottom).arg(plainBottom)));
}

QTEST_MAIN(TestHardening)
#include "tst_hardening.moc"
