// Tests of Add and block insertion on the text model: text, caret, undo, mark, counters and failures.
#include <QtTest>

#include "Document.h"
#include "DocumentState.h"
#include "EditorError.h"
#include "Insertion.h"
#include "TextModel.h"

using namespace tagsmith;

namespace {

// Every line ends with CR LF. "<HTML>", "<HEAD>", the TITLE line and "</HEAD>" take 58 bytes
// together, so offset 58 is the start of "Hello World" and offset 64 is the start of "World".
const QByteArray Template
    = "<HTML>\r\n<HEAD>\r\n<TITLE>New Page</TITLE>\r\n</HEAD>\r\n<BODY>\r\nHello World\r\n"
      "</BODY>\r\n</HTML>\r\n";
// 5 + 2 + 2 + 2 + 2 = 13 bytes: the line "<?php", an empty line and "?>", each followed by CR LF.
const QByteArray Php = "<?php\r\n\r\n?>\r\n"; // the "<?php>" block in a document that ends with CR LF

// The length comes from size() and not from a terminating zero.
std::string_view view(const QByteArray &a)
{
    return std::string_view(a.constData(), static_cast<size_t>(a.size()));
}

// Copies the model's text back into a QByteArray so that QCOMPARE can print both sides. The length
// is kept as it is.
QByteArray bytes(const std::string &s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Template with the bytes [position, position + removed) replaced by inserted.
QByteArray edited(QByteArray text, int position, int removed, const QByteArray &inserted)
{
    return text.replace(position, removed, inserted);
}

// The Document needs a UserPrompts. This one answers every question with Cancel and returns no
// file name.
class NoPrompts : public UserPrompts
{
public:
    Answer askYesNoCancel(const std::string &) override { return Answer::Cancel; }
    std::optional<std::string> chooseSaveFile(const std::optional<std::string> &) override { return {}; }
    std::optional<std::string> chooseOpenFile() override { return {}; }
};

// Records what the view would be told.
class ViewSpy : public TextModelObserver
{
public:
    // Each replacement is recorded as "position removed inserted", so a test can check that the
    // view was told about a single range.
    void textReplaced(int32_t position, int32_t removed, int32_t inserted) override
    {
        replacements << QStringLiteral("%1 %2 %3").arg(position).arg(removed).arg(inserted);
    }
    // Only the scroll flag of the most recent call is kept.
    void selectionSet(bool scroll) override { lastScroll = scroll; }

    QStringList replacements;
    bool lastScroll = false;
};

// The block given to insertBlock. At a document that ends with CR LF it comes out exactly as Php.
const std::string_view PhpLines[] = {"<?php", "", "?>"};

} // namespace

// init makes a new model, state, prompts and document for each test, so no undo record or counter
// carries over from one test to the next. cleanup detaches the spy.
class TestInsertion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void add_data();
    void add();
    void block_data();
    void block();
    void blockShapes_data();
    void blockShapes();
    void viewIsToldOneRangeAndKeepsTheCaretInSight();
    void failureChangesNothing_data();
    void failureChangesNothing();
    void emptyFragmentWithoutSelectionDoesNothing();
    void zeroByteEndsTheFragment();

private:
    // Puts text into the model as a loaded, unmodified document with the given selection.
    void start(const QByteArray &text, int selStart, int selLength);
    // After an insertion: the text, the caret with nothing selected, no undo step, the document marked
    // modified and the counters updated.
    void verifyInserted(const QByteArray &expected, int caret);

    std::unique_ptr<TextModel> m_model;
    std::unique_ptr<DocumentState> m_state;
    std::unique_ptr<NoPrompts> m_prompts;
    // Built in init from the model, state and prompts, which must exist before it.
    std::unique_ptr<Document> m_document;
    // A plain member, added to the model as an observer by address. cleanup removes it before the
    // model is replaced.
    ViewSpy m_view;
    // Number of change-handler calls since the last start().
    int m_changes = 0;
};

void TestInsertion::verifyInserted(const QByteArray &expected, int caret)
{
    QCOMPARE(bytes(m_model->text()), expected);
    QCOMPARE(m_model->selStart(), caret);
    QCOMPARE(m_model->selLength(), 0);
    // start() filled the undo record, so this check shows that the insertion emptied it.
    QVERIFY(!m_model->canUndo());
    QCOMPARE(QString::fromStdString(m_state->mark()), QStringLiteral("Modified"));
    // start() set the counters to zero. These strings only match if the change went through
    // Document::codeChange after the edit.
    QCOMPARE(m_state->bytesText(), std::to_string(expected.size()) + " Bytes");
    QCOMPARE(m_state->linesText(), std::to_string(m_model->lineCount()) + " Lines");
}

void TestInsertion::init()
{
    m_model = std::make_unique<TextModel>();
    m_state = std::make_unique<DocumentState>();
    m_prompts = std::make_unique<NoPrompts>();
    m_document = std::make_unique<Document>(*m_model, *m_state, *m_prompts);
    // The handler counts each change and passes it on to the document, which the mark and counter
    // checks in verifyInserted expect.
    m_model->setChangeHandler([this] {
        ++m_changes;
        m_document->codeChange();
    });
    m_model->addObserver(&m_view);
}

void TestInsertion::cleanup()
{
    // The spy is reset here, and init adds it again to the next test's new model.
    m_model->removeObserver(&m_view);
    m_view = ViewSpy();
    m_changes = 0;
}

void TestInsertion::start(const QByteArray &text, int selStart, int selLength)
{
    m_model->assignText(view(text));
    m_model->setSelStart(selStart);
    m_model->setSelLength(selLength);
    // A user edit fills the undo record, so the tests see the insertion empty it.
    if (text.size() > 0) {
        const int s = m_model->selStart(), l = m_model->selLength();
        m_model->setSelStart(0);
        m_model->typeText("#");
        m_model->backspace();
        m_model->setSelStart(s);
        m_model->setSelLength(l);
        QVERIFY(m_model->canUndo());
    }
    // Mark, counters, change count and spy are cleared last, so the checks see only what the
    // insertion does.
    m_state->clearMark();
    m_state->setCounters(0, 0);
    m_changes = 0;
    m_view = ViewSpy();
}

void TestInsertion::add_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QByteArray>("fragment");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret");

    // The selection is placed inside the fragment at offset: the caret is position + offset +
    // selected length. Here 64 + 3 + 5 = 72, between "World" and "</B>".
    QTest::newRow("World selected, <B> Bold wraps it")
        << Template << 64 << 5 << QByteArray("<B></B>") << 3 << edited(Template, 64, 5, "<B>World</B>") << 72;
    QTest::newRow("caret only, caret between the tags")
        << Template << 58 << 0 << QByteArray("<B></B>") << 3 << edited(Template, 58, 0, "<B></B>") << 61;
    // Offset 4 is the fragment's length: 64 + 4 + 5 = 73.
    QTest::newRow("offset equal to the length puts the selection after the fragment")
        << Template << 64 << 5 << QByteArray("<HR>") << 4 << edited(Template, 64, 5, "<HR>World") << 73;
    // 64 + 0 + 5 = 69, right after "World".
    QTest::newRow("offset 0 puts the selection before the fragment")
        << Template << 64 << 5 << QByteArray("<HR>") << 0 << edited(Template, 64, 5, "World<HR>") << 69;
    QTest::newRow("caret at 0") << Template << 0 << 0 << QByteArray("<B></B>") << 3 << "<B></B>" + Template
                                << 3;
    QTest::newRow("caret at the end") << Template << int(Template.size()) << 0 << QByteArray("<B></B>") << 3
                                      << Template + "<B></B>" << int(Template.size()) + 3;
    QTest::newRow("empty document") << QByteArray() << 0 << 0 << QByteArray("<B></B>") << 3
                                    << QByteArray("<B></B>") << 3;
    // Bytes 58 to 78 are "Hello World\r\n</BODY>" (13 + 7). The caret is 58 + 3 + 20 = 81.
    QTest::newRow("selection over several lines keeps its CR LF pairs")
        << Template << 58 << 20 << QByteArray("<B></B>") << 3
        << edited(Template, 58, 20, "<B>Hello World\r\n</BODY></B>") << 81;
    QTest::newRow("whole document selected") << Template << 0 << int(Template.size()) << QByteArray("<B></B>")
                                             << 3 << "<B>" + Template + "</B>" << 3 + int(Template.size());
    // The fragment is 10 bytes and offset 6 lands after "\r\n\n". The caret is 64 + 6 + 5 = 75.
    QTest::newRow("fragment with line breaks and a lone LF goes in as it is")
        << Template << 64 << 5 << QByteArray("<P>\r\n\n</P>") << 6
        << edited(Template, 64, 5, "<P>\r\n\nWorld</P>") << 75;
    // The text ends up unchanged, but this still counts as an insertion: the caret is 64 + 0 + 5 =
    // 69, and verifyInserted expects no undo and the Modified mark.
    QTest::newRow("empty fragment puts the selection back")
        << Template << 64 << 5 << QByteArray() << 0 << Template << 69;
}

void TestInsertion::add()
{
    QFETCH(QByteArray, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QByteArray, fragment);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    QFETCH(int, caret);

    start(text, selStart, selLength);
    addFragment(*m_model, view(fragment), offset);

    verifyInserted(expected, caret);
}

void TestInsertion::block_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("caret");

    // The template ends with CR LF, so the block goes in as Php, 13 bytes, and the caret moves to
    // 58 + 13 = 71.
    QTest::newRow("template, caret at Hello World: 13 characters, caret at the line after them")
        << Template << 58 << 0 << edited(Template, 58, 0, Php) << 71;
    // The document ends without CR LF, so CR LF comes before "<?php" and before the empty line,
    // and "?>" is followed by CR LF. That makes 13 bytes, and the caret is 6 + 13 = 19.
    QTest::newRow("<HTML> without a final break: CR LF before each line, no blank line")
        << QByteArray("<HTML>") << 6 << 0 << QByteArray("<HTML>\r\n<?php\r\n?>\r\n") << 19;
    QTest::newRow("empty document") << QByteArray() << 0 << 0 << Php << 13;
    // The shape depends on how the document ends, not on where the caret is, so "World" is
    // replaced by Php as it stands. The caret is 64 + 13 = 77.
    QTest::newRow("selection is replaced, never wrapped")
        << Template << 64 << 5 << edited(Template, 64, 5, Php) << 77;
    QTest::newRow("middle of a line: the rest of the line follows the block")
        << Template << 64 << 0 << edited(Template, 64, 0, Php) << 77;
    // After "abc" is removed, the text ends with CR LF, so Php goes in as it stands and the caret
    // is 8 + 13 = 21.
    QTest::newRow("selection to the end: the shape follows what is left")
        << QByteArray("<HTML>\r\nabc") << 8 << 3 << QByteArray("<HTML>\r\n<?php\r\n\r\n?>\r\n") << 21;
    // The lone LF becomes CR LF, which adds one byte before the caret. The block starts at 6, and
    // the caret is 6 + 13 = 19.
    QTest::newRow("lone LF before the caret: the block still lands at the caret") << QByteArray(
        "x\ny\r\nHello\r\n") << 5 << 0 << "x\r\ny\r\n" + Php + "Hello\r\n" << 19;
    QTest::newRow("lone CR before the caret")
        << QByteArray("x\ry\r\nHello\r\n") << 5 << 0 << "x\r\ny\r\n" + Php + "Hello\r\n"
        << 19;
    // The text ends with a lone CR and not CR LF, so the block takes the CR-LF-before shape: 7 +
    // 13 = 20. Meanwhile "x\ny\r" is rewritten with CR LF pairs.
    QTest::newRow("lone breaks after the caret are mended too")
        << QByteArray("Hello\r\nx\ny\r") << 7 << 0 << QByteArray("Hello\r\n\r\n<?php\r\n?>\r\nx\r\ny\r\n")
        << 20;
    // Removing "\nc" leaves "ab\r" + "d\r\n". The CR is completed to CR LF, the block starts at 4,
    // and the caret is 4 + 13 = 17.
    QTest::newRow("selection that splits a pair leaves a lone CR: the block follows it") << QByteArray(
        "ab\r\ncd\r\n") << 3 << 2 << "ab\r\n" + Php + "d\r\n" << 17;
    // Removing the CR leaves "ab\ncd", which ends without a break. The block goes in at 2 with CR
    // LF before its lines, and the lone LF after it becomes CR LF. The caret is 2 + 13 = 15.
    QTest::newRow("selection that splits a pair leaves a lone LF: the block precedes it")
        << QByteArray("ab\r\ncd") << 2 << 1 << QByteArray("ab\r\n<?php\r\n?>\r\n\r\ncd") << 15;
}

void TestInsertion::block()
{
    QFETCH(QByteArray, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QByteArray, expected);
    QFETCH(int, caret);

    start(text, selStart, selLength);
    insertBlock(*m_model, PhpLines);

    verifyInserted(expected, caret);
}

void TestInsertion::blockShapes_data()
{
    QTest::addColumn<QByteArray>("documentEnd");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("empty document: every line followed by CR LF") << QByteArray() << QByteArray("a\r\nb\r\n");
    QTest::newRow("ends with CR LF") << QByteArray("x\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("ends with a line: CR LF before every line")
        << QByteArray("xy") << QByteArray("\r\na\r\nb");
    QTest::newRow("one character") << QByteArray("x") << QByteArray("\r\na\r\nb");
    QTest::newRow("ends with a lone LF, which is no CR LF") << QByteArray("x\n") << QByteArray("\r\na\r\nb");
}

// blockText sees only the document's text, so these rows check the shape choice alone, with no
// model.
void TestInsertion::blockShapes()
{
    QFETCH(QByteArray, documentEnd);
    QFETCH(QByteArray, expected);
    const std::string_view lines[] = {"a", "b"};
    QCOMPARE(bytes(blockText(view(documentEnd), lines)), expected);
    // An empty line in the second shape ends it: the lines after it are followed by CR LF.
    const std::string_view withEmpty[] = {"a", "", "b", "c"};
    // The expected text for the four-line block is chosen by which shape the first call produced.
    if (expected.startsWith("\r\n"))
        QCOMPARE(bytes(blockText(view(documentEnd), withEmpty)), QByteArray("\r\na\r\nb\r\nc\r\n"));
    else
        QCOMPARE(bytes(blockText(view(documentEnd), withEmpty)), QByteArray("a\r\n\r\nb\r\nc\r\n"));
}

// Wrapping "World" is reported as one replacement of 5 bytes by 12 ("<B>World</B>"), not as two
// insertions. One change call is made per insertion.
void TestInsertion::viewIsToldOneRangeAndKeepsTheCaretInSight()
{
    start(Template, 64, 5);
    addFragment(*m_model, "<B></B>", 3);
    QCOMPARE(m_view.replacements, QStringList {"64 5 12"});
    QVERIFY(m_view.lastScroll);
    QCOMPARE(m_changes, 1);

    start(Template, 64, 5);
    insertBlock(*m_model, PhpLines);
    QCOMPARE(m_view.replacements, QStringList {"64 5 13"});
    QVERIFY(m_view.lastScroll);
}

void TestInsertion::failureChangesNothing_data()
{
    QTest::addColumn<bool>("isBlock");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("Add") << false << Template;
    QTest::newRow("block") << true << Template;
    QTest::newRow("block with lone breaks") << true << QByteArray("x\ny\r\nHello World\r\n");
}

void TestInsertion::failureChangesNothing()
{
    QFETCH(bool, isBlock);
    QFETCH(QByteArray, text);
    // The selection covers "World".
    start(text, text.indexOf("World"), 5);
    // Room for a few more characters only: the insertion would not fit.
    const int64_t capacity = text.size() + 5;
    try {
        if (isBlock)
            insertBlock(*m_model, PhpLines, capacity);
        else
            addFragment(*m_model, "<FONT></FONT>", 6, capacity);
        QFAIL("no error");
    } catch (const EditorError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Text exceeds memo capacity"));
    }
    // After the error, text, selection, undo record, change count, view and mark are all as
    // start() left them.
    QCOMPARE(bytes(m_model->text()), text);
    QCOMPARE(m_model->selStart(), int(text.indexOf("World")));
    QCOMPARE(m_model->selLength(), 5);
    QVERIFY(m_model->canUndo());
    QCOMPARE(m_changes, 0);
    QVERIFY(m_view.replacements.isEmpty());
    QVERIFY(!m_state->isModified());
}

// Unlike an empty fragment with a selection, nothing happens here: no change call, the undo record
// is kept and the caret stays where it was.
void TestInsertion::emptyFragmentWithoutSelectionDoesNothing()
{
    start(Template, 58, 0);
    addFragment(*m_model, "", 0);
    QCOMPARE(m_changes, 0);
    QVERIFY(m_model->canUndo());
    QCOMPARE(m_model->selStart(), 58);
}

// The view is 8 bytes with a zero at index 3, so only "<B>" goes in. The caret 72 is the end of
// "<B>World", which matches an offset of 3 on the shortened fragment.
void TestInsertion::zeroByteEndsTheFragment()
{
    start(Template, 64, 5);
    addFragment(*m_model, std::string_view("<B>\0</B>", 8), 8);
    QCOMPARE(bytes(m_model->text()), edited(Template, 64, 5, "<B>World"));
    QCOMPARE(m_model->selStart(), 72);
}

QTEST_GUILESS_MAIN(TestInsertion)
#include "tst_insertion.moc"
