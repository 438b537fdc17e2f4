// The view options offscreen: stored word wrap and status bar, full screen, colour and font, the about box.
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "CodeEditor.h"
#include "DesktopOpen.h"
#include "FakeDialogs.h"
#include "FontColorDialog.h"
#include "MAIN.h"
#include "QtDialogs.h"
#include "SettingsLocation.h"
#include "TestFiles.h"
#include "about.h"

using namespace tagsmith;

namespace {

// Sends a button-less mouse move at the widget's centre straight to the widget: no real pointer
// moves and no enter or leave event is made, so the widget must react to the move itself.
void moveMouseOver(QWidget *widget)
{
    const QPoint local = widget->rect().center();
    QMouseEvent move(
        QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// "red" when red and underlined, "blue" when blue and plain, anything else spelled out.
QString linkLook(const QLabel *label)
{
    // The colours are compared exactly as RGB, so a near-red or near-blue is spelled out by name.
    const QColor color = label->palette().color(QPalette::WindowText);
    const bool underline = label->font().underline();
    if (color == QColor(255, 0, 0) && underline)
        return QStringLiteral("red");
    if (color == QColor(0, 0, 255) && !underline)
        return QStringLiteral("blue");
    return color.name() + (underline ? QStringLiteral(" underlined") : QString());
}

// Runs check on the first modal dialog once it is open; the caller then opens it.
void whenModalOpens(const std::function<void(QWidget *)> &check)
{
    // singleShot(0) queues check; when the caller then opens a modal dialog, that dialog's own
    // event loop runs it, and QTRY_VERIFY keeps processing events until a modal widget exists. A
    // failed QVERIFY inside check only leaves the lambda.
    QTimer::singleShot(0, [check] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        check(QApplication::activeModalWidget());
    });
}

// 400 repetitions of "word " give a 2000-byte line with no break, which word wrap splits into
// several rows.
const QByteArray LongLine = QByteArray("word ").repeated(400);

} // namespace

class TestViewOptions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpReadsTheFile_data();
    void startUpReadsTheFile();
    void wordWrapStatesThroughTwoClicks();
    void wordWrapKeepsTextCaretAndSelection();
    void linesCounterFollowsTheWrapWidth();
    void togglesAreReadBackAtTheNextStart();
    void failedWriteRollsTheToggleBack_data();
    void failedWriteRollsTheToggleBack();
    void hiddenStatusBarStillGetsTheMark();
    void leavingFullScreenRestoresStartUpClientSize();
    void colorDialogIsPresetAndApplied();
    void fontDialogIsPresetAndApplied();
    void realColorDialog();
    void realFontDialog();

    void aboutBoxIsFreshEachTime();
    void aboutBoxHighlightRules_data();
    void aboutBoxHighlightRules();
    void aboutBoxLinksOpenAndStayOpen();

private:
    TAppForm *start();
    QAction *action(const char *name) { return m_form->findChild<QAction *>(QLatin1String(name)); }
    QWidget *statusBar() { return m_form->findChild<QWidget *>(QStringLiteral("StatusBar")); }
    QString settingsPath() const { return m_dir->filePath(QStringLiteral("program/settings.ini")); }

    // Holds the program and config settings folders for one test; made in init and removed in
    // cleanup after the form is gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeDialogs *m_dialogs = nullptr;
    TAppForm *m_form = nullptr;
};

void TestViewOptions::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The program folder is created so the settings file can be written there; the config folder
    // is not, so any write into it shows on disk.
    QDir(m_dir->path()).mkpath(QStringLiteral("program"));
    overrideSettingsFolders(SettingsFolders {m_dir->filePath(QStringLiteral("program")).toStdString(),
        m_dir->filePath(QStringLiteral("config")).toStdString()});
}

void TestViewOptions::cleanup()
{
    delete m_form;
    m_form = nullptr;
    delete m_dialogs;
    m_dialogs = nullptr;
    // The settings folders and the desktop opener go back to their defaults, and the folder is
    // removed last, after the form that writes to it is deleted.
    overrideSettingsFolders(std::nullopt);
    setDesktopOpener({});
    m_dir.reset();
}

// Replaces any running form and dialogs with new ones, so a test can call it twice to see what the
// next start reads back. A window that is not exposed only warns, since QVERIFY returns without a
// value and cannot be used in a function returning a pointer.
TAppForm *TestViewOptions::start()
{
    delete m_form;
    delete m_dialogs;
    m_dialogs = new FakeDialogs;
    m_form = new TAppForm(m_dialogs);
    m_form->FormShow({});
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form))
        qWarning("window not exposed");
    return m_form;
}

void TestViewOptions::startUpReadsTheFile_data()
{
    QTest::addColumn<QByteArray>("file"); // "-" for no file
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("statusBarShown");

    // Only "true" in any case turns word wrap on, and only "false" in any case hides the status
    // bar; "1", "yes", "no", "0" and empty values keep the defaults, wrap off and bar shown. Keys
    // outside [Options] are ignored, and section and key names match in any case with spaces
    // trimmed.
    QTest::newRow("no file") << QByteArray("-") << false << true;
    QTest::newRow("no section") << QByteArray("WordWrap=True\nStatusBar=False\n") << false << true;
    QTest::newRow("true") << QByteArray("[Options]\nWordWrap=true\n") << true << true;
    QTest::newRow("TRUE") << QByteArray("[Options]\nWordWrap=TRUE\n") << true << true;
    QTest::newRow("True, CR LF") << QByteArray("[Options]\r\nWordWrap=True\r\n") << true << true;
    QTest::newRow("1") << QByteArray("[Options]\nWordWrap=1\nStatusBar=1\n") << false << true;
    QTest::newRow("yes and no") << QByteArray("[Options]\nWordWrap=yes\nStatusBar=no\n") << false << true;
    QTest::newRow("0") << QByteArray("[Options]\nStatusBar=0\n") << false << true;
    QTest::newRow("empty values") << QByteArray("[Options]\nWordWrap=\nStatusBar=\n") << false << true;
    QTest::newRow("false") << QByteArray("[Options]\nStatusBar=false\n") << false << false;
    QTest::newRow("FALSE") << QByteArray("[Options]\nStatusBar=FALSE\n") << false << false;
    QTest::newRow("both, odd spacing")
        << QByteArray("[ options ]\n WORDWRAP = True \n statusbar= False\n") << true << false;
}

void TestViewOptions::startUpReadsTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, wordWrap);
    QFETCH(bool, statusBarShown);
    if (file != "-")
        writeFile(settingsPath(), file);

    start();
    QCOMPARE(action("Wordwrap1")->isChecked(), wordWrap);
    QCOMPARE(m_form->code()->wordWrap(), wordWrap);
    QCOMPARE(m_form->code()->wrapMode(), wordWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    // Both scroll bars at start, also with word wrap on from the file.
    QCOMPARE(m_form->code()->scrollBars(), CodeEditor::ScrollBars::Both);
    QCOMPARE(action("StatusBar1")->isChecked(), statusBarShown);
    // The template's lines fit the window, so they are as many rows, wrapped or not.
    QCOMPARE(m_form->panel(2)->text(), QString("8 Lines"));
    QCOMPARE(statusBar()->isVisible(), statusBarShown);
    QVERIFY(!action("FullScreen1")->isChecked());
    // Reading never writes.
    QCOMPARE(readFile(settingsPath()), file == "-" ? QByteArray("<missing>") : file);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("config"))));
}

void TestViewOptions::wordWrapStatesThroughTwoClicks()
{
    // A comment line and CR LF breaks; the writes below must keep both and change only the value.
    writeFile(settingsPath(), "; mine\r\n[Options]\r\nWordWrap=True\r\n");
    start();
    TextModel &model = m_form->model();
    CodeEditor *code = m_form->code();
    QVERIFY(action("Wordwrap1")->isChecked());
    QCOMPARE(code->scrollBars(), CodeEditor::ScrollBars::Both);

    // With wrap on, the line list and the "Lines" counter count displayed rows.
    model.assignText(("first\r\n" + LongLine + "\r\nlast\r\n").toStdString());
    const int rows = model.lineCount();
    QVERIFY2(rows > 5, qPrintable(QString::number(rows)));
    QCOMPARE(m_form->panel(2)->text(), QString("%1 Lines").arg(rows));
    QCOMPARE(model.line(0), std::string("first"));
    QCOMPARE(model.line(rows - 1), std::string("last"));
    std::string joined;
    // Every middle row is non-empty and shorter than LongLine, and joined they give LongLine byte
    // for byte, so wrapping splits without dropping or adding bytes, the spaces included.
    for (int i = 1; i < rows - 1; ++i) {
        const std::string row = model.line(i);
        QVERIFY2(!row.empty() && row.size() < size_t(LongLine.size()), row.c_str());
        joined += row;
    }
    QCOMPARE(QByteArray::fromStdString(joined), LongLine);
    // A row number one past the last gives an empty string.
    QCOMPARE(model.line(rows), std::string());

    // First click: off, "False" written, both scroll bars.
    action("Wordwrap1")->trigger();
    QVERIFY(!action("Wordwrap1")->isChecked());
    QVERIFY(!code->wordWrap());
    QCOMPARE(code->scrollBars(), CodeEditor::ScrollBars::Both);
    QCOMPARE(readFile(settingsPath()), QByteArray("; mine\r\n[Options]\r\nWordWrap=False\r\n"));
    // Without wrap the text counts 3 lines; the empty line after the final CR LF is not counted,
    // so appending "more" there makes 4.
    QCOMPARE(model.lineCount(), 3);
    model.append("more");
    QCOMPARE(m_form->panel(2)->text(), QString("4 Lines"));

    // Second click: on again, "True" written, the vertical scroll bar only.
    action("Wordwrap1")->trigger();
    QVERIFY(action("Wordwrap1")->isChecked());
    QVERIFY(code->wordWrap());
    // Wrap turned on by a click leaves only the vertical scroll bar, unlike wrap read at start,
    // which keeps both; Scintilla's horizontal bar is off too.
    QCOMPARE(code->scrollBars(), CodeEditor::ScrollBars::Vertical);
    QCOMPARE(code->SendScintilla(QsciScintillaBase::SCI_GETHSCROLLBAR), 0L);
    QCOMPARE(readFile(settingsPath()), QByteArray("; mine\r\n[Options]\r\nWordWrap=True\r\n"));
    // Rows again (their number may differ by the width a vertical scroll bar takes).
    QVERIFY2(model.lineCount() > 6, qPrintable(QString::number(model.lineCount())));
    QCOMPARE(model.line(model.lineCount() - 1), std::string("more"));
    QVERIFY(m_dialogs->errors.isEmpty());
}

void TestViewOptions::wordWrapKeepsTextCaretAndSelection()
{
    start();
    TextModel &model = m_form->model();
    model.assignText(LongLine.toStdString());
    model.setSelStart(7);
    model.setSelLength(30);
    m_form->code()->setFocus();
    // x replaces the 30-byte selection at 7 and gives the undo record something to take back.
    QTest::keyClick(m_form->code(), Qt::Key_X); // typing fills the undo record
    model.setSelStart(1000);
    model.setSelLength(5);
    // The mark is cleared so the check below shows the toggle itself sets none.
    m_form->state().clearMark();
    QVERIFY(model.canUndo());
    const std::string text = model.text();

    action("Wordwrap1")->trigger();
    QCOMPARE(model.text(), text);
    QCOMPARE(model.selStart(), 1000);
    QCOMPARE(model.selLength(), 5);
    // The toggle keeps the text and selection but empties the undo record.
    QVERIFY(!model.canUndo());
    QCOMPARE(m_form->state().mark(), std::string()); // no change notification
    // The view shows the same selection.
    QCOMPARE(m_form->code()->selectedText(), QString::fromStdString(model.selectedText()));
}

void TestViewOptions::linesCounterFollowsTheWrapWidth()
{
    writeFile(settingsPath(), "[Options]\nWordWrap=True\n");
    start();
    m_form->model().assignText(LongLine.toStdString());
    const int wide = m_form->model().lineCount();
    QCOMPARE(m_form->panel(2)->text(), QString("%1 Lines").arg(wide));
    // Half the width wraps the long line into more rows; the counter catches up through events,
    // hence QTRY.
    m_form->resize(m_form->width() / 2, m_form->height());
    QTRY_VERIFY(m_form->model().lineCount() > wide);
    QTRY_COMPARE(m_form->panel(2)->text(), QString("%1 Lines").arg(m_form->model().lineCount()));
    QCOMPARE(m_form->state().mark(), std::string("Modified")); // from the assignment, not the resize
}

void TestViewOptions::togglesAreReadBackAtTheNextStart()
{
    start();
    action("Wordwrap1")->trigger();
    action("StatusBar1")->trigger();
    // With no file before, the two toggles create it with LF breaks and the keys in click order.
    QCOMPARE(readFile(settingsPath()), QByteArray("[Options]\nWordWrap=True\nStatusBar=False\n"));
    QVERIFY(!statusBar()->isVisible());

    start();
    QVERIFY(action("Wordwrap1")->isChecked());
    QVERIFY(m_form->code()->wordWrap());
    QVERIFY(!action("StatusBar1")->isChecked());
    QVERIFY(!statusBar()->isVisible());

    action("StatusBar1")->trigger();
    action("Wordwrap1")->trigger();
    // Clicked in the other order, the keys keep their order in the file: each is rewritten where
    // it stands.
    QCOMPARE(readFile(settingsPath()), QByteArray("[Options]\nWordWrap=False\nStatusBar=True\n"));
    start();
    QVERIFY(!action("Wordwrap1")->isChecked());
    QVERIFY(statusBar()->isVisible());
}

void TestViewOptions::failedWriteRollsTheToggleBack_data()
{
    QTest::addColumn<QByteArray>("toggle");
    QTest::newRow("word wrap") << QByteArray("Wordwrap1");
    QTest::newRow("status bar") << QByteArray("StatusBar1");
}

void TestViewOptions::failedWriteRollsTheToggleBack()
{
    QFETCH(QByteArray, toggle);
    // Neither the program's folder (a file here) nor the configuration folder (inside a file) takes the
    // settings file.
    writeFile(m_dir->filePath(QStringLiteral("blocker")), "x");
    overrideSettingsFolders(SettingsFolders {m_dir->filePath(QStringLiteral("blocker")).toStdString(),
        m_dir->filePath(QStringLiteral("blocker/config")).toStdString()});
    start();
    const bool wrapBefore = m_form->code()->wordWrap();
    const bool barBefore = statusBar()->isVisible();

    action(toggle.constData())->trigger();
    // One error per click, naming in quotes the settings path in the config folder.
    QCOMPARE(m_dialogs->errors.size(), 1);
    const QString settings = m_dir->filePath(QStringLiteral("blocker/config/settings.ini"));
    QVERIFY2(m_dialogs->errors.first().contains(QStringLiteral("\"") + settings + QStringLiteral("\"")),
        qPrintable(m_dialogs->errors.first()));
    // The mark and the window agree, and nothing changed.
    QCOMPARE(action("Wordwrap1")->isChecked(), wrapBefore);
    QCOMPARE(m_form->code()->wordWrap(), wrapBefore);
    QCOMPARE(action("StatusBar1")->isChecked(), barBefore);
    QCOMPARE(statusBar()->isVisible(), barBefore);
    QVERIFY(!QFileInfo::exists(settings));

    // The next click tries the same change again.
    action(toggle.constData())->trigger();
    QCOMPARE(m_dialogs->errors.size(), 2);
    QCOMPARE(action(toggle.constData())->isChecked(), toggle == "Wordwrap1" ? wrapBefore : barBefore);
}

void TestViewOptions::hiddenStatusBarStillGetsTheMark()
{
    start();
    action("StatusBar1")->trigger();
    QVERIFY(!statusBar()->isVisible());
    // The editor takes the status bar's room.
    QTRY_COMPARE(m_form->code()->height(), m_form->code()->parentWidget()->height());
    m_form->code()->setFocus();
    QTest::keyClicks(m_form->code(), QStringLiteral("ab"));
    // The mark still reaches the state and panel 1 while the bar is hidden, so it shows as soon as
    // the bar comes back.
    QCOMPARE(m_form->state().mark(), std::string("Modified"));
    QCOMPARE(m_form->panel(1)->text(), QString("Modified"));
    action("StatusBar1")->trigger();
    QVERIFY(statusBar()->isVisible());
    QCOMPARE(m_form->panel(1)->text(), QString("Modified"));
}

void TestViewOptions::leavingFullScreenRestoresStartUpClientSize()
{
    start();
    const QSize screen = m_form->screen()->geometry().size();
    // The start-up client area is as wide as the screen is high and half the screen width high: on
    // a 1920x1080 screen, 1080x960.
    const QSize client(screen.height(), screen.width() / 2);
    QCOMPARE(m_form->centralWidget()->size(), client);
    // A size set by hand, yet leaving full screen must bring back the start-up client size, not
    // 700x450.
    m_form->resize(700, 450);
    QTRY_COMPARE(m_form->size(), QSize(700, 450));

    action("FullScreen1")->trigger();
    QVERIFY(action("FullScreen1")->isChecked());
    QTRY_VERIFY(m_form->isFullScreen());
    QVERIFY(m_form->menuBar()->isVisible());

    action("FullScreen1")->trigger();
    QVERIFY(!action("FullScreen1")->isChecked());
    QTRY_VERIFY(!m_form->isFullScreen());
    QTRY_COMPARE(m_form->centralWidget()->size(), client);
    // Full screen is not stored.
    QVERIFY(!QFileInfo::exists(settingsPath()));
}

void TestViewOptions::colorDialogIsPresetAndApplied()
{
    start();
    CodeEditor *code = m_form->code();
    const QColor declared = code->backgroundColor();
    QCOMPARE(declared, code->palette().color(QPalette::Base));
    // The fake answers each colour dialog from this list in order; std::nullopt answers as Cancel.
    m_dialogs->colors = {QColor(10, 20, 30), std::nullopt, QColor(Qt::yellow)};

    action("BackgroundColor1")->trigger();
    QCOMPARE(code->backgroundColor(), QColor(10, 20, 30));
    QCOMPARE(code->paper(), QColor(10, 20, 30));
    action("BackgroundColor1")->trigger(); // cancelled
    QCOMPARE(code->backgroundColor(), QColor(10, 20, 30));
    action("BackgroundColor1")->trigger();
    // Each dialog opens preset to the colour in force: the declared one, then the chosen one
    // twice, since the cancel changed nothing.
    QCOMPARE(
        m_dialogs->colorDialogPresets, (QList<QColor> {declared, QColor(10, 20, 30), QColor(10, 20, 30)}));
    QCOMPARE(code->backgroundColor(), QColor(Qt::yellow));
    // A colour change is not an edit, so it leaves no mark.
    QCOMPARE(m_form->state().mark(), std::string());
}

void TestViewOptions::fontDialogIsPresetAndApplied()
{
    start();
    CodeEditor *code = m_form->code();
    const EditorFont declared {code->editorFont(), code->textColor()};
    // The declared font is fixed pitch, by its own flag or as matched by the font system.
    QVERIFY(declared.font.fixedPitch() || QFontInfo(declared.font).fixedPitch());
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSize(15);
    chosen.setBold(true);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    m_dialogs->fonts = {EditorFont {chosen, QColor(128, 0, 0)}, std::nullopt};

    action("FontProperties1")->trigger();
    QCOMPARE(code->editorFont(), chosen);
    QCOMPARE(code->textColor(), QColor(128, 0, 0));
    QCOMPARE(code->color(), QColor(128, 0, 0));
    // Underline and size are set on Scintilla's style 0.
    QVERIFY(code->SendScintilla(QsciScintillaBase::SCI_STYLEGETUNDERLINE, 0UL));
    QCOMPARE(code->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, 0UL), 15L);
    // Struck out: the text there and the text typed after.
    const long length = code->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Strikeout is drawn with indicator 8, set on the first and last byte and also on text
    // appended after the font was chosen.
    QCOMPARE(code->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, 8UL, 0L), 1L);
    QCOMPARE(code->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, 8UL, length - 1), 1L);
    m_form->model().append("new line");
    const long newLength = code->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    QCOMPARE(code->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, 8UL, newLength - 1), 1L);

    // The second queued answer is a cancel; that dialog still opens preset to the newly chosen
    // font and colour, recorded in fontDialogPresets.
    action("FontProperties1")->trigger(); // cancelled, preset to the new font
    QCOMPARE(m_dialogs->fontDialogPresets.size(), size_t(2));
    QCOMPARE(m_dialogs->fontDialogPresets[0].font, declared.font);
    QCOMPARE(m_dialogs->fontDialogPresets[0].color, declared.color);
    QCOMPARE(m_dialogs->fontDialogPresets[1].font, chosen);
    QCOMPARE(m_dialogs->fontDialogPresets[1].color, QColor(128, 0, 0));
    QCOMPARE(code->editorFont(), chosen);

    // Without strikeout the line goes.
    chosen.setStrikeOut(false);
    m_dialogs->fonts = {EditorFont {chosen, QColor(Qt::black)}};
    action("FontProperties1")->trigger();
    QCOMPARE(code->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, 8UL, 0L), 0L);
    QCOMPARE(m_form->state().isModified(), true); // from the append only
}

void TestViewOptions::realColorDialog()
{
    QWidget owner;
    QtDialogs dialogs(&owner);
    QColor preset;
    whenModalOpens([&](QWidget *widget) {
        auto *dialog = qobject_cast<QColorDialog *>(widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QString("ColorDialog"));
        preset = dialog->currentColor();
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    // chooseColor returns the accepted colour, and the dialog must have opened preset to the
    // colour given.
    QCOMPARE(dialogs.chooseColor(QColor(200, 100, 50)), std::optional<QColor>(QColor(1, 2, 3)));
    QCOMPARE(preset, QColor(200, 100, 50));

    whenModalOpens([](QWidget *widget) { qobject_cast<QDialog *>(widget)->reject(); });
    // A rejected dialog gives std::nullopt.
    QCOMPARE(dialogs.chooseColor(QColor(200, 100, 50)), std::nullopt);
}

void TestViewOptions::realFontDialog()
{
    QWidget owner;
    QtDialogs dialogs(&owner);
    QFont initial(QStringLiteral("DejaVu Sans Mono"));
    initial.setPointSize(11);
    QFont presetFont;
    QColor presetColor;
    whenModalOpens([&](QWidget *widget) {
        // The check reads the dialog's preset font and colour, then sets underline, strikeout and
        // a listed colour before accepting.
        auto *dialog = qobject_cast<FontColorDialog *>(widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QString("FontDialog"));
        presetFont = dialog->fontChooser()->currentFont();
        presetColor = dialog->colorChooser()->currentData().value<QColor>();
        // The usual effects are there, and the colour list below them.
        QFont changed = presetFont;
        changed.setUnderline(true);
        changed.setStrikeOut(true);
        dialog->fontChooser()->setCurrentFont(changed);
        dialog->colorChooser()->setCurrentIndex(dialog->colorChooser()->findText(QStringLiteral("Navy")));
        dialog->accept();
    });
    const auto chosen = dialogs.chooseFont({initial, QColor(12, 34, 56)});
    QCOMPARE(presetFont.family(), initial.family());
    QCOMPARE(presetFont.pointSize(), 11);
    QCOMPARE(presetColor, QColor(12, 34, 56)); // a colour outside the list is offered as it is
    QVERIFY(chosen);
    QVERIFY(chosen->font.underline());
    QVERIFY(chosen->font.strikeOut());
    QCOMPARE(chosen->font.family(), initial.family());
    // The family stays the one given, and the colour is that of the picked list entry.
    QCOMPARE(chosen->color, QColor(0, 0, 128));

    whenModalOpens([](QWidget *widget) { qobject_cast<QDialog *>(widget)->reject(); });
    // A rejected dialog gives an empty result.
    QVERIFY(!dialogs.chooseFont({initial, Qt::black}));
}

void TestViewOptions::aboutBoxIsFreshEachTime()
{
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tagsmith.png")));
    start();
    QPointer<TAboutBox> first;
    whenModalOpens([&](QWidget *widget) {
        first = qobject_cast<TAboutBox *>(widget);
        QVERIFY(first);
        QCOMPARE(first->objectName(), QString("AboutBox"));
        QCOMPARE(first->windowTitle(), QString("About Tagsmith"));
        // A fixed size with equal minimum and maximum, modal, and without close, system menu or
        // minimise and maximise buttons.
        QCOMPARE(first->size(), QSize(234, 161));
        QCOMPARE(first->minimumSize(), first->maximumSize());
        QVERIFY(first->isModal());
        const Qt::WindowFlags flags = first->windowFlags();
        QVERIFY(
            !(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
        QVERIFY(!first->findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
        for (const char *name : {"Label1", "Label2", "Label4", "Label6", "Label8"})
            QVERIFY(first->findChild<QLabel *>(QLatin1String(name)));
        QCOMPARE(first->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QString("Orvane Software"));
        QCOMPARE(first->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QString("Tagsmith 1.10"));
        QCOMPARE(first->findChild<QLabel *>(QStringLiteral("Label8"))->text(),
            QString("See license.txt for distribution"));
        QCOMPARE(linkLook(first->webLink()), QString("blue"));
        QCOMPARE(linkLook(first->mailLink()), QString("blue"));
        // Hovering the mail link turns it red and underlined.
        moveMouseOver(first->mailLink());
        QCOMPARE(linkLook(first->mailLink()), QString("red"));
        // Enter presses OK.
        QTest::keyClick(first, Qt::Key_Return);
    });
    m_form->findChild<QAction *>(QStringLiteral("HelpAboutItem"))->trigger();
    // Delivering posted deferred deletes lets the QPointer show the closed box is gone, so each
    // About opens a new box.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());

    QPointer<TAboutBox> second;
    whenModalOpens([&](QWidget *widget) {
        second = qobject_cast<TAboutBox *>(widget);
        QVERIFY(second);
        // The second box's mail link is blue again: hover state does not carry over between boxes.
        QCOMPARE(linkLook(second->mailLink()), QString("blue"));
        // Clicking BitBtn1 closes the box as Enter did.
        QTest::mouseClick(second->findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    });
    m_form->findChild<QAction *>(QStringLiteral("HelpAboutItem"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(second.isNull());
    QVERIFY(m_dialogs->errors.isEmpty());
}

void TestViewOptions::aboutBoxHighlightRules_data()
{
    // Moving onto one link makes it red and the other blue; moving onto the form, Label1, Image1
    // or BitBtn1 makes both blue; Label8 and Bevel1 leave both links as they were.
    QTest::addColumn<QStringList>("moves"); // widgets the mouse passes over, in order; "form" is the box
    QTest::addColumn<QString>("web");
    QTest::addColumn<QString>("mail");

    QTest::newRow("nothing yet") << QStringList {} << "blue"
                                 << "blue";
    QTest::newRow("over the web link") << QStringList {"Label5"} << "red"
                                       << "blue";
    QTest::newRow("web link straight to mail link") << QStringList {"Label5", "Label7"} << "blue"
                                                    << "red";
    QTest::newRow("mail link back to web link") << QStringList {"Label7", "Label5"} << "red"
                                                << "blue";
    QTest::newRow("onto the form") << QStringList {"Label5", "form"} << "blue"
                                   << "blue";
    QTest::newRow("onto a plain label") << QStringList {"Label7", "Label1"} << "blue"
                                        << "blue";
    QTest::newRow("onto the icon") << QStringList {"Label7", "Image1"} << "blue"
                                   << "blue";
    QTest::newRow("onto the OK button") << QStringList {"Label5", "BitBtn1"} << "blue"
                                        << "blue";
    QTest::newRow("Label8 changes nothing") << QStringList {"Label5", "Label8"} << "red"
                                            << "blue";
    QTest::newRow("the bevel changes nothing") << QStringList {"Label7", "Bevel1"} << "blue"
                                               << "red";
}

void TestViewOptions::aboutBoxHighlightRules()
{
    QFETCH(QStringList, moves);
    QFETCH(QString, web);
    QFETCH(QString, mail);
    // A box of its own, without the main form.
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    for (const QString &name : moves)
        moveMouseOver(name == QStringLiteral("form") ? &box : box.findChild<QWidget *>(name));
    QCOMPARE(linkLook(box.webLink()), web);
    QCOMPARE(linkLook(box.mailLink()), mail);
}

void TestViewOptions::aboutBoxLinksOpenAndStayOpen()
{
    QList<QUrl> opened;
    bool fail = false;
    // Records every address the box asks to open and returns false, or throws once fail is set.
    setDesktopOpener([&](const QUrl &url) {
        opened.append(url);
        if (fail)
            throw std::runtime_error("no program for this address");
        return false;
    });
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Each link shows a short form of its address, the full one as its tool tip, and a
    // pointing-hand cursor.
    QCOMPARE(box.webLink()->text(), QString("www.example.com"));
    QCOMPARE(box.webLink()->toolTip(), QString("https://www.example.com/"));
    QCOMPARE(box.mailLink()->text(), QString("info@example.com"));
    QCOMPARE(box.mailLink()->toolTip(), QString("Mailto info@example.com"));
    QCOMPARE(box.webLink()->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(box.mailLink()->cursor().shape(), Qt::PointingHandCursor);

    // The third click throws inside the opener yet is still recorded; neither a false return nor
    // the exception closes the box.
    QTest::mouseClick(box.webLink(), Qt::LeftButton);
    QTest::mouseClick(box.mailLink(), Qt::LeftButton);
    fail = true;
    QTest::mouseClick(box.webLink(), Qt::LeftButton);
    // Clicks elsewhere open nothing.
    QTest::mouseClick(box.findChild<QLabel *>(QStringLiteral("Label8")), Qt::LeftButton);
    // Exactly three addresses, the click on Label8 adding none.
    QCOMPARE(opened,
        (QList<QUrl> {QUrl("https://www.example.com/"), QUrl("mailto:info@example.com"),
            QUrl("https://www.example.com/")}));
    QVERIFY(box.isVisible());
}

QTEST_MAIN(TestViewOptions)
#include "tst_viewoptions.moc"
