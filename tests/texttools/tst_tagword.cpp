// Tests of the tag word a double click selects around the last click position.
#include <QtTest>

#include "TagWord.h"
#include "TextModel.h"

using namespace tagsmith;

class TestTagWord : public QObject
{
    Q_OBJECT

private slots:
    void tagWordAt_data();
    void tagWordAt();
    void delimiters();
};

void TestTagWord::tagWordAt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("click");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    // "<" at 0, ">" at 18, "<" at 23, ">" at 26; 27 characters.
    const QByteArray link("<a href=index.html>Home</a>");
    // From C=5, the scan goes back to the space at 2 and forward to the ">" at 18, giving start 3
    // and length 15.
    QTest::newRow("C=5, inside href: href=index.html") << link << qint64(5) << 3 << 15;
    QTest::newRow("C=21, inside Home: Home") << link << qint64(21) << 19 << 4;
    QTest::newRow("C=19, first letter of Home: Home") << link << qint64(19) << 19 << 4;
    QTest::newRow("C=1, right after <: a") << link << qint64(1) << 1 << 1;
    // Neither the byte at the click nor anything before it belongs to a word, so the span is empty
    // at the click.
    QTest::newRow("C=0, on the <: empty at 0") << link << qint64(0) << 0 << 0;
    QTest::newRow("C=3, first letter of href") << link << qint64(3) << 3 << 15;
    // At 18 the byte is ">", but the byte before it ends index.html, so the word on the left is
    // taken.
    QTest::newRow("C=18, end of index.html") << link << qint64(18) << 3 << 15;
    QTest::newRow("C=24, after <: /a") << link << qint64(24) << 24 << 2;
    QTest::newRow("C=27, end of text after >: empty at 27") << link << qint64(27) << 27 << 0;
    // A click past the end is treated as one at the text length, 27.
    QTest::newRow("C past the end of a shorter text") << link << qint64(1000) << 27 << 0;

    QTest::newRow("one two, C=7 at the end: two") << QByteArray("one two") << qint64(7) << 4 << 3;
    QTest::newRow("no delimiter at all: everything") << QByteArray("word") << qint64(2) << 0 << 4;
    // From 7, inside "bold", the scan back stops at the LF at 4, so the word starts at 5 and the
    // CR LF stays out.
    QTest::newRow("CR LF before: bold, without the LF")
        << QByteArray("<b>\r\nbold text") << qint64(7) << 5 << 4;
    QTest::newRow("first letter of a line: bold") << QByteArray("<b>\r\nbold text") << qint64(5) << 5 << 4;
    QTest::newRow("word before CR LF stops at the CR") << QByteArray("one\r\ntwo") << qint64(1) << 0 << 3;
    QTest::newRow("tab ends a word") << QByteArray("\tx=1\ty") << qint64(2) << 1 << 3;
    // Only the six delimiter bytes end a word, so "href=\"/x\"" from 3 to the ">" is one word of
    // nine characters.
    QTest::newRow("quotes, = and / belong to the word")
        << QByteArray("<a href=\"/x\">") << qint64(4) << 3 << 9;
    QTest::newRow("empty text") << QByteArray() << qint64(0) << 0 << 0;
}

void TestTagWord::tagWordAt()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, click);
    QFETCH(int, start);
    QFETCH(int, length);
    TextModel model;
    model.assignText(text.toStdString());
    const TextSpan span = tagsmith::tagWordAt(model, click);
    QCOMPARE(span.start, start);
    QCOMPARE(span.length, length);
    // The word never takes in a delimiter.
    for (int i = start; i < start + length; ++i)
        QVERIFY(!isTagWordDelimiter(text[i]));
}

void TestTagWord::delimiters()
{
    QString found;
    // Byte 0 is skipped. The expected list, in decimal, is tab, LF, CR, space, "<" and ">".
    for (int b = 1; b < 256; ++b) {
        if (isTagWordDelimiter(static_cast<char>(b)))
            found += QString::number(b) + QLatin1Char(' ');
    }
    QCOMPARE(found, QStringLiteral("9 10 13 32 60 62 "));
}

QTEST_GUILESS_MAIN(TestTagWord)
#include "tst_tagword.moc"
