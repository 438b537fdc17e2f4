// What the program tells about itself: options on the command line, version, window icon, desktop entry.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QtTest>

#include "ProgramIdentity.h"

using namespace tagsmith;

// Registers StartRequest with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(tagsmith::StartRequest)

class TestProgramIdentity : public QObject
{
    Q_OBJECT

private slots:
    void startRequest_data();
    void startRequest();
    void versionIsTheProductVersion();
    void helpNamesBothOptions();
    void windowIconIsTheInstalledIcon_data();
    void windowIconIsTheInstalledIcon();
    void desktopEntryName();
};

void TestProgramIdentity::startRequest_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<StartRequest>("expected");

    // Only a single argument that equals exactly "--help" or "--version" selects an option. A
    // change of case, a blank, a value, a prefix, a short form or a second argument all open the
    // window.
    QTest::newRow("no arguments") << QStringList() << StartRequest::OpenWindow;
    QTest::newRow("--help") << QStringList {"--help"} << StartRequest::ShowHelp;
    QTest::newRow("--version") << QStringList {"--version"} << StartRequest::ShowVersion;
    QTest::newRow("a file") << QStringList {"index.html"} << StartRequest::OpenWindow;
    // With more arguments the words join into one file name, as they always did.
    QTest::newRow("--help then a word") << QStringList {"--help", "me.html"} << StartRequest::OpenWindow;
    QTest::newRow("a word then --version") << QStringList {"my", "--version"} << StartRequest::OpenWindow;
    QTest::newRow("both options") << QStringList {"--help", "--version"} << StartRequest::OpenWindow;
    QTest::newRow("other case") << QStringList {"--HELP"} << StartRequest::OpenWindow;
    QTest::newRow("short form is a file name") << QStringList {"-h"} << StartRequest::OpenWindow;
    QTest::newRow("with a value") << QStringList {"--version=1"} << StartRequest::OpenWindow;
    QTest::newRow("with a blank") << QStringList {"--help "} << StartRequest::OpenWindow;
    QTest::newRow("folder prefix") << QStringList {"./--help"} << StartRequest::OpenWindow;
}

void TestProgramIdentity::startRequest()
{
    QFETCH(QStringList, arguments);
    QFETCH(StartRequest, expected);
    // The vector of std strings is the input startRequest() takes, so the Qt strings are converted
    // first.
    std::vector<std::string> args;
    for (const QString &a : arguments)
        args.push_back(a.toStdString());
    QCOMPARE(tagsmith::startRequest(args), expected);
}

void TestProgramIdentity::versionIsTheProductVersion()
{
    // The version line ends with a newline.
    QCOMPARE(QString::fromStdString(versionText()), QStringLiteral("Tagsmith 1.10\n"));
}

void TestProgramIdentity::helpNamesBothOptions()
{
    const QString help = QString::fromStdString(helpText());
    QVERIFY(help.startsWith(QStringLiteral("Usage: tagsmith [FILE]\n")));
    QVERIFY(help.contains(QStringLiteral("--help")));
    QVERIFY(help.contains(QStringLiteral("--version")));
    // The help text also ends with a newline.
    QVERIFY(help.endsWith(QLatin1Char('\n')));
}

void TestProgramIdentity::windowIconIsTheInstalledIcon_data()
{
    QTest::addColumn<int>("size");
    // Each size becomes its own row, named like "16x16".
    for (int size : {16, 32, 48, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

// The window and the desktop's menu entry must show the same picture at every size the desktop asks for.
void TestProgramIdentity::windowIconIsTheInstalledIcon()
{
    QFETCH(int, size);
    // Called before reading the window icon, once per data row.
    setUpApplicationIdentity();
    const QString installed
        = QStringLiteral(TAGSMITH_TEST_DATA "/../../desktop/icons/hicolor/%1x%1/apps/tagsmith.png").arg(size);
    // Both images are converted to the same format, so QCOMPARE compares pixels and not pixel
    // layouts.
    const QImage expected = QImage(installed).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY2(!expected.isNull(), qPrintable(installed));
    QCOMPARE(expected.size(), QSize(size, size));

    const QIcon icon = QGuiApplication::windowIcon();
    // The icon must hold an exact entry at this size, so the pixmap below is not scaled from
    // another size.
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage shown
        = icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shown, expected);
}

void TestProgramIdentity::desktopEntryName()
{
    setUpApplicationIdentity();
    // The desktop entry name is "tagsmith" and the version is "1.10", the same as in
    // versionText().
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("tagsmith"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.10"));
}

QTEST_MAIN(TestProgramIdentity)
#include "tst_programidentity.moc"
