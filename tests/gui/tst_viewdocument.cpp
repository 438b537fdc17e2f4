// Tests of the view's document: no style bytes while nothing colours the text, with the same text,
// caret and counters as a styled one.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QtTest>

#include "CodeEditor.h"
#include "DisplayText.h"
#include "FakeDialogs.h"
#include "MAIN.h"

using namespace tagsmith;

// Each test starts from a freshly shown main window with fake dialogs, so load errors land in
// m_dialogs->errors where the tests read them, and the view's document settings are read straight
// from Scintilla through send.
class TestViewDocument : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadedViewHasNoStyleBytes_data();
    void loadedViewHasNoStyleBytes();
    void styleBytesCanBeTurnedBackOn();

private:
    // What the view must show and report for the model as it is now.
    void verifyViewMatchesModel();
    // Sends a Scintilla message with no arguments and returns its reply, for the getters that need
    // none.
    long send(unsigned int message) { return code()->SendScintilla(message); }
    CodeEditor *code() { return m_form->code(); }

    // Made new in init; files to load are written here, so the loads read only from the temporary
    // folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeDialogs *m_dialogs = nullptr;
    TAppForm *m_form = nullptr;
};

// The form is given the dialogs when it is built, and FormShow runs with an empty argument list;
// waiting until the window is exposed gives the editor a real size before any test measures or
// types into it.
void TestViewDocument::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs = new FakeDialogs;
    m_form = new TAppForm(m_dialogs);
    m_form->FormShow({});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestViewDocument::cleanup()
{
    m_form->state().clearMark(); // no save prompt on close
    // The form is deleted before the dialogs it was built with, so it never outlives them.
    delete m_form;
    delete m_dialogs;
}

// Each expectation comes from DisplayText, the model's text turned into UTF-8 with the editor's
// codec: the view's byte length and text must equal it, its lines the model's document lines, and
// its selection the UTF-8 lengths of the model's text before and inside the selection. Panel 2
// shows model.lineCount and panel 3 the model's length in bytes, not the UTF-8 length.
void TestViewDocument::verifyViewMatchesModel()
{
    const TextModel &model = m_form->model();
    const std::string expected = DisplayText(model, *code()->codec()).utf8(0, model.length());
    QCOMPARE(send(QsciScintillaBase::SCI_GETLENGTH), long(expected.size()));
    QVERIFY(code()->text().toStdString() == expected);
    QCOMPARE(code()->lines(), model.documentLineCount());
    const long viewStart = send(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long viewEnd = send(QsciScintillaBase::SCI_GETSELECTIONEND);
    // Positions compare as UTF-8 byte offsets: each model byte that the codec turns into two UTF-8
    // bytes moves every later view position one byte further than the model position.
    QCOMPARE(viewStart, long(DisplayText(model, *code()->codec()).utf8Length(0, model.selStart())));
    QCOMPARE(viewEnd - viewStart,
        long(DisplayText(model, *code()->codec()).utf8Length(model.selStart(), model.selLength())));
    QCOMPARE(m_form->panel(2)->text(), QStringLiteral("%1 Lines").arg(model.lineCount()));
    QCOMPARE(m_form->panel(3)->text(), QStringLiteral("%1 Bytes").arg(model.length()));
}

void TestViewDocument::loadedViewHasNoStyleBytes_data()
{
    // Each row gives the raw file bytes and the model's expected lineCount; an empty file counts 0
    // lines, and "a\nb\rc" counts 3 because an LF and a lone CR each end a line.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");

    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("CR LF page") << QByteArray("<p>a</p>\r\n<p>b</p>\r\n") << 2;
    QTest::newRow("LF and lone CR become CR LF") << QByteArray("a\nb\rc") << 3;
    QTest::newRow("Turkish letters") << QByteArray("\xDE\xFE\xD0\xF0\xDD\xFD\r\n\x80") << 2;
    // Larger than one read and one push to the view, with a break across the first edge.
    QByteArray big;
    // Each piece is 18 bytes ending in one LF, added until at least 3 MiB (3,145,728 bytes):
    // 174,763 pieces, so the expected line count is the LF count.
    while (big.size() < 3 * (1 << 20))
        big.append("<td>G\xFCzel \xFE\xF0</td>\n");
    QTest::newRow("three mebibytes of LF lines") << big << int(big.count('\n'));
}

void TestViewDocument::loadedViewHasNoStyleBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    const QString file = m_dir->filePath("page.html");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    m_form->document().openSequence(file.toStdString());
    // An empty error list shows the load went through, the empty file included.
    QCOMPARE(m_dialogs->errors, QStringList());

    // The editor's own flag and Scintilla's document options must agree that the document holds no
    // style bytes.
    QCOMPARE(code()->hasStyleBytes(), false);
    QVERIFY(
        send(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS) & QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE);
    QCOMPARE(m_form->model().lineCount(), lines);
    // The model holds the file with every line break as CR LF, the same conversion toCrLf applies
    // to the raw bytes.
    QVERIFY(m_form->model().text() == toCrLf(std::string_view(bytes.constData(), size_t(bytes.size()))));
    QCOMPARE(m_form->model().selStart(), 0);
    verifyViewMatchesModel();

    // Typing still reaches the view where the model puts it.
    const int32_t middle = m_form->model().length() / 2;
    // Half the model length in bytes, 0 for the empty file, so there typing lands at the very
    // start.
    m_form->model().setSelStart(middle);
    code()->setFocus();
    // Key code 0 with a text string: only the text names the letter, which must end up as one byte
    // in the model.
    QKeyEvent letter(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u015F"));
    QApplication::sendEvent(code(), &letter);
    QTest::keyClick(code(), Qt::Key_X);
    QTest::keyClick(code(), Qt::Key_Return);
    // The letter, x and Return give four model bytes: one for the letter, one for x, and CR LF for
    // Return.
    QCOMPARE(m_form->model().textRange(middle, 4), std::string("\xFEx\r\n"));
    verifyViewMatchesModel();
}

void TestViewDocument::styleBytesCanBeTurnedBackOn()
{
    TextModel &model = m_form->model();
    // LF breaks, a lone CR and non-ASCII bytes, so the rebuilt document must repeat every
    // conversion that verifyViewMatchesModel checks.
    model.writeText("<html>\n<body>\xFE\xF0 lone\rCR</body>\n</html>");
    // A 5-byte selection starting at byte 9, away from 0, so a view that reset its selection on
    // the switch fails the comparison below.
    model.setSelStart(9);
    model.setSelLength(5);
    const std::string text = model.text();

    // Turning style bytes on puts a new document in Scintilla; the model's text and selection must
    // not change with it.
    code()->setStyleBytes(true);
    QCOMPARE(code()->hasStyleBytes(), true);
    // The document options are a bit mask, so only the STYLES_NONE bit is taken, and it must be
    // clear.
    QCOMPARE(
        send(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS) & QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE,
        0L);
    QVERIFY(model.text() == text);
    QCOMPARE(model.selStart(), 9);
    QCOMPARE(model.selLength(), 5);
    verifyViewMatchesModel();
    // The new document keeps the view's rules: Scintilla neither edits nor records undo on its own.
    QCOMPARE(send(QsciScintillaBase::SCI_GETREADONLY), 1L);
    QCOMPARE(send(QsciScintillaBase::SCI_GETUNDOCOLLECTION), 0L);
    // UTF-8 and CR LF line ends in the view match the DisplayText conversion and the model's
    // breaks.
    QCOMPARE(send(QsciScintillaBase::SCI_GETCODEPAGE), long(QsciScintillaBase::SC_CP_UTF8));
    QCOMPARE(send(QsciScintillaBase::SCI_GETEOLMODE), long(QsciScintillaBase::SC_EOL_CRLF));

    // Switching back checks the reverse path keeps the same text and the same read-only, no-undo
    // rules.
    code()->setStyleBytes(false);
    QCOMPARE(code()->hasStyleBytes(), false);
    QVERIFY(model.text() == text);
    verifyViewMatchesModel();
    QCOMPARE(send(QsciScintillaBase::SCI_GETREADONLY), 1L);
    QCOMPARE(send(QsciScintillaBase::SCI_GETUNDOCOLLECTION), 0L);
}

QTEST_MAIN(TestViewDocument)
#include "tst_viewdocument.moc"
