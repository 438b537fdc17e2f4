// Tests of the search behind Find Next, Replace and Replace All, with the dialogs' options.
#include <QtTest>

#include "TextModel.h"
#include "TextSearch.h"

using namespace tagsmith;

// Registering SearchOptions as a metatype lets it serve as a QTest column type and be read back
// with QFETCH.
Q_DECLARE_METATYPE(SearchOptions)

namespace {

// The model and the search functions take std::string, so each QByteArray row value is copied byte
// for byte, high bytes included.
std::string str(const QByteArray &bytes)
{
    return bytes.toStdString();
}

// Arguments go in field order matchCase, wholeWord, down, so options(true, false, true) is an
// exact, downward search that matches parts of words.
SearchOptions options(bool matchCase, bool wholeWord, bool down)
{
    return SearchOptions {matchCase, wholeWord, down};
}

} // namespace

class TestTextSearch : public QObject
{
    Q_OBJECT

private slots:
    void findNext_data();
    void findNext();
    void pressesWalkThroughTheText();
    void occurrenceAcrossTheStorageGap_data();
    void occurrenceAcrossTheStorageGap();
    void foldingKnowsTheTurkishLetters();
    void replaceEvery_data();
    void replaceEvery();
};

// Each row fills a model and sets its selection, then gives the offset findNext must return; -1
// stands for an empty optional.
void TestTextSearch::findNext_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QByteArray>("what");
    QTest::addColumn<SearchOptions>("opts");
    QTest::addColumn<int>("expected"); // -1: not found

    const SearchOptions plain = options(true, false, true);
    QTest::newRow("exact, from the caret")
        << QByteArray("abc Abc abc") << 0 << 0 << QByteArray("abc") << plain << 0;
    // The selection 0..3 covers the first abc, so the search begins at 3, exact case passes Abc at
    // 4 and finds 8.
    QTest::newRow("exact skips other case")
        << QByteArray("abc Abc abc") << 0 << 3 << QByteArray("abc") << plain << 8;
    // The search begins at the selection end 2, not at 1, so the overlapping match at 1 is never
    // reported.
    QTest::newRow("starts after the selection, not inside it")
        << QByteArray("aaaa") << 0 << 2 << QByteArray("aa") << plain << 2;
    // From 1 the only abc lies behind the caret, and with no wrap the result is -1.
    QTest::newRow("never wraps") << QByteArray("abc x") << 1 << 0 << QByteArray("abc") << plain << -1;
    QTest::newRow("empty search text") << QByteArray("abc") << 0 << 0 << QByteArray() << plain << -1;
    QTest::newRow("longer than the text") << QByteArray("ab") << 0 << 0 << QByteArray("abc") << plain << -1;
    // A match may end exactly at the text end: offset 2 plus length 2 equals the text length 4.
    QTest::newRow("at the very end") << QByteArray("xxab") << 1 << 0 << QByteArray("ab") << plain << 2;
    QTest::newRow("across a line break")
        << QByteArray("a\r\nb") << 0 << 0 << QByteArray("a\r\nb") << plain << 0;

    const SearchOptions anyCase = options(false, false, true);
    QTest::newRow("any case finds Abc")
        << QByteArray("abc Abc abc") << 0 << 3 << QByteArray("abc") << anyCase << 4;
    QTest::newRow("any case, upper search text")
        << QByteArray("xx hello") << 0 << 0 << QByteArray("HELLO") << anyCase << 3;
    // "Ist " is four bytes, so the word after the space starts at 4.
    QTest::newRow("any case, dotted capital I meets i")
        << QByteArray("Ist \xDDstanbul") << 0 << 0 << QByteArray("istanbul") << anyCase << 4;
    QTest::newRow("any case, dotless i meets I")
        << QByteArray("k\xFDz KIZ") << 1 << 0 << QByteArray("KIZ") << anyCase << 4;
    // 0x61 is written as an escape because a plain "a" right after \xE7 would be read as a further
    // hex digit.
    QTest::newRow("any case, \xC7 meets \xE7")
        << QByteArray("a\xE7\x61") << 0 << 0 << QByteArray("\xC7") << anyCase << 1;
    QTest::newRow("any case, circumflex letters stay apart")
        << QByteArray("\xE2") << 0 << 0 << QByteArray("\xC2") << anyCase << -1;

    const SearchOptions word = options(true, true, true);
    // Offsets: concat 0, cat_ 7, cats 12, cat 17; the underscore counts as part of the word, so
    // cat_ is rejected.
    QTest::newRow("whole word skips parts of words")
        << QByteArray("concat cat_ cats cat") << 0 << 0 << QByteArray("cat") << word << 17;
    // The literal is split for the same reason, so the c after \xE7 stays its own byte. Offsets:
    // cat1 0..3, \xE7cat 5..8, cat at 10.
    QTest::newRow("whole word: digits and accented letters join words") << QByteArray(
        "cat1 \xE7"
        "cat cat") << 0 << 0 << QByteArray("cat") << word << 10;
    QTest::newRow("whole word: tags and punctuation part words")
        << QByteArray("<cat>") << 0 << 0 << QByteArray("cat") << word << 1;
    QTest::newRow("whole word at both ends of the text")
        << QByteArray("cat") << 0 << 0 << QByteArray("cat") << word << 0;

    const SearchOptions up = options(true, false, false);
    // Upward, matches sit at 0, 3 and 6. From 5 the match at 3 ends at 5, not past the start, so
    // it is the one chosen.
    QTest::newRow("up: last one ending at the selection start")
        << QByteArray("ab ab ab") << 5 << 0 << QByteArray("ab") << up << 3;
    // From 4 the match at 3 would end at 5, beyond 4, so the search falls back to 0.
    QTest::newRow("up: one that would end after the start is passed over")
        << QByteArray("ab ab ab") << 4 << 0 << QByteArray("ab") << up << 0;
    // Going up, only the selection start 6 counts, so the match at 6, which ends at 8, is passed
    // over in favour of 3.
    QTest::newRow("up: from the start of a selection")
        << QByteArray("ab ab ab") << 6 << 2 << QByteArray("ab") << up << 3;
    QTest::newRow("up: nothing before") << QByteArray("ab ab") << 1 << 0 << QByteArray("ab") << up << -1;
    // The text is 13 bytes long, so the search starts at its end; the period after the last cat is
    // not a word byte, so cat at 9 is a whole word.
    QTest::newRow("up, any case, whole word")
        << QByteArray("Cat cats cat.") << 13 << 0 << QByteArray("CAT") << options(false, true, false) << 9;
}

void TestTextSearch::findNext()
{
    QFETCH(QByteArray, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QByteArray, what);
    QFETCH(SearchOptions, opts);
    QFETCH(int, expected);
    TextModel model;
    model.assignText(str(text));
    model.setSelStart(selStart);
    model.setSelLength(selLength);
    const std::optional<int32_t> found = tagsmith::findNext(model, str(what), opts);
    QCOMPARE(found.value_or(-1), expected);
}

// Each successful press selects the match, so the next press starts after it. Default options skip
// Abc, so they are exact and downward.
void TestTextSearch::pressesWalkThroughTheText()
{
    TextModel model;
    model.assignText("abc Abc abc");
    QList<int> found;
    for (int press = 0; press < 4; ++press) {
        const std::optional<int32_t> at = tagsmith::findNext(model, "abc", SearchOptions {});
        found.append(at.value_or(-1));
        if (at) {
            model.setSelStart(*at);
            model.setSelLength(3);
        }
    }
    QCOMPARE(found, (QList<int> {0, 8, -1, -1}));
    // The two failed presses left the selection where the last match put it.
    QCOMPARE(model.selStart(), 8);
}

// Each of the four search modes is checked against a match that spans both storage pieces.
void TestTextSearch::occurrenceAcrossTheStorageGap_data()
{
    QTest::addColumn<SearchOptions>("opts");
    QTest::newRow("exact") << options(true, false, true);
    QTest::newRow("any case") << options(false, false, true);
    QTest::newRow("whole word") << options(true, true, true);
    QTest::newRow("up") << options(true, false, false);
}

void TestTextSearch::occurrenceAcrossTheStorageGap()
{
    QFETCH(SearchOptions, opts);
    // Typing in the middle leaves the storage split right after the typed letter, inside the word.
    TextModel model;
    model.assignText("one two three");
    model.setSelStart(5);
    model.typeText("X");
    QCOMPARE(model.text(), std::string("one tXwo three"));
    QCOMPARE(model.pieces().first.size(), size_t(6));
    // The caret goes to the end of the searched direction, so the match lies ahead of it whichever
    // way the search runs.
    model.setSelStart(opts.down ? 0 : model.length());
    QCOMPARE(tagsmith::findNext(model, "tXwo", opts).value_or(-1), 4);
    const std::optional<ReplacedText> replaced = tagsmith::replaceEvery(model, "tXwo", "2", opts);
    QVERIFY(replaced);
    QCOMPARE(replaced->text(), std::string_view("one 2 three"));
}

// The four bytes that read as i in the rows above all fold to plain 'i', while circumflex letters
// keep apart from their base letters.
void TestTextSearch::foldingKnowsTheTurkishLetters()
{
    const unsigned char is[] = {'i', 0xFD, 'I', 0xDD};
    for (unsigned char c : is)
        QCOMPARE(foldCase(c), static_cast<unsigned char>('i'));
    QCOMPARE(foldCase(0xDE), foldCase(0xFE));
    QVERIFY(foldCase('a') != foldCase(0xE2));
    QVERIFY(isWordByte(0xFD));
    QVERIFY(!isWordByte(0xD7));
    QVERIFY(!isWordByte('-'));
}

// endOfLast is the offset just past the last replacement in the new text.
void TestTextSearch::replaceEvery_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("what");
    QTest::addColumn<QByteArray>("with");
    QTest::addColumn<SearchOptions>("opts");
    QTest::addColumn<QByteArray>("expected"); // empty with count 0: nothing found
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("endOfLast");

    const SearchOptions plain;
    QTest::newRow("a-a-a") << QByteArray("a-a-a") << QByteArray("a") << QByteArray("b") << plain
                           << QByteArray("b-b-b") << 3 << 5;
    // Matches are taken left to right without overlap: aa at 0 is replaced, and the lone a left at
    // 2 is too short to match.
    QTest::newRow("no overlap") << QByteArray("aaa") << QByteArray("aa") << QByteArray("b") << plain
                                << QByteArray("ba") << 1 << 1;
    // Text put in by a replacement is not searched again, so two matches give "aa-aa", ending at
    // 5.
    QTest::newRow("replacement holding the search text")
        << QByteArray("a-a") << QByteArray("a") << QByteArray("aa") << plain << QByteArray("aa-aa") << 2 << 5;
    QTest::newRow("empty replacement")
        << QByteArray("xaxa") << QByteArray("a") << QByteArray() << plain << QByteArray("xx") << 2 << 2;
    QTest::newRow("any case") << QByteArray("Ab ab AB") << QByteArray("ab") << QByteArray("c")
                              << options(false, false, true) << QByteArray("c c c") << 3 << 5;
    QTest::newRow("whole word") << QByteArray("a ab a") << QByteArray("a") << QByteArray("x")
                                << options(true, true, true) << QByteArray("x ab x") << 2 << 6;
    // Removing the whole text still counts as a success: the count is 2 and the last removal ends
    // at 0.
    QTest::newRow("the whole text removed")
        << QByteArray("aa") << QByteArray("a") << QByteArray() << plain << QByteArray() << 2 << 0;
    QTest::newRow("nothing found") << QByteArray("abc") << QByteArray("x") << QByteArray("y") << plain
                                   << QByteArray() << 0 << 0;
    // An empty search text replaces nothing, so no result is returned at all.
    QTest::newRow("empty search text")
        << QByteArray("abc") << QByteArray() << QByteArray("y") << plain << QByteArray() << 0 << 0;
}

void TestTextSearch::replaceEvery()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, what);
    QFETCH(QByteArray, with);
    QFETCH(SearchOptions, opts);
    QFETCH(QByteArray, expected);
    QFETCH(int, count);
    QFETCH(int, endOfLast);
    TextModel model;
    model.assignText(str(text));
    // Where the caret stands does not matter.
    model.setSelStart(model.length());
    const std::optional<ReplacedText> replaced = tagsmith::replaceEvery(model, str(what), str(with), opts);
    // A result exists exactly when at least one occurrence was replaced.
    QCOMPARE(replaced.has_value(), count > 0);
    if (replaced)
        QCOMPARE(replaced->text().size(), replaced->size);
    if (!replaced)
        return;
    // The bytes are compared through data and size, so an empty result compares equal to an empty
    // QByteArray.
    QCOMPARE(QByteArray(replaced->text().data(), qsizetype(replaced->size)), expected);
    QCOMPARE(replaced->count, count);
    QCOMPARE(replaced->endOfLast, endOfLast);
}

QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
