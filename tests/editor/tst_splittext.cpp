// A text read in place from its two pieces, as the model stores it around its gap: every range read
// across every split gives the bytes of the whole text.
#include <QtTest>

#include <algorithm>
#include <string>

#include "SplitText.h"

using namespace tagsmith;

class TestSplitText : public QObject
{
    Q_OBJECT

private slots:
    void rangesReadAcrossTheSplit_data();
    void rangesReadAcrossTheSplit();
};

void TestSplitText::rangesReadAcrossTheSplit_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("\n");
    QTest::newRow("lines") << QByteArray("ab\r\ncd\n\nef\r");
    // The explicit length of 6 keeps the embedded zero bytes, which the C string constructor alone
    // would stop at.
    QTest::newRow("zero and high bytes") << QByteArray("\0\xfe\n\0x\n", 6);
}

void TestSplitText::rangesReadAcrossTheSplit()
{
    QFETCH(QByteArray, text);
    const std::string whole = text.toStdString();
    // The split runs up to and including the size, so both the empty-first-piece and
    // empty-second-piece cases are built; the empty row gets only split 0.
    for (size_t split = 0; split <= whole.size(); ++split) {
        const std::string first = whole.substr(0, split);
        const std::string second = whole.substr(split);
        const SplitText pieces(first, second);
        QCOMPARE(pieces.size(), whole.size());
        for (size_t from = 0; from <= whole.size(); ++from) {
            // Since to starts at from, empty ranges are read too; an n-byte text gives
            // (n+1)(n+2)/2 ranges per split, e.g. 78 for the 11-byte lines row.
            for (size_t to = from; to <= whole.size(); ++to) {
                const std::string expected = whole.substr(from, to - from);
                const QString where = QString("split %1, [%2, %3)").arg(split).arg(from).arg(to);
                // The leading '<' shows that appendRange adds after what the string already holds.
                std::string appended = "<";
                pieces.appendRange(appended, from, to);
                QVERIFY2(appended == "<" + expected, qPrintable(where));
                // One spare '#' past the expected bytes must survive, so copyRange may write only
                // to - from bytes, and its returned pointer must sit just past the last byte
                // written.
                std::string copied(expected.size() + 1, '#');
                char *end = pieces.copyRange(copied.data(), from, to);
                QVERIFY2(end == copied.data() + expected.size(), qPrintable(where));
                QVERIFY2(copied == expected + "#", qPrintable(where));
                QVERIFY2(pieces.count('\n', from, to)
                        == size_t(std::count(expected.begin(), expected.end(), '\n')),
                    qPrintable(where));
            }
        }
    }
}

QTEST_MAIN(TestSplitText)
#include "tst_splittext.moc"
