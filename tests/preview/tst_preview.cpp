// The preview file's place and bytes, the preview's addresses, and pages loaded in the browser engine.
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <QtTest>

#include "EditorError.h"
#include "Preview.h"
#include "PreviewAddress.h"
#include "PreviewFile.h"
#include "TestFiles.h"
#include "TextModel.h"

using namespace tagsmith;

namespace {

// Converts a path to the local file-name encoding as std::string, the form PreviewFile and Preview
// take.
std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void fileGoesToFirstWritableFolder_data();
    void fileGoesToFirstWritableFolder();
    void defaultFolderIsTheExecutables();
    void cacheFolderIsCreated();
    void addresses_data();
    void addresses();

    void referencesResolveBesideTheDocument_data();
    void referencesResolveBesideTheDocument();
    void linkToSiblingPageOpensIt();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    bool showAndWait(Preview &preview, const TextModel &model, const std::string &documentPath);
    QVariant runJavaScript(QWebEngineView *view, const QString &script);

    QTemporaryDir m_dir;
};

// Test mode points QStandardPaths at test-only folders, so deleting the cache folder below leaves
// the user's real one alone.
void TestPreview::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestPreview::init()
{
    QVERIFY(m_dir.isValid());
}

// Folders are relative to m_dir. "file/bin" can never be made because "file" is a plain file. An
// empty fallback means no second folder.
void TestPreview::fileGoesToFirstWritableFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected"); // empty: an error naming the last folder tried
    QTest::newRow("executable folder writable") << "bin"
                                                << "cache"
                                                << "bin/preview.html";
    QTest::newRow("executable folder refused") << "file/bin"
                                               << "cache"
                                               << "cache/preview.html";
    QTest::newRow("both refused") << "file/bin"
                                  << "file/cache" << QString();
    QTest::newRow("refused, no fallback") << "file/bin" << QString() << QString();
}

void TestPreview::fileGoesToFirstWritableFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    // A folder below a plain file cannot be made, not even by root.
    writeFile(path("file"), "x");
    QVERIFY(QDir().mkpath(path("bin")) && QDir().mkpath(path("cache")));
    TextModel model;
    // The 8-bit byte and CR LF must reach the file unchanged; the last comparison checks them byte
    // for byte.
    model.assignText("<p>\xFE\r\n</p>");
    const std::string fallbackFolder = fallback.isEmpty() ? std::string() : local(path(fallback));
    // The fallback folder comes from a callable. An empty string from it leaves the first folder
    // as the only one tried.
    const PreviewFile file(local(path(folder)), [&] { return fallbackFolder; });
    if (expected.isEmpty()) {
        try {
            file.write(model);
            QFAIL("no error");
        } catch (const EditorError &e) {
            // The error names the last folder tried: the fallback when one is given, else the
            // first folder.
            const QString lastTried = fallback.isEmpty() ? folder : fallback;
            QVERIFY2(
                QString(e.what()).startsWith("Cannot create file \"" + path(lastTried) + "/preview.html\""),
                e.what());
        }
        return;
    }
    QCOMPARE(QString::fromStdString(file.write(model)), path(expected));
    QCOMPARE(readFile(path(expected)), QByteArray("<p>\xFE\r\n</p>"));
}

void TestPreview::defaultFolderIsTheExecutables()
{
    QCOMPARE(QString::fromStdString(PreviewFile::executableFolder()), QCoreApplication::applicationDirPath());
}

// Deleting the cache folder first means cacheFolder must create it, not just name it.
void TestPreview::cacheFolderIsCreated()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir(cache).removeRecursively();
    QCOMPARE(QString::fromStdString(PreviewFile::cacheFolder()), cache);
    QVERIFY(QFileInfo(cache).isDir());
}

// An untitled document's page is the preview file's own file: address. A saved one gets a
// tagsmith-preview: address on the document's path, which serves the preview file. Any other
// address under that scheme maps to a file on disk, with percent escapes decoded and ".." folded.
void TestPreview::addresses_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("pageUrl");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("file");
    QTest::newRow("untitled: the preview file's own address")
        << QString() << "file:///opt/bin/preview.html" << QString() << QString();
    QTest::newRow("saved: the document's address serves the preview file")
        << "/home/u/site/page.html"
        << "tagsmith-preview:/home/u/site/page.html"
        << "tagsmith-preview:/home/u/site/page.html"
        << "/opt/bin/preview.html";
    QTest::newRow("saved: a relative picture comes from beside the document")
        << "/home/u/site/page.html"
        << "tagsmith-preview:/home/u/site/page.html"
        << "tagsmith-preview:/home/u/site/img/a%20b.png"
        << "/home/u/site/img/a b.png";
    QTest::newRow("saved: a parent folder reference") << "/home/u/site/pages/page.html"
                                                      << "tagsmith-preview:/home/u/site/pages/page.html"
                                                      << "tagsmith-preview:/home/u/site/pages/../css/s.css"
                                                      << "/home/u/site/css/s.css";
    // The space is percent-encoded in the page address, yet that address still maps back to the
    // preview file.
    QTest::newRow("saved: a name with a space") << "/home/u/my site/page.html"
                                                << "tagsmith-preview:/home/u/my%20site/page.html"
                                                << "tagsmith-preview:/home/u/my%20site/page.html"
                                                << "/opt/bin/preview.html";
}

void TestPreview::addresses()
{
    QFETCH(QString, document);
    QFETCH(QString, pageUrl);
    QFETCH(QString, asked);
    QFETCH(QString, file);
    const PreviewAddress address(QStringLiteral("/opt/bin/preview.html"), document);
    QCOMPARE(address.pageUrl().toString(QUrl::FullyEncoded), pageUrl);
    if (!asked.isEmpty())
        QCOMPARE(address.fileFor(QUrl(asked)), file);
}

// Returns the success flag of the first loadFinished within 30 seconds. It returns false when
// nothing loads in time or the browser is not a QWebEngineView.
bool TestPreview::showAndWait(Preview &preview, const TextModel &model, const std::string &documentPath)
{
    preview.show(model, documentPath);
    auto *view = qobject_cast<QWebEngineView *>(preview.browser());
    if (!view)
        return false;
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    return loaded.wait(30000) && loaded.constFirst().constFirst().toBool();
}

// runJavaScript answers through a callback on the event loop, so the loop is spun in 10 ms steps
// for up to 20 seconds. With no answer the result is "<no answer>", which fails any comparison
// with a readable value.
QVariant TestPreview::runJavaScript(QWebEngineView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    QDeadlineTimer deadline(20000);
    while (!done && !deadline.hasExpired())
        QTest::qWait(10);
    return done ? result : QVariant(QStringLiteral("<no answer>"));
}

// The style sheet makes the paragraph 123px wide, so the computed width shows whether the link was
// found. Saved documents resolve it beside the document path, which is never written itself.
// Untitled ones resolve it beside the preview file in "bin".
void TestPreview::referencesResolveBesideTheDocument_data()
{
    QTest::addColumn<QString>("document"); // empty: untitled
    QTest::addColumn<QString>("styleFolder");
    QTest::addColumn<QByteArray>("link");
    QTest::newRow("saved: style sheet beside the document") << "site/page.html"
                                                            << "site" << QByteArray("s.css");
    QTest::newRow("saved: style sheet in a parent folder") << "site/pages/page.html"
                                                           << "site/css" << QByteArray("../css/s.css");
    QTest::newRow("untitled: style sheet beside the preview file")
        << QString() << "bin" << QByteArray("s.css");
}

void TestPreview::referencesResolveBesideTheDocument()
{
    QFETCH(QString, document);
    QFETCH(QString, styleFolder);
    QFETCH(QByteArray, link);
    writeFile(path(styleFolder + "/s.css"), "p { width: 123px; }");
    QVERIFY(QDir().mkpath(path("bin")));
    QWidget host;
    host.setLayout(new QVBoxLayout);
    Preview preview(&host);
    // An empty callable gives no fallback folder, so the preview file goes to "bin".
    preview.setPreviewFile(PreviewFile(local(path("bin")), {}));
    TextModel model;
    model.assignText("<html><head><link rel=\"stylesheet\" href=\"" + link.toStdString()
        + "\"></head><body><p id=\"p\">x</p></body></html>");
    QVERIFY(showAndWait(preview, model, document.isEmpty() ? std::string() : local(path(document))));
    auto *view = qobject_cast<QWebEngineView *>(preview.browser());
    QCOMPARE(runJavaScript(view, "getComputedStyle(document.getElementById('p')).width").toString(),
        QString("123px"));
    // The preview file holds exactly the model's text, even when the page's address names the
    // document.
    QCOMPARE(readFile(path("bin/preview.html")), QByteArray(model.text().c_str()));
}

// Clicking a relative link must load the sibling page from beside the document. Its 5 by 4 picture
// must then load from the same folder.
void TestPreview::linkToSiblingPageOpensIt()
{
    writeFile(path("site/other.html"), "<p id=\"o\">the other page</p><img id=\"i\" src=\"dot.png\">");
    QImage picture(5, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(path("site/dot.png")));
    QVERIFY(QDir().mkpath(path("bin")));
    QWidget host;
    host.setLayout(new QVBoxLayout);
    Preview preview(&host);
    preview.setPreviewFile(PreviewFile(local(path("bin")), {}));
    TextModel model;
    model.assignText("<a id=\"a\" href=\"other.html\">next</a>");
    QVERIFY(showAndWait(preview, model, local(path("site/page.html"))));
    auto *view = qobject_cast<QWebEngineView *>(preview.browser());
    // The spy is made before the click so the second load is caught.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    runJavaScript(view, "document.getElementById('a').click()");
    QVERIFY(loaded.wait(30000));
    QCOMPARE(runJavaScript(view, "document.getElementById('o').textContent").toString(),
        QString("the other page"));
    // naturalWidth reads 0 until the picture has loaded, so it is polled for up to 10 seconds
    // until it reads 5.
    QTRY_COMPARE_WITH_TIMEOUT(
        runJavaScript(view, "document.getElementById('i').naturalWidth").toInt(), 5, 10000);
}

// QTEST_MAIN creates a full application, which the widgets and the web engine view need.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
