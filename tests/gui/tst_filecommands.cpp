// File commands through the window: the real dialogs, the close query, dropped files.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "CodeEditor.h"
#include "DialogWatch.h"
#include "FakeDialogs.h"
#include "MAIN.h"
#include "QtDialogs.h"
#include "TestFiles.h"

using namespace tagsmith;

// Drives file commands through a real TAppForm. Most tests answer its prompts with FakeDialogs.
// Others build a QtDialogs on the form and answer the real message and file boxes from a watching
// timer, because those calls block until the box is closed.
class TestFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void confirmationBoxAnswers_data();
    void confirmationBoxAnswers();
    void errorBoxShowsTextWithFullStop();
    void saveDialogProposesNameAndAddsExtension();
    void saveDialogOverwritesWithoutAsking();
    void openDialogAcceptsMissingFile_data();
    void openDialogAcceptsMissingFile();
    void startupWithMissingFileShowsErrorAndEmptyEditor();
    void closeBoxRunsCloseQuery_data();
    void closeBoxRunsCloseQuery();
    void droppedFilesOpenInTurn();
    void dropOfNonLocalUrlIsIgnored();
    void saveShortcutWritesCrLfFile();
    void fullDiskKeepsOldFileAndShowsError();

private:
    // This folder is created once with the test object, so all test functions share it and a file
    // written by one test is still there for the next.
    QTemporaryDir m_dir;
    FakeDialogs *m_dialogs = nullptr;
    TAppForm *m_form = nullptr;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

// Runs before each test function: a new form with no start-up files, which gives the untitled
// document, shown and exposed before the test begins.
void TestFileCommands::init()
{
    QVERIFY(m_dir.isValid());
    // The form keeps a pointer to the fakes, so cleanup deletes the form before the fakes.
    m_dialogs = new FakeDialogs;
    m_form = new TAppForm(m_dialogs);
    m_form->FormShow({});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestFileCommands::cleanup()
{
    if (m_form)
        m_form->state().clearMark();
    delete m_form;
    m_form = nullptr;
    delete m_dialogs;
}

void TestFileCommands::confirmationBoxAnswers_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("enter is yes") << int(Qt::Key_Return) << int(UserPrompts::Answer::Yes);
    QTest::newRow("escape is cancel") << int(Qt::Key_Escape) << int(UserPrompts::Answer::Cancel);
    QTest::newRow("n is no") << int(Qt::Key_N) << int(UserPrompts::Answer::No);
    // Key 0 is not a key. It makes the handler close the box instead of pressing anything, and
    // closing must answer Cancel.
    QTest::newRow("close box is cancel") << 0 << int(UserPrompts::Answer::Cancel);
}

void TestFileCommands::confirmationBoxAnswers()
{
    QFETCH(int, key);
    QFETCH(int, expected);
    // A QtDialogs parented to the form shows real modal boxes. askYesNoCancel waits in the box's
    // own event loop while the timer from whenDialogShows finds the box and answers it.
    QtDialogs real(m_form);
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The watcher has to start before the blocking call. The handler copies caption, text and icon
    // while the box still exists.
    whenDialogShows<QMessageBox>([&](QMessageBox *box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        if (key == 0) {
            box->close();
            return;
        }
        // The key alone must answer ("&No" takes N); a key that does nothing leaves the box to be
        // closed, which answers Cancel and fails the row.
        QTest::keyClick(box, Qt::Key(key));
        // If the key did not end the box, it is rejected after two seconds so the test cannot
        // hang. With the box as context object, the timer is dropped if the box is already gone.
        QTimer::singleShot(2000, box, [box] { box->reject(); });
    });
    const auto answer = real.askYesNoCancel("Do you want to save the current file?");
    QCOMPARE(int(answer), expected);
    QCOMPARE(caption, QString("Confirmation"));
    QCOMPARE(text, QString("Do you want to save the current file?"));
    QCOMPARE(icon, QMessageBox::Question);
}

void TestFileCommands::errorBoxShowsTextWithFullStop()
{
    QtDialogs real(m_form);
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    whenDialogShows<QMessageBox>([&](QMessageBox *box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons().size();
        box->button(QMessageBox::Ok)->click();
    });
    // The message is passed without a full stop, and the box must show it with one added.
    real.showError(QStringLiteral("Stream write error"));
    QCOMPARE(caption, QString("Tagsmith"));
    QCOMPARE(text, QString("Stream write error."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
}

void TestFileCommands::saveDialogProposesNameAndAddsExtension()
{
    QtDialogs real(m_form);
    QString proposed;
    QStringList filters;
    whenDialogShows<QFileDialog>([&](QFileDialog *dialog) {
        // "fileNameEdit" is the name field of Qt's widget-based file dialog. The handler uses it
        // to read the proposed name and to type a new one.
        auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
        proposed = edit->text();
        filters = dialog->nameFilters();
        dialog->setDirectory(m_dir.path());
        // "page" is typed without an extension. The returned path ends in page.html, so the dialog
        // added the suffix of its first filter.
        edit->setText(QStringLiteral("page"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const auto chosen = real.chooseSaveFile(std::string("Noname"));
    QCOMPARE(proposed, QString("Noname"));
    QCOMPARE(filters.size(), 4);
    QCOMPARE(filters.first(), QString("HTML Files (*.html)"));
    QVERIFY(chosen);
    QCOMPARE(QString::fromStdString(*chosen), path("page.html"));

    // Without an initial name the dialog proposes the name it returned last.
    whenDialogShows<QFileDialog>([&](QFileDialog *dialog) {
        proposed = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
        dialog->reject();
    });
    // A rejected dialog gives nullopt.
    QVERIFY(!real.chooseSaveFile(std::nullopt));
    QCOMPARE(proposed, QString("page.html"));
}

void TestFileCommands::saveDialogOverwritesWithoutAsking()
{
    // The file exists beforehand, so the dialog would have cause to ask before overwriting it.
    writeFile(path("exists.html"), "old");
    QtDialogs real(m_form);
    bool asked = false;
    // QPointer because the timer deletes itself once it has answered. If no message box comes up,
    // the timer is still alive and is deleted below. If it already deleted itself, the pointer is
    // null, and deleting null does nothing.
    QPointer<QTimer> question = whenDialogShows<QMessageBox>([&](QMessageBox *box) {
        asked = true;
        // If an overwrite question did appear, it is answered so the file dialog can still finish,
        // and the test then fails only on asked.
        box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->reject();
    });
    whenDialogShows<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_dir.path());
        auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
        edit->setText(QStringLiteral("exists.html"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const auto chosen = real.chooseSaveFile(std::string("Noname"));
    delete question.data();
    QVERIFY(!asked);
    QVERIFY(chosen);
    QCOMPARE(QString::fromStdString(*chosen), path("exists.html"));
}

void TestFileCommands::openDialogAcceptsMissingFile_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("with extension") << "missing.php"
                                    << "missing.php";
    // A typed extension is kept even for a file that does not exist. Without one, .html is added.
    QTest::newRow("without extension") << "missing"
                                       << "missing.html";
}

void TestFileCommands::openDialogAcceptsMissingFile()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QtDialogs real(m_form);
    int filterCount = 0;
    whenDialogShows<QFileDialog>([&](QFileDialog *dialog) {
        // The open dialog must offer the same four filters as the save dialog.
        filterCount = int(dialog->nameFilters().size());
        dialog->setDirectory(m_dir.path());
        auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
        edit->setText(typed);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const auto result = real.chooseOpenFile();
    QVERIFY(result);
    QCOMPARE(QString::fromStdString(*result), path(chosen));
    QCOMPARE(filterCount, 4);
}

void TestFileCommands::startupWithMissingFileShowsErrorAndEmptyEditor()
{
    // This uses a separate form on the stack with its own fakes, because this form must be started
    // with a missing path, while init's form starts with none.
    FakeDialogs dialogs;
    TAppForm form(&dialogs);
    // The name holds a space, and the error must quote the full path.
    form.FormShow({path("no such.html").toStdString()});
    QCOMPARE(dialogs.errors.size(), 1);
    // The error names the path given, though the document stays untitled.
    QCOMPARE(dialogs.errors.first(),
        "Cannot open file \"" + path("no such.html") + "\". No such file or directory.");
    QCOMPARE(form.windowTitle(), QString("Tagsmith"));
    // An empty panel 1 means the failed open left the document unmodified. Panels 2 and 3 show
    // zero lines and bytes.
    QCOMPARE(form.panel(1)->text(), QString());
    QCOMPARE(form.panel(2)->text(), QString("0 Lines"));
    QCOMPARE(form.panel(3)->text(), QString("0 Bytes"));
    QCOMPARE(form.model().length(), 0);
    QVERIFY(form.state().fileName().empty());
}

void TestFileCommands::closeBoxRunsCloseQuery_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::newRow("yes saves and closes") << int(UserPrompts::Answer::Yes) << true << true;
    QTest::newRow("no closes without saving") << int(UserPrompts::Answer::No) << true << false;
    QTest::newRow("cancel keeps the window") << int(UserPrompts::Answer::Cancel) << false << false;
}

void TestFileCommands::closeBoxRunsCloseQuery()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    writeFile(path("a.html"), "old");
    // The file is loaded, then "new " is typed at the caret. The document becomes modified, so
    // Exit asks about saving, and the saved result reads "new old".
    m_form->document().openSequence(path("a.html").toStdString());
    m_form->code()->setFocus();
    QTest::keyClicks(m_form->code(), "new ");
    // One answer is queued for the one question expected. questions must then hold exactly that
    // one entry.
    m_dialogs->answers.push_back(UserPrompts::Answer(answer));
    m_form->findChild<QAction *>("FileExitItem")->trigger();
    QCOMPARE(m_dialogs->questions, QStringList {"Do you want to save " + path("a.html") + " before exit?"});
    // With Cancel the window stays visible. With Yes and No it closes.
    QCOMPARE(m_form->isVisible(), !closes);
    QCOMPARE(readFile(path("a.html")), written ? QByteArray("new old") : QByteArray("old"));
}

void TestFileCommands::droppedFilesOpenInTurn()
{
    writeFile(path("one.html"), "1");
    writeFile(path("two.html"), "2\n");
    QMimeData data;
    // The middle URL is not a local file. It is expected to be skipped while the two local files
    // open one after the other.
    data.setUrls({QUrl::fromLocalFile(path("one.html")), QUrl("https://example.invalid/x.html"),
        QUrl::fromLocalFile(path("two.html"))});
    const QPoint at = m_form->code()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_form, &drop);
    // QTRY waits, because the dropped files may open after the drop event returns. The last file
    // opened sets the title.
    QTRY_COMPARE(m_form->windowTitle(), QString("two.html - Tagsmith"));
    // The LF in two.html is held as CR LF in the model.
    QCOMPARE(QByteArray::fromStdString(m_form->model().text()), QByteArray("2\r\n"));
    // No save question came up: the first dropped file was not edited before the second replaced
    // it.
    QVERIFY(m_dialogs->questions.isEmpty());
    QCOMPARE(m_form->panel(1)->text(), QString());
}

void TestFileCommands::dropOfNonLocalUrlIsIgnored()
{
    QMimeData data;
    data.setUrls({QUrl("https://example.invalid/x.html")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // An event starts out accepted. Ignoring it first means isAccepted is true only if the form
    // accepts it.
    enter.ignore();
    QApplication::sendEvent(m_form, &enter);
    QVERIFY(!enter.isAccepted());
    // The title still shows the untitled document from init.
    QCOMPARE(m_form->windowTitle(), QString("Noname - Tagsmith"));
}

void TestFileCommands::saveShortcutWritesCrLfFile()
{
    // The file on disk uses a bare LF.
    writeFile(path("lf.html"), "a\nb");
    m_form->document().openSequence(path("lf.html").toStdString());
    m_form->activateWindow();
    m_form->code()->setFocus();
    QTRY_VERIFY(m_form->code()->hasFocus());
    QTest::keyClicks(m_form->code(), "x");
    // Ctrl+S is sent to the focused editor and must reach the form's Save command. The file is
    // rewritten with the typed x and CR LF breaks.
    QTest::keyClick(m_form->code(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readFile(path("lf.html")), QByteArray("xa\r\nb"));
    QCOMPARE(m_form->panel(1)->text(), QString());
}

void TestFileCommands::fullDiskKeepsOldFileAndShowsError()
{
    QTemporaryDir folder; // alone in its folder, so a leftover temporary file would show
    const QString file = folder.filePath("full.html");
    // The old file has 1000 bytes and stays under the 4 KiB limit. After 5000 bytes are appended,
    // the save needs more than the limit, so the write fails partway.
    const QByteArray old(1000, 'o');
    writeFile(file, old);
    m_form->document().openSequence(file.toStdString());
    m_form->model().append(std::string(5000, 'n'));

    // A file size limit stands in for a full disk: writes past 4 KiB fail.
    struct rlimit saved
    { };
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. Ignoring
    // the signal makes the write fail with an error instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered, which needs no privilege, and the hard limit is left as it
    // was.
    limited.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    m_form->findChild<QAction *>("FileSave1")->trigger();
    // The limit and the handler are restored straight after the save, before any QCOMPARE can
    // leave the function early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(m_dialogs->errors, QStringList {"Stream write error."});
    QCOMPARE(readFile(file), old);
    // Hidden entries are listed too, so a leftover temporary file with a dot name would show here.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"full.html"});
    // The document stays Modified because nothing was saved.
    QCOMPARE(m_form->panel(1)->text(), QString("Modified"));
}

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
