// Document state, template, file commands with their save prompts, command line and dropped files.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "Document.h"
#include "DocumentState.h"
#include "TextModel.h"
#include "UserPrompts.h"

using namespace tagsmith;

namespace {

// The text that noname puts in an untitled document. It has 8 lines, each ending in CR LF, and 89
// bytes in all. Those are the figures that nonameFillsTemplate and formShow expect.
const QByteArray TemplateText = "<HTML>\r\n<HEAD>\r\n<TITLE>New Page</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                                "Hello World\r\n</BODY>\r\n</HTML>\r\n";
// Stands for a user's edit. contentOf maps the key "edited" to it. It has no CR LF, so it can
// never equal a fixture file's content.
const QByteArray EditedText = "edited text";

// Answers the prompts from queues and logs every call, so a test sees exactly what the user was asked.
class ScriptedPrompts : public UserPrompts
{
public:
    // dir is the test's temporary folder. choose joins the scripted file names onto it.
    explicit ScriptedPrompts(QString dir)
        : m_dir(std::move(dir))
    { }

    // Consumed from the front by askYesNoCancel. "Yes" and "No" map to those answers, and any
    // other text counts as Cancel.
    QStringList answers;
    // A file name inside the test folder; an empty entry cancels the dialog.
    QStringList saveChoices;
    // Same rules as saveChoices, read by chooseOpenFile.
    QStringList openChoices;
    // One entry per prompt call, in call order. checkOutcome compares it with the row's expected
    // prompts after replacing {dir}.
    QStringList log;

    // With no answer left, the call is logged as unscripted and returns Cancel. An extra question
    // then shows up as a log mismatch while the command takes its Cancel path.
    Answer askYesNoCancel(const std::string &text) override
    {
        log << "ask: " + QString::fromStdString(text);
        if (answers.isEmpty()) {
            // Tags the entry logged just above, so the log line itself shows that the question had
            // no scripted answer.
            log.last() += " (unscripted)";
            return Answer::Cancel;
        }
        const QString answer = answers.takeFirst();
        // A typo in a row's answer falls through to Cancel instead of failing loudly.
        return answer == "Yes" ? Answer::Yes : answer == "No" ? Answer::No : Answer::Cancel;
    }

    // Logs the proposed name, or "(none)" when there is none. Save on an untitled document logs
    // "save: Noname", while the save prompts in fileNew, fileOpen, closeQuery and dropFiles log
    // "save: (none)".
    std::optional<std::string> chooseSaveFile(const std::optional<std::string> &initialName) override
    {
        // An empty optional and a present name log differently, so a row can tell whether the
        // document proposed a name at all.
        log << "save: " + (initialName ? QString::fromStdString(*initialName) : QString("(none)"));
        return choose(saveChoices);
    }

    std::optional<std::string> chooseOpenFile() override
    {
        log << "open";
        return choose(openChoices);
    }

private:
    // Pops the next scripted choice. An empty queue is tagged unscripted and cancels. An empty
    // entry cancels without the tag, which is how rows script a dialog the user closed. Any other
    // entry becomes a path in the test folder: "chosen.html" turns into m_dir followed by
    // "/chosen.html".
    std::optional<std::string> choose(QStringList &choices)
    {
        if (choices.isEmpty()) {
            // Both callers log their entry just before calling choose, so log.last() always exists
            // here.
            log.last() += " (unscripted)";
            return std::nullopt;
        }
        const QString choice = choices.takeFirst();
        if (choice.isEmpty())
            return std::nullopt;
        // A relative entry such as "gone/new.html" becomes a path whose folder does not exist,
        // which is how rows make a save fail.
        return (m_dir + '/' + choice).toStdString();
    }

    QString m_dir;
};

} // namespace

// init builds a fresh folder, model, state, prompts and document for every test function and data
// row. The table-driven command tests share addCommandColumns, prepareDocument and checkOutcome,
// so their rows must list columns in the same order.
class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileNameParts_data();
    void fileNameParts();
    void stateNotifiesEveryChange();
    void countersAreDecimalAndPlural();

    void nonameFillsTemplate();
    void loadOfEqualTextOnlyClearsMark();

    void fileNew_data();
    void fileNew();
    void fileOpen_data();
    void fileOpen();
    void fileSave_data();
    void fileSave();
    void saveWritesCleanDocumentAgain();
    void closeQuery_data();
    void closeQuery();

    void commandLinePath_data();
    void commandLinePath();
    void shortPathOf_data();
    void shortPathOf();
    void formShow_data();
    void formShow();

    void dropFiles_data();
    void dropFiles();

private:
    // Joins a name onto the temporary folder, giving the absolute path that the document and the
    // prompts use.
    QString path(const QString &name) const { return m_dir->path() + '/' + name; }
    // Replaces the {dir} placeholder in expected prompts and errors with the actual temporary
    // folder.
    QString expand(QString text) const { return text.replace("{dir}", m_dir->path()); }
    QStringList expand(QStringList texts) const;
    void writeFile(const QString &name, const QByteArray &content);
    // Maps a key to the bytes a file or the model must hold.
    QByteArray contentOf(const QString &key) const;

    void addCommandColumns();
    void prepareDocument();
    void checkOutcome(const QString &error);
    template<typename Command> QString runCommand(Command command);

    // Held by pointer so that init can rebuild everything per test. The document is constructed
    // from references to the model, state and prompts, so it is created after them.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TextModel> m_model;
    std::unique_ptr<DocumentState> m_state;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<Document> m_document;
    // Counts model change notifications. loadOfEqualTextOnlyClearsMark uses it to prove that a
    // load fired none.
    int m_changes = 0;
};

// Every file of the folder holds its base name and CR LF, so any unexpected write shows.
static const QStringList FixtureFiles = {
    "doc.html",
    "other.html",
    "a.html",
    "b.html",
    "c.html",
    "My Sites/Index.HTML",
    "Upper.html",
    "two  spaces.html",
    QString(200, 'd') + '/' + QString(100, 'f') + ".html",
};

// Short converter for the std::string results that DocumentState returns.
static QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// Every fixture is written with its complete base name plus CR LF. For example, "My
// Sites/Index.HTML" holds "Index\r\n" and "two  spaces.html" holds "two  spaces\r\n". checkOutcome
// uses this to spot any file that changed unexpectedly.
void TestDocument::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const QString &name : FixtureFiles)
        writeFile(name, contentOf(QFileInfo(name).completeBaseName()));
    // An empty folder named "folder" gives the tests a path that exists but cannot be loaded as a
    // file.
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));

    m_model = std::make_unique<TextModel>();
    m_state = std::make_unique<DocumentState>();
    m_prompts = std::make_unique<ScriptedPrompts>(m_dir->path());
    m_document = std::make_unique<Document>(*m_model, *m_state, *m_prompts);
    m_changes = 0;
    // Each model change is counted and forwarded to the document's codeChange. The tests read the
    // mark and counters from the state after edits.
    m_model->setChangeHandler([this] {
        ++m_changes;
        m_document->codeChange();
    });
}

// Tears down in reverse order of creation. The document goes before the prompts, state and model
// it was built on, and the temporary folder, with all written files, goes last.
void TestDocument::cleanup()
{
    m_document.reset();
    m_prompts.reset();
    m_state.reset();
    m_model.reset();
    m_dir.reset();
}

// Takes the list by value, so the caller's row data keeps its placeholders.
QStringList TestDocument::expand(QStringList texts) const
{
    for (QString &text : texts)
        text = expand(text);
    return texts;
}

// Creates missing parent folders first. Without that, the nested fixtures ("My Sites/Index.HTML"
// and the long path under a 200-character folder) could not be opened for writing.
void TestDocument::writeFile(const QString &name, const QByteArray &content)
{
    const QString full = path(name);
    QVERIFY(QDir().mkpath(QFileInfo(full).path()));
    QFile file(full);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A short write fails the test here instead of surfacing later as a content mismatch.
    QCOMPARE(file.write(content), content.size());
}

// "template" and "edited" name the two fixed texts. Any other key is taken as a fixture's base
// name, so "other" gives "other\r\n", matching what init wrote to other.html.
QByteArray TestDocument::contentOf(const QString &key) const
{
    if (key == "template")
        return TemplateText;
    if (key == "edited")
        return EditedText;
    // The CR LF mirrors the fixture format written by init.
    return key.toUtf8() + "\r\n";
}

// Shared by the command tables: the document before the command, the scripted answers, and what the
// command must leave behind.
void TestDocument::addCommandColumns()
{
    // "" untitled (the template), "doc.html" opened from the folder, "gone/doc.html" named into a
    // folder that does not exist.
    QTest::addColumn<QString>("document");
    // When true, the loaded text is replaced after preparation, so the command starts from a
    // modified document.
    QTest::addColumn<bool>("modified"); // the text replaced by "edited text"
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("saveChoices");
    QTest::addColumn<QStringList>("openChoices");

    // Expected log entries from ScriptedPrompts, in order, with {dir} placeholders.
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QString>("error"); // the start of the expected message
    // Relative to the test folder; "" means the state's file name must be empty, that is,
    // untitled.
    QTest::addColumn<QString>("fileName");
    // Either "Modified" or "".
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("title");
    // A contentOf key for the model's text after the command.
    QTest::addColumn<QString>("text");
    // Any file not listed must still hold its fixture content, and a new file such as chosen.html
    // must be listed or the walk fails.
    QTest::addColumn<QStringList>("written"); // "file: content" for every file that changed
}

// Builds a row's starting document from its columns before the command runs.
void TestDocument::prepareDocument()
{
    QFETCH(QString, document);
    QFETCH(bool, modified);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, saveChoices);
    QFETCH(QStringList, openChoices);

    // An empty document column gives the untitled template.
    if (document.isEmpty()) {
        m_document->noname();
    } else {
        // Loads doc.html, then renames the state to the row's name without touching the title.
        // "gone/doc.html" thus keeps doc.html's text and title, but a save to it fails because the
        // folder "gone" does not exist.
        m_document->openSequence(path("doc.html").toStdString());
        m_state->setFileName(path(document).toStdString());
    }
    // The edit reaches codeChange through the change handler, so the mark becomes Modified.
    if (modified)
        m_model->assignText(EditedText.toStdString());
    // The scripts are installed only after preparation, and the log starts empty. Any prompt
    // raised while preparing would appear as an unscripted log entry and fail the comparison.
    m_prompts->answers = answers;
    m_prompts->saveChoices = saveChoices;
    m_prompts->openChoices = openChoices;
}

// Runs one command. On success it returns an empty string; if the command throws EditorError, it
// returns that error's message. Other exception types are not caught here.
template<typename Command> QString TestDocument::runCommand(Command command)
{
    try {
        command();
    } catch (const EditorError &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

// Compares everything a command leaves behind with the row's expectations: prompts asked, error
// text, file name, mark, title, model text, and every file in the test folder.
void TestDocument::checkOutcome(const QString &actualError)
{
    QFETCH(QStringList, prompts);
    QFETCH(QString, error);
    QFETCH(QString, fileName);
    QFETCH(QString, mark);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, written);

    // Both the questions and their order must match exactly, so an extra or missing prompt fails
    // here.
    QCOMPARE(m_prompts->log, expand(prompts));
    if (error.isEmpty()) {
        QCOMPARE(actualError, QString());
    } else {
        // The message ends with the system's reason, which the test does not pin down.
        const QString expected = expand(error);
        // The message must begin with the expected text and be strictly longer, so some reason has
        // to follow the fixed part.
        QVERIFY2(actualError.startsWith(expected) && actualError.size() > expected.size(),
            qPrintable(actualError));
    }
    // Compared as an absolute path, since prepareDocument and the prompts use absolute names.
    QCOMPARE(QString::fromStdString(m_state->fileName()), fileName.isEmpty() ? QString() : path(fileName));
    QCOMPARE(QString::fromStdString(m_state->mark()), mark);
    QCOMPARE(QString::fromStdString(m_state->title()), title);
    // The text column is a key, so "edited" compares against EditedText and "other" against
    // "other\r\n".
    QCOMPARE(QByteArray::fromStdString(m_model->text()), contentOf(text));

    // Builds a map from each written file to its content key.
    QMap<QString, QString> expectedFiles;
    for (const QString &entry : written) {
        // Splits at the first ": ", so "doc.html: edited" maps file "doc.html" to key "edited".
        const qsizetype colon = entry.indexOf(": ");
        expectedFiles.insert(entry.left(colon), entry.mid(colon + 2));
    }
    // Walks every file, including subfolders such as "My Sites" and the long-path folder. A listed
    // file must hold its key's content; any other file must hold its base name plus CR LF.
    QDirIterator it(m_dir->path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString full = it.next();
        const QString name = QDir(m_dir->path()).relativeFilePath(full);
        // take removes the entry, so whatever remains afterwards names an expected file that was
        // never found.
        const QString key = expectedFiles.take(name);
        QFile file(full);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), contentOf(key.isEmpty() ? QFileInfo(name).completeBaseName() : key));
    }
    // Leftover entries are files that the row says were written but do not exist.
    QVERIFY2(expectedFiles.isEmpty(), qPrintable("not written: " + expectedFiles.keys().join(", ")));
}

using L = QStringList;

// The exact questions the document asks, with {dir} standing for the test folder. A titled
// document is named by its full path, and an untitled one is called "the current file".
static const QString TitledAsk = "ask: Do you want to save {dir}/doc.html?";
static const QString GoneAsk = "ask: Do you want to save {dir}/gone/doc.html?";
static const QString UntitledAsk = "ask: Do you want to save the current file?";
// Titles are the file name part followed by " - Tagsmith"; an untitled document shows "Noname".
static const QString NonameTitle = "Noname - Tagsmith";
static const QString DocTitle = "doc.html - Tagsmith";
static const QString OtherTitle = "other.html - Tagsmith";
static const QString ChosenTitle = "chosen.html - Tagsmith";
// Error prefixes end with a space because checkOutcome expects the system's reason to follow.
static const QString CannotCreateGone = "Cannot create file \"{dir}/gone/doc.html\". ";
static const QString CannotCreateGoneNew = "Cannot create file \"{dir}/gone/new.html\". ";
static const QString CannotOpenMissing = "Cannot open file \"{dir}/missing.html\". ";

// Each row gives a path and the part that both fileNamePart and the title must use.
void TestDocument::fileNameParts_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("part");

    QTest::newRow("full path") << "/home/web/index.html"
                               << "index.html";
    QTest::newRow("bare name") << "index.html"
                               << "index.html";
    // A trailing slash leaves an empty part, so the expected title becomes " - Tagsmith".
    QTest::newRow("folder with trailing slash") << "/home/web/"
                                                << "";
    // Only "/" splits, so a Windows-style path is taken whole.
    QTest::newRow("backslash is no separator") << "C:\\Sites\\a.html"
                                               << "C:\\Sites\\a.html";
    QTest::newRow("spaces kept") << "/home/My Sites/Index.HTML"
                                 << "Index.HTML";
}

// Checks that the free function and setTitleForFile agree on the name part.
void TestDocument::fileNameParts()
{
    QFETCH(QString, fileName);
    QFETCH(QString, part);

    QCOMPARE(QString::fromStdString(fileNamePart(fileName.toStdString())), part);
    m_state->setFileName(fileName.toStdString());
    m_state->setTitleForFile();
    QCOMPARE(QString::fromStdString(m_state->title()), part + " - Tagsmith");
}

// Every DocumentState setter listed must fire the changed handler exactly once per call, neither
// skipping a call nor firing twice.
void TestDocument::stateNotifiesEveryChange()
{
    int notifications = 0;
    m_state->setChangedHandler([&] { ++notifications; });
    // Named entries, so a failing setter is reported by name.
    const std::vector<std::pair<const char *, std::function<void()>>> setters = {
        {"setMark", [&] { m_state->setMark(); }},
        {"clearMark", [&] { m_state->clearMark(); }},
        {"setTitle", [&] { m_state->setTitle("x"); }},
        {"setTitleForFile", [&] { m_state->setTitleForFile(); }},
        {"setCounters", [&] { m_state->setCounters(1, 2); }},
    };
    for (const auto &[name, setter] : setters) {
        notifications = 0;
        setter();
        // The name is the failure message.
        QVERIFY2(notifications == 1, name);
    }
}

// Before any setter runs, the title is "Tagsmith", the mark is empty and both counters read 0.
void TestDocument::countersAreDecimalAndPlural()
{
    QCOMPARE(qs(m_state->title()), QString("Tagsmith"));
    QCOMPARE(qs(m_state->mark()), QString(""));
    QCOMPARE(qs(m_state->linesText()), QString("0 Lines"));
    QCOMPARE(qs(m_state->bytesText()), QString("0 Bytes"));

    // There is no singular form: a count of 1 still reads "1 Lines".
    m_state->setCounters(1, 1);
    QCOMPARE(qs(m_state->linesText()), QString("1 Lines"));
    QCOMPARE(qs(m_state->bytesText()), QString("1 Bytes"));

    // 3000000000 is above the 32-bit signed range, so the byte counter must keep a wider value;
    // both counts print without digit grouping.
    m_state->setCounters(1234567, 3000000000LL);
    QCOMPARE(qs(m_state->linesText()), QString("1234567 Lines"));
    QCOMPARE(qs(m_state->bytesText()), QString("3000000000 Bytes"));
}

// Starts from a loaded document with other text to show that noname replaces the text, name, mark,
// title and counters.
void TestDocument::nonameFillsTemplate()
{
    m_document->openSequence(path("doc.html").toStdString());
    m_model->assignText("something else");

    m_document->noname();
    QCOMPARE(QByteArray::fromStdString(m_model->text()), TemplateText);
    // The caret goes to the start of "Hello World". The lines before it take 8, 8, 25, 9 and 8
    // bytes, which add up to 58.
    QCOMPARE(m_model->selStart(), 58);
    QCOMPARE(m_model->selLength(), 0);
    QCOMPARE(qs(m_state->fileName()), QString(""));
    QCOMPARE(qs(m_state->mark()), QString(""));
    QCOMPARE(qs(m_state->title()), QString("Noname - Tagsmith"));
    // 8 CR LF line ends give 8 lines. 58 bytes plus "Hello World\r\n" (13), "</BODY>\r\n" (9) and
    // "</HTML>\r\n" (9) give 89 bytes.
    QCOMPARE(qs(m_state->linesText()), QString("8 Lines"));
    QCOMPARE(qs(m_state->bytesText()), QString("89 Bytes"));

    // One typed character makes 90 bytes and marks the document Modified, while the line count and
    // the Noname title stay as they were.
    m_model->typeText("x");
    QCOMPARE(qs(m_state->mark()), QString("Modified"));
    QCOMPARE(qs(m_state->linesText()), QString("8 Lines"));
    QCOMPARE(qs(m_state->bytesText()), QString("90 Bytes"));
    QCOMPARE(qs(m_state->title()), QString("Noname - Tagsmith"));
}

void TestDocument::loadOfEqualTextOnlyClearsMark()
{
    // same.html holds "a\r\n", the same bytes as the a.html fixture.
    writeFile("same.html", "a\r\n");
    m_document->openSequence(path("a.html").toStdString());
    // Typing and then deleting leaves the text equal to a.html but the mark Modified.
    m_model->typeText("x");
    m_model->backspace();
    QCOMPARE(qs(m_state->mark()), QString("Modified"));
    const int changes = m_changes;

    // Loading identical text must fire no model change, as m_changes shows, yet still clear the
    // mark and update the title and counters: "a\r\n" is 1 line and 3 bytes.
    m_document->openSequence(path("same.html").toStdString());
    QCOMPARE(m_changes, changes);
    QCOMPARE(qs(m_state->mark()), QString(""));
    QCOMPARE(qs(m_state->title()), QString("same.html - Tagsmith"));
    QCOMPARE(qs(m_state->linesText()), QString("1 Lines"));
    QCOMPARE(qs(m_state->bytesText()), QString("3 Bytes"));
}

// Rows list values in addCommandColumns order: starting document, modified flag, the three script
// queues, then the expected prompts, error, name, mark, title, text and written files.
void TestDocument::fileNew_data()
{
    addCommandColumns();

    QTest::newRow("clean titled: template, no prompt")
        << "doc.html" << false << L {} << L {} << L {} << L {} << ""
        << ""
        << "" << NonameTitle << "template" << L {};
    QTest::newRow("modified titled, Yes: saved, template")
        << "doc.html" << true << L {"Yes"} << L {} << L {} << L {TitledAsk} << ""
        << ""
        << "" << NonameTitle << "template" << L {"doc.html: edited"};
    QTest::newRow("modified titled, No: template")
        << "doc.html" << true << L {"No"} << L {} << L {} << L {TitledAsk} << ""
        << ""
        << "" << NonameTitle << "template" << L {};
    QTest::newRow("modified titled, Cancel: nothing")
        << "doc.html" << true << L {"Cancel"} << L {} << L {} << L {TitledAsk} << ""
        << "doc.html"
        << "Modified" << DocTitle << "edited" << L {};
    // The chosen file receives the edit, but the document still becomes the untitled template, so
    // the chosen name is not kept.
    QTest::newRow("modified untitled, Yes, saved: written but not adopted")
        << "" << true << L {"Yes"} << L {"chosen.html"} << L {} << L {UntitledAsk, "save: (none)"} << ""
        << ""
        << "" << NonameTitle << "template" << L {"chosen.html: edited"};
    // Cancelling the save dialog aborts New, so the edit and the mark stay.
    QTest::newRow("modified untitled, Yes, dialog cancelled: nothing")
        << "" << true << L {"Yes"} << L {""} << L {} << L {UntitledAsk, "save: (none)"} << ""
        << ""
        << "Modified" << NonameTitle << "edited" << L {};
    QTest::newRow("modified untitled, No: template")
        << "" << true << L {"No"} << L {} << L {} << L {UntitledAsk} << ""
        << ""
        << "" << NonameTitle << "template" << L {};
    QTest::newRow("modified untitled, Cancel: nothing")
        << "" << true << L {"Cancel"} << L {} << L {} << L {UntitledAsk} << ""
        << ""
        << "Modified" << NonameTitle << "edited" << L {};
    // A failed save stops New: the error is reported and the document is left exactly as it was.
    QTest::newRow("titled Yes, save fails: no template")
        << "gone/doc.html" << true << L {"Yes"} << L {} << L {} << L {GoneAsk} << CannotCreateGone
        << "gone/doc.html"
        << "Modified" << DocTitle << "edited" << L {};
    QTest::newRow("untitled Yes, save fails: nothing else")
        << "" << true << L {"Yes"} << L {"gone/new.html"} << L {} << L {UntitledAsk, "save: (none)"}
        << CannotCreateGoneNew << ""
        << "Modified" << NonameTitle << "edited" << L {};
}

void TestDocument::fileNew()
{
    prepareDocument();
    checkOutcome(runCommand([this] { m_document->fileNew(); }));
}

// Open asks about unsaved changes first and shows the open dialog only if the user did not cancel
// and any save succeeded.
void TestDocument::fileOpen_data()
{
    addCommandColumns();

    QTest::newRow("clean titled: opens, no prompt")
        << "doc.html" << false << L {} << L {} << L {"other.html"} << L {"open"} << ""
        << "other.html"
        << "" << OtherTitle << "other" << L {};
    QTest::newRow("clean untitled, open cancelled: nothing")
        << "" << false << L {} << L {} << L {""} << L {"open"} << ""
        << ""
        << "" << NonameTitle << "template" << L {};
    QTest::newRow("modified titled, Yes: saved, opens")
        << "doc.html" << true << L {"Yes"} << L {} << L {"other.html"} << L {TitledAsk, "open"} << ""
        << "other.html"
        << "" << OtherTitle << "other" << L {"doc.html: edited"};
    // The save happens before the open dialog, so cancelling the dialog leaves doc.html written
    // and the mark cleared.
    QTest::newRow("modified titled, Yes, open cancelled: saved and clean")
        << "doc.html" << true << L {"Yes"} << L {} << L {""} << L {TitledAsk, "open"} << ""
        << "doc.html"
        << "" << DocTitle << "edited" << L {"doc.html: edited"};
    QTest::newRow("modified titled, No: opens")
        << "doc.html" << true << L {"No"} << L {} << L {"other.html"} << L {TitledAsk, "open"} << ""
        << "other.html"
        << "" << OtherTitle << "other" << L {};
    // Answering No saves nothing, so a cancelled open dialog leaves the document modified.
    QTest::newRow("modified titled, No, open cancelled: still modified")
        << "doc.html" << true << L {"No"} << L {} << L {""} << L {TitledAsk, "open"} << ""
        << "doc.html"
        << "Modified" << DocTitle << "edited" << L {};
    QTest::newRow("modified titled, Cancel: no dialog")
        << "doc.html" << true << L {"Cancel"} << L {} << L {} << L {TitledAsk} << ""
        << "doc.html"
        << "Modified" << DocTitle << "edited" << L {};
    QTest::newRow("modified untitled, Yes, save cancelled: no open dialog")
        << "" << true << L {"Yes"} << L {""} << L {} << L {UntitledAsk, "save: (none)"} << ""
        << ""
        << "Modified" << NonameTitle << "edited" << L {};
    // Unlike New, a save made before Open keeps the chosen name and title when the open dialog is
    // cancelled.
    QTest::newRow("modified untitled, Yes, saved, open cancelled: name adopted")
        << "" << true << L {"Yes"} << L {"chosen.html"} << L {""} << L {UntitledAsk, "save: (none)", "open"}
        << ""
        << "chosen.html"
        << "" << ChosenTitle << "edited" << L {"chosen.html: edited"};
    QTest::newRow("modified untitled, Yes, saved: opens")
        << "" << true << L {"Yes"} << L {"chosen.html"} << L {"other.html"}
        << L {UntitledAsk, "save: (none)", "open"} << ""
        << "other.html"
        << "" << OtherTitle << "other" << L {"chosen.html: edited"};
    QTest::newRow("modified untitled, No: opens")
        << "" << true << L {"No"} << L {} << L {"other.html"} << L {UntitledAsk, "open"} << ""
        << "other.html"
        << "" << OtherTitle << "other" << L {};
    QTest::newRow("modified untitled, Cancel: no dialog")
        << "" << true << L {"Cancel"} << L {} << L {} << L {UntitledAsk} << ""
        << ""
        << "Modified" << NonameTitle << "edited" << L {};
    // A failed load keeps the old name, text, mark and title; only the error reports it.
    QTest::newRow("titled No, load fails: old name, text, mark and title")
        << "doc.html" << true << L {"No"} << L {} << L {"missing.html"} << L {TitledAsk, "open"}
        << CannotOpenMissing << "doc.html"
        << "Modified" << DocTitle << "edited" << L {};
    // The earlier save stands even though the load fails, so the document is clean under its old
    // name.
    QTest::newRow("titled Yes, load fails: saved and clean under the old name")
        << "doc.html" << true << L {"Yes"} << L {} << L {"missing.html"} << L {TitledAsk, "open"}
        << CannotOpenMissing << "doc.html"
        << "" << DocTitle << "edited" << L {"doc.html: edited"};
    // A folder exists but cannot be loaded, and the error names it.
    QTest::newRow("untitled No, load of a folder fails: still untitled")
        << "" << true << L {"No"} << L {} << L {"folder"} << L {UntitledAsk, "open"}
        << "Cannot open file \"{dir}/folder\". "
        << ""
        << "Modified" << NonameTitle << "edited" << L {};
    // A failed save stops Open before any open dialog appears.
    QTest::newRow("titled Yes, save fails: no open dialog")
        << "gone/doc.html" << true << L {"Yes"} << L {} << L {} << L {GoneAsk} << CannotCreateGone
        << "gone/doc.html"
        << "Modified" << DocTitle << "edited" << L {};
    QTest::newRow("untitled Yes, save fails: still untitled and modified")
        << "" << true << L {"Yes"} << L {"gone/new.html"} << L {} << L {UntitledAsk, "save: (none)"}
        << CannotCreateGoneNew << ""
        << "Modified" << NonameTitle << "edited" << L {};
}

void TestDocument::fileOpen()
{
    prepareDocument();
    checkOutcome(runCommand([this] { m_document->fileOpen(); }));
}

// saveAs is appended after the shared columns, so every row ends with it: false runs fileSave and
// true runs saveAs.
void TestDocument::fileSave_data()
{
    addCommandColumns();
    QTest::addColumn<bool>("saveAs");

    // Named other.html while titled doc.html, so a title set from the name would show.
    QTest::newRow("Save titled: written, clean, title untouched")
        << "other.html" << true << L {} << L {} << L {} << L {} << ""
        << "other.html"
        << "" << DocTitle << "edited" << L {"other.html: edited"} << false;
    // Save on an untitled document goes through the save dialog, which proposes "Noname", and
    // adopts the chosen name.
    QTest::newRow("Save untitled: Save As proposing Noname")
        << "" << true << L {} << L {"chosen.html"} << L {} << L {"save: Noname"} << ""
        << "chosen.html"
        << "" << ChosenTitle << "edited" << L {"chosen.html: edited"} << false;
    QTest::newRow("Save untitled, dialog cancelled: nothing")
        << "" << true << L {} << L {""} << L {} << L {"save: Noname"} << ""
        << ""
        << "Modified" << NonameTitle << "edited" << L {} << false;
    QTest::newRow("Save titled, save fails: still modified")
        << "gone/doc.html" << true << L {} << L {} << L {} << L {} << CannotCreateGone << "gone/doc.html"
        << "Modified" << DocTitle << "edited" << L {} << false;
    // Save As proposes the current full path and adopts whatever is chosen.
    QTest::newRow("Save As titled: proposes the name, adopts the chosen one")
        << "doc.html" << true << L {} << L {"chosen.html"} << L {} << L {"save: {dir}/doc.html"} << ""
        << "chosen.html"
        << "" << ChosenTitle << "edited" << L {"chosen.html: edited"} << true;
    // A cancelled Save As leaves a clean document and its file untouched.
    QTest::newRow("Save As titled clean, cancelled: nothing")
        << "doc.html" << false << L {} << L {""} << L {} << L {"save: {dir}/doc.html"} << ""
        << "doc.html"
        << "" << DocTitle << "doc" << L {} << true;
    // Save As writes even a clean document, here the template.
    QTest::newRow("Save As untitled clean: template written")
        << "" << false << L {} << L {"chosen.html"} << L {} << L {"save: Noname"} << ""
        << "chosen.html"
        << "" << ChosenTitle << "template" << L {"chosen.html: template"} << true;
    // When writing the new name fails, the old name and title stay and the document remains
    // modified.
    QTest::newRow("Save As, save fails: old name and title, still modified")
        << "doc.html" << true << L {} << L {"gone/new.html"} << L {} << L {"save: {dir}/doc.html"}
        << CannotCreateGoneNew << "doc.html"
        << "Modified" << DocTitle << "edited" << L {} << true;
    QTest::newRow("Save untitled, save fails: still untitled")
        << "" << true << L {} << L {"gone/new.html"} << L {} << L {"save: Noname"} << CannotCreateGoneNew
        << ""
        << "Modified" << NonameTitle << "edited" << L {} << false;
}

void TestDocument::fileSave()
{
    QFETCH(bool, saveAs);

    prepareDocument();
    checkOutcome(runCommand([&] { saveAs ? m_document->saveAs() : m_document->fileSave(); }));
}

// Save on a clean, titled document writes without any prompt, overwriting a change made on disk
// with the model's "doc\r\n".
void TestDocument::saveWritesCleanDocumentAgain()
{
    m_document->openSequence(path("doc.html").toStdString());
    writeFile("doc.html", "changed on disk");

    m_document->fileSave();
    QCOMPARE(m_prompts->log, L {});
    QFile file(path("doc.html"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("doc\r\n"));
}

// Rows end with allowed, the value closeQuery must return.
void TestDocument::closeQuery_data()
{
    addCommandColumns();
    QTest::addColumn<bool>("allowed");

    // The exit questions add " before exit" to the usual wording.
    const QString titledExit = "ask: Do you want to save {dir}/doc.html before exit?";
    const QString goneExit = "ask: Do you want to save {dir}/gone/doc.html before exit?";
    const QString untitledExit = "ask: Do you want to save the current file before exit?";

    QTest::newRow("clean: allowed, no prompt") << "doc.html" << false << L {} << L {} << L {} << L {} << ""
                                               << "doc.html"
                                               << "" << DocTitle << "doc" << L {} << true;
    // The file is written, but the rows expect the mark to stay Modified after a save on exit.
    QTest::newRow("modified titled, Yes: saved, allowed")
        << "doc.html" << true << L {"Yes"} << L {} << L {} << L {titledExit} << ""
        << "doc.html"
        << "Modified" << DocTitle << "edited" << L {"doc.html: edited"} << true;
    QTest::newRow("modified titled, No: allowed")
        << "doc.html" << true << L {"No"} << L {} << L {} << L {titledExit} << ""
        << "doc.html"
        << "Modified" << DocTitle << "edited" << L {} << true;
    QTest::newRow("modified titled, Cancel: refused")
        << "doc.html" << true << L {"Cancel"} << L {} << L {} << L {titledExit} << ""
        << "doc.html"
        << "Modified" << DocTitle << "edited" << L {} << false;
    // The chosen file is written while the document stays untitled and modified.
    QTest::newRow("modified untitled, Yes, saved: allowed, name not adopted")
        << "" << true << L {"Yes"} << L {"chosen.html"} << L {} << L {untitledExit, "save: (none)"} << ""
        << ""
        << "Modified" << NonameTitle << "edited" << L {"chosen.html: edited"} << true;
    QTest::newRow("modified untitled, Yes, dialog cancelled: refused")
        << "" << true << L {"Yes"} << L {""} << L {} << L {untitledExit, "save: (none)"} << ""
        << ""
        << "Modified" << NonameTitle << "edited" << L {} << false;
    QTest::newRow("modified untitled, No: allowed")
        << "" << true << L {"No"} << L {} << L {} << L {untitledExit} << ""
        << ""
        << "Modified" << NonameTitle << "edited" << L {} << true;
    QTest::newRow("modified untitled, Cancel: refused")
        << "" << true << L {"Cancel"} << L {} << L {} << L {untitledExit} << ""
        << ""
        << "Modified" << NonameTitle << "edited" << L {} << false;
    // A failed save throws, so closes keeps its initial false and the close counts as refused.
    QTest::newRow("titled Yes, save fails: refused") << "gone/doc.html" << true << L {"Yes"} << L {} << L {}
                                                     << L {goneExit} << CannotCreateGone << "gone/doc.html"
                                                     << "Modified" << DocTitle << "edited" << L {} << false;
    QTest::newRow("untitled Yes, save fails: refused")
        << "" << true << L {"Yes"} << L {"gone/new.html"} << L {} << L {untitledExit, "save: (none)"}
        << CannotCreateGoneNew << ""
        << "Modified" << NonameTitle << "edited" << L {} << false;
}

void TestDocument::closeQuery()
{
    QFETCH(bool, allowed);

    prepareDocument();
    // The window counts an exception out of the close query as a refused close.
    bool closes = false;
    // closes starts as false, so a throw from closeQuery reads as a refusal, matching the
    // failing-save rows.
    checkOutcome(runCommand([&] { closes = m_document->closeQuery(); }));
    QCOMPARE(closes, allowed);
}

// Rows give raw argument bytes and the single path they must join into.
void TestDocument::commandLinePath_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("path");

    QTest::newRow("one argument") << QByteArrayList {"/a/b.html"} << QByteArray("/a/b.html");
    // Arguments are joined with one space, so a path split at its space is rebuilt.
    QTest::newRow("joined with one space")
        << QByteArrayList {"/a/My", "Sites/b.html"} << QByteArray("/a/My Sites/b.html");
    QTest::newRow("inner blanks kept") << QByteArrayList {"/a/two  spaces"} << QByteArray("/a/two  spaces");
    // Tabs, spaces, newlines and bytes such as 0x01 and 0x1F are trimmed from both ends of the
    // joined text, but not from its middle.
    QTest::newRow("blanks and control characters trimmed")
        << QByteArrayList {"\t /a", "b \x01\x1f", "\n"} << QByteArray("/a b");
    // Bytes of 128 and above, such as 0xA0, are kept at the ends.
    QTest::newRow("bytes above 127 are not blanks")
        << QByteArrayList {"\xa0/a", "\xe9"} << QByteArray("\xa0/a \xe9");
    // Nothing left after trimming gives an empty path.
    QTest::newRow("only blanks") << QByteArrayList {" ", "\t"} << QByteArray();
}

// Passed as raw bytes, so no text encoding step changes them.
void TestDocument::commandLinePath()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, path);

    std::vector<std::string> args;
    for (const QByteArray &argument : arguments)
        args.push_back(argument.toStdString());
    QCOMPARE(QByteArray::fromStdString(tagsmith::commandLinePath(args)), path);
}

// Each row names a path in the test folder and whether shortPathOf must return it.
void TestDocument::shortPathOf_data()
{
    QTest::addColumn<QString>("name"); // inside the test folder; "" is the empty path itself
    QTest::addColumn<bool>("exists");

    QTest::newRow("existing file") << "doc.html" << true;
    QTest::newRow("existing folder") << "folder" << true;
    QTest::newRow("file in a folder with a space") << "My Sites/Index.HTML" << true;
    // The 306-character relative name under a 200-character folder is expected back whole.
    QTest::newRow("longer than 259 characters") << FixtureFiles.last() << true;
    // The row expects no match for a path that differs only in letter case.
    QTest::newRow("case differs") << "my sites/index.html" << false;
    QTest::newRow("missing file") << "missing.html" << false;
    QTest::newRow("empty path") << "" << false;
}

// An existing path comes back unchanged; a missing one, or the empty path, gives an empty string.
void TestDocument::shortPathOf()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);

    const std::string full = name.isEmpty() ? std::string() : path(name).toStdString();
    QCOMPARE(tagsmith::shortPathOf(full), exists ? full : std::string());
}

void TestDocument::formShow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("bytes");

    // The error names the path as the user gave it.
    const QString cannotOpen = "Cannot open file \"{dir}/%1\". ";
    // The content init wrote to "My Sites/Index.HTML": 7 bytes on 1 line.
    const QByteArray index = "Index\r\n";

    // With no arguments, startup shows the untitled template.
    QTest::newRow("no arguments: template") << L {} << ""
                                            << "" << NonameTitle << TemplateText << "8 Lines"
                                            << "89 Bytes";
    QTest::newRow("path with a space as one argument") << L {"{dir}/My Sites/Index.HTML"} << ""
                                                       << "My Sites/Index.HTML"
                                                       << "Index.HTML - Tagsmith" << index << "1 Lines"
                                                       << "7 Bytes";
    // Split arguments are rejoined with one space, so both forms reach the same file.
    QTest::newRow("the same path split into two arguments") << L {"{dir}/My", "Sites/Index.HTML"} << ""
                                                            << "My Sites/Index.HTML"
                                                            << "Index.HTML - Tagsmith" << index << "1 Lines"
                                                            << "7 Bytes";
    QTest::newRow("capital letter kept") << L {"{dir}/Upper.html"} << ""
                                         << "Upper.html"
                                         << "Upper.html - Tagsmith" << QByteArray("Upper\r\n") << "1 Lines"
                                         << "7 Bytes";
    // Blank arguments and the CR LF around the path are trimmed away before loading.
    QTest::newRow("blank arguments around the path")
        << L {"\t", " {dir}/Upper.html\r\n", " "} << ""
        << "Upper.html"
        << "Upper.html - Tagsmith" << QByteArray("Upper\r\n") << "1 Lines"
        << "7 Bytes";
    // A failed load at startup leaves the state's defaults, not the template: title "Tagsmith",
    // empty text and zero counters.
    QTest::newRow("path that does not exist")
        << L {"{dir}/missing.html"} << cannotOpen.arg("missing.html") << ""
        << "Tagsmith" << QByteArray() << "0 Lines"
        << "0 Bytes";
    // "two" and "spaces.html" rejoin as "two spaces.html" with one space, which does not exist
    // beside "two  spaces.html".
    QTest::newRow("two spaces in a row, split")
        << L {"{dir}/two", "spaces.html"} << cannotOpen.arg("two spaces.html") << ""
        << "Tagsmith" << QByteArray() << "0 Lines"
        << "0 Bytes";
    // Two names are joined into one path, so neither file opens.
    QTest::newRow("two file names") << L {"{dir}/a.html", "{dir}/b.html"}
                                    << cannotOpen.arg("a.html {dir}/b.html") << ""
                                    << "Tagsmith" << QByteArray() << "0 Lines"
                                    << "0 Bytes";
}

// Runs startup with the expanded arguments, then checks the state against the row's expected
// values.
void TestDocument::formShow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QFETCH(QByteArray, text);
    QFETCH(QString, lines);
    QFETCH(QString, bytes);

    std::vector<std::string> args;
    for (const QString &argument : expand(arguments))
        args.push_back(argument.toStdString());
    const QString actualError = runCommand([&] { m_document->formShow(args); });

    if (error.isEmpty())
        QCOMPARE(actualError, QString());
    else
        QVERIFY2(actualError.startsWith(expand(error)) && actualError.size() > expand(error).size(),
            qPrintable(actualError));
    QCOMPARE(QString::fromStdString(m_state->fileName()), fileName.isEmpty() ? QString() : path(fileName));
    QCOMPARE(QString::fromStdString(m_state->title()), title);
    QCOMPARE(QByteArray::fromStdString(m_model->text()), text);
    // Every startup row expects a clean mark.
    QCOMPARE(qs(m_state->mark()), QString(""));
    QCOMPARE(QString::fromStdString(m_state->linesText()), lines);
    QCOMPARE(QString::fromStdString(m_state->bytesText()), bytes);
    // Startup must never prompt.
    QCOMPARE(m_prompts->log, L {});
}

// dropped is appended last: the file names handed to dropFiles, in drop order.
void TestDocument::dropFiles_data()
{
    addCommandColumns();
    QTest::addColumn<QStringList>("dropped");

    const L twoFiles = {"a.html", "b.html"};
    const QString bTitle = "b.html - Tagsmith";
    const QString longName = FixtureFiles.last();

    // Each dropped file is opened in turn, and the last one stays. Files opened but not changed
    // count as unwritten.
    QTest::newRow("clean: three files, no prompt, the last stays")
        << "doc.html" << false << L {} << L {} << L {} << L {} << ""
        << "c.html"
        << ""
        << "c.html - Tagsmith"
        << "c" << L {} << L {"a.html", "b.html", "c.html"};
    // Cancel skips a.html only; the question is asked again for b.html, where No lets it open.
    QTest::newRow("modified titled, Cancel then No: asked again, second opens")
        << "doc.html" << true << L {"Cancel", "No"} << L {} << L {} << L {TitledAsk, TitledAsk} << ""
        << "b.html"
        << "" << bTitle << "b" << L {} << twoFiles;
    // Yes saves once. The document is then clean, so both files open without another question.
    QTest::newRow("modified titled, Yes: saved, then both open")
        << "doc.html" << true << L {"Yes"} << L {} << L {} << L {TitledAsk} << ""
        << "b.html"
        << "" << bTitle << "b" << L {"doc.html: edited"} << twoFiles;
    QTest::newRow("modified untitled, Yes, saved: then both open")
        << "" << true << L {"Yes"} << L {"chosen.html"} << L {} << L {UntitledAsk, "save: (none)"} << ""
        << "b.html"
        << "" << bTitle << "b" << L {"chosen.html: edited"} << twoFiles;
    // Every dropped file asks again, and each cancelled save dialog skips that file.
    QTest::newRow("modified untitled, Yes, dialog cancelled twice: both skipped")
        << "" << true << L {"Yes", "Yes"} << L {"", ""} << L {}
        << L {UntitledAsk, "save: (none)", UntitledAsk, "save: (none)"} << ""
        << ""
        << "Modified" << NonameTitle << "edited" << L {} << twoFiles;
    // The folder's load error stops the drop, so c.html is never opened and a.html stays shown.
    QTest::newRow("folder in the middle: error, later files not handled")
        << "doc.html" << false << L {} << L {} << L {} << L {} << "Cannot open file \"{dir}/folder\". "
        << "a.html"
        << ""
        << "a.html - Tagsmith"
        << "a" << L {} << L {"a.html", "folder", "c.html"};
    // The long path is opened whole; its title uses the 100-character file name and its text is
    // the fixture's base name plus CR LF.
    QTest::newRow("path longer than 255 characters: taken whole")
        << "doc.html" << false << L {} << L {} << L {} << L {} << "" << longName << ""
        << QFileInfo(longName).fileName() + " - Tagsmith" << QFileInfo(longName).completeBaseName() << L {}
        << L {longName};
}

// Drops are handed over as absolute paths in the test folder.
void TestDocument::dropFiles()
{
    QFETCH(QStringList, dropped);

    prepareDocument();
    std::vector<std::string> paths;
    for (const QString &name : dropped)
        paths.push_back(path(name).toStdString());
    checkOutcome(runCommand([&] { m_document->dropFiles(paths); }));
}

// The tests need no GUI; this macro creates a QCoreApplication and runs every slot of
// TestDocument.
QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
