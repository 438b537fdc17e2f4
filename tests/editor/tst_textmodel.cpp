// Tests of the text model: line list, program and user operations, notifications, undo, line index.
#include <QtTest>

#include <random>

#include "TextModel.h"

using namespace tagsmith;

namespace {

// Both helpers pass explicit sizes so zero bytes survive the conversion either way.
QByteArray bytes(const std::string &s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string str(const QByteArray &a)
{
    return std::string(a.constData(), static_cast<size_t>(a.size()));
}

// Writes every observer call and change handler call into one log, so order is checked too.
class Recorder : public TextModelObserver
{
public:
    // Registers as observer and change handler at once, so textReplaced, selectionSet and the
    // handler all land in the same log in call order.
    explicit Recorder(TextModel &model)
        : m_model(model)
    {
        model.addObserver(this);
        model.setChangeHandler([this] {
            // The handler must already see the final caret.
            log << QStringLiteral("change@%1").arg(m_model.selStart());
        });
    }
    // Logged as "replaced position removed inserted", e.g. "replaced 1 1 2" when two bytes replace
    // one at offset 1.
    void textReplaced(int32_t position, int32_t removed, int32_t inserted) override
    {
        log << QStringLiteral("replaced %1 %2 %3").arg(position).arg(removed).arg(inserted);
    }
    // The scroll flag prints as 0 or 1, as the expected logs show.
    void selectionSet(bool scroll) override { log << QStringLiteral("selection %1").arg(scroll); }
    // The user moving the selection in this (pretend) view.
    void userSelects(int32_t start, int32_t length) { selectionMovedInView(m_model, start, length); }
    // Counts only handler entries, since no observer entry contains "change".
    int changes() const { return static_cast<int>(log.filter(QStringLiteral("change")).size()); }

    QStringList log;

private:
    // Held by reference, so the model must outlive the recorder; cleanup destroys them in that
    // order.
    TextModel &m_model;
};

// Three rows, the third 5000 bytes long, so the 4096-byte line cap is also checked through the
// display-rows path.
class FixedRows : public DisplayRows
{
public:
    int32_t rowCount() const override { return 3; }
    std::string row(int32_t index) const override
    {
        return index == 2 ? std::string(5000, 'w') : "row" + std::to_string(index);
    }
};

} // namespace

class TestTextModel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before each test function and data row, so every case starts from an empty
    // model with a fresh log.
    void init()
    {
        m_model = std::make_unique<TextModel>();
        m_recorder = std::make_unique<Recorder>(*m_model);
    }
    void cleanup()
    {
        // The recorder is unregistered before it is destroyed, and it is destroyed before the
        // model it refers to.
        m_model->removeObserver(m_recorder.get());
        m_recorder.reset();
        m_model.reset();
    }

    void lineList_data();
    void lineList();
    void displayRowsReplaceTheLineList();
    void append_data();
    void append();
    void writeTextConverts_data();
    void writeTextConverts();
    void writeTextSameTextTwiceNotifiesOnce();
    void assignTextKeepsTextAsPassed();
    void assignTextEqualTextDoesNothing();
    void zeroBytesAreKept_data();
    void zeroBytesAreKept();
    void selectionClamps_data();
    void selectionClamps();
    void notifications_data();
    void notifications();
    void undoAvailability_data();
    void undoAvailability();
    void undoTogglesAndSelectsRestoredText();
    void typingRunIsOneStep();
    void movingTheCaretEndsTypingRun();
    void backspaceShrinksTypingRun();
    void backspaceAndDeleteTakeCrLfAsOne_data();
    void backspaceAndDeleteTakeCrLfAsOne();
    void consecutiveDeletesMerge();
    void cutReturnsSelection();
    void lineIndexAtCrLfBoundaries_data();
    void lineIndexAtCrLfBoundaries();
    void lineIndexMatchesRecountUnderRandomEdits();
    void onlyAnAttachedViewMovesTheSelection();

private:
    std::unique_ptr<TextModel> m_model;
    std::unique_ptr<Recorder> m_recorder;
};

void TestTextModel::lineList_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("lines");

    // Only CR LF ends a line, and a final CR LF adds no empty line after it.
    QTest::newRow("empty text has no lines") << QByteArray() << QList<QByteArray> {};
    QTest::newRow("one line") << QByteArray("a") << QList<QByteArray> {"a"};
    QTest::newRow("final CR LF adds no line") << QByteArray("a\r\n") << QList<QByteArray> {"a"};
    QTest::newRow("empty line before final CR LF") << QByteArray("a\r\n\r\n") << QList<QByteArray> {"a", ""};
    QTest::newRow("only CR LF") << QByteArray("\r\n") << QList<QByteArray> {""};
    QTest::newRow("empty middle line") << QByteArray("a\r\n\r\nb") << QList<QByteArray> {"a", "", "b"};
    QTest::newRow("lone CR and LF do not break")
        << QByteArray("a\rb\nc\n\rd") << QList<QByteArray> {"a\rb\nc\n\rd"};
    // The LF before the CR LF is lone, so it stays in the first line.
    QTest::newRow("LF CR LF breaks once") << QByteArray("a\n\r\nb") << QList<QByteArray> {"a\n", "b"};
    QTest::newRow("5000 characters capped at 4096")
        << QByteArray(5000, 'x') + "\r\nend" << QList<QByteArray> {QByteArray(4096, 'x'), "end"};
}

void TestTextModel::lineList()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);
    m_model->assignText(str(text));
    QCOMPARE(m_model->lineCount(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(bytes(m_model->line(i)), lines[i]);
    // Indexes outside the line list return an empty string rather than failing.
    QCOMPARE(m_model->line(-1), std::string());
    QCOMPARE(m_model->line(static_cast<int32_t>(lines.size())), std::string());
}

void TestTextModel::displayRowsReplaceTheLineList()
{
    m_model->assignText("one\r\ntwo");
    FixedRows rows;
    // While display rows are set they replace the line list: three rows, row 2 cut to 4096 bytes
    // and row 3 out of range. Passing nullptr restores the two text lines.
    m_model->setDisplayRows(&rows);
    QCOMPARE(m_model->lineCount(), 3);
    QCOMPARE(m_model->line(1), std::string("row1"));
    QCOMPARE(m_model->line(2).size(), size_t(4096));
    QCOMPARE(m_model->line(3), std::string());
    m_model->setDisplayRows(nullptr);
    QCOMPARE(m_model->lineCount(), 2);
}

void TestTextModel::append_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<QByteArray>("after");

    // Expected rule: empty text gets the line plus a final CR LF; a text ending in CR LF gets the
    // line and a new final CR LF; any other text gets CR LF before the line. A trailing lone LF
    // does not count as a break.
    QTest::newRow("to empty text") << QByteArray() << QByteArray("a") << QByteArray("a\r\n");
    QTest::newRow("to text without final break")
        << QByteArray("a") << QByteArray("b") << QByteArray("a\r\nb");
    QTest::newRow("to text with final break")
        << QByteArray("a\r\n") << QByteArray("b") << QByteArray("a\r\nb\r\n");
    QTest::newRow("to text ending in lone LF")
        << QByteArray("a\n") << QByteArray("b") << QByteArray("a\n\r\nb");
    QTest::newRow("empty line to empty text") << QByteArray() << QByteArray() << QByteArray("\r\n");
}

void TestTextModel::append()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, appended);
    QFETCH(QByteArray, after);
    m_model->assignText(str(before));
    // An empty typeText runs first, so whatever undo state typing leaves, append must end with
    // none.
    m_model->typeText("");
    const int linesBefore = m_model->lineCount();
    m_recorder->log.clear();

    m_model->append(str(appended));

    QCOMPARE(bytes(m_model->text()), after);
    QCOMPARE(m_model->selStart(), after.size());
    QCOMPARE(m_model->selLength(), 0);
    // In every row the line count rises by exactly one, e.g. empty text to "a\r\n" goes from 0
    // lines to 1.
    QCOMPARE(m_model->lineCount(), linesBefore + 1);
    QCOMPARE(bytes(m_model->line(m_model->lineCount() - 1)), appended);
    QCOMPARE(m_model->canUndo(), false);
    // One insertion at the end of the old text.
    QCOMPARE(m_recorder->log.first(),
        QStringLiteral("replaced %1 0 %2").arg(before.size()).arg(after.size() - before.size()));
    QCOMPARE(m_recorder->changes(), 1);
}

void TestTextModel::writeTextConverts_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // writeText turns each lone CR and each lone LF into CR LF and leaves CR LF pairs alone;
    // toCrLf must give the same bytes.
    QTest::newRow("LF and CR become CR LF") << QByteArray("x\ny\rz") << QByteArray("x\r\ny\r\nz");
    QTest::newRow("CR LF stays") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("trailing lone CR") << QByteArray("a\r") << QByteArray("a\r\n");
    QTest::newRow("leading lone LF") << QByteArray("\na") << QByteArray("\r\na");
    QTest::newRow("LF LF is two breaks") << QByteArray("a\n\nb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("CR CR is two breaks") << QByteArray("a\r\rb") << QByteArray("a\r\n\r\nb");
}

void TestTextModel::writeTextConverts()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    m_model->writeText(str(input));
    QCOMPARE(bytes(m_model->text()), expected);
    QCOMPARE(bytes(toCrLf(str(input))), expected);
    QCOMPARE(m_recorder->changes(), 1);
}

void TestTextModel::writeTextSameTextTwiceNotifiesOnce()
{
    m_model->writeText("x\ny\rz");
    // Stored as "x\r\ny\r\nz", 7 bytes.
    QCOMPARE(m_model->length(), 7);
    m_model->setSelStart(2);
    m_recorder->log.clear();
    // Equal after conversion even though the input differs from the text held.
    m_model->writeText("x\ny\rz");
    m_model->writeText("x\r\ny\r\nz");
    QVERIFY(m_recorder->log.isEmpty());
    QCOMPARE(m_model->selStart(), 2);
}

void TestTextModel::assignTextKeepsTextAsPassed()
{
    m_model->assignText("start");
    m_model->setSelStart(3);
    m_model->typeText("!");
    m_recorder->log.clear();

    // "start" with "!" typed at 3 is the 6-byte "sta!rt"; nothing matches at either end, so the
    // log shows "replaced 0 6 3". assignText keeps the lone LF, moves the caret to 0 and drops the
    // undo step.
    m_model->assignText("x\ny");

    QCOMPARE(m_model->text(), std::string("x\ny"));
    QCOMPARE(m_model->selStart(), 0);
    QCOMPARE(m_model->selLength(), 0);
    QVERIFY(!m_model->canUndo());
    QCOMPARE(m_recorder->log, (QStringList {"replaced 0 6 3", "selection 1", "change@0"}));
}

void TestTextModel::assignTextEqualTextDoesNothing()
{
    m_model->assignText("x\ny");
    m_model->setSelStart(1);
    m_model->setSelLength(1);
    // The "q" replaces the selected LF, giving "xqy" with the caret at 2 and an undo step that the
    // equal assignText must keep.
    m_model->typeText("q");
    m_recorder->log.clear();
    const std::string now = m_model->text();

    m_model->assignText(now);

    QVERIFY(m_recorder->log.isEmpty());
    QCOMPARE(m_model->selStart(), 2);
    QVERIFY(m_model->canUndo());
}

void TestTextModel::zeroBytesAreKept_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("assignText") << "assign";
    QTest::newRow("writeText") << "write";
    QTest::newRow("replaceSelection") << "replace";
    QTest::newRow("typeText") << "type";
}

void TestTextModel::zeroBytesAreKept()
{
    QFETCH(QString, operation);
    // Seven bytes, with one zero inside the first line and one at the end of the second.
    const std::string withZero("a\0b\r\nc\0", 7);
    if (operation == "assign")
        m_model->assignText(withZero);
    else if (operation == "write")
        m_model->writeText(withZero);
    else if (operation == "replace")
        m_model->replaceSelection(withZero);
    else
        m_model->typeText(withZero);
    QCOMPARE(m_model->text(), withZero);
    // Zero bytes never break a line: "a\0b" and "c\0".
    QCOMPARE(m_model->lineCount(), 2);
    QCOMPARE(m_model->line(0), std::string("a\0b", 3));
    QCOMPARE(m_model->at(1), '\0');
}

void TestTextModel::selectionClamps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<int>("expectedLength");

    // The start is clamped to 0 through the text length of 10, and the length to 0 through what
    // remains after the start, e.g. start 4 with length 100 gives 6.
    QTest::newRow("start past end") << 100 << 0 << 10 << 0;
    QTest::newRow("negative start") << -5 << 0 << 0 << 0;
    QTest::newRow("length past end") << 4 << 100 << 4 << 6;
    QTest::newRow("negative length") << 4 << -3 << 4 << 0;
    QTest::newRow("inside") << 2 << 3 << 2 << 3;
}

void TestTextModel::selectionClamps()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, expectedStart);
    QFETCH(int, expectedLength);
    m_model->assignText("0123456789");
    m_recorder->log.clear();

    m_model->setSelStart(start);
    m_model->setSelLength(length);
    QCOMPARE(m_model->selStart(), expectedStart);
    QCOMPARE(m_model->selLength(), expectedLength);
    // Selection changes scroll only when the length is set, and never notify a change.
    QCOMPARE(m_recorder->log, (QStringList {"selection 0", "selection 1"}));

    // A selection coming from the view is clamped the same way but is not reported back to the
    // observer, so the log stays at two entries.
    m_recorder->userSelects(start, length);
    QCOMPARE(m_model->selStart(), expectedStart);
    QCOMPARE(m_model->selLength(), expectedLength);
    QCOMPARE(m_recorder->log.size(), 2);
}

void TestTextModel::notifications_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QByteArray>("textAfter");

    // Starting text "ab\r\ncd" with "b" selected (S = 1, L = 1).
    QTest::newRow("typeText replaces selection")
        << "type" << QStringList {"replaced 1 1 2", "selection 1", "change@3"} << QByteArray("aXY\r\ncd");
    QTest::newRow("backspace deletes selection")
        << "backspace" << QStringList {"replaced 1 1 0", "selection 1", "change@1"} << QByteArray("a\r\ncd");
    QTest::newRow("deleteForward deletes selection")
        << "delete" << QStringList {"replaced 1 1 0", "selection 1", "change@1"} << QByteArray("a\r\ncd");
    QTest::newRow("cut") << "cut" << QStringList {"replaced 1 1 0", "selection 1", "change@1"}
                         << QByteArray("a\r\ncd");
    QTest::newRow("paste") << "paste" << QStringList {"replaced 1 1 2", "selection 1", "change@3"}
                           << QByteArray("aXY\r\ncd");
    QTest::newRow("deleteSelection") << "deleteSelection"
                                     << QStringList {"replaced 1 1 0", "selection 1", "change@1"}
                                     << QByteArray("a\r\ncd");
    // setSelStart(1) also drops the selected length, so deleteSelection finds nothing and logs
    // nothing.
    QTest::newRow("deleteSelection with nothing selected")
        << "deleteNothing" << QStringList {"selection 0"} << QByteArray("ab\r\ncd");
    QTest::newRow("replaceSelection")
        << "replace" << QStringList {"replaced 1 1 2", "selection 1", "change@3"} << QByteArray("aXY\r\ncd");
    // An empty replacement over no selection changes no text, yet still logs a selection with
    // scroll and a change.
    QTest::newRow("replaceSelection empty over nothing still notifies")
        << "replaceNothing" << QStringList {"selection 0", "selection 1", "change@0"}
        << QByteArray("ab\r\ncd");
    // The common "a" in front and "\r\ncd" at the end leave only "b" replaced by "XYZ". Unlike
    // typing, assignText puts the caret at 0.
    QTest::newRow("assignText reports only the changed middle")
        << "assign" << QStringList {"replaced 1 1 3", "selection 1", "change@0"} << QByteArray("aXYZ\r\ncd");
    // "ab\ncd\n" converts to "ab\r\ncd\r\n", of which the old text is a prefix, so only the 2
    // added bytes are reported.
    QTest::newRow("writeText reports only the changed middle")
        << "write" << QStringList {"replaced 6 0 2", "selection 1", "change@0"} << QByteArray("ab\r\ncd\r\n");
    // The text has no final break, so CR LF plus "X", 3 bytes, go at 6 and the caret ends at 9.
    QTest::newRow("append") << "append" << QStringList {"replaced 6 0 3", "selection 1", "change@9"}
                            << QByteArray("ab\r\ncd\r\nX");
    QTest::newRow("clear does not run the change handler")
        << "clear" << QStringList {"replaced 0 6 0", "selection 1"} << QByteArray();
    QTest::newRow("selectAll") << "selectAll" << QStringList {"selection 0"} << QByteArray("ab\r\ncd");
    // With no history, undo logs nothing at all.
    QTest::newRow("undo of nothing") << "undo" << QStringList {} << QByteArray("ab\r\ncd");
}

void TestTextModel::notifications()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, expected);
    QFETCH(QByteArray, textAfter);
    m_model->assignText("ab\r\ncd");
    m_recorder->userSelects(1, 1);
    m_recorder->log.clear();

    if (operation == "type")
        m_model->typeText("XY");
    else if (operation == "backspace")
        m_model->backspace();
    else if (operation == "delete")
        m_model->deleteForward();
    else if (operation == "cut")
        QCOMPARE(m_model->cut(), std::string("b"));
    else if (operation == "paste")
        m_model->paste("XY");
    else if (operation == "deleteSelection")
        m_model->deleteSelection();
    else if (operation == "deleteNothing") {
        m_model->setSelStart(1);
        m_model->deleteSelection();
    } else if (operation == "replace")
        m_model->replaceSelection("XY");
    else if (operation == "replaceNothing") {
        m_model->setSelStart(0);
        m_model->replaceSelection("");
    } else if (operation == "assign")
        m_model->assignText("aXYZ\r\ncd");
    else if (operation == "write")
        m_model->writeText("ab\ncd\n");
    else if (operation == "append")
        m_model->append("X");
    else if (operation == "clear")
        m_model->clear();
    else if (operation == "selectAll")
        m_model->selectAll();
    else if (operation == "undo")
        m_model->undo();

    QCOMPARE(m_recorder->log, expected);
    QCOMPARE(bytes(m_model->text()), textAfter);
}

void TestTextModel::undoAvailability_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("canUndo");

    // Edits the user makes keep an undo step; program operations drop it, except writeText of the
    // same text, which changes nothing.
    QTest::newRow("typing") << "type" << true;
    QTest::newRow("paste") << "paste" << true;
    QTest::newRow("cut") << "cut" << true;
    QTest::newRow("deleteSelection") << "deleteSelection" << true;
    QTest::newRow("assignText") << "assign" << false;
    QTest::newRow("writeText") << "write" << false;
    QTest::newRow("writeText of equal text keeps the step") << "writeSame" << true;
    QTest::newRow("append") << "append" << false;
    QTest::newRow("replaceSelection") << "replace" << false;
    QTest::newRow("clear") << "clear" << false;
}

void TestTextModel::undoAvailability()
{
    QFETCH(QString, operation);
    QFETCH(bool, canUndo);
    QVERIFY(!m_model->canUndo());
    m_model->assignText("hello");
    QVERIFY(!m_model->canUndo());
    m_model->setSelStart(5);
    // The typed "!" makes the undo step that the program operations below must drop; "he" is then
    // selected for the user edits.
    m_model->typeText("!");
    m_recorder->userSelects(0, 2);

    if (operation == "type")
        m_model->typeText("x");
    else if (operation == "paste")
        m_model->paste("x");
    else if (operation == "cut")
        m_model->cut();
    else if (operation == "deleteSelection")
        m_model->deleteSelection();
    else if (operation == "assign")
        m_model->assignText("other");
    else if (operation == "write")
        m_model->writeText("other");
    else if (operation == "writeSame")
        m_model->writeText(m_model->text());
    else if (operation == "append")
        m_model->append("x");
    else if (operation == "replace")
        m_model->replaceSelection("x");
    else if (operation == "clear")
        m_model->clear();
    QCOMPARE(m_model->canUndo(), canUndo);
}

void TestTextModel::undoTogglesAndSelectsRestoredText()
{
    m_model->assignText("one two");
    m_recorder->userSelects(4, 3);
    // "2" replaces the selected "two", giving "one 2".
    m_model->paste("2");
    QCOMPARE(m_model->text(), std::string("one 2"));
    m_recorder->log.clear();

    m_model->undo();
    QCOMPARE(m_model->text(), std::string("one two"));
    QCOMPARE(m_model->selStart(), 4);
    QCOMPARE(m_model->selLength(), 3);
    // Undo puts the 3 bytes back in place of 1 at offset 4 and selects them.
    QCOMPARE(m_recorder->log, (QStringList {"replaced 4 1 3", "selection 1", "change@4"}));

    // A second undo redoes the paste, selecting the inserted "2", and undo stays available, so
    // undo toggles between two states.
    m_model->undo();
    QCOMPARE(m_model->text(), std::string("one 2"));
    QCOMPARE(m_model->selStart(), 4);
    QCOMPARE(m_model->selLength(), 1);
    QVERIFY(m_model->canUndo());

    // Undoing a pure deletion leaves the restored bytes selected; redoing it leaves only a caret.
    m_recorder->userSelects(0, 4);
    // Removes "one " and leaves "2".
    m_model->deleteSelection();
    m_model->undo();
    QCOMPARE(m_model->text(), std::string("one 2"));
    QCOMPARE(m_model->selLength(), 4);
    m_model->undo();
    QCOMPARE(m_model->text(), std::string("2"));
    QCOMPARE(m_model->selStart(), 0);
    QCOMPARE(m_model->selLength(), 0);
}

void TestTextModel::typingRunIsOneStep()
{
    m_model->assignText("ab");
    m_model->setSelStart(1);
    for (const char *c : {"x", "y", "\r\n", "z"})
        m_model->typeText(c);
    QCOMPARE(m_model->text(), std::string("axy\r\nzb"));
    // One change from the assignText in this test plus one per typeText call: 1 + 4 = 5.
    QCOMPARE(m_recorder->changes(), 5);
    m_model->undo();
    QCOMPARE(m_model->text(), std::string("ab"));
    QCOMPARE(m_model->selStart(), 1);
}

void TestTextModel::movingTheCaretEndsTypingRun()
{
    m_model->assignText("ab");
    m_model->setSelStart(2);
    m_model->typeText("x");
    m_recorder->userSelects(0, 0);
    m_recorder->userSelects(3, 0); // back where the run ended: still a new step
    m_model->typeText("y");
    m_model->undo();
    // Undo removes only the "y"; the "x" belongs to the earlier step.
    QCOMPARE(m_model->text(), std::string("abx"));
}

void TestTextModel::backspaceShrinksTypingRun()
{
    m_model->assignText("ab");
    m_model->setSelStart(2);
    m_model->typeText("x");
    m_model->typeText("y");
    m_model->backspace();
    m_model->backspace();
    // The caret is at 1, so this removes the "b" before where the run began.
    m_model->backspace(); // past the run: removes "b" into the same step
    QCOMPARE(m_model->text(), std::string("a"));
    m_model->typeText("z");
    QCOMPARE(m_model->text(), std::string("az"));
    // The whole run, typing, three backspaces and the "z", undoes as one step back to "ab"; the
    // next undo redoes it.
    m_model->undo();
    QCOMPARE(m_model->text(), std::string("ab"));
    m_model->undo();
    QCOMPARE(m_model->text(), std::string("az"));

    // A run of backspaces before any typing, over a CR LF, undoes as one step.
    m_model->assignText("ab\r\ncd");
    m_model->setSelStart(6);
    // From offset 6 the four backspaces remove d, c, the CR LF pair and b.
    for (int i = 0; i < 4; ++i)
        m_model->backspace();
    QCOMPARE(m_model->text(), std::string("a"));
    m_model->undo();
    QCOMPARE(m_model->text(), std::string("ab\r\ncd"));
    // Undo selects all 5 restored bytes, from offset 1.
    QCOMPARE(m_model->selStart(), 1);
    QCOMPARE(m_model->selLength(), 5);
}

void TestTextModel::backspaceAndDeleteTakeCrLfAsOne_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("caretAfter");

    // Backspace after CR LF removes both bytes, but with the caret between CR and LF only the CR
    // goes; a lone break byte is removed alone.
    QTest::newRow("backspace after CR LF") << QByteArray("a\r\nb") << 3 << false << QByteArray("ab") << 1;
    QTest::newRow("backspace after lone LF") << QByteArray("a\nb") << 2 << false << QByteArray("ab") << 1;
    QTest::newRow("backspace between CR and LF")
        << QByteArray("a\r\nb") << 2 << false << QByteArray("a\nb") << 1;
    QTest::newRow("backspace at start") << QByteArray("ab") << 0 << false << QByteArray("ab") << 0;
    QTest::newRow("backspace after a leading CR LF")
        << QByteArray("\r\nab") << 2 << false << QByteArray("ab") << 0;
    QTest::newRow("delete before CR LF") << QByteArray("a\r\nb") << 1 << true << QByteArray("ab") << 1;
    QTest::newRow("delete before lone CR") << QByteArray("a\rb") << 1 << true << QByteArray("ab") << 1;
    QTest::newRow("delete at end") << QByteArray("ab") << 2 << true << QByteArray("ab") << 2;
}

void TestTextModel::backspaceAndDeleteTakeCrLfAsOne()
{
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(bool, forward);
    QFETCH(QByteArray, after);
    QFETCH(int, caretAfter);
    m_model->assignText(str(text));
    m_recorder->userSelects(caret, 0);
    m_recorder->log.clear();
    if (forward)
        m_model->deleteForward();
    else
        m_model->backspace();
    QCOMPARE(bytes(m_model->text()), after);
    QCOMPARE(m_model->selStart(), caretAfter);
    const bool changed = after != text;
    // At the text edges nothing is removed, so no change is reported and no undo step is made.
    QCOMPARE(m_recorder->changes(), changed ? 1 : 0);
    QCOMPARE(m_model->canUndo(), changed);
    if (changed) {
        m_model->undo();
        QCOMPARE(bytes(m_model->text()), text);
    }
}

void TestTextModel::consecutiveDeletesMerge()
{
    m_model->assignText("abc\r\ndef");
    m_recorder->userSelects(2, 0);
    // From offset 2 the three deletes remove c, the CR LF pair and d.
    for (int i = 0; i < 3; ++i)
        m_model->deleteForward();
    QCOMPARE(m_model->text(), std::string("abef"));
    m_model->backspace();
    m_model->backspace();
    QCOMPARE(m_model->text(), std::string("ef"));
    // The backspaces started a new step of their own.
    m_model->undo();
    QCOMPARE(m_model->text(), std::string("abef"));
    QCOMPARE(m_model->selStart(), 0);
    QCOMPARE(m_model->selLength(), 2);
}

void TestTextModel::cutReturnsSelection()
{
    m_model->assignText("abc");
    m_model->setSelStart(1);
    m_recorder->log.clear();
    // With nothing selected, cut returns an empty string and reports no change.
    QCOMPARE(m_model->cut(), std::string());
    QVERIFY(m_recorder->log.filter("change").isEmpty());
    // The length of 5 is clamped to the 2 bytes left after offset 1, so "bc" is cut.
    m_model->setSelLength(5);
    QCOMPARE(m_model->cut(), std::string("bc"));
    QCOMPARE(m_model->text(), std::string("a"));
    QCOMPARE(m_model->selStart(), 1);
}

void TestTextModel::lineIndexAtCrLfBoundaries_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QByteArray>("inserted");
    QTest::addColumn<int>("lines");

    // Each row pastes at the position over the removed bytes. Lines break only where CR and LF end
    // up adjacent, e.g. deleting "xy" from "a\rxy\nb" joins them into one break.
    QTest::newRow("insert between CR and LF") << QByteArray("a\r\nb") << 2 << 0 << QByteArray("x") << 1;
    QTest::newRow("delete the CR") << QByteArray("a\r\nb") << 1 << 1 << QByteArray() << 1;
    QTest::newRow("delete the LF") << QByteArray("a\r\nb") << 2 << 1 << QByteArray() << 1;
    QTest::newRow("LF right after lone CR") << QByteArray("a\rb") << 2 << 0 << QByteArray("\n") << 2;
    QTest::newRow("CR right before lone LF") << QByteArray("a\nb") << 1 << 0 << QByteArray("\r") << 2;
    QTest::newRow("deletion joins CR and LF") << QByteArray("a\rxy\nb") << 2 << 2 << QByteArray() << 2;
    QTest::newRow("replace a break by a break")
        << QByteArray("a\r\nb\r\nc") << 1 << 2 << QByteArray("\r\n") << 3;
    // In "a\r\r\nb" the first CR stays lone and only the pasted pair breaks.
    QTest::newRow("insert CR LF after CR") << QByteArray("a\rb") << 2 << 0 << QByteArray("\r\n") << 2;
}

void TestTextModel::lineIndexAtCrLfBoundaries()
{
    QFETCH(QByteArray, text);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QByteArray, inserted);
    QFETCH(int, lines);
    m_model->assignText(str(text));
    m_recorder->userSelects(position, removed);
    m_model->paste(str(inserted));
    QCOMPARE(m_model->lineCount(), lines);
    // None of these texts ends in CR LF, so both counts agree.
    QCOMPARE(m_model->documentLineCount(), lines);
    QByteArray expected = text;
    expected.replace(position, removed, inserted);
    QCOMPARE(bytes(m_model->text()), expected);
    QByteArray joined;
    // Joining the lines with CR LF must rebuild the text exactly, which fails if a line holds or
    // loses a break byte.
    for (int i = 0; i < m_model->lineCount(); ++i)
        joined += bytes(m_model->line(i)) + (i + 1 < lines ? "\r\n" : "");
    QCOMPARE(joined, expected);
}

// Brute-force line starts: after every CR LF pair.
static std::vector<int32_t> naiveStarts(const std::string &text)
{
    std::vector<int32_t> starts {0};
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n')
            starts.push_back(static_cast<int32_t>(i + 2));
    }
    return starts;
}

void TestTextModel::lineIndexMatchesRecountUnderRandomEdits()
{
    // A fixed seed makes every run edit the text the same way.
    std::mt19937 random(1254);
    // CR and LF appear twice each, so pairs form and split often.
    const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n', 'x'};
    auto randomText = [&](int maxLength) {
        std::string s(random() % (maxLength + 1), ' ');
        for (char &c : s)
            c = alphabet[random() % sizeof alphabet];
        return s;
    };
    m_model->assignText(randomText(200));
    for (int step = 0; step < 3000; ++step) {
        const int32_t len = m_model->length();
        // The start may be the text end; one step in three also selects up to 6 bytes, never past
        // the end.
        const int32_t start = static_cast<int32_t>(random() % (len + 1));
        const int32_t count
            = random() % 3 == 0 ? static_cast<int32_t>(random() % (std::min(len - start, 6) + 1)) : 0;
        m_recorder->userSelects(start, count);
        switch (random() % 6) {
        case 0:
            m_model->typeText(randomText(3));
            break;
        case 1:
            m_model->backspace();
            break;
        case 2:
            m_model->deleteForward();
            break;
        case 3:
            m_model->paste(randomText(24));
            break;
        case 4:
            m_model->undo();
            break;
        // Remaining draws rebuild the text with four random bytes inserted at the start offset,
        // checking the line index after assignText.
        default:
            m_model->assignText(
                m_model->text().substr(0, start) + randomText(4) + m_model->text().substr(start));
            break;
        }
        const std::string text = m_model->text();
        const std::vector<int32_t> starts = naiveStarts(text);
        QCOMPARE(m_model->documentLineCount(), static_cast<int32_t>(starts.size()));
        for (size_t line = 0; line < starts.size(); ++line)
            QCOMPARE(m_model->lineStart(static_cast<int32_t>(line)), starts[line]);
        for (int32_t position = 0; position <= static_cast<int32_t>(text.size()); ++position) {
            const auto expected
                = std::upper_bound(starts.begin(), starts.end(), position) - starts.begin() - 1;
            QCOMPARE(m_model->lineFromPosition(position), static_cast<int32_t>(expected));
        }
        // lineCount leaves out the empty line after a final CR LF and is 0 for an empty text; e.g.
        // "a\r\n" has starts {0, 3}, document count 2, lineCount 1.
        const bool finalBreak = starts.size() > 1 && starts.back() == static_cast<int32_t>(text.size());
        QCOMPARE(m_model->lineCount(),
            text.empty() ? 0 : static_cast<int32_t>(starts.size()) - (finalBreak ? 1 : 0));
    }
}

namespace {

// A command holding the model must not be able to move the selection without the view knowing.
template<typename Model>
concept SelectionSettableBehindTheView = requires(Model model)
{
    // The requirement holds only if setSelectionFromView can be called on a TextModel from here.
    model.setSelectionFromView(0, 0);
};
// The build stops if setSelectionFromView becomes callable from outside.
static_assert(!SelectionSettableBehindTheView<TextModel>);

} // namespace

void TestTextModel::onlyAnAttachedViewMovesTheSelection()
{
    m_model->assignText("abcdef");
    Recorder detached(*m_model);
    // Removed at once, so its userSelects below must leave the selection at 0 with length 0.
    m_model->removeObserver(&detached);
    detached.userSelects(2, 3);
    QCOMPARE(m_model->selStart(), 0);
    QCOMPARE(m_model->selLength(), 0);
    m_recorder->userSelects(2, 3);
    QCOMPARE(m_model->selStart(), 2);
    QCOMPARE(m_model->selLength(), 3);
}

QTEST_GUILESS_MAIN(TestTextModel)
#include "tst_textmodel.moc"
