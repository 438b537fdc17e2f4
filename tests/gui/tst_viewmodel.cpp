// The view always shows the model: under thousands of random edits, and when an allocation fails
// half-way through a change.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <new>
#include <random>

#include "CodeEditor.h"
#include "DisplayText.h"
#include "FakeDialogs.h"
#include "ShowWindow.h"
#include "MAIN.h"

using namespace tagsmith;

namespace {

// Armed by a test: the allocation numbered failAt (counting from 0) of at least failFrom bytes fails.
long failAt = -1;
// Smallest request in bytes that counts against failAt; smaller allocations are never made to fail
// here, so the many small allocations of Qt and the test do not shift which allocation fails.
size_t failFrom = 0;

} // namespace

// Replaces the global operator new for the whole test program. While failAt is 0 or more, each
// allocation of at least failFrom bytes counts it down, and the one that finds it at 0 throws:
// with failAt 2, the first two large allocations leave it at 1 and 0, the third throws and leaves
// it at -1, so after such a throw failAt is always -1.
void *operator new(size_t size)
{
    if (failAt >= 0 && size >= failFrom && failAt-- == 0)
        throw std::bad_alloc();
    // malloc(0) may return null, so a zero-byte request asks for one byte and new still gives a
    // distinct non-null pointer.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Every block comes from malloc in the replaced new, so both forms of delete give it back with
// free.
void operator delete(void *p) noexcept
{
    std::free(p);
}

// The sized form is replaced too, so sized deletes also go to free.
void operator delete(void *p, size_t) noexcept
{
    std::free(p);
}

namespace {

// Texts of every awkward kind: lone CR, lone LF, CR LF, zero bytes, high bytes.
std::string randomText(std::mt19937 &random, int length)
{
    // A brace-initialised char array, not a string literal, so sizeof counts exactly the 10 pieces
    // and the zero byte is chosen like any other piece.
    static const char pieces[] = {'a', 'b', ' ', '\r', '\n', '\0', '\xFD', '\xD0', '\x81', '<'};
    std::string text;
    for (int i = 0; i < length; ++i)
        text.push_back(pieces[random() % sizeof pieces]);
    // One text in three ends with CR LF, so edits after a final line break are covered too.
    if (random() % 3 == 0)
        text += "\r\n";
    return text;
}

} // namespace

class TestViewModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void randomEditsKeepViewAndModelEqual();
    void failedAllocationLeavesEverythingAsBefore_data();
    void failedAllocationLeavesEverythingAsBefore();

private:
    // The view's bytes, line count and selection equal the model's; returns false with a message.
    bool viewMatchesModel(QString *why);
    // Everything a failed operation must leave as it was: the model's text, selection and undo
    // state, and status panels 1 to 3; the defaulted == compares every field.
    struct Snapshot
    {
        std::string text;
        int32_t selStart;
        int32_t selLength;
        bool canUndo;
        QStringList panels;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot();

    FakeDialogs *m_dialogs = nullptr;
    TAppForm *m_form = nullptr;
    TextModel &model() { return m_form->model(); }
    CodeEditor *code() { return m_form->code(); }
};

void TestViewModel::init()
{
    m_dialogs = new FakeDialogs;
    m_form = new TAppForm(m_dialogs);
    m_form->FormShow({});
    // init fails when showWithEditorFocused reports false, before any test sends keys to the
    // editor.
    QVERIFY(showWithEditorFocused(*m_form));
}

void TestViewModel::cleanup()
{
    // Disarmed first, so the deletes below and later tests allocate normally even when a test
    // stopped with failAt still armed.
    failAt = -1;
    m_form->state().clearMark();
    delete m_form;
    delete m_dialogs;
}

// Returns true when the view's bytes, line count and selection, with the continuation marks taken
// out, match the model; otherwise *why names the first check that failed, in the order text,
// lines, selection.
bool TestViewModel::viewMatchesModel(QString *why)
{
    // The view may cut long lines into rows, each ending in a continuation mark and an LF of its own;
    // without those the view must show exactly the model.
    const DisplayText display(model(), *code()->codec());
    const std::string expected = display.utf8(0, model().length());
    // By pointer and length: the text may hold zero bytes.
    const auto *bytes
        = reinterpret_cast<const char *>(code()->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const std::string_view view(bytes, size_t(code()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH)));
    const std::string_view continuation = "\xE2\x86\xB5\n";
    std::string shown;
    std::vector<long> continuations; // where each starts in the view
    // Each continuation mark found is skipped whole and its view offset recorded; every other byte
    // is copied, so shown is the view's text without marks. Offsets are recorded in increasing
    // order, which lower_bound below relies on.
    for (size_t i = 0; i < view.size();) {
        if (view.substr(i, continuation.size()) == continuation) {
            continuations.push_back(long(i));
            i += continuation.size();
        } else {
            shown.push_back(view[i++]);
        }
    }
    if (shown != expected) {
        *why = QString("view text differs: %1 bytes shown, %2 expected")
                   .arg(shown.size())
                   .arg(expected.size());
        return false;
    }
    // Each continuation mark ends in its own LF and so adds one view line; subtracting their
    // number must leave the model's document lines.
    if (code()->lines() - int(continuations.size()) != model().documentLineCount()) {
        *why = QString("%1 lines shown, model has %2").arg(code()->lines()).arg(model().documentLineCount());
        return false;
    }
    // Positions in the view without its continuations.
    const auto withoutContinuations = [&](long position) {
        const auto before = std::lower_bound(continuations.begin(), continuations.end(), position);
        return position - long(before - continuations.begin()) * long(continuation.size());
    };
    const auto viewOf = [&](int32_t position) {
        // The UTF-8 length of the text before the position's line is handed to
        // display.viewPosition together with the model position.
        const int32_t lineStart = model().lineStart(model().lineFromPosition(position));
        return long(display.viewPosition(position, display.utf8Length(0, lineStart)));
    };
    const long start = withoutContinuations(code()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    const long end = withoutContinuations(code()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    // The end goes through selStart plus selLength, so an empty selection must show as a caret at
    // the start.
    if (start != viewOf(model().selStart()) || end != viewOf(model().selStart() + model().selLength())) {
        *why = QString("view selects %1-%2, model %3+%4")
                   .arg(start)
                   .arg(end)
                   .arg(model().selStart())
                   .arg(model().selLength());
        return false;
    }
    return true;
}

TestViewModel::Snapshot TestViewModel::snapshot()
{
    return {model().text(), model().selStart(), model().selLength(), model().canUndo(),
        {m_form->panel(1)->text(), m_form->panel(2)->text(), m_form->panel(3)->text()}};
}

void TestViewModel::randomEditsKeepViewAndModelEqual()
{
    // A fixed seed makes every run perform the same 3000 steps, so a step number in a failure
    // message can be replayed.
    std::mt19937 random(20261215);
    model().assignText(randomText(random, 200));
    QString why;
    for (int step = 0; step < 3000; ++step) {
        const int32_t length = model().length();
        // random() % 14 gives 0 to 13; cases 0 to 12 are listed and 13 falls to the default, the
        // cut.
        const int kind = int(random() % 14);
        QString done;
        switch (kind) {
        case 0:
            QTest::keyClicks(code(), "xy");
            done = "type";
            break;
        case 1:
            QTest::keyClick(code(), Qt::Key_Return);
            done = "Enter";
            break;
        case 2:
            QTest::keyClick(code(), Qt::Key_Backspace);
            done = "Backspace";
            break;
        case 3:
            QTest::keyClick(code(), Qt::Key_Delete);
            done = "Delete";
            break;
        case 4:
            // The clipboard text holds an LF and a lone CR, so pasting also goes through
            // line-break conversion.
            QApplication::clipboard()->setText(QString::fromLatin1("p\nq\rr"));
            QTest::keyClick(code(), Qt::Key_V, Qt::ControlModifier);
            done = "paste";
            break;
        case 5:
            QTest::keyClick(code(), Qt::Key_Z, Qt::ControlModifier);
            done = "undo";
            break;
        case 6: {
            static const Qt::Key moves[]
                = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};
            QTest::keyClick(code(), moves[random() % 6], random() % 2 ? Qt::ShiftModifier : Qt::NoModifier);
            done = "move";
            break;
        }
        case 7:
            // length + 1 choices let the caret land at the very end; a length of up to 19 bytes
            // may reach past the end of the text.
            model().setSelStart(int32_t(random() % (length + 1)));
            model().setSelLength(int32_t(random() % 20));
            done = "select";
            break;
        case 8:
            model().replaceSelection(randomText(random, int(random() % 6)));
            done = "replace selection";
            break;
        case 9:
            model().typeText(randomText(random, 1 + int(random() % 3)));
            done = "type bytes";
            break;
        case 10:
            model().deleteSelection();
            done = "delete selection";
            break;
        case 11:
            model().append(randomText(random, int(random() % 5)));
            done = "append";
            break;
        case 12:
            // One time in eight the whole text is rewritten; otherwise a single backspace.
            if (random() % 8 == 0)
                model().writeText(randomText(random, 150));
            else
                model().backspace();
            done = "write or backspace";
            break;
        default:
            QTest::keyClick(code(), Qt::Key_X, Qt::ControlModifier);
            done = "cut";
            break;
        }
        // Stops at the first mismatch, naming the step and the action so a failing run can be
        // followed to the edit that broke it.
        QVERIFY2(viewMatchesModel(&why), qPrintable(QString("step %1 (%2): %3").arg(step).arg(done, why)));
    }
}

void TestViewModel::failedAllocationLeavesEverythingAsBefore_data()
{
    // Each row names the operation and the smallest allocation that may fail, so the loop below
    // walks only the operation's larger allocations.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("atLeast"); // only allocations of this many bytes or more fail
    QTest::newRow("assign a large text") << "assign large" << 4096;
    QTest::newRow("write a text with LF breaks") << "write" << 256;
    QTest::newRow("type in a large text") << "type" << 64;
    QTest::newRow("paste") << "paste" << 1024;
    QTest::newRow("undo a paste") << "undo" << 64;
    QTest::newRow("cut a large selection") << "cut" << 1024;
    QTest::newRow("load a file") << "load" << 4096;
}

void TestViewModel::failedAllocationLeavesEverythingAsBefore()
{
    QFETCH(QString, operation);
    QFETCH(int, atLeast);
    QTemporaryDir dir;
    const std::string file = dir.filePath("page.html").toStdString();
    std::string large;
    // Numbered CR LF lines with non-ASCII bytes, added until the text reaches 3 MiB (3u << 20 =
    // 3,145,728 bytes).
    for (int i = 0; large.size() < 3u << 20; ++i)
        large += "<p>line " + std::to_string(i) + " \xFD\xD0</p>\r\n";
    {
        QFile f(QString::fromStdString(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file starts with an LF, a lone CR and a CR LF, so loading converts breaks, followed
        // by the first 200000 bytes of large.
        f.write("a\nb\rc\r\n" + QByteArray::fromStdString(large.substr(0, 200000)));
    }
    const std::string paste(300000, 'p');

    // Puts the form back into the same state before every attempt: disarmed, after Noname, with
    // the large text and the caret or a 500000-byte selection in its middle for type and cut, a
    // paste at byte 10 for undo to take back, and a cleared mark so the panels start the same.
    const auto prepare = [&] {
        failAt = -1;
        m_form->Noname();
        if (operation == "type" || operation == "cut") {
            model().assignText(large);
            model().setSelStart(model().length() / 2);
            model().setSelLength(operation == "cut" ? 500000 : 0);
        }
        if (operation == "undo") {
            model().setSelStart(10);
            model().paste(paste);
        }
        m_form->state().clearMark();
    };
    // Maps the row's operation to one model or document call; any other name loads the file.
    const auto run = [&] {
        if (operation == "assign large")
            model().assignText(large);
        else if (operation == "write")
            model().writeText("x\ny\rz\n" + large.substr(0, 100000));
        else if (operation == "type")
            model().typeText("q");
        else if (operation == "paste")
            model().paste(paste);
        else if (operation == "undo")
            model().undo();
        else if (operation == "cut")
            model().cut();
        else
            m_form->document().openSequence(file);
    };

    // What the operation leaves when nothing fails.
    prepare();
    run();
    // The text left when nothing fails, used below to recognise a failure that came after the
    // change itself was made.
    const std::string result = model().text();

    // Fail the first large allocation, then the second, and so on, until the operation gets through.
    QString why;
    int failures = 0;
    // Attempt n makes the nth large allocation fail, counting from 0; the bound of 400 attempts
    // ends in QFAIL when the operation never gets through.
    for (long n = 0; n < 400; ++n) {
        prepare();
        const Snapshot before = snapshot();
        const std::string fileNameBefore = m_form->state().fileName();
        // Armed only after prepare and snapshot, so their allocations are not counted.
        failFrom = size_t(atLeast);
        failAt = n;
        bool failed = false;
        try {
            run();
        } catch (const std::exception &) {
            failed = true;
        }
        // After a throw from new, failAt is -1; it stays at 0 or above only when the operation
        // made fewer than n + 1 large allocations.
        const bool armed = failAt >= 0;
        failAt = -1;
        // The view must match the model after every attempt, failed or not.
        QVERIFY2(viewMatchesModel(&why), qPrintable(QString("allocation %1: %2").arg(n).arg(why)));
        if (!failed) {
            // An attempt that threw nothing passes only if the armed allocation was never reached;
            // if failAt was used up, an allocation failed and the operation still reported
            // success. failures > 0 shows attempt 0 failed, so at least one large allocation was
            // made.
            QVERIFY2(
                armed, qPrintable(QString("allocation %1 failed but the operation reported success").arg(n)));
            QVERIFY2(failures > 0, "no allocation of that size was made");
            return;
        }
        ++failures;
        const Snapshot after = snapshot();
        // The change may have been made in model and view before the window's own reaction to it (the
        // status bar) failed; otherwise nothing may have changed.
        if (after.text == result && result != before.text)
            continue;
        QVERIFY2(after.text == before.text, qPrintable(QString("allocation %1: the text changed").arg(n)));
        // Selection, undo state, panels and file name must equal the snapshot, so a rejected
        // change leaves nothing half-done.
        QCOMPARE(after.selStart, before.selStart);
        QCOMPARE(after.selLength, before.selLength);
        QCOMPARE(after.canUndo, before.canUndo);
        QCOMPARE(after.panels, before.panels);
        QCOMPARE(m_form->state().fileName(), fileNameBefore);
    }
    QFAIL("the operation never got through");
}

QTEST_MAIN(TestViewModel)
#include "tst_viewmodel.moc"
