// The Preview tab and the File menu's printing, through the window.
#include <QAction>
#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <functional>

#include "CodeEditor.h"
#include "DialogWatch.h"
#include "FakeDialogs.h"
#include "MAIN.h"
#include "Preview.h"
#include "QtDialogs.h"
#include "TestFiles.h"

using namespace tagsmith;

namespace {

// Runs pdftotext with "-" as the output, so the text arrives on standard output, and waits up to
// 30 s. On a timeout or a nonzero exit it returns a marker string, so a later compare or contains
// check fails and shows a readable value.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Each test gets a fresh window built in init() with fake dialogs and destroyed in cleanup(). The
// helpers below drive the Preview tab and the File menu's print actions.
class TestPreviewPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noBrowserBeforeFirstPreview();
    void previewFileHoldsEditorBytes_data();
    void previewFileHoldsEditorBytes();
    void everySwitchWritesAndLoadsAfresh();
    void switchToCodeDoesNothing();
    void unwritableFolderFallsBackToCache();
    void noWritableFolderShowsErrorAndStays();
    void imageBesideSavedDocumentShows();

    void printsEveryLineOnceInEditorFont();
    void cancelledPrintDialogPrintsNothing();
    void failuresShowPrinterNotFound_data();
    void failuresShowPrinterNotFound();
    void pageSetupIsKeptForPrinting();
    void realPrintDialogsCancel();

private:
    // The tab widget is found by its object name. The tests use index 0 for the code and index 1
    // for Preview.
    QTabWidget *tabs() const { return m_form->findChild<QTabWidget *>(QStringLiteral("PageControl")); }
    // This is null until the browser has been created by the first switch to Preview, and the cast
    // also yields null for any other widget type.
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(m_form->preview().browser()); }
    // Switches to Preview and waits for the page to finish loading.
    bool showPreview();
    QString pageText() const;
    QVariant runJavaScript(const QString &script) const;
    void printToPdf(const QString &pdf);

    // A single folder is made when the test object is built and shared by all tests, so files left
    // by one test can still be there in the next. Some tests delete preview.html on purpose for
    // that reason.
    QTemporaryDir m_dir;
    // The form is handed this pointer, so cleanup() deletes the form before the dialogs.
    FakeDialogs *m_dialogs = nullptr;
    TAppForm *m_form = nullptr;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestPreviewPrint::initTestCase()
{
    // Points QStandardPaths at test locations, so a run does not use the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestPreviewPrint::init()
{
    QVERIFY(m_dir.isValid());
    m_dialogs = new FakeDialogs;
    m_form = new TAppForm(m_dialogs);
    m_form->FormShow({});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Each test writes its preview into its own folder.
    m_form->preview().setPreviewFile(PreviewFile(QFile::encodeName(m_dir.path()).toStdString(), {}));
}

void TestPreviewPrint::cleanup()
{
    // Clearing the mark means closing the form raises no save prompt. The check on m_form covers
    // an init() that stopped early.
    if (m_form)
        m_form->state().clearMark();
    delete m_form;
    m_form = nullptr;
    delete m_dialogs;
}

bool TestPreviewPrint::showPreview()
{
    // The browser is created by this switch, which is why view() is checked only after it.
    tabs()->setCurrentIndex(1);
    if (!view())
        return false;
    // The spy is connected after the switch. This works because loadFinished is delivered later
    // through the event loop, which wait() runs.
    QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
    // Returns true only if a load finishes within 30 s and the signal's first argument, the
    // success flag, is true.
    return loaded.wait(30000) && loaded.constFirst().constFirst().toBool();
}

QVariant TestPreviewPrint::runJavaScript(const QString &script) const
{
    QVariant result;
    bool done = false;
    // The callback runs later from the event loop. It writes to locals captured by reference, and
    // the loop below keeps processing events until it has run or 20 s pass.
    view()->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    QDeadlineTimer deadline(20000);
    while (!done && !deadline.hasExpired())
        QTest::qWait(10);
    // On a timeout a marker string is returned instead of an empty value, so a failed check shows
    // what happened.
    return done ? result : QVariant(QStringLiteral("<no answer>"));
}

QString TestPreviewPrint::pageText() const
{
    // Returns the text of the whole loaded page with the markup stripped.
    return runJavaScript(QStringLiteral("document.documentElement.textContent")).toString();
}

void TestPreviewPrint::noBrowserBeforeFirstPreview()
{
    // The browser is created lazily: before the first preview there is no QWebEngineView anywhere
    // in the window.
    QVERIFY(!m_form->findChild<QWebEngineView *>());
    QVERIFY(!m_form->preview().browser());
    QVERIFY(showPreview());
    // After the first preview the view is named "WebBrowser" and is the same object that
    // Preview::browser() returns.
    QCOMPARE(m_form->findChild<QWebEngineView *>(QStringLiteral("WebBrowser")), view());
    QVERIFY(view()->isVisible());
}

void TestPreviewPrint::previewFileHoldsEditorBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    // Each row's bytes must reach preview.html unchanged: no line-break conversion and no added
    // final break.
    QTest::newRow("empty editor gives an empty file") << QByteArray();
    QTest::newRow("CR LF breaks and no break at the end") << QByteArray("<p>one</p>\r\n<p>two</p>");
    QTest::newRow("lone CR and LF kept") << QByteArray("a\rb\nc\r\n");
    QByteArray upper;
    // Holds each byte from 0x80 to 0xff once, 128 bytes in all, so a change to any high byte would
    // show.
    for (int b = 0x80; b <= 0xff; ++b)
        upper.append(char(b));
    QTest::newRow("code page 1254 bytes") << QByteArray("<p>\xD0\xDD\xDE\xF0\xFD\xFE</p>" + upper);
}

void TestPreviewPrint::previewFileHoldsEditorBytes()
{
    QFETCH(QByteArray, text);
    m_form->model().assignText(text.toStdString());
    // The document now counts as unmodified, so the checks below can show that previewing neither
    // marks it nor changes the title.
    m_form->state().clearMark();
    const QString title = m_form->windowTitle();
    QVERIFY(showPreview());
    // Compares raw bytes, so any re-encoding or line-break change fails the test.
    QCOMPARE(readFile(path("preview.html")), text);
    QCOMPARE(QString::fromStdString(m_form->preview().lastPath()), path("preview.html"));
    // The document itself is untouched by the preview.
    QCOMPARE(m_form->windowTitle(), title);
    QCOMPARE(QString::fromStdString(m_form->state().mark()), QString());
    QVERIFY(m_dialogs->errors.isEmpty());
}

void TestPreviewPrint::everySwitchWritesAndLoadsAfresh()
{
    // Counts each navigation the Preview object starts.
    QSignalSpy navigated(&m_form->preview(), &Preview::navigated);
    m_form->model().assignText("<p>first version</p>");
    QVERIFY(showPreview());
    QVERIFY(pageText().contains("first version"));

    // Same text again: written again (the junk goes) and loaded again.
    QFile::remove(path("preview.html"));
    tabs()->setCurrentIndex(0);
    QVERIFY(showPreview());
    QCOMPARE(readFile(path("preview.html")), QByteArray("<p>first version</p>"));
    // There is one navigation per switch to Preview, even when the text did not change.
    QCOMPARE(navigated.count(), 2);

    // Changed text: the page shows the new file, not a cached copy.
    tabs()->setCurrentIndex(0);
    m_form->model().assignText("<p>second version</p>");
    QVERIFY(showPreview());
    QCOMPARE(navigated.count(), 3);
    QVERIFY(pageText().contains("second version"));
    QVERIFY(!pageText().contains("first version"));
}

void TestPreviewPrint::switchToCodeDoesNothing()
{
    m_form->model().assignText("<p>x</p>");
    QVERIFY(showPreview());
    QSignalSpy navigated(&m_form->preview(), &Preview::navigated);
    QFile::remove(path("preview.html"));
    tabs()->setCurrentIndex(0);
    // Gives queued handlers time to run before the test checks that nothing was written and
    // nothing was loaded.
    QTest::qWait(50);
    QVERIFY(!QFile::exists(path("preview.html")));
    QCOMPARE(navigated.count(), 0);
}

void TestPreviewPrint::unwritableFolderFallsBackToCache()
{
    // A folder below a plain file cannot be written, not even by root.
    QFile blocker(path("not-a-folder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString cache = path("cache");
    QVERIFY(QDir().mkpath(cache));
    // The first folder lies below a plain file and cannot be created, so the preview is written to
    // the folder returned by the function. The lambda captures cache by reference, which holds
    // because it is called inside this test.
    m_form->preview().setPreviewFile(PreviewFile(QFile::encodeName(path("not-a-folder/bin")).toStdString(),
        [&] { return QFile::encodeName(cache).toStdString(); }));
    m_form->model().assignText("<p>from the cache folder</p>");
    QVERIFY(showPreview());
    QVERIFY(m_dialogs->errors.isEmpty());
    QCOMPARE(readFile(cache + "/preview.html"), QByteArray("<p>from the cache folder</p>"));
    // The browser loads the file in the fallback folder.
    QCOMPARE(view()->url(), QUrl::fromLocalFile(cache + "/preview.html"));
    QVERIFY(pageText().contains("from the cache folder"));
}

void TestPreviewPrint::noWritableFolderShowsErrorAndStays()
{
    QFile blocker(path("not-a-folder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_form->model().assignText("<p>first</p>");
    // A first preview that succeeds gives the browser a page to keep when the later attempt fails.
    QVERIFY(showPreview());
    tabs()->setCurrentIndex(0);

    const std::string bad = QFile::encodeName(path("not-a-folder")).toStdString();
    // Both the first folder and the fallback lie below the plain file, so both writes fail.
    m_form->preview().setPreviewFile(PreviewFile(bad + "/bin", [bad] { return bad + "/cache"; }));
    QSignalSpy navigated(&m_form->preview(), &Preview::navigated);
    m_form->model().assignText("<p>second</p>");
    tabs()->setCurrentIndex(1);
    // Exactly one error is shown, and its message names the fallback path. No navigation starts
    // and the Preview tab stays current.
    QCOMPARE(m_dialogs->errors.size(), 1);
    QVERIFY2(m_dialogs->errors.constFirst().startsWith("Cannot create file \"" + path("not-a-folder/cache")),
        qPrintable(m_dialogs->errors.constFirst()));
    QCOMPARE(navigated.count(), 0);
    QCOMPARE(tabs()->currentIndex(), 1);
    // The browser still shows the earlier preview.
    QVERIFY(pageText().contains("first"));
}

void TestPreviewPrint::imageBesideSavedDocumentShows()
{
    // A 3 x 2 picture beside the document, which is saved away from the preview file.
    QVERIFY(QDir().mkpath(path("site/img")));
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path("site/img/dot.png")));
    m_form->model().assignText("<html><body><img id=\"i\" src=\"img/dot.png\"></body></html>");
    // The document is saved in another folder than the preview file, and the state is given that
    // name. The relative img path should then resolve against site/ and not against the preview
    // folder.
    m_form->model().save(QFile::encodeName(path("site/page.html")).toStdString());
    m_form->state().setFileName(QFile::encodeName(path("site/page.html")).toStdString());
    QVERIFY(showPreview());
    // Polls until the image has finished loading. A naturalWidth of 3 shows the real picture was
    // decoded, where a broken image would give 0.
    QTRY_COMPARE_WITH_TIMEOUT(runJavaScript("document.getElementById('i').complete").toBool(), true, 10000);
    QCOMPARE(runJavaScript("document.getElementById('i').naturalWidth").toInt(), 3);
    // The preview file itself still holds the editor text unchanged.
    QCOMPARE(readFile(path("preview.html")), QByteArray(m_form->model().text().c_str()));
}

void TestPreviewPrint::printToPdf(const QString &pdf)
{
    // The fake print dialog switches the printer to PDF output and returns true, meaning accepted.
    // pdf is captured by value because the lambda outlives this call.
    m_dialogs->printDialog = [pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    m_form->findChild<QAction *>(QStringLiteral("FilePrint1"))->trigger();
}

void TestPreviewPrint::printsEveryLineOnceInEditorFont()
{
    std::string text;
    // 150 rows give several pages, so page breaks are covered.
    for (int i = 1; i <= 150; ++i)
        text += "row " + std::to_string(i) + " \xFE\xF0\r\n"; // ends with CR LF: no extra line
    m_form->model().assignText(text);
    // The print should use the editor's font and text colour, which the checks on the PDF below
    // confirm.
    m_form->code()->setFont(QFont(QStringLiteral("DejaVu Serif"), 11));
    m_form->code()->setColor(QColor(200, 0, 0));
    printToPdf(path("out.pdf"));
    QVERIFY(m_dialogs->errors.isEmpty());
    const QStringList lines = pdfText(path("out.pdf")).split('\n');
    QStringList rows;
    for (const QString &line : lines) {
        // Only "row " lines are kept, so blank lines and any page headers are ignored. trimmed()
        // also strips the form feed pdftotext puts between pages.
        if (line.trimmed().startsWith("row "))
            rows.append(line.trimmed());
    }
    // Exactly 150 rows means no line was lost or repeated across page breaks.
    QCOMPARE(rows.size(), 150);
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i], QString("row %1 şğ").arg(i + 1));
    // The page tree's count shows the 150 rows took three pages.
    QVERIFY(readFile(path("out.pdf")).contains("/Count 3"));

    // The editor's font and text colour, as the view draws them.
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {path("out.pdf")});
    QVERIFY(fonts.waitForFinished(30000));
    // pdffonts lists the fonts used in the PDF. The family name appears there without its space.
    QVERIFY(fonts.readAllStandardOutput().contains("DejaVuSerif"));
    QProcess render;
    // Renders at 40 dpi. With -singlefile only the first page is written, to page.png.
    render.start(
        QStringLiteral("pdftoppm"), {"-r", "40", "-png", "-singlefile", path("out.pdf"), path("page")});
    QVERIFY(render.waitForFinished(30000));
    const QImage page(path("page.png"));
    int red = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Counts strongly red pixels. The bool adds 0 or 1, and the thresholds allow for
            // anti-aliased edges.
            red += c.red() > 120 && c.green() < 90 && c.blue() < 90;
        }
    }
    QVERIFY2(red > 50, qPrintable(QString("red pixels: %1").arg(red)));
}

void TestPreviewPrint::cancelledPrintDialogPrintsNothing()
{
    m_form->model().assignText("text");
    // Returning false stands for Cancel. An output file is set anyway, so a file that appears
    // would prove printing went ahead.
    m_dialogs->printDialog = [this](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path("cancelled.pdf"));
        return false;
    };
    m_form->findChild<QAction *>(QStringLiteral("FilePrint1"))->trigger();
    // The dialog is asked exactly once.
    QCOMPARE(m_dialogs->printDialogCount, 1);
    QVERIFY(!QFile::exists(path("cancelled.pdf")));
    QVERIFY(m_dialogs->errors.isEmpty());
}

void TestPreviewPrint::failuresShowPrinterNotFound_data()
{
    QTest::addColumn<bool>("dialogFails");
    QTest::newRow("output cannot be created") << false;
    QTest::newRow("the dialog itself fails") << true;
}

void TestPreviewPrint::failuresShowPrinterNotFound()
{
    QFETCH(bool, dialogFails);
    m_form->model().assignText("text");
    // Both rows must give the same message. In one the dialog throws; in the other it accepts with
    // an output file in a folder that does not exist, so the PDF cannot be created.
    m_dialogs->printDialog = [&](QPrinter &printer) -> bool {
        if (dialogFails)
            throw std::runtime_error("no printers");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path("missing-folder/out.pdf"));
        return true;
    };
    m_form->findChild<QAction *>(QStringLiteral("FilePrint1"))->trigger();
    QCOMPARE(m_dialogs->errors, QStringList {"Printer not found!"});

    // The failed job is not left open: the next print works.
    m_dialogs->errors.clear();
    // A second print with a valid file must succeed, so the failed job left nothing that blocks
    // later prints.
    printToPdf(path("after.pdf"));
    QVERIFY(m_dialogs->errors.isEmpty());
    QVERIFY(pdfText(path("after.pdf")).contains("text"));
}

void TestPreviewPrint::pageSetupIsKeptForPrinting()
{
    // The fake page setup switches the printer to landscape and accepts.
    m_dialogs->pageSetupDialog = [](QPrinter &printer) {
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    };
    m_form->findChild<QAction *>(QStringLiteral("FilePrintSetup1"))->trigger();
    QCOMPARE(m_dialogs->pageSetupDialogCount, 1);
    // The default is Portrait, so the test also fails if the print dialog is never called.
    QPageLayout::Orientation seen = QPageLayout::Portrait;
    m_dialogs->printDialog = [&](QPrinter &printer) {
        seen = printer.pageLayout().orientation();
        // Returning false cancels, so only the printer's setup is inspected and nothing is
        // printed.
        return false;
    };
    m_form->findChild<QAction *>(QStringLiteral("FilePrint1"))->trigger();
    QCOMPARE(seen, QPageLayout::Landscape);
}

void TestPreviewPrint::realPrintDialogsCancel()
{
    // The real dialog implementation, parented to the form.
    QtDialogs real(m_form);
    QPrinter printer;
    QString printTitle;
    // The handler records the dialog's object name, checks that the page-range option is off and
    // rejects it, so showPrintDialog must return false.
    whenDialogShows<QPrintDialog>([&](QPrintDialog *dialog) {
        printTitle = dialog->objectName();
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        dialog->reject();
    });
    QVERIFY(!real.showPrintDialog(printer));
    QCOMPARE(printTitle, QString("PrintDialog"));

    bool setUpShown = false;
    // The flag proves the page setup dialog was really shown before it was rejected.
    whenDialogShows<QPageSetupDialog>([&](QPageSetupDialog *dialog) {
        setUpShown = true;
        dialog->reject();
    });
    QVERIFY(!real.showPageSetupDialog(printer));
    QVERIFY(setUpShown);
}

QTEST_MAIN(TestPreviewPrint)
#include "tst_previewprint.moc"
