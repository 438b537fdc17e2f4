// Tests of the Quick Code catalogue's data: caret places, block lines and the shape of the table.
#include <QtTest>

#include <set>

#include "QuickCode.h"

using namespace tagsmith;

namespace {

// Turns catalogue text into a QString with one byte per character, so an offset counted in the
// catalogue's bytes is also a position in the result. The explicit length means the view needs no
// terminating NUL.
QString str(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// Each _data function feeds its rows to the slot of the same name without the suffix. The checks
// reach the catalogue only through findQuickCodeItem and quickCodeCatalogue.
class TestQuickCode : public QObject
{
    Q_OBJECT

private slots:
    void singleFragments_data();
    void singleFragments();
    void blocks_data();
    void blocks();
    void tableShape();
};

// Each row names a Single item, its caret offset and the fragment's tail from that offset. The
// tail is the whole rest of the fragment, so offset plus tail length gives the fragment's length.
void TestQuickCode::singleFragments_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("fromCaret"); // the fragment from the caret offset on

    QTest::newRow("<HEAD> after the opening tag") << "HEAD1" << 6 << "</HEAD>";
    QTest::newRow("<TITLE>") << "ITLE1" << 7 << "</TITLE>";
    // Worked example: the tail "</BODY>" has 7 characters, so this fragment is 87 + 7 = 94 long
    // and the caret stops just before its closing tag.
    QTest::newRow("<BODY> length - 7 = 87") << "BODY1" << 87 << "</BODY>";
    QTest::newRow("<B> Bold") << "BBold1" << 3 << "</B>";
    // An empty tail means the offset equals the fragment's length, here 4, so the caret lands
    // after the whole inserted text.
    QTest::newRow("<BR> at the end") << "N5" << 4 << "";
    QTest::newRow("<CENTER>") << "CenterCENTER1" << 8 << "</CENTER>";
    QTest::newRow("<DIV> length - 6 = 16") << "DIV1" << 16 << "</DIV>";
    QTest::newRow("<FONT> length - 7 = 42") << "FontFONT1" << 42 << "</FONT>";
    QTest::newRow("<HR> at the end") << "HorizontalBarHR1" << 4 << "";
    QTest::newRow("<I> Italic") << "IItalic1" << 3 << "</I>";
    QTest::newRow("TEXT length - 7 = 25, before text1") << "EXT1" << 25 << "text1\">";
    QTest::newRow("SUBMIT length - 9 = 40") << "SUBMIT1" << 40 << "submit1\">";
    QTest::newRow("RESET length - 8 = 40") << "RESET1" << 40 << "reset1\">";
    QTest::newRow("<IMG> length = 49") << "IMGImage1" << 49 << "";
    QTest::newRow("<P> length - 4 = 14") << "P1" << 14 << "</P>";
    QTest::newRow("<PRE>") << "PRETextAsIs1" << 5 << "</PRE>";
    QTest::newRow("<U> Underlined") << "UUnderlined1" << 3 << "</U>";
    QTest::newRow("<SCRIPT> length - 9 = 30") << "SCRIPT1" << 30 << "</SCRIPT>";
    QTest::newRow("JavaScript comment") << "Comment2" << 3 << "Comment here";
    QTest::newRow("Document.Write before hello") << "DocumentWrite1" << 16 << "hello');";
    QTest::newRow("<%@ LANGUAGE length - 12 = 14") << "N16" << 14 << "VBScript\" %>";
    QTest::newRow("Response.Write length - 13 = 16") << "ResponseWrite1" << 16 << "Hello World\")";
    QTest::newRow("PHP comment") << "comment1" << 3 << "Comment here";
    QTest::newRow("Echo between the quotes") << "echo1" << 6 << "';";
    QTest::newRow("Phpinfo at the end") << "phpinfo1" << 10 << "";
    QTest::newRow("$_GET between the quotes") << "GETname1" << 7 << "']";
    QTest::newRow("$_POST between the quotes") << "POST1" << 8 << "']";
    QTest::newRow("&#153;") << "N153TradeMark1" << 6 << "";
    QTest::newRow("&#169;") << "Copyright1" << 6 << "";
    QTest::newRow("&#174;") << "N174Registered1" << 6 << "";
    QTest::newRow("&nbsp;") << "nbspSpace1" << 6 << "";
}

// An offset beyond the fragment would make substr throw std::out_of_range rather than fail the
// comparison.
void TestQuickCode::singleFragments()
{
    QFETCH(QString, name);
    QFETCH(int, offset);
    QFETCH(QString, fromCaret);
    const QuickCodeItem *item = findQuickCodeItem(name.toStdString());
    QVERIFY(item);
    QCOMPARE(item->kind, QuickCodeKind::Single);
    QCOMPARE(item->caretOffset(), offset);
    QCOMPARE(str(item->fragment.substr(size_t(offset))), fromCaret);
}

// Rows give the exact lines, indentation included. An empty string stands for an empty line, as in
// the middle of the FORM and script wrappers.
void TestQuickCode::blocks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("<TABLE>") << "CreateTABLE1"
                             << QStringList {
                                    "<TABLE WIDTH=\"100%\" HEIGHT=\"150\" BORDER=\"2\" CELLPADDING=\"2\">",
                                    "  <TR>", "    <TD VALIGN=\"top\">A1</TD><TD>A2</TD><TD>A3</TD>",
                                    "  </TR>", "  <TR>", "    <TD>B1</TD><TD>B2</TD><TD>B3</TD>", "  </TR>",
                                    "</TABLE>"};
    QTest::newRow("<FORM>") << "FORM1"
                            << QStringList {"<FORM ACTION=\"target.php\" METHOD=\"GET\">", "", "</FORM>"};
    QTest::newRow("<% %>") << "N21" << QStringList {"<%", "", "%>"};
    QTest::newRow("ASP If Else") << "Ifelsestatement2"
                                 << QStringList {"If tm < 6 Then",
                                        "  Response.Write \"zzz... I'm sleeping<BR>\"", "Else",
                                        "  Response.Write \"I'm sleepy!<BR>\"", "End If"};
    QTest::newRow("ASP For")
        << "ForStatement2"
        << QStringList {"For fsize = 1 To 6",
               "  Response.Write(\"<H\" & fsize & \">Hello World</H\" & fsize & \"><BR>\")", "Next"};
    QTest::newRow("<?php>") << "N17" << QStringList {"<?php", "", "?>"};
    QTest::newRow("PHP If Else") << "ifelsestatement1"
                                 << QStringList {"if ($a > $b) {", "    echo \"a is bigger than b\";",
                                        "} else {", "    echo \"a is NOT bigger than b\";", "}"};
    QTest::newRow("PHP While") << "whilestatement1"
                               << QStringList {"while ($i <= 10) {", "   echo $i++;", "}"};
    QTest::newRow("PHP For") << "forstatement1"
                             << QStringList {"for ($i = 1; $i <= 10; $i++) {", "    echo $i;", "}"};
}

// Copying into a QStringList compares the whole block at once, so a wrong line count fails as well
// as a wrong line.
void TestQuickCode::blocks()
{
    QFETCH(QString, name);
    QFETCH(QStringList, lines);
    const QuickCodeItem *item = findQuickCodeItem(name.toStdString());
    QVERIFY(item);
    QCOMPARE(item->kind, QuickCodeKind::Block);
    QStringList actual;
    for (std::string_view line : item->lines)
        actual << str(line);
    QCOMPARE(actual, lines);
}

void TestQuickCode::tableShape()
{
    std::set<std::string_view> names;
    // "QuickCode1" is accepted as a parent without a row of its own. Every other parent must be a
    // Submenu already passed.
    std::set<std::string_view> menus {"QuickCode1"};
    std::map<QuickCodeKind, int> kinds;
    for (const QuickCodeItem &item : quickCodeCatalogue()) {
        // insert reports false for a name already seen, so a duplicate fails with that name as the
        // message.
        QVERIFY2(names.insert(item.name).second, item.name.data());
        // A menu's own row comes before its entries.
        QVERIFY2(menus.count(item.menu), item.name.data());
        // A Submenu becomes a valid parent only after its own row, so an entry listed above its
        // submenu fails the check before.
        if (item.kind == QuickCodeKind::Submenu)
            menus.insert(item.name);
        if (item.kind == QuickCodeKind::Single) {
            QVERIFY(!item.fragment.empty());
            // The caret may equal the fragment's size, which puts it at the end, but may not
            // exceed it or be negative.
            QVERIFY(item.caretOffset() >= 0 && item.caretOffset() <= int(item.fragment.size()));
        }
        // operator[] starts each kind at zero, so a kind with no items still reads 0 below.
        ++kinds[item.kind];
    }
    // With unique names, the nine Block rows in blocks_data match this count, so every Block item
    // has a row there. The 31 Single rows leave exactly one Single item without a row.
    QCOMPARE(kinds[QuickCodeKind::Submenu], 7);
    QCOMPARE(kinds[QuickCodeKind::Separator], 7);
    QCOMPARE(kinds[QuickCodeKind::Single], 32);
    QCOMPARE(kinds[QuickCodeKind::Block], 9);
    QCOMPARE(kinds[QuickCodeKind::Wizard], 1);

    // The link keeps its caret before "</A>" whatever the address.
    const QuickCodeItem *link = findQuickCodeItem("A1");
    QCOMPARE(
        str(link->fragment), QStringLiteral("<A HREF=\"https://www.example.com/\" target=\"_BLANK\"></A>"));
    // Taking the tail from the caret ties the check to the fragment's length, so the caret must
    // sit 4 characters before its end.
    QCOMPARE(str(link->fragment.substr(size_t(link->caretOffset()))), QStringLiteral("</A>"));
    // An unknown name gives a null pointer, not an exception.
    QVERIFY(!findQuickCodeItem("NoSuchItem"));
}

QTEST_GUILESS_MAIN(TestQuickCode)
#include "tst_quickcode.moc"
