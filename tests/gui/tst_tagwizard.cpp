// The META tag wizard on the main window, offscreen: its layout, OK through Add, several wizards, closing.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "CodeEditor.h"
#include "FakeDialogs.h"
#include "MAIN.h"
#include "tagwizard.h"

using namespace tagsmith;

namespace {

// Every insertion offset in the rows below is counted in this text: the four lines before
// "<BODY>\r\n" and that line itself take 8 + 8 + 25 + 9 + 8 = 58 bytes, so offset 58 is the "H" of
// "Hello World" and offset 64 is the "W" of "World".
const QByteArray Template
    = "<HTML>\r\n<HEAD>\r\n<TITLE>New Page</TITLE>\r\n</HEAD>\r\n<BODY>\r\nHello World\r\n"
      "</BODY>\r\n</HTML>\r\n";

// text is taken by value, so replace() changes a copy and the caller's array, Template included,
// stays as it was.
QByteArray edited(QByteArray text, int position, int removed, const QByteArray &inserted)
{
    return text.replace(position, removed, inserted);
}

// The widget that Tab moves to from widget: the next one in the chain that takes focus by Tab and is
// not a part of widget itself.
QWidget *nextTabStop(QWidget *widget)
{
    // Widgets without Tab focus, widgets that hand focus to a proxy, and widget's own descendants
    // (such as the line edit inside an editable combo box) are skipped; if the whole chain is
    // skipped the loop stops back at widget and returns it.
    QWidget *next = widget->nextInFocusChain();
    while (next != widget
        && (!next->focusPolicy() || !(next->focusPolicy() & Qt::TabFocus) || next->focusProxy()
            || widget->isAncestorOf(next)))
        next = next->nextInFocusChain();
    return next;
}

} // namespace

// Each test gets a fresh main window from init() and loses it in cleanup(), so wizards opened in
// one test never carry over into the next.
class TestTagWizard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensEmptyAboveTheWindow();
    void okInsertsTheTag_data();
    void okInsertsTheTag();
    void enterPressesOk();
    void twoWizardsWorkEachOnItsOwn();
    void insertsIntoWhateverDocumentIsOpen();
    void closingFreesIt_data();
    void closingFreesIt();

private:
    // Returns the wizard that the menu action just created, or nullptr when the action created
    // none.
    TTagForm *openWizard();
    // The helpers below find the wizard's widgets by object name; they return nullptr if a name is
    // absent, and the tests dereference the result directly.
    QComboBox *nameBox(TTagForm *w) { return w->findChild<QComboBox *>(QStringLiteral("ComboBox1")); }
    QLineEdit *contentBox(TTagForm *w) { return w->findChild<QLineEdit *>(QStringLiteral("Edit1")); }
    QPushButton *ok(TTagForm *w) { return w->findChild<QPushButton *>(QStringLiteral("BitBtn1")); }
    // The model text is compared as raw bytes, so code page bytes in the expected rows are checked
    // exactly.
    QByteArray text() { return QByteArray::fromStdString(m_form->model().text()); }

    FakeDialogs *m_dialogs = nullptr;
    TAppForm *m_form = nullptr;
};

void TestTagWizard::init()
{
    m_dialogs = new FakeDialogs;
    // The form is built with m_dialogs, and cleanup() deletes the form before the dialogs object
    // for that reason.
    m_form = new TAppForm(m_dialogs);
    // FormShow runs before show(), so the window is set up before it is exposed and the wait below
    // succeeds.
    m_form->FormShow({});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestTagWizard::cleanup()
{
    m_form->state().clearMark(); // no save prompt on close
    delete m_form;
    delete m_dialogs;
}

TTagForm *TestTagWizard::openWizard()
{
    // The wizard is found by comparing the form's TTagForm children before and after the action
    // fires; this works because each wizard is created as a child of the main window.
    const auto before = m_form->findChildren<TTagForm *>();
    m_form->findChild<QAction *>(QStringLiteral("CreateMETATag1"))->trigger();
    const auto after = m_form->findChildren<TTagForm *>();
    for (TTagForm *w : after) {
        if (!before.contains(w))
            return w;
    }
    return nullptr;
}

void TestTagWizard::opensEmptyAboveTheWindow()
{
    TTagForm *w = openWizard();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Tag Wizard"));
    QVERIFY(w->windowFlags().testFlag(Qt::Tool)); // a tool window of the main window stays above it
    // Together with the Tool flag, the parent check means the wizard belongs to the main window
    // but is not modal, so the main window still takes input.
    QCOMPARE(w->parentWidget(), m_form);
    QVERIFY(!w->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    // Centred on the screen, give or take the frame the window system adds.
    QVERIFY((w->geometry().center() - w->screen()->geometry().center()).manhattanLength() <= 8);

    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Meta Name:"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("Meta Content:"));
    QComboBox *name = nameBox(w);
    QVERIFY(name->isEditable());
    QStringList items;
    for (int i = 0; i < name->count(); ++i)
        items << name->itemText(i);
    // The list order matters: okInsertsTheTag picks index 2 and expects "Description".
    QCOMPARE(items,
        (QStringList {"Audience", "Author", "Description", "Expires", "Keywords", "Revisit", "Title"}));
    QCOMPARE(name->currentText(), QString());
    QCOMPARE(contentBox(w)->text(), QString());
    QCOMPARE(ok(w)->text(), QStringLiteral("OK"));
    // The default button is what Return triggers; enterPressesOk relies on this.
    QVERIFY(ok(w)->isDefault());
    QVERIFY(!ok(w)->icon().isNull());
    // Tab order: name, content, OK.
    QCOMPARE(nextTabStop(name), contentBox(w));
    QCOMPARE(nextTabStop(contentBox(w)), ok(w));
}

void TestTagWizard::okInsertsTheTag_data()
{
    QTest::addColumn<QString>("name");
    // With pick at -1 the name column is typed into the combo box; otherwise the name column is
    // ignored and the item at pick is chosen.
    QTest::addColumn<int>("pick"); // an item picked from the list instead of typing, or -1
    QTest::addColumn<QString>("content");
    // selStart and selLength give the editor selection before the wizard opens; caret is the
    // expected selection start afterwards, with the selection always collapsed to zero length.
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret");

    const QByteArray empty = "<META NAME=\"\" CONTENT=\"\">";
    // The empty tag is 25 bytes: 5 for "<META", 6 for " NAME=", 2 quotes, 9 for " CONTENT=", 2
    // quotes and 1 for ">"; inserted at 58, it leaves the caret at 83.
    QTest::newRow("both boxes empty: the 25 characters")
        << QString() << -1 << QString() << 58 << 0 << 1 << edited(Template, 58, 0, empty) << 58 + 25;
    const QByteArray shop = "<META NAME=\"Description\" CONTENT=\"Shop\">";
    QTest::newRow("Description picked, Shop typed")
        << QString() << 2 << "Shop" << 58 << 0 << 1 << edited(Template, 58, 0, shop) << 58 + int(shop.size());
    const QByteArray typed = "<META NAME=\" my name \" CONTENT=\"x\">";
    QTest::newRow("a name outside the list, spaces kept")
        << " my name " << -1 << "x" << 58 << 0 << 1 << edited(Template, 58, 0, typed)
        << 58 + int(typed.size());
    const QByteArray quoted = "<META NAME=\"Author\" CONTENT=\"Joe \"the\" & Co\">";
    QTest::newRow("a double quote in the content goes in unchanged")
        << "Author" << -1 << "Joe \"the\" & Co" << 58 << 0 << 1 << edited(Template, 58, 0, quoted)
        << 58 + int(quoted.size());
    // The second OK inserts at the caret that the first OK left, so the two tags touch: 58 + 25 +
    // 25.
    QTest::newRow("OK twice: two tags in a row")
        << QString() << -1 << QString() << 58 << 0 << 2 << edited(Template, 58, 0, empty + empty) << 58 + 50;
    // The selection 64..69 covers "World", and the tag goes in front of it without replacing it;
    // the caret ends after the selected text, at 64 + 25 + 5 = 94.
    QTest::newRow("a selection in the editor follows the tag")
        << QString() << -1 << QString() << 64 << 5 << 1 << edited(Template, 64, 0, empty) << 64 + 25 + 5;
    // The first OK leaves the caret at 94, after "World", so the second tag lands there and the
    // result reads tag, "World", tag, with the caret at 119.
    QTest::newRow("a second OK goes after the selected text")
        << QString() << -1 << QString() << 64 << 5 << 2 << edited(Template, 64, 5, empty + "World" + empty)
        << 64 + 25 + 5 + 25;
    const QByteArray turkish = "<META NAME=\"Keywords\" CONTENT=\"\xE7i\xF0 \xFE?\">";
    // The content is stored in code page 1254, as the row name says, so the expected bytes are
    // single bytes in that page; the last character has no code in it and becomes "?".
    QTest::newRow("content in code page 1254, other letters become ?")
        << "Keywords" << -1 << QString::fromUtf8("çiğ ş中") << 58 << 0 << 1
        << edited(Template, 58, 0, turkish) << 58 + int(turkish.size());
}

void TestTagWizard::okInsertsTheTag()
{
    QFETCH(QString, name);
    QFETCH(int, pick);
    QFETCH(QString, content);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, clicks);
    QFETCH(QByteArray, expected);
    QFETCH(int, caret);

    // The selection is set on the model before the wizard opens; the wizard reads it only when OK
    // is pressed, as insertsIntoWhateverDocumentIsOpen shows.
    m_form->model().setSelStart(selStart);
    m_form->model().setSelLength(selLength);
    TTagForm *w = openWizard();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    if (pick >= 0)
        nameBox(w)->setCurrentIndex(pick);
    else
        QTest::keyClicks(nameBox(w), name);
    contentBox(w)->setText(content);
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(ok(w), Qt::LeftButton);

    QCOMPARE(text(), expected);
    QCOMPARE(m_form->model().selStart(), caret);
    QCOMPARE(m_form->model().selLength(), 0);
    // Panel 1 of the status bar shows "Modified" once the text has changed; init() starts from an
    // unmarked state, so this can only come from the inserted tag.
    QCOMPARE(m_form->panel(1)->text(), QStringLiteral("Modified"));
    // The wizard stays open and unchanged.
    QVERIFY(w->isVisible());
    QCOMPARE(nameBox(w)->currentText(), pick >= 0 ? nameBox(w)->itemText(pick) : name);
    QCOMPARE(contentBox(w)->text(), content);
    // The count stays at 7, so neither typing a new name nor pressing OK adds it to the drop-down
    // list.
    QCOMPARE(nameBox(w)->count(), 7);
}

void TestTagWizard::enterPressesOk()
{
    TTagForm *w = openWizard();
    // The wizard is activated first, because key events through QTest go to the active window's
    // widgets.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClicks(nameBox(w), "Author");
    // Return in the name box already presses OK, so the first tag has empty content; the second
    // Return then adds the full tag right after it, at the caret the first tag left.
    QTest::keyClick(nameBox(w), Qt::Key_Return);
    // Focus is moved by hand, since the first Return does not move it to the content box.
    contentBox(w)->setFocus();
    QTest::keyClicks(contentBox(w), "Me");
    QTest::keyClick(contentBox(w), Qt::Key_Return);
    const QByteArray tag = "<META NAME=\"Author\" CONTENT=\"\">";
    const QByteArray full = "<META NAME=\"Author\" CONTENT=\"Me\">";
    QCOMPARE(text(), edited(Template, 58, 0, tag + full));
    QCOMPARE(nameBox(w)->count(), 7); // Enter in the name box adds nothing to the list
}

void TestTagWizard::twoWizardsWorkEachOnItsOwn()
{
    TTagForm *first = openWizard();
    TTagForm *second = openWizard();
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && second->isVisible());
    QTest::keyClicks(nameBox(first), "One");
    // Typing into the first wizard leaves the second one empty, so the boxes are not shared
    // between wizards.
    QCOMPARE(nameBox(second)->currentText(), QString());
    QTest::keyClicks(nameBox(second), "Two");
    // The second wizard's OK is pressed first, so "Two" goes in at 58 and "One" follows at the
    // caret that the first insertion left.
    QTest::mouseClick(ok(second), Qt::LeftButton);
    QTest::mouseClick(ok(first), Qt::LeftButton);
    QCOMPARE(
        text(), edited(Template, 58, 0, "<META NAME=\"Two\" CONTENT=\"\"><META NAME=\"One\" CONTENT=\"\">"));
}

void TestTagWizard::insertsIntoWhateverDocumentIsOpen()
{
    TTagForm *w = openWizard();
    // The document text is replaced after the wizard opened; the tag still goes into the new text,
    // at offset 3, which is the end of "new".
    m_form->model().assignText("new");
    m_form->model().setSelStart(3);
    QTest::mouseClick(ok(w), Qt::LeftButton);
    QCOMPARE(text(), QByteArray("new<META NAME=\"\" CONTENT=\"\">"));
}

void TestTagWizard::closingFreesIt_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close button") << false;
    QTest::newRow("Escape") << true;
}

void TestTagWizard::closingFreesIt()
{
    QFETCH(bool, escape);
    // QPointer becomes null once the wizard is deleted, which is how the test sees that closing
    // frees it rather than hiding it.
    QPointer<TTagForm> w = openWizard();
    QTest::keyClicks(nameBox(w), "kept nowhere");
    if (escape)
        QTest::keyClick(contentBox(w), Qt::Key_Escape);
    else
        w->close();
    // QTRY_VERIFY keeps processing events, so a deferred deletion after the close also counts.
    QTRY_VERIFY(w.isNull());
    // Closing the wizard inserts nothing, even with a name typed.
    QCOMPARE(text(), Template);
    // The next one starts empty.
    TTagForm *next = openWizard();
    // A new wizard is created with an empty name, so the text typed into the freed one was not
    // kept.
    QCOMPARE(nameBox(next)->currentText(), QString());
}

QTEST_MAIN(TestTagWizard)
#include "tst_tagwizard.moc"
