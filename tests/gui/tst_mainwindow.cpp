// The main window offscreen: declared layout, start-up state, typing, Edit commands, hints, error box.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "CodeEditor.h"
#include "DisplayText.h"
#include "FakeDialogs.h"
#include "ShowWindow.h"
#include "MAIN.h"

using namespace tagsmith;

namespace {

// QTest::keyClicks knows only Latin-1 keys; a key event carrying the text stands for any other.
void typeText(QWidget *widget, const QString &text)
{
    // Each character goes out as its own KeyPress with key code 0 and the character as its text,
    // so the editor inserts it from the text alone; no key release is sent.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

} // namespace

// Every test gets a freshly built and shown form from init() and loses it in cleanup(), so no
// state carries over from one test to the next.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void actionsAreDeclared_data();
    void actionsAreDeclared();
    void menusAreDeclared_data();
    void menusAreDeclared();
    void menuItemsInOrder_data();
    void menuItemsInOrder();
    void statusPanelsAreDeclared();
    void clientSizeComesFromTheScreen();
    void startsWithTheTemplate();
    void typingSetsMarkAndCounters_data();
    void typingSetsMarkAndCounters();
    void typedNonCodePageCharacterBecomesQuestionMark();
    void editActionsFollowState_data();
    void editActionsFollowState();
    void editActionsDisabledOnPreviewAndOffEditor();
    void editActionsFollowUserWithoutBeingAsked();
    void selectionIsAlwaysOnePlainRange();
    void undoTogglesTheLastTypingRun();
    void clipboardUsesLfAndPasteMakesCrLf();
    void hintsFollowHighlightedItems_data();
    void hintsFollowHighlightedItems();
    void errorBoxAddsFullStop_data();
    void errorBoxAddsFullStop();
    void failingHandlerShowsErrorBox();
    void tabMovesFocusAndCtrlTabSwitchesPage();
    void loneBreaksAreVisibleCharacters();
    void largeTextArrivesWhole_data();
    void largeTextArrivesWhole();

private:
    // The form is built with these fake dialogs; tests read their errors list to see what the
    // error box would have shown, without a modal dialog blocking the run.
    FakeDialogs *m_dialogs = nullptr;
    TAppForm *m_form = nullptr;
    // Shortcuts for the form's editor widget and for the text of status panel i (0 to 3).
    CodeEditor *code() { return m_form->code(); }
    QString panelText(int i) { return m_form->panel(i)->text(); }
};

void TestMainWindow::init()
{
    // The dialogs are created first because the form takes them in its constructor.
    m_dialogs = new FakeDialogs;
    m_form = new TAppForm(m_dialogs);
    m_form->FormShow({});
    // The test fails in init() if the window cannot be shown with the editor holding the focus,
    // since the typing tests rely on that focus.
    QVERIFY(showWithEditorFocused(*m_form));
}

void TestMainWindow::cleanup()
{
    m_form->state().clearMark(); // no save prompt on close
    // The form is deleted before the dialogs it was given, so it never holds a dangling pointer
    // while it is torn down.
    delete m_form;
    delete m_dialogs;
}

// One row per action: object name, menu text, tooltip, status tip, shortcut, whether an icon is
// set, and the "category" property; an empty string means none is expected.
void TestMainWindow::actionsAreDeclared_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortHint");
    QTest::addColumn<QString>("longHint");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("hasIcon");
    QTest::addColumn<QString>("category");

    QTest::newRow("new") << "FileNew1"
                         << "&New"
                         << "New"
                         << "Create a new file"
                         << "Ctrl+N" << true << "File";
    QTest::newRow("open") << "FileOpen1"
                          << "&Open"
                          << "Open"
                          << "Open a file"
                          << "Ctrl+O" << true << "File";
    QTest::newRow("save") << "FileSave1"
                          << "&Save"
                          << "Save"
                          << "Save current file"
                          << "Ctrl+S" << true << "File";
    QTest::newRow("cut") << "EditCut1"
                         << "Cu&t"
                         << "Cut"
                         << "Cut the selection and put it on the Clipboard"
                         << "Ctrl+X" << true << "Edit";
    QTest::newRow("copy") << "EditCopy1"
                          << "&Copy"
                          << "Copy"
                          << "Copy the selection and put it on the Clipboard"
                          << "Ctrl+C" << true << "Edit";
    QTest::newRow("paste") << "EditPaste1"
                           << "&Paste"
                           << "Paste"
                           << "Insert Clipboard contents"
                           << "Ctrl+V" << true << "Edit";
    QTest::newRow("print") << "FilePrint1"
                           << "&Print..."
                           << "Print"
                           << "Print current file"
                           << "" << true << "File";
    QTest::newRow("print setup") << "FilePrintSetup1"
                                 << "Print Set&up..."
                                 << "Print Setup"
                                 << "Display Print Setup dialog"
                                 << "" << false << "File";
    QTest::newRow("select all") << "EditSelectAll1"
                                << "Select &All"
                                << "Select All"
                                << "Select the entire document"
                                << "Ctrl+A" << false << "Edit";
    QTest::newRow("undo") << "EditUndo1"
                          << "&Undo"
                          << "Undo"
                          << "Revert the last action"
                          << "Ctrl+Z" << true << "Edit";
    QTest::newRow("delete") << "EditDelete1"
                            << "&Delete"
                            << "Delete"
                            << "Erase the selection"
                            << "" << true << "Edit";
    QTest::newRow("save as") << "FileSaveAsItem"
                             << "Save &As..."
                             << "Save As"
                             << "Save current file with a new name"
                             << "" << false << "";
    QTest::newRow("exit") << "FileExitItem"
                          << "E&xit"
                          << "Exit"
                          << "Exit application"
                          << "" << false << "";
    // With an empty short hint the tooltip goes unchecked, while the empty long hint still asserts
    // that there is no status tip.
    QTest::newRow("find") << "Find1"
                          << "&Find..."
                          << ""
                          << ""
                          << "" << false << "";
    QTest::newRow("word wrap") << "Wordwrap1"
                               << "WordWrap"
                               << "WordWrap"
                               << "Wrap the lines"
                               << "" << false << "";
}

void TestMainWindow::actionsAreDeclared()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, shortHint);
    QFETCH(QString, longHint);
    QFETCH(QString, shortcut);
    QFETCH(bool, hasIcon);
    QFETCH(QString, category);
    // findChild searches the whole object tree below the form by object name; QVERIFY2 prints the
    // missing name.
    auto *action = m_form->findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    QCOMPARE(action->text(), text);
    // Qt fills a missing tooltip from the action text, so rows with no short hint skip this
    // comparison.
    if (!shortHint.isEmpty())
        QCOMPARE(action->toolTip(), shortHint);
    QCOMPARE(action->statusTip(), longHint);
    // QKeySequence("") is empty, so rows without a shortcut assert that the action has none.
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QCOMPARE(!action->icon().isNull(), hasIcon);
    // A dynamic property that was never set converts to an empty string, which is what rows with
    // an empty category expect.
    QCOMPARE(action->property("category").toString(), category);
}

// The hint of a menu is the status tip of the action that stands for it in its parent menu or bar.
void TestMainWindow::menusAreDeclared_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("hint");
    QTest::newRow("file") << "File1"
                          << "&File"
                          << "File related commands";
    QTest::newRow("edit") << "Edit1"
                          << "&Edit"
                          << "Edit commands";
    QTest::newRow("view") << "View1"
                          << "View"
                          << "View related commands";
    QTest::newRow("quick code") << "QuickCode1"
                                << "* Quick Code *"
                                << "";
    QTest::newRow("options") << "Options1"
                             << "Options"
                             << "Options";
    QTest::newRow("extra") << "Extra1"
                           << "Extra!"
                           << "Extra features";
    QTest::newRow("help") << "Help1"
                          << "&Help"
                          << "Help topics";
    QTest::newRow("add date") << "AddDate1"
                              << "Add Date"
                              << "Add date to the document";
    QTest::newRow("input") << "INPUT1"
                           << "<INPUT>"
                           << "";
}

void TestMainWindow::menusAreDeclared()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, hint);
    auto *menu = m_form->findChild<QMenu *>(name);
    QVERIFY2(menu, qPrintable(name));
    QCOMPARE(menu->title(), title);
    // menuAction() is the item that opens this menu, and it carries the menu's status tip.
    QCOMPARE(menu->menuAction()->statusTip(), hint);
}

// Nested menus such as ASP1 and AddDate1 appear as items of their parents under their own object
// names and get rows of their own.
void TestMainWindow::menuItemsInOrder_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items"); // object names; "-" is a separator
    QTest::newRow("menu bar") << "MainMenu1"
                              << QStringList {
                                     "File1", "Edit1", "View1", "QuickCode1", "Options1", "Extra1", "Help1"};
    QTest::newRow("file") << "File1"
                          << QStringList {"FileNew1", "FileOpen1", "FileSave1", "FileSaveAsItem", "-",
                                 "FilePrintSetup1", "FilePrint1", "-", "FileExitItem"};
    QTest::newRow("edit") << "Edit1"
                          << QStringList {"EditUndo1", "-", "EditCut1", "EditCopy1", "EditPaste1",
                                 "EditDelete1", "-", "Find1", "Replace1", "-", "EditSelectAll1", "Wordwrap1"};
    QTest::newRow("view") << "View1" << QStringList {"StatusBar1", "-", "FullScreen1"};
    QTest::newRow("quick code") << "QuickCode1"
                                << QStringList {
                                       "HEADTags1", "BODYTags1", "JAVASCRIPT1", "ASP1", "PHP1", "Symbols1"};
    QTest::newRow("asp") << "ASP1"
                         << QStringList {"N16", "N21", "-", "ResponseWrite1", "-", "Ifelsestatement2",
                                "ForStatement2"};
    QTest::newRow("extra") << "Extra1" << QStringList {"AddDate1", "MakeLowercase1", "MakeUppercaseABC1"};
    QTest::newRow("add date") << "AddDate1" << QStringList {"N8", "N9", "N10", "N11", "N12", "N13"};
}

void TestMainWindow::menuItemsInOrder()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    // Looked up as a plain QWidget because the menu bar row and the menu rows both only need
    // actions().
    QWidget *container = m_form->findChild<QWidget *>(menu);
    QVERIFY2(container, qPrintable(menu));
    QStringList names;
    // A submenu is recorded by the submenu's object name, so the list can be compared with the
    // names in the rows.
    for (QAction *action : container->actions()) {
        if (action->isSeparator())
            names << "-";
        else if (action->menu())
            names << action->menu()->objectName();
        else
            names << action->objectName();
    }
    // Comparing whole lists checks order and count together, so an extra, missing or moved item
    // fails.
    QCOMPARE(names, items);
}

void TestMainWindow::statusPanelsAreDeclared()
{
    // Expected pixel widths of status panels 0 to 3, in order.
    const int widths[] = {250, 55, 72, 70};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(m_form->panel(i)->width(), widths[i]);
    QCOMPARE(m_form->panel(0)->frameShape(), QFrame::NoFrame);
    QCOMPARE(m_form->panel(1)->frameShadow(), QFrame::Sunken);
    // The page control has two pages, Code then Preview, and starts on Code.
    auto *pages = m_form->findChild<QTabWidget *>("PageControl");
    QCOMPARE(pages->tabText(0), QString("Code"));
    QCOMPARE(pages->tabText(1), QString("Preview"));
    QCOMPARE(pages->currentIndex(), 0);
}

void TestMainWindow::clientSizeComesFromTheScreen()
{
    // The width comes from the screen's height and the height from half the screen's width.
    const QSize screen = m_form->screen()->geometry().size();
    // For example, a 1920x1080 screen gives a client area 1080 wide and 960 high.
    QCOMPARE(m_form->centralWidget()->size(), QSize(screen.height(), screen.width() / 2));
    // Centred, give or take the rounding of odd sizes.
    const QPoint offCentre = m_form->geometry().center() - m_form->screen()->geometry().center();
    // Up to 3 pixels of combined offset are accepted; on failure the x,y offset is printed.
    QVERIFY2(
        offCentre.manhattanLength() <= 3, qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
}

void TestMainWindow::startsWithTheTemplate()
{
    // A new document has no name, panel 1 is empty while nothing has changed, and panels 2 and 3
    // count the template's 8 lines and 89 bytes, CR LF breaks included.
    QCOMPARE(m_form->windowTitle(), QString("Noname - Tagsmith"));
    QCOMPARE(panelText(1), QString());
    QCOMPARE(panelText(2), QString("8 Lines"));
    QCOMPARE(panelText(3), QString("89 Bytes"));
    QCOMPARE(m_form->model().selStart(), 58);
    // The view keeps the CR LF pairs of the model in each line's text.
    QCOMPARE(code()->text(6), QString("</BODY>\r\n"));
    int line = -1, index = -1;
    code()->getCursorPosition(&line, &index);
    QCOMPARE(line, 5);
    QCOMPARE(index, 0);
}

void TestMainWindow::typingSetsMarkAndCounters_data()
{
    QTest::addColumn<QString>("keys"); // typed text; "\n" stands for Enter
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QByteArray>("line5");
    // One typed letter adds one byte, 89 to 90, and goes in front of "Hello World".
    QTest::newRow("one character") << "x"
                                   << "8 Lines"
                                   << "90 Bytes" << QByteArray("xHello World");
    QTest::newRow("enter inserts CR LF") << "\n"
                                         << "9 Lines"
                                         << "91 Bytes" << QByteArray("");
    // Each of the three letters is stored as a single byte of the model's code page, so the count
    // goes from 89 to 92.
    QTest::newRow("turkish letters") << QString::fromUtf8("ğış") << "8 Lines"
                                     << "92 Bytes" << QByteArray("\xF0\xFD\xFEHello World");
}

void TestMainWindow::typingSetsMarkAndCounters()
{
    QFETCH(QString, keys);
    QFETCH(QString, lines);
    QFETCH(QString, bytes);
    QFETCH(QByteArray, line5);
    // Enter is sent as a key so the editor handles it as a line break; everything else goes
    // through typeText so that letters outside Latin-1 arrive too.
    for (QChar c : keys) {
        if (c == '\n')
            QTest::keyClick(code(), Qt::Key_Return);
        else
            typeText(code(), QString(c));
    }
    QCOMPARE(panelText(1), QString("Modified"));
    QCOMPARE(panelText(2), lines);
    QCOMPARE(panelText(3), bytes);
    QCOMPARE(QByteArray::fromStdString(m_form->model().line(5)), line5);
    // The view shows exactly the model's text.
    std::string utf8;
    code()->codec()->appendUtf8(utf8, m_form->model().text());
    QCOMPARE(code()->text(), QString::fromStdString(utf8));
}

void TestMainWindow::typedNonCodePageCharacterBecomesQuestionMark()
{
    // A letter the model's code page cannot hold is stored as '?' at the caret, in front of "Hello
    // World".
    typeText(code(), QString::fromUtf8("ж"));
    QCOMPARE(QByteArray::fromStdString(m_form->model().line(5)), QByteArray("?Hello World"));
}

// Each row sets a selection, optionally types first and optionally puts text on the clipboard,
// then lists the commands that must be enabled.
void TestMainWindow::editActionsFollowState_data()
{
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<bool>("typeFirst");
    QTest::addColumn<bool>("clipboardText");
    QTest::addColumn<QString>("enabled"); // initials of the enabled commands: U X C P D A
    // With only a caret, nothing typed and an empty clipboard, Select All is the only command that
    // stays enabled.
    QTest::newRow("caret only") << 58 << 0 << false << false << "A";
    // A 5-byte selection enables Cut, Copy and Delete; one typed letter enables Undo; clipboard
    // text enables Paste.
    QTest::newRow("selection") << 58 << 5 << false << false << "XCDA";
    QTest::newRow("after typing") << 58 << 0 << true << false << "UA";
    QTest::newRow("clipboard holds text") << 58 << 0 << false << true << "PA";
}

void TestMainWindow::editActionsFollowState()
{
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(bool, typeFirst);
    QFETCH(bool, clipboardText);
    QFETCH(QString, enabled);
    // The clipboard is set to an empty string in rows that want it empty, so text left over from
    // an earlier test cannot enable Paste.
    QApplication::clipboard()->setText(clipboardText ? QStringLiteral("clip") : QString());
    if (typeFirst)
        QTest::keyClicks(code(), "q");
    // The selection is set after typing, because typing moves the caret; the action states are
    // then recomputed explicitly.
    m_form->model().setSelStart(selectFrom);
    m_form->model().setSelLength(selectLength);
    m_form->updateEditActions();
    const std::pair<const char *, QChar> commands[] = {{"EditUndo1", 'U'}, {"EditCut1", 'X'},
        {"EditCopy1", 'C'}, {"EditPaste1", 'P'}, {"EditDelete1", 'D'}, {"EditSelectAll1", 'A'}};
    // Each command's state must equal whether its initial is in the row, so commands that must be
    // off are checked as well as those that must be on.
    for (const auto &[name, initial] : commands)
        QVERIFY2(m_form->findChild<QAction *>(name)->isEnabled() == enabled.contains(initial), name);
}

void TestMainWindow::editActionsDisabledOnPreviewAndOffEditor()
{
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    QTest::keyClicks(code(), "q");
    m_form->model().setSelStart(0);
    m_form->model().setSelLength(3);
    m_form->updateEditActions();
    // With text typed, a selection and clipboard text, Cut is on, so the checks that follow show
    // what turns it off.
    QVERIFY(m_form->findChild<QAction *>("EditCut1")->isEnabled());

    auto *pages = m_form->findChild<QTabWidget *>("PageControl");
    // On the Preview page all six Edit commands are off, whatever the selection, undo history or
    // clipboard hold.
    pages->setCurrentIndex(1);
    m_form->updateEditActions();
    for (const char *name :
        {"EditUndo1", "EditCut1", "EditCopy1", "EditPaste1", "EditDelete1", "EditSelectAll1"})
        QVERIFY2(!m_form->findChild<QAction *>(name)->isEnabled(), name);

    pages->setCurrentIndex(0);
    code()->setFocus();
    // Focus moves through events, so QTRY_VERIFY polls until the change has arrived.
    QTRY_VERIFY(code()->hasFocus());
    pages->tabBar()->setFocus(); // the tab strip takes the focus
    QTRY_VERIFY(!code()->hasFocus());
    // Back on the Code page but with the focus off the editor, the commands stay off.
    m_form->updateEditActions();
    for (const char *name :
        {"EditUndo1", "EditCut1", "EditCopy1", "EditPaste1", "EditDelete1", "EditSelectAll1"})
        QVERIFY2(!m_form->findChild<QAction *>(name)->isEnabled(), name);
}

// No updateEditActions() call here: the form must update the commands itself when the selection or
// text changes, and QTRY_VERIFY waits for that.
void TestMainWindow::editActionsFollowUserWithoutBeingAsked()
{
    auto *copy = m_form->findChild<QAction *>("EditCopy1");
    auto *undo = m_form->findChild<QAction *>("EditUndo1");
    QTRY_VERIFY(!copy->isEnabled());
    // Shift+Right selects one character, which turns Copy on; Left collapses the selection and
    // turns it off again.
    QTest::keyClick(code(), Qt::Key_Right, Qt::ShiftModifier);
    QTRY_VERIFY(copy->isEnabled());
    QCOMPARE(m_form->model().selLength(), 1);
    QTest::keyClick(code(), Qt::Key_Left);
    QTRY_VERIFY(!copy->isEnabled());
    QVERIFY(!undo->isEnabled());
    QTest::keyClicks(code(), "z");
    QTRY_VERIFY(undo->isEnabled());
}

void TestMainWindow::selectionIsAlwaysOnePlainRange()
{
    // Alt with the arrows or the mouse would make a rectangle; the document keeps one range.
    m_form->model().setSelStart(0);
    // Alt+Shift+Down from offset 0 would make a rectangular selection; Scintilla reports 0 when
    // the selection is not rectangular.
    QTest::keyClick(code(), Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(code()->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE), 0L);

    QWidget *surface = code()->viewport();
    // Turns a line and index into a point in the viewport from Scintilla's pixel position, nudged
    // by 1 and 3 pixels so it falls inside the character rather than on its edge.
    const auto pointOf = [&](int line, int index) {
        const long pos = code()->positionFromLineIndex(line, index);
        return QPoint(int(code()->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos)) + 1,
            int(code()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) + 3);
    };
    QTest::mousePress(surface, Qt::LeftButton, Qt::AltModifier, pointOf(1, 1));
    QTest::mouseMove(surface, pointOf(3, 3));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::AltModifier, pointOf(3, 3));
    QCOMPARE(code()->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE), 0L);
    QCOMPARE(code()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS), 1L);
    // What the view highlights is what the model holds.
    QCOMPARE(
        long(m_form->model().selStart()), code()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    // The end of the view's selection is the model's start plus its length.
    QCOMPARE(long(m_form->model().selStart() + m_form->model().selLength()),
        code()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
}

void TestMainWindow::undoTogglesTheLastTypingRun()
{
    const std::string before = m_form->model().text();
    // The three letters form one typing run, so a single Undo takes all of them back.
    QTest::keyClicks(code(), "abc");
    const std::string typed = m_form->model().text();
    // Recomputed so that Undo is enabled, since a disabled action ignores trigger().
    m_form->updateEditActions();
    auto *undo = m_form->findChild<QAction *>("EditUndo1");
    undo->trigger();
    QCOMPARE(m_form->model().text(), before);
    // Undo a second time brings the typed run back, and the document is again marked as modified.
    undo->trigger();
    QCOMPARE(m_form->model().text(), typed);
    QCOMPARE(panelText(1), QString("Modified"));
}

void TestMainWindow::clipboardUsesLfAndPasteMakesCrLf()
{
    m_form->model().setSelStart(0);
    // The copy turns the CR LF pair into a single LF, so the 14 bytes come out as 13 characters.
    m_form->model().setSelLength(14); // "<HTML>\r\n<HEAD>"
    m_form->updateEditActions();
    m_form->findChild<QAction *>("EditCopy1")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("<HTML>\n<HEAD>"));

    // LF, lone CR and CR LF each become a CR LF pair: 8 characters turn into 1+2+1+2+1+2+1 = 10
    // bytes.
    QApplication::clipboard()->setText(QStringLiteral("a\nb\rc\r\nd"));
    m_form->model().setSelStart(0);
    m_form->updateEditActions();
    m_form->findChild<QAction *>("EditPaste1")->trigger();
    QCOMPARE(QByteArray::fromStdString(m_form->model().textRange(0, 10)), QByteArray("a\r\nb\r\nc\r\nd"));
    // The caret ends just after the pasted text, and the three pasted breaks take the count from 8
    // lines to 11, so nothing was replaced.
    QCOMPARE(m_form->model().selStart(), 10);
    QCOMPARE(panelText(2), QString("11 Lines"));
}

// Each row opens a menu, optionally highlights one of its items, and gives the text expected in
// status panel 0.
void TestMainWindow::hintsFollowHighlightedItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item"); // empty: the menu title itself
    QTest::addColumn<QString>("hint");
    QTest::newRow("file title") << "File1"
                                << ""
                                << "File related commands";
    QTest::newRow("save as") << "File1"
                             << "FileSaveAsItem"
                             << "Save current file with a new name";
    QTest::newRow("find has none") << "Edit1"
                                   << "Find1"
                                   << "";
}

void TestMainWindow::hintsFollowHighlightedItems()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, hint);
    // Panel 0 is filled with stale text first, so a row expecting an empty hint proves the panel
    // is cleared and not just left unchanged.
    m_form->panel(0)->setText(QStringLiteral("stale"));
    auto *bar = m_form->findChild<QMenuBar *>("MainMenu1");
    auto *popup = m_form->findChild<QMenu *>(menu);
    // Making the menu's action active on the bar opens its popup; QTRY_VERIFY waits until it is
    // visible.
    bar->setActiveAction(popup->menuAction());
    QTRY_VERIFY(popup->isVisible());
    if (!item.isEmpty())
        popup->setActiveAction(m_form->findChild<QAction *>(item));
    QTRY_COMPARE(panelText(0), hint);
    // The popup is closed so that no open menu is left behind for the next test.
    popup->close();
}

// In these rows a full stop is added after a letter or a slash; text ending in '!', ')', '.' or
// '"' and an empty message are left as they are.
void TestMainWindow::errorBoxAddsFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Stream write error"
                            << "Stream write error.";
    QTest::newRow("exclamation") << "Printer not found!"
                                 << "Printer not found!";
    QTest::newRow("closing parenthesis") << "Failed (disk)"
                                         << "Failed (disk)";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("slash") << "Cannot open /"
                           << "Cannot open /.";
    QTest::newRow("quote") << "Cannot open file \"\""
                           << "Cannot open file \"\"";
    QTest::newRow("empty") << ""
                           << "";
}

void TestMainWindow::errorBoxAddsFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorBoxText(message), shown);
}

void TestMainWindow::failingHandlerShowsErrorBox()
{
    bool after = false;
    // guarded() runs the handler, catches the exception and passes its message, with the full stop
    // rule applied, to the dialogs.
    m_form->guarded([&] {
        m_form->model().append("kept");
        throw std::runtime_error("Something failed");
        // The assignment after the throw never runs, so 'after' staying false shows the rest of
        // the handler was skipped.
        after = true;
    });
    // Exactly one error box was shown, holding this message.
    QCOMPARE(m_dialogs->errors, QStringList {"Something failed."});
    QVERIFY(!after);
    // Steps done before the error stay done.
    QCOMPARE(panelText(2), QString("9 Lines"));
}

void TestMainWindow::tabMovesFocusAndCtrlTabSwitchesPage()
{
    auto *pages = m_form->findChild<QTabWidget *>("PageControl");
    const auto before = m_form->model().text();
    // Ctrl+Tab switches to the Preview page, and Ctrl+Shift+Tab sent to that page switches back to
    // Code.
    QTest::keyClick(code(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), 1);
    QTest::keyClick(pages->currentWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages->currentIndex(), 0);
    code()->setFocus();
    QTRY_VERIFY(code()->hasFocus());
    // A plain Tab moves the focus out of the editor and inserts nothing, so the text stays as it
    // was.
    QTest::keyClick(code(), Qt::Key_Tab);
    QVERIFY(!code()->hasFocus());
    QCOMPARE(m_form->model().text(), before);
}

void TestMainWindow::loneBreaksAreVisibleCharacters()
{
    // A lone LF is an ordinary character of its line, in the model and in the view.
    m_form->model().assignText(std::string("a\nb\r\nc"));
    // "a\nb\r\nc" has only one CR LF break, so it splits into two lines: "a\nb\r\n" and "c".
    QCOMPARE(code()->lines(), 2);
    QCOMPARE(m_form->model().lineCount(), 2);
    QCOMPARE(code()->text(0), QString::fromUtf8("a\u240Ab\r\n"));
    m_form->model().setSelStart(3);
    // Offset 3 is the CR of "\r\n"; the lone CR typed there stays an ordinary character and the CR
    // LF pair after it is still the only break.
    m_form->model().typeText("\r");
    QCOMPARE(code()->lines(), 2);
    QCOMPARE(QByteArray::fromStdString(m_form->model().text()), QByteArray("a\nb\r\r\nc"));
    QCOMPARE(code()->text(0), QString::fromUtf8("a\u240Ab\u240D\r\n"));
}

// Large texts reach the view in pieces; a piece may end between the CR and the LF of a line break.
void TestMainWindow::largeTextArrivesWhole_data()
{
    // Rows give the offset of the CR of a CR LF pair: 1048575 (LF at 1048576), 1048576 (LF at
    // 1048577), and 1048583.
    QTest::addColumn<int>("breakAt");
    QTest::newRow("CR ends a piece") << (1 << 20) - 1;
    QTest::newRow("LF starts a piece") << (1 << 20);
    QTest::newRow("Turkish letter ends a piece") << (1 << 20) + 7;
}

void TestMainWindow::largeTextArrivesWhole()
{
    QFETCH(int, breakAt);
    // 3 * 1048576 + 123 = 3145851 bytes of 'x'.
    std::string text(3 * (1 << 20) + 123, 'x');
    // A CR LF pair every 61 bytes, starting at 50, 111, 172 and so on; i + 1 < size keeps the LF
    // inside the text.
    for (size_t i = 50; i + 1 < text.size(); i += 61) {
        text[i] = '\r';
        text[i + 1] = '\n';
    }
    text[size_t(breakAt)] = '\r';
    text[size_t(breakAt) + 1] = '\n';
    text[(1 << 20) + 7] = '\xfe';
    // At 2097155 a single LF stays inside its line rather than breaking it.
    text[2 * (1 << 20) + 3] = '\n'; // a lone LF somewhere in the middle
    m_form->model().assignText(text);
    // The view's line count must match the model's count of lines once the whole text has arrived.
    QCOMPARE(code()->lines(), m_form->model().documentLineCount());
    std::string expected;
    // DisplayText turns the model range into the UTF-8 the view should show; swap() moves it into
    // expected without copying.
    DisplayText(m_form->model(), *code()->codec()).utf8(0, m_form->model().length()).swap(expected);
    // Comparing with == gives true or false, so a failure does not print strings of megabytes.
    QCOMPARE(code()->text().toStdString() == expected, true);

    // An edit after the big push still lands where the model says.
    m_form->model().setSelStart(breakAt + 2);
    m_form->model().typeText("<b>");
    QCOMPARE(code()->lines(), m_form->model().documentLineCount());
    const TextModel &model = m_form->model();
    // Only the line holding the edit is rebuilt, from its start to the start of the next line, and
    // compared with the view.
    const int line = model.lineFromPosition(breakAt + 2);
    const std::string lineUtf8
        = DisplayText(model, *code()->codec())
              .utf8(model.lineStart(line), model.lineStart(line + 1) - model.lineStart(line));
    QCOMPARE(code()->text(line), QString::fromStdString(lineUtf8));
    QVERIFY(code()->text(line).contains("<b>"));
}

// QTEST_MAIN creates the QApplication and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
