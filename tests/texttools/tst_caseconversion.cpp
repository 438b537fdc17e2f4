// Tests of ReplaceAll and of the lower and upper case conversion of the whole text and of the selection.
#include <QtTest>

#include "CaseConversion.h"
#include "TextModel.h"
#include "Yield.h"

using namespace tagsmith;

// Registers CaseDirection with the meta-type system, so it can be a QTest data column and be read
// with QFETCH.
Q_DECLARE_METATYPE(CaseDirection)

namespace {

// Byte-for-byte conversions between the QByteArray test data and the model's std::string, embedded
// zero bytes included.
std::string str(const QByteArray &bytes)
{
    return bytes.toStdString();
}

QByteArray bytes(const std::string &s)
{
    return QByteArray::fromStdString(s);
}

// Code page 1254 bytes of a Unicode text; the test texts hold only characters the code page has.
QByteArray cp1254(const QString &text)
{
    // Only six letters need the table. Every other character is cut to the low byte of its code
    // unit, which is right only for characters whose code page byte equals their code point, such
    // as ASCII.
    static const QHash<QChar, char> turkish = {{QChar(0x011E), '\xD0'}, {QChar(0x011F), '\xF0'},
        {QChar(0x0130), '\xDD'}, {QChar(0x0131), '\xFD'}, {QChar(0x015E), '\xDE'}, {QChar(0x015F), '\xFE'}};
    QByteArray out;
    for (QChar c : text)
        out.append(turkish.contains(c) ? turkish.value(c) : static_cast<char>(c.unicode()));
    return out;
}

// Counts the change notifications and the text changes the model reports.
class Recorder : public TextModelObserver
{
public:
    void textReplaced(int32_t, int32_t, int32_t) override { ++replaced; }
    void selectionSet(bool) override { }
    int replaced = 0;
    int changes = 0;
};

} // namespace

class TestCaseConversion : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void replaceAll_data();
    void replaceAll();
    void replaceAllYieldsAfterEveryReplacement();
    void everyByteValue_data();
    void everyByteValue();
    void examples_data();
    void examples();
    void onePassOneNotification_data();
    void onePassOneNotification();
    void unchangedTextIsNotWritten_data();
    void unchangedTextIsNotWritten();
    void selectionIsConvertedInOneWrite_data();
    void selectionIsConvertedInOneWrite();
    void longConversionYields();

private:
    // Created fresh before each test, so text, selection and undo history never carry over from
    // one test to the next.
    std::unique_ptr<TextModel> m_model;
    Recorder m_recorder;
};

void TestCaseConversion::init()
{
    m_model = std::make_unique<TextModel>();
    // Resetting by assignment keeps the recorder at the same address, and init then registers that
    // address with the new model.
    m_recorder = Recorder();
    m_model->addObserver(&m_recorder);
    m_model->setChangeHandler([this] { ++m_recorder.changes; });
}

void TestCaseConversion::replaceAll_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("oldText");
    QTest::addColumn<QByteArray>("newText");
    QTest::addColumn<QByteArray>("expected");

    // Matching runs left to right without overlap: in "aaa" the match at 0 takes two bytes and the
    // search resumes at 2. The last "a" stays, giving "ba" rather than "bb".
    QTest::newRow("aaa, aa by b: no overlap")
        << QByteArray("aaa") << QByteArray("aa") << QByteArray("b") << QByteArray("ba");
    QTest::newRow("old equal to new")
        << QByteArray("abc") << QByteArray("b") << QByteArray("b") << QByteArray("abc");
    // An empty old text matches nothing, so the source comes back as it was instead of getting "x"
    // at every position.
    QTest::newRow("empty old") << QByteArray("abc") << QByteArray() << QByteArray("x") << QByteArray("abc");
    QTest::newRow("empty source") << QByteArray() << QByteArray("a") << QByteArray("b") << QByteArray();
    QTest::newRow("not found") << QByteArray("abc") << QByteArray("x") << QByteArray("y")
                               << QByteArray("abc");
    QTest::newRow("every occurrence, longer new")
        << QByteArray("abcabc") << QByteArray("b") << QByteArray("xx") << QByteArray("axxcaxxc");
    // The search resumes after the inserted text, so the new "aa" is not scanned for "a" again;
    // each match grows only once.
    QTest::newRow("new containing old is not searched again")
        << QByteArray("aXa") << QByteArray("a") << QByteArray("aa") << QByteArray("aaXaa");
    QTest::newRow("empty new removes")
        << QByteArray("a-a-a") << QByteArray("a") << QByteArray() << QByteArray("--");
    QTest::newRow("occurrences at both ends")
        << QByteArray("abba") << QByteArray("a") << QByteArray("c") << QByteArray("cbbc");
    QTest::newRow("source is old") << QByteArray("ab") << QByteArray("ab") << QByteArray("z")
                                   << QByteArray("z");
    QTest::newRow("old longer than source")
        << QByteArray("ab") << QByteArray("abc") << QByteArray("z") << QByteArray("ab");
}

void TestCaseConversion::replaceAll()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, oldText);
    QFETCH(QByteArray, newText);
    QFETCH(QByteArray, expected);
    const std::string input = str(source);
    QCOMPARE(bytes(ReplaceAll(input, str(oldText), str(newText))), expected);
    // ReplaceAll returns a new string and leaves its argument as it was.
    QCOMPARE(bytes(input), source);
}

void TestCaseConversion::replaceAllYieldsAfterEveryReplacement()
{
    int processed = 0;
    // With a zero interval, the callback runs at every check, here after each of the four
    // replacements, and count() reports the same number of yields.
    Yield yield([&] { ++processed; }, Yield::Clock::duration::zero());
    QCOMPARE(bytes(ReplaceAll("x.x.x.x", "x", "yy", &yield)), QByteArray("yy.yy.yy.yy"));
    QCOMPARE(processed, 4);
    QCOMPARE(yield.count(), 4);
    // The default interval keeps a short run from yielding at all.
    Yield slow([&] { ++processed; });
    ReplaceAll("x.x.x.x", "x", "yy", &slow);
    QCOMPARE(slow.count(), 0);
}

void TestCaseConversion::everyByteValue_data()
{
    QTest::addColumn<CaseDirection>("direction");
    QTest::addColumn<QByteArray>("expected");

    // Starts from the ASCII rule: A to Z go up by 0x20 to lower case ('A', 0x41, becomes 'a',
    // 0x61), a to z go down by 0x20, and every other byte maps to itself.
    QByteArray lower, upper;
    for (int b = 0; b < 256; ++b) {
        lower.append(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b));
        upper.append(static_cast<char>(b >= 'a' && b <= 'z' ? b - 0x20 : b));
    }
    // The six pairs of each direction, written out from the code page's table.
    const std::pair<int, int> lowerPairs[]
        = {{0xC7, 0xE7}, {0xD0, 0xF0}, {0xDD, 0x69}, {0xD6, 0xF6}, {0xDC, 0xFC}, {0xDE, 0xFE}};
    const std::pair<int, int> upperPairs[]
        = {{0xE7, 0xC7}, {0xF0, 0xD0}, {0xFD, 0x49}, {0xF6, 0xD6}, {0xFC, 0xDC}, {0xFE, 0xDE}};
    // 0xDD lowers to ASCII 'i' (0x69) and 0xFD raises to ASCII 'I' (0x49), so these pairs are not
    // inverses: in the upper table, 'i' follows the ASCII rule to 'I' and never to 0xDD.
    for (auto [from, to] : lowerPairs)
        lower[from] = static_cast<char>(to);
    for (auto [from, to] : upperPairs)
        upper[from] = static_cast<char>(to);
    QTest::newRow("lower case") << CaseDirection::Lower << lower;
    QTest::newRow("upper case") << CaseDirection::Upper << upper;
}

void TestCaseConversion::everyByteValue()
{
    QFETCH(CaseDirection, direction);
    QFETCH(QByteArray, expected);
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));

    // The same table must hold in three places: the whole string at once, each byte alone, and the
    // document passes on a model.
    QCOMPARE(bytes(convertCase(all, direction)), expected);
    for (int b = 0; b < 256; ++b)
        QCOMPARE(
            convertByte(static_cast<unsigned char>(b), direction), static_cast<unsigned char>(expected[b]));

    // The whole-document passes give the same. A zero byte would end the text, and lone CR and LF bytes
    // become line breaks in the write, so those three stay out and a CR LF ends the text instead.
    std::string document;
    QByteArray documentExpected;
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n') {
            document.push_back(static_cast<char>(b));
            documentExpected.append(expected[b]);
        }
    }
    document += "\r\n";
    documentExpected += "\r\n";
    m_model->assignText(document);
    Yield yield;
    convertDocument(*m_model, direction, yield);
    QCOMPARE(bytes(m_model->text()), documentExpected);
}

void TestCaseConversion::examples_data()
{
    QTest::addColumn<CaseDirection>("direction");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("expected");

    // The texts are written as Unicode for reading, and cp1254() turns them into the code page
    // bytes the model holds.
    QTest::newRow("lower, all: İSTANBUL Işık")
        << CaseDirection::Lower << false << QStringLiteral("İSTANBUL Işık") << 0 << 0
        << QStringLiteral("istanbul işık");
    QTest::newRow("upper, all: istanbul işık")
        << CaseDirection::Upper << false << QStringLiteral("istanbul işık") << 0 << 0
        << QStringLiteral("ISTANBUL IŞIK");
    // The circumflex letters are outside A to Z and not among the six pairs, so both of their
    // cases pass unchanged while "abc" goes up.
    QTest::newRow("upper, all: circumflexes stay")
        << CaseDirection::Upper << false << QStringLiteral("âîû ÂÎÛ abc") << 0 << 0
        << QStringLiteral("âîû ÂÎÛ ABC");
    QTest::newRow("lower, selected: BIG in aBIGb")
        << CaseDirection::Lower << true << QStringLiteral("aBIGb") << 1 << 3 << QStringLiteral("abigb");
    QTest::newRow("upper, selected: whole text")
        << CaseDirection::Upper << true << QStringLiteral("çağrı") << 0 << 5 << QStringLiteral("ÇAĞRI");
    // Only the middle byte is selected, so the bytes on either side keep their case.
    QTest::newRow("lower, selected: only the selection")
        << CaseDirection::Lower << true << QStringLiteral("ÇÇÇ") << 1 << 1 << QStringLiteral("ÇçÇ");
}

void TestCaseConversion::examples()
{
    QFETCH(CaseDirection, direction);
    QFETCH(bool, selected);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, expected);
    m_model->assignText(str(cp1254(text)));
    // Typing and taking it back leaves the text as it was with a step in the undo record.
    m_model->setSelStart(m_model->length());
    m_model->typeText("x");
    m_model->backspace();
    QVERIFY(m_model->canUndo());
    m_model->setSelStart(selStart);
    m_model->setSelLength(selLength);
    Yield yield;
    if (selected)
        convertSelection(*m_model, direction, yield);
    else
        convertDocument(*m_model, direction, yield);
    QCOMPARE(bytes(m_model->text()), cp1254(expected));
    // A conversion that changes the text ends with the caret at 0, nothing selected and no undo
    // step left, the one made above included.
    QCOMPARE(m_model->selStart(), 0);
    QCOMPARE(m_model->selLength(), 0);
    QCOMPARE(m_model->canUndo(), false);
}

void TestCaseConversion::onePassOneNotification_data()
{
    QTest::addColumn<CaseDirection>("direction");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("writes");

    // Each expected write count is one for the A-Z pass when it changes anything, plus one for
    // each code page pair present: "A" and six pair bytes give 1 + 6 = 7.
    QTest::newRow("lower: A-Z and all six pairs")
        << CaseDirection::Lower << QByteArray("A\xC7\xD0\xDD\xD6\xDC\xDE") << 7;
    QTest::newRow("lower: A-Z only") << CaseDirection::Lower << QByteArray("Hello") << 1;
    QTest::newRow("lower: one pair only") << CaseDirection::Lower << QByteArray("\xDE") << 1;
    // The two 0xC7 bytes belong to one pair and so to one write: one for A-Z, one for 0xDE and one
    // for 0xC7, three in all.
    QTest::newRow("lower: A-Z and two pairs") << CaseDirection::Lower << QByteArray("Ab \xDE \xC7\xC7") << 3;
    // A single pair byte with no A-Z letter gives only its own write.
    QTest::newRow("upper: dotless i only") << CaseDirection::Upper << QByteArray("\xFD") << 1;
    QTest::newRow("upper: a-z and all six pairs")
        << CaseDirection::Upper << QByteArray("a\xE7\xF0\xFD\xF6\xFC\xFE") << 7;
}

void TestCaseConversion::onePassOneNotification()
{
    QFETCH(CaseDirection, direction);
    QFETCH(QByteArray, text);
    QFETCH(int, writes);
    m_model->assignText(str(text));
    m_recorder.replaced = m_recorder.changes = 0;
    Yield yield;
    convertDocument(*m_model, direction, yield);
    // Each write must cause exactly one change-handler call and one textReplaced.
    QCOMPARE(m_recorder.changes, writes);
    QCOMPARE(m_recorder.replaced, writes);
}

void TestCaseConversion::unchangedTextIsNotWritten_data()
{
    QTest::addColumn<CaseDirection>("direction");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("selLength");

    // The rows cover text already in the target case, a selection that is empty or already in
    // case, and an empty text; none of them may write.
    QTest::newRow("lower, all, already lower")
        << CaseDirection::Lower << false << QByteArray("abc \xE7\xFD") << 0;
    QTest::newRow("upper, all, already upper")
        << CaseDirection::Upper << false << QByteArray("ABC \xC7\xDD") << 0;
    QTest::newRow("lower, selected, nothing selected")
        << CaseDirection::Lower << true << QByteArray("ABC") << 0;
    QTest::newRow("upper, selected, selection already upper")
        << CaseDirection::Upper << true << QByteArray("abC") << 1;
    QTest::newRow("upper, all, empty text") << CaseDirection::Upper << false << QByteArray() << 0;
}

void TestCaseConversion::unchangedTextIsNotWritten()
{
    QFETCH(CaseDirection, direction);
    QFETCH(bool, selected);
    QFETCH(QByteArray, text);
    QFETCH(int, selLength);
    m_model->assignText(str(text));
    // A typed character gives an undo step and a caret away from 0, both of which must survive.
    m_model->setSelStart(m_model->length());
    m_model->typeText("\xC7");
    m_model->undo();
    // Selects the last selLength bytes: for "abC" with 1, that is the "C".
    m_model->setSelStart(m_model->length() - selLength);
    m_model->setSelLength(selLength);
    const int32_t start = m_model->selStart();
    m_recorder.replaced = m_recorder.changes = 0;

    Yield yield;
    if (selected)
        convertSelection(*m_model, direction, yield);
    else
        convertDocument(*m_model, direction, yield);

    // Unchanged text must leave no trace: the same bytes, no notification, the same selection, and
    // the undo step still there.
    QCOMPARE(bytes(m_model->text()), text);
    QCOMPARE(m_recorder.changes, 0);
    QCOMPARE(m_recorder.replaced, 0);
    QCOMPARE(m_model->selStart(), start);
    QCOMPARE(m_model->selLength(), selLength);
    QCOMPARE(m_model->canUndo(), true);
}

void TestCaseConversion::selectionIsConvertedInOneWrite_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QByteArray>("expected");

    // The literal is split after \xDE so that "CD" is not read as more hex digits of that escape.
    QTest::newRow("middle") << QByteArray("AB\xC7\xDE"
                                          "CD")
                            << 1 << 3
                            << QByteArray("Ab\xE7\xFE"
                                          "CD");
    QTest::newRow("whole text") << QByteArray("X\r\nY") << 0 << 4 << QByteArray("x\r\ny");
    QTest::newRow("lone line breaks become CR LF in the write")
        << QByteArray("A\nB") << 0 << 1 << QByteArray("a\r\nB");
}

void TestCaseConversion::selectionIsConvertedInOneWrite()
{
    QFETCH(QByteArray, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QByteArray, expected);
    m_model->assignText(str(text));
    m_model->setSelStart(selStart);
    m_model->setSelLength(selLength);
    m_recorder.replaced = m_recorder.changes = 0;
    Yield yield;
    convertSelection(*m_model, CaseDirection::Lower, yield);
    QCOMPARE(bytes(m_model->text()), expected);
    // A selection with A-Z letters and two pair bytes still gives one write, unlike the per-pair
    // writes of the document passes counted in onePassOneNotification.
    QCOMPARE(m_recorder.changes, 1);
    QCOMPARE(m_recorder.replaced, 1);
    // The write leaves the caret at 0, as the document passes do.
    QCOMPARE(m_model->selStart(), 0);
}

void TestCaseConversion::longConversionYields()
{
    // With no interval the window gets its turn after every replacement and between the passes.
    m_model->assignText(std::string(1000, '\xDE') + std::string(10, '\xC7'));
    int processed = 0;
    Yield yield([&] { ++processed; }, Yield::Clock::duration::zero());
    convertDocument(*m_model, CaseDirection::Lower, yield);
    QVERIFY(processed >= 1010);
    QCOMPARE(bytes(m_model->text()), QByteArray(1000, '\xFE') + QByteArray(10, '\xE7'));
}

// A GUI-less main is enough, since these tests use only the text model and no window system.
QTEST_GUILESS_MAIN(TestCaseConversion)
#include "tst_caseconversion.moc"
