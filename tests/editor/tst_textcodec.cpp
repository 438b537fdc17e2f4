// Tests of the code page 1254 codec and of the view text with its offset mapping.
#include <QtTest>

#include "DisplayText.h"
#include "TextCodec.h"
#include "TextModel.h"

using namespace tagsmith;

class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    void everyByteRoundTrips();
    void utf8OfMixedRuns_data();
    void utf8OfMixedRuns();
    void knownBytes_data();
    void knownBytes();
    void fromUtf8Replaces_data();
    void fromUtf8Replaces();
    void displayShowsLoneBreaks_data();
    void displayShowsLoneBreaks();
    void displayRangeEdgesUseNeighbours();
    void offsetsMapBothWays();
    void displayLengthAcrossBlocks_data();
    void displayLengthAcrossBlocks();

private:
    // One codec instance serves every slot except utf8OfMixedRuns, which builds its own.
    Cp1254Codec m_codec;
};

void TestTextCodec::everyByteRoundTrips()
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    std::string utf8;
    m_codec.appendUtf8(utf8, all);
    // All 256 bytes, including the three that knownBytes shows mapping to their own value, must
    // come out as well-formed UTF-8 before the reverse conversion is checked.
    QVERIFY(QUtf8StringView(utf8).isValidUtf8());
    QCOMPARE(m_codec.fromUtf8(utf8), all);

    // Summing utf8Length over all bytes must equal the appended size, so utf8Length(b) is the
    // UTF-8 length of toUnicode(b); e.g. 0x80 gives U+20AC, three bytes.
    int64_t lengths = 0;
    for (int byte = 0; byte < 256; ++byte) {
        lengths += m_codec.utf8Length(static_cast<unsigned char>(byte));
        // The round trip through toUnicode and fromUnicode returning every byte unchanged makes
        // the mapping one-to-one over all 256 values.
        QCOMPARE(m_codec.fromUnicode(m_codec.toUnicode(static_cast<unsigned char>(byte))), byte);
    }
    QCOMPARE(lengths, static_cast<int64_t>(utf8.size()));
    // Appending keeps what the string held before.
    std::string prefixed = "x";
    m_codec.appendUtf8(prefixed, "\xd0");
    // "\xc4\x9e" is the two-byte UTF-8 form of U+011E, which knownBytes gives for 0xD0.
    QCOMPARE(prefixed, std::string("x\xc4\x9e"));
}

// Runs of plain ASCII take a faster path than other bytes; the result must not depend on where a
// run starts or ends.
void TestTextCodec::utf8OfMixedRuns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    // The plain rows sit just below, at and just above eight bytes; the later rows place high
    // bytes at the last and first position of eight-byte stretches.
    QTest::newRow("seven ascii") << QByteArray("abcdefg");
    QTest::newRow("eight ascii") << QByteArray("abcdefgh");
    QTest::newRow("nine ascii") << QByteArray("abcdefghi");
    QTest::newRow("turkish at word end") << QByteArray("abcdefg\xfe" "0123456\xf0" "xy");
    QTest::newRow("turkish at word start") << QByteArray("\xdd" "234567abcdefgh\x80");
    QTest::newRow("all high") << QByteArray(19, '\xfd');
    // The length of 12 is one more than the visible characters, so the literal's terminating zero
    // is taken as well and the data ends in a zero byte.
    QTest::newRow("zero bytes") << QByteArray("ab\0cdefgh\0\x80", 12);
}

void TestTextCodec::utf8OfMixedRuns()
{
    QFETCH(QByteArray, bytes);
    // The expected string is built one byte at a time through toUnicode and appendUtf8CodePoint,
    // the path the fast run handling must match. Both strings start with "prefix" so appending is
    // checked too.
    Cp1254Codec codec;
    std::string expected = "prefix";
    for (char c : bytes)
        appendUtf8CodePoint(expected, codec.toUnicode(static_cast<unsigned char>(c)));
    std::string actual = "prefix";
    codec.appendUtf8(actual, std::string_view(bytes.constData(), size_t(bytes.size())));
    QCOMPARE(QByteArray::fromStdString(actual), QByteArray::fromStdString(expected));
}

void TestTextCodec::knownBytes_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<uint>("codePoint");

    QTest::newRow("euro") << 0x80 << 0x20ACu;
    QTest::newRow("low quote") << 0x82 << 0x201Au;
    // The three undefined bytes map to the code point of equal value, and fromUnicode maps those
    // back, which keeps the round trip complete.
    QTest::newRow("undefined 0x81") << 0x81 << 0x81u;
    QTest::newRow("undefined 0x8E") << 0x8E << 0x8Eu;
    QTest::newRow("undefined 0x9D") << 0x9D << 0x9Du;
    QTest::newRow("Y diaeresis") << 0x9F << 0x178u;
    QTest::newRow("G breve") << 0xD0 << 0x11Eu;
    QTest::newRow("I dot") << 0xDD << 0x130u;
    QTest::newRow("S cedilla") << 0xDE << 0x15Eu;
    QTest::newRow("g breve") << 0xF0 << 0x11Fu;
    QTest::newRow("dotless i") << 0xFD << 0x131u;
    QTest::newRow("s cedilla") << 0xFE << 0x15Fu;
    QTest::newRow("C cedilla as Latin-1") << 0xC7 << 0xC7u;
    QTest::newRow("zero") << 0x00 << 0x0u;
}

void TestTextCodec::knownBytes()
{
    QFETCH(int, byte);
    QFETCH(uint, codePoint);
    QCOMPARE(static_cast<uint>(m_codec.toUnicode(static_cast<unsigned char>(byte))), codePoint);
    // fromUnicode returns an int, compared here with the byte value.
    QCOMPARE(m_codec.fromUnicode(codePoint), byte);
}

void TestTextCodec::fromUtf8Replaces_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("Turkish word") << QString("Işık").toUtf8() << QByteArray("I\xfe\xfdk");
    // U+00D0 has no byte of its own because 0xD0 holds G breve in this table, so it becomes '?'.
    QTest::newRow("Latin-1 letter replaced by Turkish one") << QString("\u00d0").toUtf8() << QByteArray("?");
    QTest::newRow("Cyrillic") << QString("ж").toUtf8() << QByteArray("?");
    // The emoji is one code point in four UTF-8 bytes and must give a single '?', not one per
    // byte.
    QTest::newRow("emoji is one character") << QString("a😀b").toUtf8() << QByteArray("a?b");
    QTest::newRow("truncated sequence") << QByteArray("a\xc4") << QByteArray("a?");
    QTest::newRow("stray continuation") << QByteArray("\x80z") << QByteArray("?z");
    // An overlong two-byte form is not decoded; each of its bytes becomes its own '?', unlike the
    // truncated sequence above, which gives one.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QByteArray("??");
    QTest::newRow("zero kept") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3);
}

void TestTextCodec::fromUtf8Replaces()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, expected);
    // The explicit size keeps the zero byte of the last row.
    const std::string out = m_codec.fromUtf8(std::string_view(utf8.constData(), utf8.size()));
    QCOMPARE(QByteArray(out.data(), static_cast<qsizetype>(out.size())), expected);
}

void TestTextCodec::displayShowsLoneBreaks_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QString>("view");

    QTest::newRow("CR LF pair") << QByteArray("a\r\nb") << QString("a\r\nb");
    // A lone CR or LF is shown as its control picture, three UTF-8 bytes. Only a CR directly
    // followed by LF passes through as a real break.
    QTest::newRow("lone CR") << QByteArray("a\rb") << QString("a\u240Db");
    QTest::newRow("lone LF") << QByteArray("a\nb") << QString("a\u240Ab");
    QTest::newRow("LF CR") << QByteArray("\n\r") << QString("\u240A\u240D");
    // The first CR has no LF after it, so it is lone; the second pairs with the LF.
    QTest::newRow("CR CR LF") << QByteArray("\r\r\n") << QString("\u240D\r\n");
    QTest::newRow("zero byte") << QByteArray("a\0b", 3) << QString::fromUtf8("a\0b", 3);
    QTest::newRow("Turkish letters") << QByteArray("\xdd\xfe") << QString("İş");
}

void TestTextCodec::displayShowsLoneBreaks()
{
    QFETCH(QByteArray, model);
    QFETCH(QString, view);
    TextModel text;
    text.assignText(std::string_view(model.constData(), model.size()));
    DisplayText display(text, m_codec);
    const std::string utf8 = display.utf8(0, text.length());
    QCOMPARE(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), view);
    // utf8Length must count exactly the bytes utf8 produces for the same range.
    QCOMPARE(display.utf8Length(0, text.length()), static_cast<int64_t>(utf8.size()));
}

void TestTextCodec::displayRangeEdgesUseNeighbours()
{
    TextModel text;
    // Offsets: a 0, CR 1, LF 2, b 3, CR 4, c 5.
    text.assignText("a\r\nb\rc");
    DisplayText display(text, m_codec);
    // The CR alone in the range still pairs with the LF after it, and the LF with the CR before.
    QCOMPARE(display.utf8(1, 1), std::string("\r"));
    QCOMPARE(display.utf8(2, 1), std::string("\n"));
    // The CR at 4 is followed by c, so it shows as the three-byte control picture for CR.
    QCOMPARE(display.utf8(4, 1), std::string("\xe2\x90\x8d"));
    QCOMPARE(display.utf8Length(1, 2), int64_t(2));
    QCOMPARE(display.utf8Length(4, 1), int64_t(3));
}

// Long ranges are measured a block at a time; a break byte at a block's edge still needs the byte
// on the other side to know whether it is part of a CR LF pair.
void TestTextCodec::displayLengthAcrossBlocks_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("inserted");
    // The positions put the inserted bytes on either side of offset 65536, where the two bytes of
    // a possible pair fall into different blocks.
    QTest::newRow("pair across the edge") << 65535 << QByteArray("\r\n");
    QTest::newRow("lone CR before the edge") << 65535 << QByteArray("\rx");
    QTest::newRow("lone LF after the edge") << 65536 << QByteArray("\nx");
    QTest::newRow("Turkish letters at the edge") << 65534 << QByteArray("\xf0\xfd\xfe");
}

void TestTextCodec::displayLengthAcrossBlocks()
{
    QFETCH(int, at);
    QFETCH(QByteArray, inserted);
    // A 140000-byte text, more than twice 65536, with LF, CR or 0xFE every 997 bytes from offset
    // 100, cycling in that order: 100 gets LF, 1097 CR, 2094 0xFE.
    std::string bytes(140000, 'a');
    for (size_t i = 100; i < bytes.size(); i += 997)
        bytes[i] = (i / 997) % 3 == 0 ? '\n' : (i / 997) % 3 == 1 ? '\r' : '\xfe';
    // The replacement overwrites as many bytes as it inserts, so the text length stays 140000.
    bytes.replace(size_t(at), size_t(inserted.size()), inserted.toStdString());
    TextModel text;
    text.assignText(bytes);
    DisplayText display(text, m_codec);
    QCOMPARE(display.utf8Length(0, text.length()), int64_t(display.utf8(0, text.length()).size()));
    // Starting at 7 with length len - 9 keeps both ends of the range away from the text's edges.
    QCOMPARE(display.utf8Length(7, text.length() - 9), int64_t(display.utf8(7, text.length() - 9).size()));
}

void TestTextCodec::offsetsMapBothWays()
{
    TextModel text;
    // Line 1: "€ğ" (3 + 2 view bytes), lone LF (3), "x"; then CR LF and line 2 "ş".
    text.assignText("a\r\n\x80\xf0\nx\r\n\xfe");
    DisplayText display(text, m_codec);
    const int64_t line1View = display.utf8Length(0, text.lineStart(1));
    QCOMPARE(line1View, int64_t(3));

    // Model 3 to view 3 is the euro sign's start; it takes 3 view bytes (view 6), ğ 2 (view 8),
    // the lone LF picture 3 (view 11), x 1 (view 12) and CR 1 (view 13).
    const QList<QPair<int32_t, int64_t>> pairs {{3, 3}, {4, 6}, {5, 8}, {6, 11}, {7, 12}, {8, 13}};
    for (const auto &[model, view] : pairs) {
        QCOMPARE(display.viewPosition(model, line1View), view);
        QCOMPARE(display.modelPosition(1, line1View, view), model);
    }
    // Inside a multi-byte character maps to its start.
    QCOMPARE(display.modelPosition(1, line1View, 4), 3);
    QCOMPARE(display.modelPosition(1, line1View, 10), 5);
    const int64_t line2View = display.utf8Length(0, text.lineStart(2));
    QCOMPARE(display.viewPosition(text.length(), line2View), line2View + 2);
    QCOMPARE(display.modelPosition(2, line2View, line2View + 2), text.length());
}

QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
