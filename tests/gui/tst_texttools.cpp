// The text tools in the window offscreen: case conversion from the menu, the real Find and Replace
// dialogs, and the double click that selects a tag word.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "CodeEditor.h"
#include "DisplayText.h"
#include "FakeDialogs.h"
#include "ShowWindow.h"
#include "FindDialog.h"
#include "InputHold.h"
#include "MAIN.h"
#include "ReplaceDialog.h"

using namespace tagsmith;

namespace {

// Counts what the model tells an observer.
class Recorder : public TextModelObserver
{
public:
    // Each notice is stored as a list of position, removed count and inserted count, so a test can
    // compare all of them in one QCOMPARE.
    void textReplaced(int32_t position, int32_t removed, int32_t inserted) override
    {
        replaced.append({position, removed, inserted});
    }
    // Only the scroll flag of each selection notice is kept; the tests count these notices.
    void selectionSet(bool scroll) override { selections.append(scroll); }
    QList<QList<int>> replaced;
    QList<bool> selections;
};

// The widget Tab moves to from w.
QWidget *nextTabStop(QWidget *w)
{
    QWidget *next = w->nextInFocusChain();
    // Unlike the helper in the wizard test, this one skips disabled and hidden widgets but does
    // not skip a widget's descendants.
    while (next != w && !((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()))
        next = next->nextInFocusChain();
    return next;
}

QByteArray bytes(const std::string &s)
{
    return QByteArray::fromStdString(s);
}

} // namespace

class TestTextTools : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dialogsAreDeclared_data();
    void dialogsAreDeclared();
    void findNextPresses_data();
    void findNextPresses();
    void replacePresses_data();
    void replacePresses();
    void replaceAllIsOneChange_data();
    void replaceAllIsOneChange();
    void notFoundChangesNothing();
    void replaceFindNextCopiesTheSearchText();
    void dialogsKeepTextsAndOptions();
    void enterFindsAndEscapeCloses();
    void caseConversionFromTheMenu_data();
    void caseConversionFromTheMenu();
    void typingDuringConversionWaitsForTheEnd();
    void closeAndDropDuringConversion();
    void holdShowsChangesInOneGo();
    void doubleClickSelectsTagWord_data();
    void doubleClickSelectsTagWord();
    void doubleClickOnEmptyTextChangesNothing();
    void onlyLeftClicksMoveTheClickPosition();

private:
    void setText(const QByteArray &text, int selStart = 0, int selLength = 0);
    QByteArray text() { return bytes(m_form->model().text()); }
    QString viewText() const;
    FindDialog *openFind();
    ReplaceDialog *openReplace();
    template<typename T> T *child(QWidget *dialog, const char *name)
    {
        // A missing child stops the whole test run with qFatal, so callers can use the pointer
        // without a null check.
        T *widget = dialog->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }
    QPoint pointOf(int32_t offset);
    void doubleClickAt(int32_t offset);

    FakeDialogs *m_dialogs = nullptr;
    TAppForm *m_form = nullptr;
    // The editor widget shown by the main window; its text and selection are compared with the
    // model to check that both agree.
    CodeEditor *code() { return m_form->code(); }
    QAction *action(const char *name) { return m_form->findChild<QAction *>(QLatin1String(name)); }
};

void TestTextTools::init()
{
    m_dialogs = new FakeDialogs;
    m_form = new TAppForm(m_dialogs);
    m_form->FormShow({});
    QVERIFY(showWithEditorFocused(*m_form));
}

void TestTextTools::cleanup()
{
    m_form->state().clearMark();
    delete m_form;
    delete m_dialogs;
}

void TestTextTools::setText(const QByteArray &text, int selStart, int selLength)
{
    // The selection is set after the text, because assigning text may move it.
    m_form->model().assignText(text.toStdString());
    m_form->model().setSelStart(selStart);
    m_form->model().setSelLength(selLength);
    // Clearing the mark last makes panel 1 start blank, so a later check for "Modified" or for a
    // blank panel shows what the tool itself changed.
    m_form->state().clearMark();
}

QString TestTextTools::viewText() const
{
    // The model is rendered through the editor's codec from offset 0 to its full length, which
    // gives the text the editor should show.
    return QString::fromStdString(
        DisplayText(m_form->model(), *m_form->code()->codec()).utf8(0, m_form->model().length()));
}

FindDialog *TestTextTools::openFind()
{
    // The dialog is looked up by name after the action fires, so a second call finds the same
    // dialog again; dialogsKeepTextsAndOptions checks this.
    action("Find1")->trigger();
    auto *dialog = m_form->findChild<FindDialog *>(QStringLiteral("FindDialog1"));
    // A dialog that never gets exposed counts as a failure and returns nullptr, just as a missing
    // one does.
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

ReplaceDialog *TestTextTools::openReplace()
{
    action("Replace1")->trigger();
    auto *dialog = m_form->findChild<ReplaceDialog *>(QStringLiteral("ReplaceDialog1"));
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

void TestTextTools::dialogsAreDeclared_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");

    QTest::newRow("find: find what") << false << "FindWhatLabel"
                                     << "Fi&nd what:";
    QTest::newRow("find: whole word") << false << "WholeWordCheck"
                                      << "Match &whole word only";
    QTest::newRow("find: case") << false << "MatchCaseCheck"
                                << "Match &case";
    QTest::newRow("find: up") << false << "UpRadio"
                              << "&Up";
    QTest::newRow("find: down") << false << "DownRadio"
                                << "&Down";
    QTest::newRow("find: find next") << false << "FindNextButton"
                                     << "&Find Next";
    QTest::newRow("find: cancel") << false << "CancelButton"
                                  << "Cancel";
    QTest::newRow("replace: find what") << true << "FindWhatLabel"
                                        << "Fi&nd what:";
    QTest::newRow("replace: replace with") << true << "ReplaceWithLabel"
                                           << "Re&place with:";
    QTest::newRow("replace: whole word") << true << "WholeWordCheck"
                                         << "Match &whole word only";
    QTest::newRow("replace: case") << true << "MatchCaseCheck"
                                   << "Match &case";
    QTest::newRow("replace: find next") << true << "FindNextButton"
                                        << "&Find Next";
    QTest::newRow("replace: replace") << true << "ReplaceButton"
                                      << "&Replace";
    QTest::newRow("replace: replace all") << true << "ReplaceAllButton"
                                          << "Replace &All";
    QTest::newRow("replace: cancel") << true << "CancelButton"
                                     << "Cancel";
}

void TestTextTools::dialogsAreDeclared()
{
    QFETCH(bool, replace);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    // Both dialogs are cast to QDialog so that one body checks them both; the rows pick the dialog
    // with the replace column.
    QDialog *dialog = replace ? static_cast<QDialog *>(openReplace()) : static_cast<QDialog *>(openFind());
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowTitle(), replace ? QStringLiteral("Replace") : QStringLiteral("Find"));

    QWidget *widget = dialog->findChild<QWidget *>(name);
    QVERIFY(widget);
    // Labels, check boxes, radio buttons and push buttons all have a "text" property, so one read
    // works for every row.
    const QString shown = widget->property("text").toString();
    QCOMPARE(shown, caption);

    auto *findWhat = child<QLineEdit>(dialog, "FindWhatEdit");
    // QTRY_COMPARE waits, because focus moves to the edit only once the dialog window is active.
    QTRY_COMPARE(QApplication::focusWidget(), findWhat);
    QCOMPARE(findWhat->maxLength(), 255);
    // Match case starts checked and whole word starts unchecked; findNextPresses sets both on
    // every row and does not rely on these defaults.
    QCOMPARE(child<QCheckBox>(dialog, "MatchCaseCheck")->isChecked(), true);
    QCOMPARE(child<QCheckBox>(dialog, "WholeWordCheck")->isChecked(), false);
    QCOMPARE(child<QPushButton>(dialog, "FindNextButton")->isDefault(), true);
    if (replace) {
        auto *replaceWith = child<QLineEdit>(dialog, "ReplaceWithEdit");
        QCOMPARE(replaceWith->maxLength(), 255);
        QCOMPARE(nextTabStop(findWhat), replaceWith);
        QCOMPARE(child<QLabel>(dialog, "ReplaceWithLabel")->buddy(), replaceWith);
    } else {
        QCOMPARE(child<QRadioButton>(dialog, "DownRadio")->isChecked(), true);
    }
    QCOMPARE(child<QLabel>(dialog, "FindWhatLabel")->buddy(), findWhat);
    // Nothing to search for: nothing to press.
    QCOMPARE(child<QPushButton>(dialog, "FindNextButton")->isEnabled(), false);
    findWhat->setText(QStringLiteral("x"));
    QCOMPARE(child<QPushButton>(dialog, "FindNextButton")->isEnabled(), true);
}

void TestTextTools::findNextPresses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("up");
    // Each entry stands for one press of Find Next: a start offset for a match, or -1 for a press
    // that only shows the not-found message.
    QTest::addColumn<QList<int>>("selected"); // selection start after each press; -1: the message

    // With case on, the search from 0 finds 0, skips "Abc" at 4 and finds 8; the later presses
    // find nothing and repeat the message.
    QTest::newRow("abc Abc abc: first, third, message")
        << QByteArray("abc Abc abc") << 0 << "abc" << true << false << false << QList<int> {0, 8, -1, -1};
    QTest::newRow("match case off finds Abc")
        << QByteArray("abc Abc abc") << 0 << "abc" << false << false << false << QList<int> {0, 4, 8, -1};
    // The caret at 1 is past the match at 0, so the search starts after it; the expected starts 4
    // and 8 are the matches that case-insensitive comparison accepts.
    QTest::newRow("match case off, dotted and dotless i") << QByteArray("KIZ k\xFDz Kiz") << 1 << "k\u0131z"
                                                          << false << false << false << QList<int> {4, 8, -1};
    // From 1, the "cat" inside "concat" at 7 and the one in "cats" at 11 are not whole words, so
    // the first match is 16.
    QTest::newRow("whole word") << QByteArray("cat concat cats cat") << 1 << "cat" << true << true << false
                                << QList<int> {16, -1};
    // Searching up from 8 returns the matches in reverse, 6, 3 and 0, and then shows the message.
    QTest::newRow("up from the end") << QByteArray("ab ab ab") << 8 << "ab" << true << false << true
                                     << QList<int> {6, 3, 0, -1};
    // The caret at 5 is inside the second "abc", which starts at 4, so no match lies ahead and the
    // search does not go back to offset 0.
    QTest::newRow("never wraps to the start")
        << QByteArray("abc abc") << 5 << "abc" << true << false << false << QList<int> {-1};
    // A search character with no code in the page does not match the "?" in the text; the next row
    // shows that a real "?" is found at 1.
    QTest::newRow("a character the code page lacks")
        << QByteArray("a?b") << 0 << "\u4e2d" << true << false << false << QList<int> {-1};
    QTest::newRow("a question mark is found")
        << QByteArray("a?b") << 0 << "?" << true << false << false << QList<int> {1, -1};
}

void TestTextTools::findNextPresses()
{
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(QString, what);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(bool, up);
    QFETCH(QList<int>, selected);
    setText(text, caret);
    FindDialog *dialog = openFind();
    child<QLineEdit>(dialog, "FindWhatEdit")->setText(what);
    child<QCheckBox>(dialog, "MatchCaseCheck")->setChecked(matchCase);
    child<QCheckBox>(dialog, "WholeWordCheck")->setChecked(wholeWord);
    child<QRadioButton>(dialog, up ? "UpRadio" : "DownRadio")->setChecked(true);
    auto *findNext = child<QPushButton>(dialog, "FindNextButton");

    int expectedMessages = 0;
    // lastStart and lastLength hold the selection after the last match, so a failed press can be
    // checked to leave it exactly as it was.
    int lastStart = caret;
    int lastLength = 0;
    for (int start : selected) {
        QTest::mouseClick(findNext, Qt::LeftButton);
        if (start < 0) {
            ++expectedMessages;
            // Nothing else changes: not the selection, not the focus.
            QCOMPARE(m_form->model().selStart(), lastStart);
            QCOMPARE(m_form->model().selLength(), lastLength);
        } else {
            QCOMPARE(m_form->model().selStart(), start);
            // The selection length equals the selected text, and is checked to be non-zero just
            // below, so a match always selects something.
            QCOMPARE(m_form->model().selLength(), int(m_form->model().selectedText().size()));
            lastStart = start;
            lastLength = m_form->model().selLength();
            QVERIFY(lastLength > 0);
            QTRY_VERIFY(code()->hasFocus());
            // The view shows the same selection.
            int lineFrom, indexFrom, lineTo, indexTo;
            code()->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
            QCOMPARE(indexFrom, start);
            QCOMPARE(indexTo, start + lastLength);
        }
        QCOMPARE(m_dialogs->information.size(), expectedMessages);
    }
    if (expectedMessages > 0)
        QCOMPARE(m_dialogs->information.last(), QStringLiteral("Search String Not Found!"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(bytes(m_form->model().text()), text);
    // Searching never changes the document, so the panel stays as blank as setText left it.
    QCOMPARE(m_form->panel(1)->text(), QString());
}

void TestTextTools::replacePresses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("with");
    // Each entry stands for one press of Replace: the whole text expected afterwards, or an empty
    // array for a press that only shows the not-found message.
    QTest::addColumn<QList<QByteArray>>("after"); // the text after each press; empty: the message

    // With nothing selected, each press replaces the next "a" from the caret: "b-a-a", "b-b-a",
    // "b-b-b", then the message.
    QTest::newRow("a-a-a press by press") << QByteArray("a-a-a") << 0 << 0 << "a"
                                          << "b" << QList<QByteArray> {"b-a-a", "b-b-a", "b-b-b", ""};
    // The selection 0..1 covers the first "a", and the press replaces the next one at 2, not the
    // selected one.
    QTest::newRow("the selected occurrence is passed over") << QByteArray("a-a-a") << 0 << 1 << "a"
                                                            << "b" << QList<QByteArray> {"a-b-a"};
    QTest::newRow("empty replacement removes") << QByteArray("a-a") << 0 << 0 << "a"
                                               << "" << QList<QByteArray> {"-a", "-", ""};
    // After each replacement the search goes on after the inserted "aa", so the replacement's own
    // letters are never matched again.
    QTest::newRow("replacement holding the search text moves on")
        << QByteArray("a-a") << 0 << 0 << "a"
        << "aa" << QList<QByteArray> {"aa-a", "aa-aa", ""};
    // The replacement is stored through the code page as two single bytes.
    QTest::newRow("Turkish replacement text") << QByteArray("i") << 0 << 0 << "i"
                                              << "\u0131\u015f" << QList<QByteArray> {"\xFD\xFE"};
}

void TestTextTools::replacePresses()
{
    QFETCH(QByteArray, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, what);
    QFETCH(QString, with);
    QFETCH(QList<QByteArray>, after);
    setText(text, selStart, selLength);
    ReplaceDialog *dialog = openReplace();
    child<QLineEdit>(dialog, "FindWhatEdit")->setText(what);
    child<QLineEdit>(dialog, "ReplaceWithEdit")->setText(with);
    QByteArray current = text;
    int messages = 0;
    for (const QByteArray &expected : after) {
        QTest::mouseClick(child<QPushButton>(dialog, "ReplaceButton"), Qt::LeftButton);
        if (expected.isEmpty()) {
            ++messages;
            QCOMPARE(this->text(), current);
        } else {
            QCOMPARE(this->text(), expected);
            current = expected;
            QCOMPARE(m_form->panel(1)->text(), QStringLiteral("Modified"));
            QCOMPARE(m_form->model().selLength(), 0);
            // No undo is available after a Replace press.
            QCOMPARE(m_form->model().canUndo(), false);
        }
        QCOMPARE(m_dialogs->information.size(), messages);
    }
    // After all the presses, the editor shows what the model holds.
    QCOMPARE(viewText(), code()->text());
}

void TestTextTools::replaceAllIsOneChange_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("with");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QByteArray>("expected");
    // caretAfter is the end of the last replacement in the new text; in "a-a-a" the last "a" at 4
    // becomes "b", so the caret is 5.
    QTest::addColumn<int>("caretAfter");

    QTest::newRow("a-a-a gives b-b-b") << QByteArray("a-a-a") << 0 << "a"
                                       << "b" << true << false << QByteArray("b-b-b") << 5;
    QTest::newRow("the whole text, wherever the caret") << QByteArray("a-a-a") << 5 << "a"
                                                        << "b" << true << false << QByteArray("b-b-b") << 5;
    // Each "a" at 0, 1 and 2 becomes "aa" at 0, 2 and 4, so the caret ends at 6 and the inserted
    // letters are not searched again.
    QTest::newRow("no overlap, inserted text not searched")
        << QByteArray("aaa-") << 0 << "a"
        << "aa" << true << false << QByteArray("aaaaaa-") << 6;
    QTest::newRow("any case") << QByteArray("Ab ab AB x") << 0 << "ab"
                              << "c" << false << false << QByteArray("c c c x") << 5;
    // The single "a" words at 0 and 5 are removed, and "ab" is left as it is; the second removal
    // now sits at 4, so the caret is 4.
    QTest::newRow("whole word") << QByteArray("a ab a b") << 0 << "a"
                                << "" << true << true << QByteArray(" ab  b") << 4;
}

void TestTextTools::replaceAllIsOneChange()
{
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(QString, what);
    QFETCH(QString, with);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(QByteArray, expected);
    QFETCH(int, caretAfter);
    setText(text, caret);
    ReplaceDialog *dialog = openReplace();
    child<QLineEdit>(dialog, "FindWhatEdit")->setText(what);
    child<QLineEdit>(dialog, "ReplaceWithEdit")->setText(with);
    child<QCheckBox>(dialog, "MatchCaseCheck")->setChecked(matchCase);
    child<QCheckBox>(dialog, "WholeWordCheck")->setChecked(wholeWord);
    // The recorder is attached only around the click, so its count covers Replace All alone.
    Recorder recorder;
    m_form->model().addObserver(&recorder);
    QTest::mouseClick(child<QPushButton>(dialog, "ReplaceAllButton"), Qt::LeftButton);
    m_form->model().removeObserver(&recorder);
    QCOMPARE(this->text(), expected);
    // Exactly one textReplaced notice means Replace All reaches the model as a single change for
    // the whole text.
    QCOMPARE(recorder.replaced.size(), 1);
    QCOMPARE(m_form->model().selStart(), caretAfter);
    QCOMPARE(m_form->model().selLength(), 0);
    QCOMPARE(m_form->panel(1)->text(), QStringLiteral("Modified"));
    QCOMPARE(m_dialogs->information.size(), 0);
    QCOMPARE(viewText(), code()->text());
}

void TestTextTools::notFoundChangesNothing()
{
    setText("abc", 1, 1);
    ReplaceDialog *dialog = openReplace();
    child<QLineEdit>(dialog, "FindWhatEdit")->setText(QStringLiteral("x"));
    child<QLineEdit>(dialog, "ReplaceWithEdit")->setText(QStringLiteral("y"));
    // All three buttons are pressed in turn, and each must show the not-found message.
    for (const char *button : {"ReplaceButton", "ReplaceAllButton", "FindNextButton"}) {
        QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
        QCOMPARE(m_dialogs->information.last(), QStringLiteral("Search String Not Found!"));
    }
    QCOMPARE(m_dialogs->information.size(), 3);
    QCOMPARE(text(), QByteArray("abc"));
    // The selection 1..2 survives all three failed presses.
    QCOMPARE(m_form->model().selStart(), 1);
    QCOMPARE(m_form->model().selLength(), 1);
    QCOMPARE(m_form->panel(1)->text(), QString());
}

void TestTextTools::replaceFindNextCopiesTheSearchText()
{
    setText("one two two");
    ReplaceDialog *replace = openReplace();
    child<QLineEdit>(replace, "FindWhatEdit")->setText(QStringLiteral("two"));
    QTest::mouseClick(child<QPushButton>(replace, "FindNextButton"), Qt::LeftButton);
    // Find Next in the Replace dialog selects the first "two" at 4 without changing the text.
    QCOMPARE(m_form->model().selStart(), 4);
    QCOMPARE(m_form->model().selLength(), 3);
    QCOMPARE(text(), QByteArray("one two two"));
    FindDialog *find = openFind();
    // The Find dialog picks up the search text from the Replace dialog, and its Find Next goes on
    // after the current selection, to the second "two" at 8.
    QCOMPARE(child<QLineEdit>(find, "FindWhatEdit")->text(), QStringLiteral("two"));
    QTest::mouseClick(child<QPushButton>(find, "FindNextButton"), Qt::LeftButton);
    QCOMPARE(m_form->model().selStart(), 8);
}

void TestTextTools::dialogsKeepTextsAndOptions()
{
    ReplaceDialog *replace = openReplace();
    child<QLineEdit>(replace, "FindWhatEdit")->setText(QStringLiteral("old"));
    child<QLineEdit>(replace, "ReplaceWithEdit")->setText(QStringLiteral("new"));
    child<QCheckBox>(replace, "WholeWordCheck")->setChecked(true);
    // Cancel hides the dialog; the checks below find the same object again with its texts intact.
    QTest::mouseClick(child<QPushButton>(replace, "CancelButton"), Qt::LeftButton);
    QVERIFY(!replace->isVisible());
    FindDialog *find = openFind();
    child<QLineEdit>(find, "FindWhatEdit")->setText(QStringLiteral("kept"));
    child<QRadioButton>(find, "UpRadio")->setChecked(true);
    child<QCheckBox>(find, "MatchCaseCheck")->setChecked(false);
    find->close();

    QCOMPARE(openReplace(), replace);
    QCOMPARE(child<QLineEdit>(replace, "FindWhatEdit")->text(), QStringLiteral("old"));
    // On reopening, the search text is shown fully selected, ready to be typed over.
    QCOMPARE(child<QLineEdit>(replace, "FindWhatEdit")->selectedText(), QStringLiteral("old"));
    QCOMPARE(child<QLineEdit>(replace, "ReplaceWithEdit")->text(), QStringLiteral("new"));
    QCOMPARE(child<QCheckBox>(replace, "WholeWordCheck")->isChecked(), true);
    QCOMPARE(openFind(), find);
    QCOMPARE(child<QLineEdit>(find, "FindWhatEdit")->text(), QStringLiteral("kept"));
    // options() reflects the radio buttons, so choosing Up gives down == false.
    QCOMPARE(find->options().down, false);
    QCOMPARE(find->options().matchCase, false);
}

void TestTextTools::enterFindsAndEscapeCloses()
{
    setText("x y x");
    FindDialog *find = openFind();
    auto *edit = child<QLineEdit>(find, "FindWhatEdit");
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, QStringLiteral("x"));
    // Return presses the default Find Next button and selects the "x" at 0.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_form->model().selStart(), 0);
    QCOMPARE(m_form->model().selLength(), 1);
    // A match hands focus to the editor, as findNextPresses checks, so the dialog and its edit
    // have to be made active again before the second Return.
    find->activateWindow();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    // The second Return continues after the selection to the "x" at 4.
    QCOMPARE(m_form->model().selStart(), 4);
    // Escape hides the dialog without showing any message.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!find->isVisible());
    QCOMPARE(m_dialogs->information.size(), 0);
}

void TestTextTools::caseConversionFromTheMenu_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    // The commands are the menu actions by object name: All1 and All2 convert the whole text, and
    // Selected1 and Selected2 convert only the selection, lower and upper case as each row name
    // says.
    QTest::addColumn<QByteArray>("expected");

    // The selection 3..5 does not limit a whole-text command; every letter is converted.
    QTest::newRow("lower, all: \xC4\xB0STANBUL I\xC5\x9F\xC4\xB1k")
        << "All1" << QByteArray("\xDDSTANBUL I\xFE\xFDk") << 3 << 2 << QByteArray("istanbul i\xFE\xFDk");
    QTest::newRow("upper, all: istanbul i\xC5\x9F\xC4\xB1k")
        << "All2" << QByteArray("istanbul i\xFE\xFDk\r\nline two") << 0 << 0
        << QByteArray("ISTANBUL I\xDEIK\r\nLINE TWO");
    QTest::newRow("lower, selected: aBIGb")
        << "Selected1" << QByteArray("aBIGb") << 1 << 3 << QByteArray("abigb");
    // The selection starts at 5, right after "abc\r\n", and covers the second line's 3 bytes, so
    // only that line changes case.
    QTest::newRow("upper, selected, second line") << "Selected2" << QByteArray("abc\r\n\xE7\xF0x\r\nend") << 5
                                                  << 3 << QByteArray("abc\r\n\xC7\xD0X\r\nend");
}

void TestTextTools::caseConversionFromTheMenu()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QByteArray, expected);
    setText(text, selStart, selLength);
    m_form->findChild<QAction *>(command)->trigger();
    QCOMPARE(this->text(), expected);
    // Each conversion leaves the caret at 0 with nothing selected, whatever the selection was
    // before.
    QCOMPARE(m_form->model().selStart(), 0);
    QCOMPARE(m_form->model().selLength(), 0);
    QCOMPARE(m_form->panel(1)->text(), QStringLiteral("Modified"));
    QCOMPARE(code()->text(), viewText());
    // The editor also has to agree with the model on the number of lines, so line breaks survive
    // the conversion.
    QCOMPARE(code()->lines(), m_form->model().documentLineCount());
    // The input hold is released once the command returns.
    QVERIFY(!InputHold::active());
}

void TestTextTools::typingDuringConversionWaitsForTheEnd()
{
    // Many replacements, and the window gets its turn after every one of them.
    QByteArray text;
    // Each line is 10 bytes, so the text is 2000 bytes in 200 lines.
    for (int i = 0; i < 200; ++i)
        text += "\xDE\xDD\xC7 LINE\r\n";
    setText(text, 10);
    // With a zero yield interval, the conversion processes events after every replacement, which
    // lets the timer below fire in the middle of it.
    m_form->setTextToolYieldInterval(std::chrono::milliseconds(0));
    bool typedDuringConversion = false;
    // The timer callback runs inside trigger() while the conversion is still running, and records
    // whether input is on hold at that moment.
    QTimer::singleShot(0, this, [&] {
        typedDuringConversion = InputHold::active();
        QTest::keyClicks(code(), QStringLiteral("xy"));
        // Return is sent as a single key press, and ends up in the text as CR LF.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(code(), &press);
    });
    action("All1")->trigger();
    QVERIFY(typedDuringConversion);
    // The conversion is whole, and nothing typed meanwhile got into it.
    QByteArray lower;
    for (int i = 0; i < 200; ++i)
        lower += "\xFEi\xE7 line\r\n";
    QCOMPARE(this->text(), lower);
    // Then the typing happens, at the caret the conversion left.
    QTRY_COMPARE(this->text(), "xy\r\n" + lower);
    QCOMPARE(code()->text(), viewText());
}

void TestTextTools::closeAndDropDuringConversion()
{
    // The text is 300 copies of the same code page byte, each of which becomes a single byte of
    // the other case.
    setText(QByteArray(300, '\xDE'));
    m_form->setTextToolYieldInterval(std::chrono::milliseconds(0));
    bool dropAccepted = true;
    bool stillOpen = false;
    QTimer::singleShot(0, this, [&] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.html"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_form, &enter);
        // The drop counts as accepted only if the event was accepted with a real drop action;
        // during the conversion it must be refused.
        dropAccepted = enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
        // A close requested during the conversion is not carried out at once, so the window is
        // still visible right after it.
        m_form->close();
        stillOpen = m_form->isVisible();
    });
    action("All1")->trigger();
    QVERIFY(stillOpen);
    QVERIFY(!dropAccepted);
    QCOMPARE(text(), QByteArray(300, '\xFE'));
    // No question is asked while the conversion is still running.
    QCOMPARE(m_dialogs->questions.size(), 0);
    // The close comes once the conversion is over: it asks about the changes, and Cancel keeps the window.
    QTRY_COMPARE(m_dialogs->questions.size(), 1);
    QVERIFY(m_form->isVisible());
}

void TestTextTools::holdShowsChangesInOneGo()
{
    TextModel model;
    model.assignText("0123456789");
    Recorder view;
    model.addObserver(&view);
    {
        // The hold holds back the model's notices to view until the end of this block; its first
        // argument is null here.
        InputHold hold(nullptr, model, &view);
        model.setSelStart(7);
        model.setSelLength(1);
        model.replaceSelection("seven");
        model.setSelStart(2);
        model.setSelLength(2);
        model.replaceSelection("");
        // Inside the block the view has heard of neither replacement.
        QCOMPARE(view.replaced.size(), 0);
    }
    QCOMPARE(bytes(model.text()), QByteArray("01456seven89"));
    // One change from the first to the last byte touched: "234567" became "456seven".
    QCOMPARE(view.replaced, (QList<QList<int>> {{2, 6, 8}}));
    // The two selection changes are likewise reported as one notice.
    QCOMPARE(view.selections.size(), 1);
}

QPoint TestTextTools::pointOf(int32_t offset)
{
    // The test texts are ASCII, so view positions are model offsets.
    const long x = code()->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(offset));
    const long y = code()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, long(offset));
    const long height = code()->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL, 0L);
    // One pixel to the right and half a line down puts the point inside the character at offset
    // rather than on its left edge.
    return QPoint(int(x) + 1, int(y + height / 2));
}

void TestTextTools::doubleClickAt(int32_t offset)
{
    // What a real double click delivers: a click, then a press that Qt reports as a double click too.
    const QPoint at = pointOf(offset);
    QWidget *viewport = code()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
    // The second press is followed by mouseDClick, which sends the double-click event that the
    // editor reacts to.
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
}

void TestTextTools::doubleClickSelectsTagWord_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("click");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    // Offsets in this text: "<" 0, "a" 1, space 2, "href=index.html" 3..17, ">" 18, "Home" 19..22.
    const QByteArray link("<a href=index.html>Home</a>");
    // A click at 5 selects all 15 bytes from 3 to 17: "=" and "." stay part of the word, while the
    // space and ">" end it.
    QTest::newRow("inside href") << link << 5 << 3 << 15;
    QTest::newRow("first letter of Home") << link << 19 << 19 << 4;
    QTest::newRow("inside Home") << link << 21 << 19 << 4;
    // After "<b>\r\n" the word "bold" starts at 5; CR LF before it and the space after it end the
    // word.
    QTest::newRow("first letter of a line") << QByteArray("<b>\r\nbold text") << 5 << 5 << 4;
    QTest::newRow("inside a word after CR LF") << QByteArray("<b>\r\nbold text") << 7 << 5 << 4;
}

void TestTextTools::doubleClickSelectsTagWord()
{
    QFETCH(QByteArray, text);
    QFETCH(int, click);
    QFETCH(int, start);
    QFETCH(int, length);
    setText(text, 0);
    doubleClickAt(click);
    // The double click also records its offset as the last click position.
    QCOMPARE(m_form->lastClickPosition(), qint64(click));
    QCOMPARE(m_form->model().selStart(), start);
    QCOMPARE(m_form->model().selLength(), length);
    // The selection shows up in the editor too, and the texts are ASCII, so Latin-1 gives the same
    // characters.
    QCOMPARE(code()->selectedText(), QString::fromLatin1(text.mid(start, length)));
    // Typing over it replaces exactly the word.
    QTest::keyClicks(code(), QStringLiteral("W"));
    // The typed "W" replaces just the selected bytes, so nothing around the word goes.
    QCOMPARE(this->text(), text.left(start) + "W" + text.mid(start + length));
}

void TestTextTools::doubleClickOnEmptyTextChangesNothing()
{
    setText({});
    // CodeDblClick is called directly and then through a real double click; neither selects
    // anything in an empty text.
    m_form->CodeDblClick();
    QCOMPARE(m_form->model().selStart(), 0);
    QCOMPARE(m_form->model().selLength(), 0);
    doubleClickAt(0);
    QCOMPARE(m_form->model().selStart(), 0);
    QCOMPARE(m_form->model().selLength(), 0);
    QCOMPARE(m_form->model().length(), 0);
}

void TestTextTools::onlyLeftClicksMoveTheClickPosition()
{
    // A new window starts with its last click position at 0.
    QCOMPARE(m_form->lastClickPosition(), qint64(0));
    setText("one two three");
    QTest::mouseClick(code()->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(5));
    QCOMPARE(m_form->lastClickPosition(), qint64(5));
    // A right click at 9 leaves the position at 5.
    QTest::mouseClick(code()->viewport(), Qt::RightButton, Qt::NoModifier, pointOf(9));
    QCOMPARE(m_form->lastClickPosition(), qint64(5));
    // The position carries over to a new text.
    setText("<p>x</p>");
    QCOMPARE(m_form->lastClickPosition(), qint64(5));
    // CodeDblClick uses the stored position 5, which in "<p>x</p>" is the "/" of "</p>"; it
    // selects "/p" at 5..6 and stops at ">".
    m_form->CodeDblClick();
    QCOMPARE(m_form->model().selStart(), 5);
    QCOMPARE(m_form->model().selLength(), 2);
}

QTEST_MAIN(TestTextTools)
#include "tst_texttools.moc"
