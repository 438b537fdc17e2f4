// Tests of the breaks that cut long lines into view rows, alone, against a text model.
#include <QtTest>

#include "LineSegments.h"
#include "TextModel.h"
#include "WordMotion.h"

using namespace tagsmith;

namespace {

// Applies one model change to the segments the way the view does.
void follow(
    LineSegments &segments, const TextModel &model, int32_t position, int32_t removed, int32_t inserted)
{
    // The changed range is widened by one byte on each side when an edit touches a CR LF pair. For
    // example, inserting "\n" right after a CR at offset 4 moves start back from 5 to 4, so the
    // new pair is handled as one break.
    int32_t start = position;
    if (start > 0 && model.at(start - 1) == '\r')
        --start;
    int32_t end = position + inserted;
    if (end < model.length() && model.at(end) == '\n')
        ++end;
    // region takes the old removed and inserted counts together with the widened range, and update
    // applies it.
    segments.update(model, segments.region(model, position, removed, inserted, start, end));
}

// Passes each text change to follow. Selection changes do not affect rows, so they are ignored.
class Follower : public TextModelObserver
{
public:
    Follower(LineSegments &segments, const TextModel &model)
        : m_segments(segments)
        , m_model(model)
    { }
    void textReplaced(int32_t position, int32_t removed, int32_t inserted) override
    {
        follow(m_segments, m_model, position, removed, inserted);
    }
    void selectionSet(bool) override { }

private:
    // Holds references only, so the segments and the model must outlive the observer. The tests
    // remove it from the model before returning.
    LineSegments &m_segments;
    const TextModel &m_model;
};

// Every row at most the limit, every break strictly inside a line.
void verifyRows(const LineSegments &segments, const TextModel &model)
{
    const std::string text = model.text();
    for (int32_t line = 0; line < model.documentLineCount(); ++line) {
        int32_t from = model.lineStart(line);
        const int32_t end = model.lineEnd(line);
        // Walks each line row by row with segmentEnd, from the line's start to its end before the
        // CR LF.
        while (from < end) {
            const int32_t to = segments.segmentEnd(from, end);
            QVERIFY2(to - from <= segments.maxLength(), qPrintable(QString("row %1..%2").arg(from).arg(to)));
            from = to;
        }
    }
    for (int32_t b : segments.breaks()) {
        const int32_t line = model.lineFromPosition(b);
        QVERIFY(b > model.lineStart(line) && b < model.lineEnd(line));
    }
    QVERIFY(std::is_sorted(segments.breaks().begin(), segments.breaks().end()));
}

} // namespace

class TestLineSegments : public QObject
{
    Q_OBJECT

private slots:
    void longLinesAreCutIntoEqualRows_data();
    void longLinesAreCutIntoEqualRows();
    void rowsAndOffsetsMapBothWays();
    void editsCutOnlyTheirOwnRows();
    void randomEditsKeepRowsShort();
    void wordMotionRunsAcrossClasses_data();
    void wordMotionRunsAcrossClasses();
};

void TestLineSegments::longLinesAreCutIntoEqualRows_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("breaks");
    QTest::newRow("short lines stay whole") << QByteArray("abcdefghij\r\n0123456789") << QList<int> {};
    QTest::newRow("one past the limit: two halves") << QByteArray("abcdefghijk") << QList<int> {5};
    QTest::newRow("three rows") << QByteArray("abcdefghijklmnopqrstu") << QList<int> {7, 14};
    QTest::newRow("CR LF is no part of a row") << QByteArray("abcdefghij\r\nabcdefghijkl") << QList<int> {18};
    // The lone CR and LF do not end a line, so the 13 bytes form one line, cut 6 | 7.
    QTest::newRow("lone CR and LF are characters") << QByteArray("abcde\rfghi\nkl") << QList<int> {6};
    QTest::newRow("zero and high bytes")
        << QByteArray("\0\0\0\0\0\xfe\xfe\xfe\xfe\xfe\xfe", 11) << QList<int> {5};
}

void TestLineSegments::longLinesAreCutIntoEqualRows()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, breaks);
    TextModel model;
    model.assignText(text.toStdString());
    LineSegments segments(10);
    segments.reset(model);
    QCOMPARE(QList<int>(segments.breaks().begin(), segments.breaks().end()), breaks);
    verifyRows(segments, model);
}

void TestLineSegments::rowsAndOffsetsMapBothWays()
{
    TextModel model;
    model.assignText("short\r\n" + std::string(25, 'x') + "\r\n\r\n" + std::string(12, 'y'));
    LineSegments segments(10);
    segments.reset(model);
    // Rows of at most 7 (three quarters of the limit): "short" | 6 x | 6 x | 6 x | 7 x | "" | 6 y | 6 y
    QCOMPARE(segments.count(), 4);
    for (int32_t position = 0; position <= model.length(); ++position) {
        const int32_t row = segments.viewRow(model, position);
        const LineSegments::Row r = segments.row(model, row);
        QVERIFY(r.start <= position);
        // A position may sit on the CR LF after its row's line, up to two bytes past the line end.
        QVERIFY(position <= model.lineEnd(r.line) + 2);
        QCOMPARE(r.line, model.lineFromPosition(position));
    }
    // Row 2 is the second x row. The x line starts at 7 and its rows are 6 bytes, so row 2 covers
    // 13 to 19.
    QCOMPARE(segments.row(model, 2).start, 7 + 6);
    QCOMPARE(segments.row(model, 2).end, 7 + 12);
    QCOMPARE(segments.row(model, 5).line, 2);
    QCOMPARE(segments.row(model, 7).start, model.length() - 6);
    QCOMPARE(segments.row(model, 7).end, model.length());
}

void TestLineSegments::editsCutOnlyTheirOwnRows()
{
    TextModel model;
    model.assignText(std::string(28, 'a'));
    LineSegments segments(10);
    Follower follower(segments, model);
    segments.reset(model);
    model.addObserver(&follower);
    // Rows of at most three quarters of the limit, so each has room to grow.
    QCOMPARE(segments.breaks(), (std::vector<int32_t> {7, 14, 21}));

    model.setSelStart(15);
    model.typeText("b"); // the row has room: only the later breaks move
    // 22 is the old break at 21 moved by the one inserted byte.
    QCOMPARE(segments.breaks(), (std::vector<int32_t> {7, 14, 22}));
    model.typeText("ccc"); // the row outgrows the limit and is cut in two
    // The row from 14 to 25 would hold 11 bytes, so it is cut 5 | 6 at 19. 25 is 22 moved by
    // three.
    QCOMPARE(segments.breaks(), (std::vector<int32_t> {7, 14, 19, 25}));
    model.setSelStart(8);
    model.setSelLength(6);
    model.deleteSelection(); // a stub of one joins the row before it
    // Breaks 14, 19 and 25 move back by six to 8, 13 and 19. The one byte left of the row from 7
    // joins the first row, so break 7 goes.
    QCOMPARE(segments.breaks(), (std::vector<int32_t> {8, 13, 19}));
    model.setSelStart(0);
    model.setSelLength(20);
    model.deleteSelection(); // the line fits in one row again
    // The line had 28 + 1 + 3 - 6 = 26 bytes, and removing 20 leaves 6.
    QCOMPARE(segments.breaks(), std::vector<int32_t> {});
    model.removeObserver(&follower);
}

void TestLineSegments::randomEditsKeepRowsShort()
{
    // A fixed seed makes every run perform the same edits.
    QRandomGenerator random(5);
    TextModel model;
    LineSegments segments(16);
    Follower follower(segments, model);
    model.addObserver(&follower);
    // CR and LF come as separate pieces as well as together, so edits both make and split CR LF
    // pairs.
    const char *pieces[]
        = {"abcdefg", "\r\n", "\r", "\n", "\xfe\xfe", "x", "0123456789012345678901234567890"};
    for (int step = 0; step < 3000; ++step) {
        const int32_t at = int32_t(random.bounded(model.length() + 1));
        model.setSelStart(at);
        model.setSelLength(random.bounded(std::min(40, model.length() - at) + 1));
        if (random.bounded(3) == 0)
            model.deleteSelection();
        else
            model.replaceSelection(pieces[random.bounded(7)]);
        verifyRows(segments, model);
        // Stops at the first failed check rather than repeating it for the remaining steps.
        if (QTest::currentTestFailed())
            return;
    }
    // Cut afresh, the text gets no fewer rows than kept edit by edit, nor more than twice as many.
    LineSegments fresh(16);
    fresh.reset(model);
    QVERIFY(segments.count() >= fresh.count());
    // The documentLineCount term allows for one extra row per line beyond twice the fresh count.
    QVERIFY(segments.count() <= 2 * fresh.count() + model.documentLineCount());
    model.removeObserver(&follower);
}

void TestLineSegments::wordMotionRunsAcrossClasses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("wordStart");
    QTest::addColumn<int>("wordEnd");
    // The columns are the next word start, the previous word start, and the word around the
    // position. At the end of a word, wordAt gives the word before.
    QTest::newRow("inside a word") << QByteArray("abc def") << 1 << 4 << 0 << 0 << 3;
    QTest::newRow("Turkish letters make words") << QByteArray("\xfe\xf0\xfd x") << 1 << 4 << 0 << 0 << 3;
    QTest::newRow("punctuation is a run of its own") << QByteArray("<p>text") << 0 << 1 << 0 << 0 << 1;
    QTest::newRow("at a word's end, the word before") << QByteArray("ab, cd") << 2 << 4 << 0 << 0 << 2;
    // From the end of "ab", the next word start skips the CR LF and two spaces and lands on 6.
    QTest::newRow("line break") << QByteArray("ab\r\n  cd") << 2 << 6 << 0 << 0 << 2;
}

void TestLineSegments::wordMotionRunsAcrossClasses()
{
    QFETCH(QByteArray, text);
    QFETCH(int, position);
    TextModel model;
    model.assignText(text.toStdString());
    // QTEST compares each result with the named column of the current row.
    QTEST(nextWordStart(model, position), "next");
    QTEST(previousWordStart(model, position), "previous");
    const auto [start, end] = wordAt(model, position);
    QTEST(start, "wordStart");
    QTEST(end, "wordEnd");
}

QTEST_MAIN(TestLineSegments)
#include "tst_linesegments.moc"
