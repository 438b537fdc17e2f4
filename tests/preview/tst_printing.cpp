// Printing the line list to PDF through the printer text device, read back with pdftotext.
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "DocumentPrinter.h"
#include "PrinterTextDevice.h"
#include "TextCodec.h"
#include "TextModel.h"

using namespace tagsmith;

namespace {

// Runs pdftotext with UTF-8 output sent to standard output ("-") and waits up to a minute. A
// timeout or a non-zero exit returns a marker string that no expected text matches, so a broken
// tool fails the comparison instead of hanging the test.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, "-"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The printed text without line breaks, page breaks or spaces, for lines broken over printed rows.
QString squeezed(const QString &text)
{
    // Drops every space, line break and form feed, so "01 23\n45\f" and "012345" compare equal
    // however the printer split a line over rows or pages.
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace() && c != QChar(0x0c))
            out.append(c);
    }
    return out;
}

// Refuses to start a page after the given number of pages, like a printer that runs into an error.
class FailingPrinter : public QPrinter
{
public:
    // pages is the number of pages a job may have: the first page comes with the start of the job,
    // and each successful newPage call adds one more.
    explicit FailingPrinter(int pages)
        : m_pagesAllowed(pages)
    { }
    // The count goes up before the check, and the && skips QPrinter::newPage once the limit is
    // reached. With 2, the first call (count 1) starts a second page, and the second call (count
    // 2) returns false without touching the printer.
    bool newPage() override { return ++m_pages < m_pagesAllowed && QPrinter::newPage(); }

private:
    int m_pagesAllowed;
    int m_pages = 0;
};

// Word wrap's displayed rows, as the view would give them.
class FixedRows : public DisplayRows
{
public:
    // Once these rows are handed to the model with setDisplayRows, they are printed in place of
    // the model's own lines, as wrappedRowsPrintAsDisplayed checks.
    std::vector<std::string> rows;
    int32_t rowCount() const override { return static_cast<int32_t>(rows.size()); }
    std::string row(int32_t index) const override { return rows[static_cast<size_t>(index)]; }
};

} // namespace

// Each test prints into a PDF under one temporary directory and reads the file back by running
// pdftotext, pdffonts or pdftoppm as separate processes.
class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void linesPrintOnceInOrder_data();
    void linesPrintOnceInOrder();
    void longLinePrintsWhole_data();
    void longLinePrintsWhole();
    void emptyLinesKeepTheirRows();
    void emptyDocumentStillMakesAJob();
    void wrappedRowsPrintAsDisplayed();
    void printsInGivenFontAndColour();
    void failureMidJobAbortsIt();
    void secondOpenWhileRunningFails();
    void printerNotFoundReplacesEveryError();

private:
    void print(const QByteArray &text, const QString &pdf);
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Created once per test object, so files stay between tests; emptyLinesKeepTheirRows and
    // wrappedRowsPrintAsDisplayed both write rows.pdf, each overwriting the other's.
    QTemporaryDir m_dir;
    Cp1254Codec m_codec;
    // The three pages expected for 200 lines in linesPrintOnceInOrder depend on this ten-point
    // size.
    QFont m_font {QStringLiteral("DejaVu Sans Mono"), 10};
};

void TestPrinting::init()
{
    // Fails the current test if the temporary directory could not be created, since every test
    // writes its PDFs there.
    QVERIFY(m_dir.isValid());
}

// Shared path for the tests that need no special printer: the bytes go into a fresh model, which
// is printed at high resolution to the given PDF, in the test font and in black.
void TestPrinting::print(const QByteArray &text, const QString &pdf)
{
    TextModel model;
    model.assignText(text.toStdString());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printLines(printer, model, m_codec, m_font, Qt::black);
}

void TestPrinting::linesPrintOnceInOrder_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<int>("pages");
    // Each line ends in CR LF, the last one included, so the expected list has exactly 200 entries
    // and no empty one.
    QByteArray many;
    QStringList manyLines;
    for (int i = 1; i <= 200; ++i) {
        many += "line " + QByteArray::number(i) + "\r\n";
        manyLines << QString("line %1").arg(i);
    }
    QTest::newRow("200 lines over several pages, final CR LF adds no line") << many << manyLines << 3;
    QTest::newRow("no final line break")
        << QByteArray("first\r\nsecond") << QStringList {"first", "second"} << 1;
    // These bytes are code page 1254; the row checks that m_codec turns them into the letters of
    // the expected string rather than printing them byte for byte.
    QTest::newRow("code page 1254 letters") << QByteArray("\xDD\xFE\xF0\xFD \xD0\xDE\xDC\xD6\xC7")
                                            << QStringList {QString::fromUtf8("İşğı ĞŞÜÖÇ")} << 1;
}

void TestPrinting::linesPrintOnceInOrder()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, printed);
    QFETCH(int, pages);
    print(text, path("out.pdf"));
    QString out = pdfText(path("out.pdf"));
    // pdftotext ends every page with a form feed; the rows between are the printed lines.
    QStringList lines = out.split(QChar(0x0c)).join(QString()).split('\n');
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    lines.removeAll(QString()); // pdftotext's blank lines between blocks carry no meaning
    QCOMPARE(lines, printed);
    // Ten-point lines on A4 or Letter with 15 mm margins: 200 of them take three pages.
    QCOMPARE(out.count(QChar(0x0c)), pages);
}

void TestPrinting::longLinePrintsWhole_data()
{
    QTest::addColumn<QByteArray>("line");
    // Adding ten digits at a time until the size reaches 5000 gives exactly 500 copies, one
    // unbroken run of 5000 characters.
    QByteArray digits;
    while (digits.size() < 5000)
        digits += "0123456789";
    QTest::newRow("5000 characters without a space") << digits;
    QByteArray words;
    // Words "w0 w1 w2 ..." are added until there are at least 5000 characters; trimmed() drops the
    // final space, so the line ends in a word.
    for (int i = 0; words.size() < 5000; ++i)
        words += "w" + QByteArray::number(i) + " ";
    QTest::newRow("5000 characters of words") << words.trimmed();
}

void TestPrinting::longLinePrintsWhole()
{
    QFETCH(QByteArray, line);
    // Guards the test's own premise: if MaxLineLength grew past the sample length, the line would
    // no longer be over-long, and this check fails instead of letting the test pass without
    // testing anything.
    QVERIFY(line.size() > TextModel::MaxLineLength);
    print("before\r\n" + line + "\r\nafter", path("long.pdf"));
    // Squeezing both sides ignores wherever the printer broke the long line, and "before" and
    // "after" around it show that nothing at its ends was lost, repeated or moved.
    const QString out = squeezed(pdfText(path("long.pdf")));
    QCOMPARE(out, "before" + squeezed(QString::fromLatin1(line)) + "after");
}

// The top edge of each word of the first page, from pdftotext's word boxes.
static QMap<QString, double> wordTops(const QString &pdf)
{
    // With -bbox, pdftotext writes an HTML page with one word element per word and its box as
    // attributes; the regular expression captures yMin and the word's text.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, "-"});
    process.waitForFinished(30000);
    // Keyed by word text, so a repeated word keeps the top of its last match. If pdftotext fails,
    // the map is empty and value() returns 0, which the row > 0 check in emptyLinesKeepTheirRows
    // catches.
    QMap<QString, double> tops;
    static const QRegularExpression word(R"re(<word xMin="[\d.]+" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (const auto &m : word.globalMatch(QString::fromUtf8(process.readAllStandardOutput())))
        tops.insert(m.captured(2), m.captured(1).toDouble());
    return tops;
}

void TestPrinting::emptyLinesKeepTheirRows()
{
    print("top\r\nmiddle\r\nbottom", path("rows.pdf"));
    const auto full = wordTops(path("rows.pdf"));
    // One row height: the distance from one printed line to the next, in pdftotext's page units.
    const double row = full.value("middle") - full.value("top");
    QVERIFY(row > 0);
    print("top\r\n\r\n\r\nbottom", path("gaps.pdf"));
    const auto gaps = wordTops(path("gaps.pdf"));
    // From top to bottom spans the two empty lines plus one row, which makes three rows. With a
    // row of 12.0, a distance of 36.1 still rounds to 3, so small differences in position do not
    // fail the check.
    QCOMPARE(qRound((gaps.value("bottom") - gaps.value("top")) / row), 3);
    // The first line starts at the same height in both printouts, so the empty lines below it did
    // not shift it.
    QCOMPARE(gaps.value("top"), full.value("top"));
}

void TestPrinting::emptyDocumentStillMakesAJob()
{
    print(QByteArray(), path("empty.pdf"));
    // Even with no text, the job must write a file with one page, which pdftotext ends with a
    // single form feed.
    QVERIFY(QFileInfo(path("empty.pdf")).size() > 0);
    QCOMPARE(pdfText(path("empty.pdf")).count(QChar(0x0c)), 1);
}

void TestPrinting::wrappedRowsPrintAsDisplayed()
{
    TextModel model;
    // The model holds two lines, but three display rows are set below; the printout must follow
    // the rows.
    model.assignText("one long line that the editor wraps\r\nshort");
    FixedRows rows;
    rows.rows = {"one long line ", "that the editor wraps", "short"};
    model.setDisplayRows(&rows);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("rows.pdf"));
    printLines(printer, model, m_codec, m_font, Qt::black);
    // The first row's trailing space does not come back from pdftotext, so "one long line" is
    // expected without it; empty entries from blank lines and from the final newline are skipped.
    QStringList lines = pdfText(path("rows.pdf")).remove(QChar(0x0c)).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList {"one long line", "that the editor wraps", "short"}));
}

void TestPrinting::printsInGivenFontAndColour()
{
    TextModel model;
    model.assignText("WWWWWWWW MMMMMMMM");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("font.pdf"));
    // The face, size and weight differ from m_font, so finding them in the PDF shows that the
    // given font was used.
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSizeF(30);
    serif.setBold(true);
    printLines(printer, model, m_codec, serif, QColor(220, 0, 0));

    QProcess fonts;
    // pdffonts lists each font in the PDF by name, and that name carries the family and the bold
    // style.
    fonts.start(QStringLiteral("pdffonts"), {path("font.pdf")});
    QVERIFY(fonts.waitForFinished(30000));
    QVERIFY2(fonts.readAllStandardOutput().contains("DejaVuSerif-Bold"), "font not used");

    QProcess render;
    // Renders the first page at 30 dpi; with -singlefile, pdftoppm adds .png to the given root,
    // which gives font.png.
    render.start(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
            path("font.pdf"), path("font")});
    QVERIFY(render.waitForFinished(30000));
    const QImage page(path("font.png"));
    QVERIFY(!page.isNull());
    int red = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Counts clearly red pixels. The loose limits allow for the blended edges of letters
            // at this low resolution, and black text never passes the test.
            red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    }
    QVERIFY2(red > 20, qPrintable(QString("red pixels: %1").arg(red)));
}

void TestPrinting::failureMidJobAbortsIt()
{
    TextModel model;
    std::string text;
    // 300 lines need more pages than 200, which already take three, so FailingPrinter(2) fails at
    // its second newPage call.
    for (int i = 0; i < 300; ++i)
        text += "line\r\n";
    model.assignText(text);
    FailingPrinter printer(2);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("broken.pdf"));
    // The page the printer refused must reach the caller as a PrintError thrown from printLines.
    QVERIFY_THROWS_EXCEPTION(PrintError, printLines(printer, model, m_codec, m_font, Qt::black));
    // The job is over, not left running, and its half-written file is gone.
    QVERIFY(printer.printerState() != QPrinter::Active);
    QVERIFY(!QFile::exists(path("broken.pdf")));

    // The same printer takes the next job.
    model.assignText("again");
    // m_pages is not reset, so any further newPage call on this printer returns false; the
    // one-line job succeeds only because it needs no new page.
    printer.setOutputFileName(path("again.pdf"));
    printLines(printer, model, m_codec, m_font, Qt::black);
    QCOMPARE(pdfText(path("again.pdf")).trimmed(), QString("again"));
}

void TestPrinting::secondOpenWhileRunningFails()
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("first.pdf"));
    // While first is open, the printer is busy, so second's open must throw, and that failed open
    // must leave first's job usable.
    PrinterTextDevice first(printer);
    first.open();
    PrinterTextDevice second(printer);
    QVERIFY_THROWS_EXCEPTION(PrintError, second.open());
    first.writeLine(QStringLiteral("only"));
    first.close();
    QCOMPARE(pdfText(path("first.pdf")).trimmed(), QString("only"));
}

// The dialog callback gets the QPrinter to set up, and returning false means the user cancelled.
// The lambda returns the what() text of any exception, or a marker when none is thrown.
void TestPrinting::printerNotFoundReplacesEveryError()
{
    TextModel model;
    model.assignText("text");
    DocumentPrinter printing;
    const auto expectPrinterNotFound = [&](const DocumentPrinter::PrinterDialog &dialog) {
        try {
            printing.print(dialog, model, m_codec, m_font, Qt::black);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("<no error>");
    };
    // A dialog that throws must still end with the printer message and not its own text.
    QCOMPARE(expectPrinterNotFound([](QPrinter &) -> bool { throw std::runtime_error("dialog broke"); }),
        QString("Printer not found!"));
    // An output file inside folders that do not exist makes the job itself fail after the dialog;
    // that error too must become the same message.
    QCOMPARE(expectPrinterNotFound([this](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(path("no/such/folder/out.pdf"));
        return true;
    }),
        QString("Printer not found!"));
    // Cancelling is no error.
    QCOMPARE(expectPrinterNotFound([](QPrinter &) { return false; }), QString("<no error>"));
}

// QTEST_MAIN starts a GUI application object, unlike the GUI-less main of the text tool tests;
// fonts and painting on the printer need it.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
