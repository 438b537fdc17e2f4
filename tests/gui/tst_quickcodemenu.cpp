// The Quick Code and Add Date menus of the main window, offscreen: every item against the catalogue, and
// insertions through the real menu actions.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "CodeEditor.h"
#include "FakeDialogs.h"
#include "MAIN.h"
#include "QuickCode.h"
#include "tagwizard.h"

using namespace tagsmith;

namespace {

// The line lengths 8, 8, 25, 9 and 8 put "Hello World" at offset 58 and "World" at 64. Both
// offsets are used as insertion points below.
const QByteArray Template
    = "<HTML>\r\n<HEAD>\r\n<TITLE>New Page</TITLE>\r\n</HEAD>\r\n<BODY>\r\nHello World\r\n"
      "</BODY>\r\n</HTML>\r\n";
constexpr int World = 64; // where "World" starts in the template

// Copies the view with its length, so embedded zero bytes are kept.
QByteArray bytes(std::string_view s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QString str(std::string_view s)
{
    // Latin-1 maps each byte to one character.
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QByteArray edited(QByteArray text, int position, int removed, const QByteArray &inserted)
{
    // text is a copy, so this returns the edited text and leaves the caller's bytes alone. removed
    // bytes at position are replaced by inserted.
    return text.replace(position, removed, inserted);
}

struct MenuEntry
{
    // The object name of the menu that holds the entry.
    QString menu;
    QString name;
    QString caption;
    QuickCodeKind kind;
    QAction *action;
};

// The menu tree in the order a user sees it, each submenu's row before its items.
void walk(QMenu *menu, QList<MenuEntry> &entries)
{
    // Separators get the caption "-" and an empty name, as in the catalogue. A submenu row uses
    // the submenu's object name and title, then recurses depth-first.
    for (QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            entries.append({menu->objectName(), {}, QStringLiteral("-"), QuickCodeKind::Separator, action});
        } else if (QMenu *sub = action->menu()) {
            entries.append(
                {menu->objectName(), sub->objectName(), sub->title(), QuickCodeKind::Submenu, action});
            walk(sub, entries);
        } else {
            entries.append(
                {menu->objectName(), action->objectName(), action->text(), QuickCodeKind::Single, action});
        }
    }
}

// A clock that moves on one second at every reading.
struct TickingClock
{
    QDateTime start;
    int readings = 0;
    // The post-increment makes the first reading return start, the second start plus 1 s, and so
    // on.
    QDateTime operator()() { return start.addSecs(readings++); }
};

} // namespace

class TestQuickCodeMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuMatchesTheCatalogue();
    void everyItemInsertsItsRow();
    void menuInsertions_data();
    void menuInsertions();
    void undoIsDisabledAfterAnInsertion();
    void insertionKeepsTheCaretInSight();
    void dateCaptionsBeforeFirstOpening();
    void dateItems_data();
    void dateItems();
    void captionAndStampComeFromDifferentReadings();
    void stampKeepsTheSelectionAfterIt();

private:
    // Looks up an action by object name; a missing one gives null.
    QAction *action(const char *name) { return m_form->findChild<QAction *>(QLatin1String(name)); }
    QMenu *menu(const char *name) { return m_form->findChild<QMenu *>(QLatin1String(name)); }
    void setDocument(const QByteArray &text, int selStart, int selLength);
    QByteArray text() { return bytes(m_form->model().text()); }
    void openAddDate();

    FakeDialogs *m_dialogs = nullptr;
    TAppForm *m_form = nullptr;
};

void TestQuickCodeMenu::init()
{
    m_dialogs = new FakeDialogs;
    m_form = new TAppForm(m_dialogs);
    m_form->FormShow({});
    m_form->resize(800, 500);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_form->activateWindow();
    m_form->code()->setFocus();
    QTRY_VERIFY(m_form->code()->hasFocus());
    // The default locale makes date captions day first, dd.MM.yyyy, which
    // captionAndStampComeFromDifferentReadings relies on.
    m_form->dateStamps().setLocale(QLocale(QStringLiteral("ru_RU")));
}

void TestQuickCodeMenu::cleanup()
{
    m_form->state().clearMark(); // no save prompt on close
    delete m_form;
    delete m_dialogs;
}

void TestQuickCodeMenu::setDocument(const QByteArray &text, int selStart, int selLength)
{
    m_form->model().assignText(std::string_view(text.constData(), size_t(text.size())));
    m_form->model().setSelStart(selStart);
    m_form->model().setSelLength(selLength);
}

void TestQuickCodeMenu::openAddDate()
{
    // Opening the menu fills in the date captions, so the menu is shown, waited for and hidden
    // again.
    menu("AddDate1")->popup(QPoint(0, 0));
    QTRY_VERIFY(menu("AddDate1")->isVisible());
    menu("AddDate1")->hide();
}

void TestQuickCodeMenu::menuMatchesTheCatalogue()
{
    QList<MenuEntry> entries;
    QMenu *quickCode = menu("QuickCode1");
    QVERIFY(quickCode);
    QCOMPARE(quickCode->title(), QStringLiteral("* Quick Code *"));
    walk(quickCode, entries);

    const auto catalogue = quickCodeCatalogue();
    // The count must match, so an extra or missing menu item fails even if every compared row
    // agrees.
    QCOMPARE(entries.size(), qsizetype(catalogue.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const MenuEntry &entry = entries[i];
        const QuickCodeItem &row = catalogue[size_t(i)];
        const QByteArray where = QStringLiteral("entry %1 (%2)").arg(i).arg(str(row.name)).toUtf8();
        QVERIFY2(entry.menu == str(row.menu), where);
        QVERIFY2(entry.caption == str(row.caption), where + " caption " + entry.caption.toUtf8());
        if (row.kind == QuickCodeKind::Separator) {
            QVERIFY2(entry.kind == QuickCodeKind::Separator, where);
            continue;
        }
        QVERIFY2(entry.name == str(row.name), where + " name " + entry.name.toUtf8());
        QVERIFY2((entry.kind == QuickCodeKind::Submenu) == (row.kind == QuickCodeKind::Submenu), where);
        // No Quick Code item has a keyboard shortcut.
        QVERIFY2(entry.action->shortcut().isEmpty(), where);
    }
    // The symbols' access keys: T, C, R and S.
    QCOMPARE(QKeySequence::mnemonic(action("N153TradeMark1")->text()), QKeySequence(Qt::ALT | Qt::Key_T));
    QCOMPARE(QKeySequence::mnemonic(action("nbspSpace1")->text()), QKeySequence(Qt::ALT | Qt::Key_S));
}

void TestQuickCodeMenu::everyItemInsertsItsRow()
{
    // With World selected: a fragment wraps it at its caret offset, a block replaces it, the wizard opens.
    int checked = 0;
    for (const QuickCodeItem &row : quickCodeCatalogue()) {
        if (row.kind == QuickCodeKind::Submenu || row.kind == QuickCodeKind::Separator)
            continue;
        setDocument(Template, World, 5);
        QAction *item = m_form->findChild<QAction *>(str(row.name));
        QVERIFY2(item, row.name.data());
        item->trigger();
        QByteArray expected = Template;
        // The default caret is the end of the selection, World + 5.
        int caret = World + 5;
        if (row.kind == QuickCodeKind::Single) {
            // The selection is put at the fragment's caret offset and the caret ends after it. For
            // example, "&#174;" has offset 6, giving "&#174;World" and a caret at 64 + 6 + 5 = 75.
            const int offset = row.caretOffset();
            expected = edited(Template, World, 5,
                bytes(row.fragment.substr(0, size_t(offset))) + "World"
                    + bytes(row.fragment.substr(size_t(offset))));
            caret = World + offset + 5;
        } else if (row.kind == QuickCodeKind::Block) {
            // The template ends with CR LF: each line is followed by CR LF.
            QByteArray block;
            for (std::string_view line : row.lines)
                block += bytes(line) + "\r\n";
            expected = edited(Template, World, 5, block);
            // A block replaces the selection, and the caret ends after the block's last CR LF.
            caret = World + int(block.size());
        } else {
            // A wizard item opens one tag form and leaves the text unchanged. The form is deleted
            // so the next wizard row again finds exactly one.
            const auto wizards = m_form->findChildren<TTagForm *>();
            QCOMPARE(wizards.size(), 1);
            delete wizards.first();
            caret = World; // the selection stays as it was
        }
        QVERIFY2(text() == expected, row.name.data());
        QVERIFY2(m_form->model().selStart() == caret, row.name.data());
        QVERIFY2(m_form->model().selLength() == (row.kind == QuickCodeKind::Wizard ? 5 : 0), row.name.data());
        ++checked;
    }
    // 42 is the number of catalogue rows that insert something or open a wizard.
    QCOMPARE(checked, 42);
}

void TestQuickCodeMenu::menuInsertions_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret");

    QTest::newRow("Response.Write with World selected: World before the sample text")
        << "ResponseWrite1" << Template << World << 5
        << edited(Template, World, 5, "Response.Write(\"WorldHello World\")") << World + 21;
    QTest::newRow("&#174; with World selected") << "N174Registered1" << Template << World << 5
                                                << edited(Template, World, 5, "&#174;World") << World + 11;
    QTest::newRow("Echo, nothing selected: caret between the quotes")
        << "echo1" << Template << 58 << 0 << edited(Template, 58, 0, "echo '';") << 64;
    QTest::newRow("<A> Link, nothing selected: caret before </A>")
        << "A1" << Template << 58 << 0
        << edited(Template, 58, 0, "<A HREF=\"https://www.example.com/\" target=\"_BLANK\"></A>") << 58 + 51;
    QTest::newRow("<FORM> after a last line without a break: tags on consecutive lines")
        << "FORM1" << QByteArray("<HTML>") << 6 << 0
        << QByteArray("<HTML>\r\n<FORM ACTION=\"target.php\" METHOD=\"GET\">\r\n</FORM>\r\n") << 58;
    QTest::newRow("<FORM> into an empty document: a blank line between the tags")
        << "FORM1" << QByteArray() << 0 << 0
        << QByteArray("<FORM ACTION=\"target.php\" METHOD=\"GET\">\r\n\r\n</FORM>\r\n") << 52;
    QTest::newRow("PHP If Else with World selected: World is gone")
        << "ifelsestatement1" << Template << World << 5
        << edited(Template, World, 5,
               "if ($a > $b) {\r\n    echo \"a is bigger than b\";\r\n} else {\r\n"
               "    echo \"a is NOT bigger than b\";\r\n}\r\n")
        << World + 97;
}

void TestQuickCodeMenu::menuInsertions()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QByteArray, expected);
    QFETCH(int, caret);

    setDocument(text, selStart, selLength);
    // Clearing the mark first proves that the insertion itself sets "Modified".
    m_form->state().clearMark();
    m_form->findChild<QAction *>(item)->trigger();
    QCOMPARE(this->text(), expected);
    QCOMPARE(m_form->model().selStart(), caret);
    QCOMPARE(m_form->model().selLength(), 0);
    QCOMPARE(m_form->panel(1)->text(), QStringLiteral("Modified"));
    // The byte count in the panel follows the new length.
    QCOMPARE(m_form->panel(3)->text(), QStringLiteral("%1 Bytes").arg(expected.size()));
}

void TestQuickCodeMenu::undoIsDisabledAfterAnInsertion()
{
    // One simple tag, one block and one date stamp. Typing "q" first enables Undo, and each
    // insertion must then disable it.
    for (const char *item : {"BBold1", "CreateTABLE1", "N8"}) {
        QTest::keyClicks(m_form->code(), "q");
        // The edit actions' enabled state is refreshed here before it is read.
        m_form->updateEditActions();
        QVERIFY(action("EditUndo1")->isEnabled());
        action(item)->trigger();
        m_form->updateEditActions();
        QVERIFY2(!action("EditUndo1")->isEnabled(), item);
    }
}

void TestQuickCodeMenu::insertionKeepsTheCaretInSight()
{
    QByteArray text;
    for (int i = 0; i < 400; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    const int position = text.indexOf("line 350");
    for (const char *item : {"BBold1", "CreateTABLE1"}) {
        setDocument(text, position, 4);
        action(item)->trigger();
        QApplication::processEvents();
        const long first = m_form->code()->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
        const long onScreen = m_form->code()->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
        const int caretLine = m_form->model().lineFromPosition(m_form->model().selStart());
        // first > 0 proves the view scrolled, and the caret line must fall inside the visible
        // range.
        QVERIFY2(first > 0, item);
        QVERIFY2(first <= caretLine && caretLine < first + onScreen, item);
    }
}

void TestQuickCodeMenu::dateCaptionsBeforeFirstOpening()
{
    // Before the Add Date menu has opened, each caption is a single space.
    for (const char *item : {"N8", "N9", "N10", "N11", "N12", "N13"})
        QCOMPARE(action(item)->text(), QStringLiteral(" "));
}

void TestQuickCodeMenu::dateItems_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("stamps");
    // The same moment is shown in three locales. The last two stamps use one month-name form in
    // every locale.
    QTest::newRow("day first, dd.MM.yyyy: the example stamps")
        << "ru_RU"
        << QStringList {"05.03.2008", "05.03.08", "14:07:09", "05.03.2008, 14:07:09", "March 05, 2008",
               "March 05, 2008, 14:07:09"};
    QTest::newRow("month first, 12-hour clock")
        << "en_US"
        << QStringList {"3/5/08", "3/5/08", "2:07:09 PM", "3/5/08, 2:07:09 PM", "March 05, 2008",
               "March 05, 2008, 2:07:09 PM"};
    QTest::newRow("year first") << "sv_SE"
                                << QStringList {"2008-03-05", "08-03-05", "14:07:09", "2008-03-05, 14:07:09",
                                       "March 05, 2008", "March 05, 2008, 14:07:09"};
}

void TestQuickCodeMenu::dateItems()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, stamps);
    m_form->dateStamps().setLocale(QLocale(locale));
    m_form->dateStamps().setClock([] { return QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9)); });
    openAddDate();
    const char *items[] = {"N8", "N9", "N10", "N11", "N12", "N13"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(action(items[i])->text(), stamps[i]);
        // The document is reset for each item, so each stamp goes into the plain template at
        // offset 58.
        setDocument(Template, 58, 0);
        action(items[i])->trigger();
        // The expected stamps are plain ASCII, so Latin-1 gives their exact bytes.
        const QByteArray stamp = stamps[i].toLatin1();
        QCOMPARE(text(), edited(Template, 58, 0, stamp));
        QCOMPARE(m_form->model().selStart(), 58 + int(stamp.size()));
    }
}

void TestQuickCodeMenu::captionAndStampComeFromDifferentReadings()
{
    // The shared pointer lets the test read the count of readings after setClock has stored a copy
    // of the lambda.
    auto clock
        = std::make_shared<TickingClock>(TickingClock {QDateTime(QDate(2008, 3, 5), QTime(23, 59, 59))});
    m_form->dateStamps().setClock([clock] { return (*clock)(); });
    openAddDate();
    QCOMPARE(clock->readings, 1); // one reading for all six captions
    QCOMPARE(action("N8")->text(), QStringLiteral("05.03.2008"));
    QCOMPARE(action("N13")->text(), QStringLiteral("March 05, 2008, 23:59:59"));

    // Chosen after midnight: the stamp has the new date, the caption the old one.
    setDocument(QByteArray(), 0, 0);
    // The second reading is 00:00:00 on the next day, so the stamp carries the new date.
    action("N8")->trigger();
    QCOMPARE(clock->readings, 2);
    QCOMPARE(text(), QByteArray("06.03.2008"));
    // The third reading is 00:00:01. It is inserted after the first stamp because the caret sits
    // there, while the caption still comes from the first reading.
    action("N10")->trigger();
    QCOMPARE(text(), QByteArray("06.03.200800:00:01"));
    QCOMPARE(action("N10")->text(), QStringLiteral("23:59:59"));
}

void TestQuickCodeMenu::stampKeepsTheSelectionAfterIt()
{
    m_form->dateStamps().setClock([] { return QDateTime(QDate(2008, 3, 5), QTime(14, 7, 9)); });
    // "abc" is selected. The stamp goes before it, and the caret ends after "abc" at 2 + 10 + 3 =
    // 15 with nothing selected.
    setDocument("x abc y", 2, 3);
    action("N8")->trigger();
    QCOMPARE(text(), QByteArray("x 05.03.2008abc y"));
    QCOMPARE(m_form->model().selStart(), 15);
    QCOMPARE(m_form->model().selLength(), 0);
}

QTEST_MAIN(TestQuickCodeMenu)
#include "tst_quickcodemenu.moc"
