// Long lines in the editor view: cut into short rows that the user edits and moves through as one line.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "CodeEditor.h"
#include "DisplayText.h"
#include "FakeDialogs.h"
#include "ShowWindow.h"
#include "FindDialog.h"
#include "LineSegments.h"
#include "MAIN.h"

using namespace tagsmith;

namespace {

constexpr int32_t Limit = 2000; // the tables below count on it
const std::string Continuation = "\xE2\x86\xB5\n"; // the mark and the view's own LF

// The view text that a model text should give with no line cut: lone CR and LF as symbols, the
// rest through the codec.
std::string plainView(const std::string &bytes, const TextCodec &codec)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            out += "\r\n", ++i;
        else if (c == '\r')
            out += "\xE2\x90\x8D";
        else if (c == '\n')
            out += "\xE2\x90\x8A";
        else
            codec.appendUtf8(out, std::string_view(&bytes[i], 1));
    }
    return out;
}

// What the view holds, read back: where each model offset starts in the view and where the rows of a
// cut line continue.
struct ViewMap
{
    std::string withoutBreaks;
    std::vector<int64_t> viewOf; // per model offset, the view position; a break's offset is after it
    std::vector<int32_t> breaks; // model offsets
    std::vector<int64_t> rowEndOf; // per break, the view position before its mark
    int longestRow = 0; // in characters, the mark not counted
};

int utf8Width(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

ViewMap readView(const std::string &view)
{
    ViewMap map;
    int row = 0;
    for (size_t i = 0; i < view.size();) {
        if (view.compare(i, Continuation.size(), Continuation) == 0) {
            map.breaks.push_back(int32_t(map.viewOf.size()));
            map.rowEndOf.push_back(int64_t(i));
            map.longestRow = std::max(map.longestRow, row);
            row = 0;
            i += Continuation.size();
            continue;
        }
        map.viewOf.push_back(int64_t(i));
        if (view[i] == '\r' || view[i] == '\n') {
            map.longestRow = std::max(map.longestRow, row);
            row = 0;
            map.withoutBreaks.push_back(view[i]);
            ++i;
            continue;
        }
        const int width = utf8Width(static_cast<unsigned char>(view[i]));
        map.withoutBreaks.append(view, i, size_t(width));
        i += size_t(width);
        ++row;
    }
    map.longestRow = std::max(map.longestRow, row);
    map.viewOf.push_back(int64_t(view.size()));
    return map;
}

// Pieces that long lines are made of: plain text, words, CR LF, lone CR and LF, high bytes, zero bytes.
std::string randomPiece(QRandomGenerator &random)
{
    switch (random.bounded(9)) {
    case 0:
        return "\r\n";
    case 1:
        return "\r";
    case 2:
        return "\n";
    case 3:
        return std::string(size_t(random.bounded(1, 40)), '\xFE');
    case 4:
        return std::string(size_t(random.bounded(1, 40)), '\0');
    case 5:
        return "\xC7\xF0\xDD\x80\x81 ";
    case 6:
        return "<p class=\"x\">word ";
    default:
        return std::string(size_t(random.bounded(1, 300)), char('a' + random.bounded(26)));
    }
}

std::string randomText(QRandomGenerator &random, int32_t size, bool fewBreaks)
{
    std::string text;
    while (int32_t(text.size()) < size) {
        std::string piece = randomPiece(random);
        if (fewBreaks && piece == "\r\n" && random.bounded(8) != 0)
            piece = "x";
        text += piece;
    }
    return text;
}

} // namespace

class TestLongLines : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void viewFollowsModelThroughRandomEdits_data();
    void viewFollowsModelThroughRandomEdits();
    void longLineIsCutIntoShortRows();
    void caretAndSelectionAcrossARowBoundary_data();
    void caretAndSelectionAcrossARowBoundary();
    void doubleClickSelectsAWordAcrossRows();
    void mouseSelectionAcrossRows();
    void pasteAndUndoAcrossRows();
    void savedLongLineHoldsTheModelBytes();
    void textToolsAcrossRows();
    void wordWrapCountsEachCutRowsWrappedRows();
    void wordWrapCutsLongerRows();
    void marksInSightAreGrey();
    void newDocumentKeepsTheRows();

private:
    // Checks that the view shows exactly the model, cut into short rows, with the model's selection.
    void verifyView();
    // A single line of `length` characters, its break in the middle, the caret at `caret`.
    int32_t prepareTwoRows(int32_t length);

    FakeDialogs *m_dialogs = nullptr;
    TAppForm *m_form = nullptr;
    CodeEditor *code() { return m_form->code(); }
    TextModel &model() { return m_form->model(); }
    long sci(unsigned int message, unsigned long w = 0, long l = 0)
    {
        return code()->SendScintilla(message, w, l);
    }
    // The view's bytes, zero bytes included.
    std::string viewText()
    {
        const auto *bytes = reinterpret_cast<const char *>(sci(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
        return std::string(bytes, size_t(sci(QsciScintillaBase::SCI_GETLENGTH)));
    }
};

void TestLongLines::init()
{
    m_dialogs = new FakeDialogs;
    m_form = new TAppForm(m_dialogs);
    m_form->FormShow({});
    code()->setRowLimit(Limit);
    m_form->resize(900, 600);
    QVERIFY(showWithEditorFocused(*m_form));
}

void TestLongLines::cleanup()
{
    m_form->state().clearMark();
    delete m_form;
    delete m_dialogs;
}

void TestLongLines::verifyView()
{
    const std::string text = model().text();
    const ViewMap map = readView(viewText());
    QCOMPARE(map.withoutBreaks == plainView(text, *code()->codec()), true);
    QVERIFY2(map.longestRow <= Limit, qPrintable(QString::number(map.longestRow)));
    for (int32_t b : map.breaks) {
        // A break lies strictly inside a line: never next to a CR LF or at either end of the text.
        QVERIFY(b > 0 && b < int32_t(text.size()));
        QVERIFY(!(text[size_t(b) - 1] == '\n' && b >= 2 && text[size_t(b) - 2] == '\r'));
        QVERIFY(!(text[size_t(b)] == '\r' && size_t(b) + 1 < text.size() && text[size_t(b) + 1] == '\n'));
    }
    QCOMPARE(
        int(sci(QsciScintillaBase::SCI_GETLINECOUNT)), model().documentLineCount() + int(map.breaks.size()));

    // The view's selection is the model's: a caret at a break starts the next row, a selection ending
    // at one ends before the mark.
    const int32_t start = model().selStart();
    const int32_t end = start + model().selLength();
    const auto breakIndex = [&](int32_t position) {
        const auto it = std::lower_bound(map.breaks.begin(), map.breaks.end(), position);
        return it != map.breaks.end() && *it == position ? int(it - map.breaks.begin()) : -1;
    };
    QCOMPARE(sci(QsciScintillaBase::SCI_GETSELECTIONSTART), long(map.viewOf[size_t(start)]));
    const int endBreak = breakIndex(end);
    const int64_t viewEnd
        = end > start && endBreak >= 0 ? map.rowEndOf[size_t(endBreak)] : map.viewOf[size_t(end)];
    QCOMPARE(sci(QsciScintillaBase::SCI_GETSELECTIONEND), long(viewEnd));
}

void TestLongLines::viewFollowsModelThroughRandomEdits_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("fewBreaks");
    QTest::newRow("long lines, mixed pieces") << 11u << true;
    QTest::newRow("long lines, another seed") << 1234u << true;
    QTest::newRow("many short lines among long ones") << 77u << false;
}

void TestLongLines::viewFollowsModelThroughRandomEdits()
{
    QFETCH(quint32, seed);
    QFETCH(bool, fewBreaks);
    QRandomGenerator random(seed);
    model().assignText(randomText(random, 6 * Limit, fewBreaks));
    verifyView();
    for (int step = 0; step < 400; ++step) {
        const int32_t length = model().length();
        // Half the edits land at or next to a break, where the rows meet.
        const ViewMap map = readView(viewText());
        int32_t at = int32_t(random.bounded(length + 1));
        if (!map.breaks.empty() && random.bounded(2) == 0)
            at = std::clamp(
                map.breaks[random.bounded(int(map.breaks.size()))] + int32_t(random.bounded(3)) - 1, 0,
                length);
        const int32_t span = int32_t(random.bounded(std::min(length - at, 3 * Limit) + 1));
        const int kind = random.bounded(10);
        std::string what;
        switch (kind) {
        case 0:
            model().setSelStart(at);
            what = "backspace";
            model().backspace();
            break;
        case 1:
            model().setSelStart(at);
            what = "delete";
            model().deleteForward();
            break;
        case 2:
            model().setSelStart(at);
            model().setSelLength(span);
            what = "replace long span";
            model().replaceSelection(randomText(random, int32_t(random.bounded(3 * Limit)), fewBreaks));
            break;
        case 3:
            model().setSelStart(at);
            model().setSelLength(random.bounded(3));
            what = "paste piece";
            model().paste(randomPiece(random));
            break;
        case 4: {
            model().setSelStart(at);
            what = "typed keys";
            const char *keys[] = {"a", "\xC5\x9F", " ", "<"};
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(keys[random.bounded(4)]));
            QApplication::sendEvent(code(), &press);
            break;
        }
        case 5:
            model().setSelStart(at);
            what = "enter";
            QTest::keyClick(code(), Qt::Key_Return);
            break;
        case 6:
            what = "backspace key";
            model().setSelStart(at);
            QTest::keyClick(code(), Qt::Key_Backspace);
            break;
        case 7:
            if (model().canUndo()) {
                what = "undo";
                model().undo();
            }
            break;
        case 8:
            if (random.bounded(10) == 0) {
                what = "assign";
                model().assignText(randomText(random, 6 * Limit, fewBreaks));
            } else {
                what = "select";
                model().setSelStart(at);
                model().setSelLength(span);
            }
            break;
        default:
            model().setSelStart(at);
            model().setSelLength(random.bounded(2));
            what = "type";
            model().typeText(randomPiece(random));
            break;
        }
        verifyView();
        if (QTest::currentTestFailed()) {
            qWarning("step %d: %s at %d", step, what.c_str(), at);
            return;
        }
    }
}

void TestLongLines::longLineIsCutIntoShortRows()
{
    // A line just past the limit becomes two equal rows; growing or shrinking it moves only its own rows.
    model().assignText(std::string("short\r\n") + std::string(size_t(Limit) + 2, 'x') + "\r\nend");
    QCOMPARE(int(sci(QsciScintillaBase::SCI_GETLINECOUNT)), 4);
    QCOMPARE(readView(viewText()).breaks, std::vector<int32_t> {7 + Limit / 2 + 1});
    QCOMPARE(model().lineCount(), 3);
    QCOMPARE(model().line(1), std::string(size_t(Limit) + 2, 'x'));

    // Deleting back under the limit joins the rows again.
    model().setSelStart(7);
    model().setSelLength(10);
    model().deleteSelection();
    verifyView();
    QCOMPARE(int(sci(QsciScintillaBase::SCI_GETLINECOUNT)), 3);

    // A line several times the limit is cut into equal rows of at most three quarters of it. Typing in
    // its first row leaves every later break where it was, shifted by what was typed; the row is cut
    // again only once it outgrows the limit.
    const int32_t length = Limit * 5 - 5;
    model().assignText(std::string(size_t(length), 'y'));
    const std::vector<int32_t> before = readView(viewText()).breaks;
    const int32_t rows = (length + Limit * 3 / 4 - 1) / (Limit * 3 / 4);
    std::vector<int32_t> expected;
    for (int32_t i = 1; i < rows; ++i)
        expected.push_back(int32_t(int64_t(length) * i / rows));
    QCOMPARE(before, expected);
    const auto shifted = [&](int32_t by, size_t from) {
        std::vector<int32_t> moved;
        for (size_t i = from; i < before.size(); ++i)
            moved.push_back(before[i] + by);
        return moved;
    };
    model().setSelStart(10);
    model().typeText("a");
    QCOMPARE(readView(viewText()).breaks, shifted(1, 0));
    const std::string grow(size_t(Limit - before[0] - 1), 'g'); // the first row is then Limit long
    model().typeText(grow);
    QCOMPARE(readView(viewText()).breaks, shifted(1 + int32_t(grow.size()), 0));
    model().typeText("h");
    std::vector<int32_t> cutAgain {(Limit + 1) / 2};
    for (int32_t b : shifted(2 + int32_t(grow.size()), 0))
        cutAgain.push_back(b);
    QCOMPARE(readView(viewText()).breaks, cutAgain);
    verifyView();
}

int32_t TestLongLines::prepareTwoRows(int32_t length)
{
    std::string line(size_t(length), 'a');
    for (size_t i = 7; i < line.size(); i += 8)
        line[i] = ' ';
    model().assignText(line);
    const std::vector<int32_t> breaks = readView(viewText()).breaks;
    return breaks.size() == 1 ? breaks.front() : -1;
}

void TestLongLines::caretAndSelectionAcrossARowBoundary_data()
{
    // Positions relative to the break b; the line is Limit + 100 characters of "aaaaaaa " words with the
    // break at (Limit + 100) / 2 = 1050, inside a word: "aaaaaaa " runs 1048..1055, the space at 1055.
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("anchor"); // -1: no selection
    QTest::addColumn<QList<int>>("keys"); // key | modifiers
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("removedAt"); // model offset of a removed character, or -1

    const int shift = int(Qt::ShiftModifier);
    const int ctrl = int(Qt::ControlModifier);
    const int right = int(Qt::Key_Right), left = int(Qt::Key_Left);
    QTest::newRow("Right steps over the break")
        << -1 << -1 << QList<int> {right, right} << 1 << 0 << "" << -1;
    QTest::newRow("Left steps over the break") << 1 << -1 << QList<int> {left, left} << -1 << 0 << "" << -1;
    QTest::newRow("Right from the break") << 0 << -1 << QList<int> {right} << 1 << 0 << "" << -1;
    QTest::newRow("Left from the break") << 0 << -1 << QList<int> {left} << -1 << 0 << "" << -1;
    QTest::newRow("Shift+Right selects across")
        << -1 << -1 << QList<int> {right | shift, right | shift} << -1 << 2 << "" << -1;
    QTest::newRow("Shift+Left selects across")
        << 1 << -1 << QList<int> {left | shift, left | shift} << -1 << 2 << "" << -1;
    QTest::newRow("Shift+Right ends at the break")
        << -2 << -1 << QList<int> {right | shift, right | shift} << -2 << 2 << "" << -1;
    QTest::newRow("typing at the break") << 0 << -1 << QList<int> {} << 2 << 0 << "xy" << -1;
    QTest::newRow("Backspace at the break")
        << 0 << -1 << QList<int> {int(Qt::Key_Backspace)} << -1 << 0 << "" << -1;
    QTest::newRow("Delete at the break") << 0 << -1 << QList<int> {int(Qt::Key_Delete)} << 0 << 0 << "" << 0;
    QTest::newRow("typing over a selection across") << -3 << 3 << QList<int> {} << -2 << 0 << "z" << -1;
    QTest::newRow("Home goes to the row, then to the line")
        << 20 << -1 << QList<int> {int(Qt::Key_Home)} << 0 << 0 << "" << -1;
    QTest::newRow("Home twice") << 20 << -1 << QList<int> {int(Qt::Key_Home), int(Qt::Key_Home)} << -1050 << 0
                                << "" << -1;
    QTest::newRow("End goes to the row, then to the line")
        << -20 << -1 << QList<int> {int(Qt::Key_End)} << 0 << 0 << "" << -1;
    QTest::newRow("End twice") << -20 << -1 << QList<int> {int(Qt::Key_End), int(Qt::Key_End)} << 1050 << 0
                               << "" << -1;
    QTest::newRow("Shift+End twice selects to the line end")
        << -20 << -1 << QList<int> {int(Qt::Key_End) | shift, int(Qt::Key_End) | shift} << -20 << 1070 << ""
        << -1;
    QTest::newRow("Ctrl+Right runs through the word")
        << -2 << -1 << QList<int> {right | ctrl} << 6 << 0 << "" << -1;
    QTest::newRow("Ctrl+Left runs back through the word")
        << 3 << -1 << QList<int> {left | ctrl} << -2 << 0 << "" << -1;
    QTest::newRow("Ctrl+Shift+Right selects the word across")
        << -2 << -1 << QList<int> {right | ctrl | shift} << -2 << 8 << "" << -1;
}

void TestLongLines::caretAndSelectionAcrossARowBoundary()
{
    QFETCH(int, caret);
    QFETCH(int, anchor);
    QFETCH(QList<int>, keys);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, typed);
    QFETCH(int, removedAt);

    const int32_t b = prepareTwoRows(Limit + 100);
    QCOMPARE(b, (Limit + 100) / 2);
    const std::string before = model().text();
    if (anchor >= 0) {
        model().setSelStart(b + caret);
        model().setSelLength(anchor - caret);
    } else {
        model().setSelStart(b + caret);
    }
    for (int key : keys)
        QTest::keyClick(code(), Qt::Key(key & ~int(Qt::KeyboardModifierMask)),
            Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask)));
    if (!typed.isEmpty())
        QTest::keyClicks(code(), typed);

    QCOMPARE(model().selStart(), b + selStart);
    QCOMPARE(model().selLength(), selLength);
    std::string expected = before;
    if (anchor >= 0)
        expected.replace(size_t(b + caret), size_t(anchor - caret), typed.toStdString());
    else if (!typed.isEmpty())
        expected.insert(size_t(b + caret), typed.toStdString());
    if (removedAt != -1 || keys.contains(int(Qt::Key_Backspace)))
        expected.erase(size_t(b + (keys.contains(int(Qt::Key_Backspace)) ? caret - 1 : removedAt)), 1);
    QCOMPARE(model().text() == expected, true);
    if (keys.isEmpty() || keys.contains(int(Qt::Key_Backspace)) || keys.contains(int(Qt::Key_Delete)))
        verifyView();
}

void TestLongLines::doubleClickSelectsAWordAcrossRows()
{
    // "aaaaaaa " words; the break at 1050 splits the word 1048..1055.
    const int32_t b = prepareTwoRows(Limit + 100);
    code()->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0UL);
    const long second = sci(QsciScintillaBase::SCI_POSITIONFROMLINE, 1);
    sci(QsciScintillaBase::SCI_GOTOPOS, second + 2);
    const QPoint at(int(sci(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, second + 2)) + 2,
        int(sci(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, second + 2)) + 4);
    // A real double click: press and release, then the double-click event and its release.
    QTest::mouseClick(code()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QMouseEvent dblClick(QEvent::MouseButtonDblClick, at, code()->viewport()->mapToGlobal(at), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(code()->viewport(), &dblClick);
    QTest::mouseRelease(code()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(model().selStart(), b - 2);
    QCOMPARE(model().selLength(), 7);
    QCOMPARE(model().selectedText(), std::string("aaaaaaa"));
}

void TestLongLines::mouseSelectionAcrossRows()
{
    // Dragging from the first row into the second selects the model's characters in between, as one.
    const int32_t b = prepareTwoRows(Limit + 100);
    sci(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0);
    const auto pointOf = [&](long position) {
        return QPoint(int(sci(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position)) + 1,
            int(sci(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position)) + 4);
    };
    sci(QsciScintillaBase::SCI_SETXOFFSET, 0);
    const long second = sci(QsciScintillaBase::SCI_POSITIONFROMLINE, 1);
    QTest::mousePress(code()->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(0) + QPoint(0, 0));
    QTest::mouseRelease(code()->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(0));
    QTest::mouseClick(code()->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointOf(second + 3));
    QCOMPARE(model().selStart(), 0);
    QCOMPARE(model().selLength(), b + 3);
}

void TestLongLines::pasteAndUndoAcrossRows()
{
    const int32_t b = prepareTwoRows(Limit + 100);
    const std::string before = model().text();
    QApplication::clipboard()->setText(QStringLiteral("P\nQ"));
    model().setSelStart(b - 1);
    model().setSelLength(2);
    code()->pasteFromClipboard();
    std::string expected = before;
    expected.replace(size_t(b - 1), 2, "P\r\nQ");
    QCOMPARE(model().text() == expected, true);
    QCOMPARE(model().selStart(), b + 3);
    verifyView();
    model().undo();
    QCOMPARE(model().text() == before, true);
    verifyView();
}

void TestLongLines::savedLongLineHoldsTheModelBytes()
{
    // A minified page: one line several times the limit, with Turkish letters; edited at its breaks
    // through the keyboard and saved through the File menu.
    QTemporaryDir folder;
    const QString file = folder.filePath("min.html");
    std::string page;
    while (page.size() < size_t(4 * Limit))
        page += "<div class=\"k\">\xDE\xFE\xF0\xD0 \xFD\xDD</div>";
    page += "\r\n<p>end</p>";
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(page.data(), qint64(page.size()));
    }
    m_form->document().openSequence(file.toStdString());
    QCOMPARE(model().text() == page, true);
    std::string expected = page;
    std::vector<int32_t> breaks = readView(viewText()).breaks;
    QVERIFY(breaks.size() >= 3);
    std::reverse(breaks.begin(), breaks.end()); // later breaks first, so earlier offsets stay valid
    for (int32_t b : breaks) {
        model().setSelStart(b);
        QTest::keyClick(code(), Qt::Key_Backspace);
        QTest::keyClicks(code(), "ab");
        QTest::keyClick(code(), Qt::Key_Delete);
        expected.replace(size_t(b - 1), 2, "ab");
    }
    QCOMPARE(model().text() == expected, true);
    verifyView();
    m_form->findChild<QAction *>("FileSave1")->trigger();
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll() == QByteArray::fromStdString(expected), true);
}

void TestLongLines::textToolsAcrossRows()
{
    // Find selects an occurrence that runs from one row into the next; case conversion of that
    // selection and a Quick Code insertion around it reach both rows.
    std::string line(size_t(Limit) + 100, 'x');
    const int32_t b = (Limit + 100) / 2;
    line.replace(size_t(b - 3), 6, "needle");
    model().assignText(line);
    QCOMPARE(readView(viewText()).breaks, std::vector<int32_t> {b});

    m_form->findDialog()->setFindText(QStringLiteral("needle"));
    m_form->FindDialog1Find();
    QCOMPARE(model().selStart(), b - 3);
    QCOMPARE(model().selLength(), 6);
    verifyView();

    m_form->Selected2Click();
    QCOMPARE(model().textRange(b - 3, 6), std::string("NEEDLE"));
    model().setSelStart(b - 3);
    model().setSelLength(6);
    verifyView();

    m_form->findChild<QAction *>("BBold1")->trigger();
    QCOMPARE(model().textRange(b - 6, 16), std::string("xxx<B>NEEDLE</B>"));
    verifyView();
}

QTEST_MAIN(TestLongLines)
#include "tst_longlines.moc"

void TestLongLines::wordWrapCountsEachCutRowsWrappedRows()
{
    // A line of three cut rows between two short lines; wrapped in a narrow window, every cut row takes
    // several displayed rows. The line list holds the displayed rows, whose bytes together are the
    // model's lines without their CR LF, and no continuation mark.
    std::string line;
    for (int i = 0; line.size() < size_t(Limit) * 5 / 2; ++i)
        line += "word" + std::to_string(i) + (i % 7 == 0 ? "\xFD\r" : " ");
    model().assignText("first\r\n" + line + "\r\nlast");
    QVERIFY(readView(viewText()).breaks.size() >= 2);
    m_form->resize(400, 600);
    code()->setWordWrap(true, CodeEditor::ScrollBars::Vertical);
    code()->finishWrapping();

    const int32_t rows = model().lineCount();
    QVERIFY2(rows > 2 + 3 * 2, qPrintable(QString::number(rows)));
    std::string joined;
    for (int32_t i = 0; i < rows; ++i) {
        const std::string row = model().line(i);
        QVERIFY2(!row.empty(), qPrintable(QString("row %1 is empty").arg(i)));
        joined += row;
    }
    QCOMPARE(joined == "first" + line + "last", true);

    // Typing at the end of the long line moves no row of the short lines.
    model().setSelStart(int32_t(std::string("first\r\n").size() + line.size()));
    QTest::keyClicks(code(), "xyz");
    QCOMPARE(model().line(0), std::string("first"));
    QCOMPARE(model().line(model().lineCount() - 1), std::string("last"));
    verifyView();
}

void TestLongLines::wordWrapCutsLongerRows()
{
    // Short rows when not wrapping; while wrapping, rows up to the wrapped limit, which then wrap at the
    // window's width. Turning word wrap on and off cuts the long lines again and keeps text and selection.
    code()->setRowLimit(150);
    const std::string line = std::string(3000, 'q') + "\xDD";
    model().assignText("a\r\n" + line + "\r\nb");
    model().setSelStart(1500);
    model().setSelLength(400);
    const auto rowsOf = [&] { return int(readView(viewText()).breaks.size()) + 1; };
    QCOMPARE(rowsOf(), (3001 + 111) / 112);
    for (bool on : {true, false}) {
        code()->setWordWrap(on, on ? CodeEditor::ScrollBars::Vertical : CodeEditor::ScrollBars::Both);
        const int32_t target = (on ? CodeEditor::WrappedRowLimit : 150) * 3 / 4;
        QCOMPARE(rowsOf(), (3001 + target - 1) / target);
        QCOMPARE(model().text() == "a\r\n" + line + "\r\nb", true);
        QCOMPARE(model().selStart(), 1500);
        QCOMPARE(model().selLength(), 400);
        // The view's selection takes in the marks of the breaks inside it.
        const std::vector<int32_t> breaks = readView(viewText()).breaks;
        const long inside = long(
            std::count_if(breaks.begin(), breaks.end(), [](int32_t b) { return b > 1500 && b < 1900; }));
        QVERIFY(inside > 0);
        QCOMPARE(sci(QsciScintillaBase::SCI_GETSELECTIONEND) - sci(QsciScintillaBase::SCI_GETSELECTIONSTART),
            400 + long(Continuation.size()) * inside);
    }
}

void TestLongLines::marksInSightAreGrey()
{
    // The marks are drawn through an indicator, set on the rows as they come into sight.
    model().assignText(std::string(size_t(Limit) * 60, 'm') + "\r\nend");
    const long rows = sci(QsciScintillaBase::SCI_GETLINECOUNT);
    QVERIFY(rows > 2 * sci(QsciScintillaBase::SCI_LINESONSCREEN));
    // Whether the row ends in a mark drawn through an indicator.
    const auto markOn = [&](long row) {
        const long mark = sci(QsciScintillaBase::SCI_GETLINEENDPOSITION, row) - 3;
        return viewText().compare(size_t(mark), 3, Continuation, 0, 3) == 0
            && sci(QsciScintillaBase::SCI_INDICATORALLONFOR, mark) != 0;
    };
    code()->repaint();
    const long first = sci(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    for (long row = first; row < first + sci(QsciScintillaBase::SCI_LINESONSCREEN); ++row)
        QVERIFY2(markOn(row), qPrintable(QString("row %1").arg(row)));

    QTest::keyClick(code(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(code(), Qt::Key_Up);
    QTest::keyClicks(code(), "typed");
    code()->repaint();
    // The rows before the long line's last one, which has no mark, and the line "end".
    const long now = sci(QsciScintillaBase::SCI_GETLINECOUNT);
    QVERIFY(markOn(now - 3));
    QVERIFY(markOn(now - 4));
    verifyView();
}

void TestLongLines::newDocumentKeepsTheRows()
{
    // The view's document is replaced when style bytes are turned on or off; the long lines are cut
    // afresh in the new one.
    model().assignText("a\r\n" + std::string(size_t(Limit) * 3, 'w') + "\r\nb");
    model().setSelStart(Limit);
    model().setSelLength(Limit);
    for (bool on : {true, false}) {
        code()->setStyleBytes(on);
        QCOMPARE(code()->hasStyleBytes(), on);
        verifyView();
    }
}
