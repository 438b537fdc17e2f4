// Tests of load and save: byte-exact round trips, error texts, safe replacement of the target.
#include <QtTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileIo.h"
#include "TestFiles.h"
#include "TextModel.h"

using namespace tagsmith;

namespace {

// Turns a test path into the std::string form that TextModel::load and TextModel::save take.
std::string path(const QString &p)
{
    return p.toStdString();
}

// Returns the text of the EditorError the operation throws, or "<no error>" when it returns
// normally. Any other exception passes through to the caller, which the size-limit test relies on
// to tell std::bad_alloc apart.
QString errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const EditorError &error) {
        return QString::fromStdString(error.what());
    }
    return QStringLiteral("<no error>");
}

// Runs body in a forked child and returns what it reported; for process-wide settings (user id,
// file size limit) that the test process must not keep.
QString inChild(const std::function<QString()> &body)
{
    // The child reports through a pipe because its changes to the model, the user id or the limits
    // never reach this process.
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("<pipe failed>");
    // In the child, fork returns 0. There, _exit ends the process at once, so no atexit handler or
    // static destructor of the test program runs a second time.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray report = body().toUtf8();
        const ssize_t written = ::write(fds[1], report.constData(), report.size());
        ::_exit(written == report.size() ? 0 : 1);
    }
    ::close(fds[1]);
    // read sees end of file only once every write end is closed: the child's closes when it exits,
    // and this process's own copy was closed just above. Without that close the loop would never
    // end.
    QByteArray report;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, got);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal reports "<child died: signal N>", for example from the alarm in
    // the FIFO save test. The comparison then fails with a readable text instead of hanging.
    if (!WIFEXITED(status))
        return QStringLiteral("<child died: signal %1>").arg(WTERMSIG(status));
    return QString::fromUtf8(report);
}

bool dropPrivileges()
{
    // The group goes first because, once setuid gives up root, the process may no longer change
    // its group.
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

QStringList entries(const QString &dir)
{
    // Hidden entries are listed too, sorted by name, so a leftover temporary file of any name
    // makes the comparison fail.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestFileIo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function, so every test starts with an empty folder, a
    // new model and a change count of zero. The handler counts each change notice the model sends.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_model = std::make_unique<TextModel>();
        m_changes = 0;
        m_model->setChangeHandler([this] { ++m_changes; });
    }

    void roundTrip_data();
    void roundTrip();
    void loadingEqualTextChangesNothing();
    void loadConvertsAcrossReadPieces_data();
    void loadConvertsAcrossReadPieces();
    void failedReadKeepsText();
    void loadErrors_data();
    void loadErrors();
    void saveThroughSymlinkReplacesTarget();
    void saveKeepsPermissionBits();
    void saveErrors();
    void failedWriteKeepsOldFile();
    void unprivilegedErrors();
    void saveRefusesWhatIsNoRegularFile_data();
    void saveRefusesWhatIsNoRegularFile();
    void saveThroughDanglingSymlinkCreatesTarget_data();
    void saveThroughDanglingSymlinkCreatesTarget();
    void saveKeepsHardLinks();
    void longestNameSaves();
    void failureAfterWritingKeepsOldFile_data();
    void failureAfterWritingKeepsOldFile();
    void stickyFolderFallsBackToWritingInPlace();
    void fileTooLargeFailsBeforeReading_data();
    void fileTooLargeFailsBeforeReading();

private:
    QString file(const QString &name) const { return m_dir->filePath(name); }

    // QTemporaryDir removes the folder and its contents when it is destroyed, either here or when
    // init replaces it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TextModel> m_model;
    // Counts the model's change notices. Tests reset it to zero after their own setup so that only
    // the load or save under test is counted.
    int m_changes = 0;
};

// The saved column names the file in the data folder that the saved bytes must equal. A file that
// already uses CR LF, and the zero-byte file, must come back unchanged.
void TestFileIo::roundTrip_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("saved");

    QTest::newRow("CR LF only: byte for byte") << "crlf_only.html"
                                               << "crlf_only.html";
    QTest::newRow("LF file saves with CR LF") << "lf_only.html"
                                              << "lf_only.saved.html";
    QTest::newRow("mixed breaks") << "mixed_breaks.txt"
                                  << "mixed_breaks.saved.txt";
    QTest::newRow("all 256 byte values") << "all_bytes.bin"
                                         << "all_bytes.saved.bin";
    QTest::newRow("zero byte kept") << "zero_byte.txt"
                                    << "zero_byte.txt";
}

void TestFileIo::roundTrip()
{
    QFETCH(QString, source);
    QFETCH(QString, saved);
    const QString data = QStringLiteral(TAGSMITH_TEST_DATA "/");
    m_model->load(path(data + source));
    // A load sends exactly one change notice and puts the cursor at the start.
    QCOMPARE(m_changes, 1);
    QCOMPARE(m_model->selStart(), 0);
    m_model->save(path(file("out")));
    QCOMPARE(readFile(file("out")), readFile(data + saved));
    // Saving over an existing file replaces it completely, and nothing else is left in the folder.
    m_model->assignText("x");
    m_model->save(path(file("out")));
    QCOMPARE(readFile(file("out")), QByteArray("x"));
    QCOMPARE(entries(m_dir->path()), QStringList {"out"});
}

// The file's "a\nb" converts to "a\r\nb", which equals the text the model already holds. So the
// load must neither send a notice nor move the cursor from 2.
void TestFileIo::loadingEqualTextChangesNothing()
{
    writeFile(file("a.txt"), "a\nb");
    m_model->assignText("a\r\nb");
    m_model->setSelStart(2);
    m_changes = 0;
    m_model->load(path(file("a.txt")));
    QCOMPARE(m_changes, 0);
    QCOMPARE(m_model->selStart(), 2);
}

// The offsets place CR and LF bytes at the edges of the 1 << 20 = 1048576 byte pieces. For
// example, Piece - 1 is the last byte of the first read and Piece is the first byte of the second.
void TestFileIo::loadConvertsAcrossReadPieces_data()
{
    // The file is read a mebibyte at a time; a line break split between two reads must convert as if
    // the file were read whole.
    constexpr int Piece = 1 << 20;
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("crs");
    QTest::addColumn<QList<int>>("lfs");

    QTest::newRow("CR LF split between reads")
        << 2 * Piece + 10 << QList<int> {Piece - 1} << QList<int> {Piece};
    QTest::newRow("lone CR ends a read") << 2 * Piece << QList<int> {Piece - 1} << QList<int> {};
    QTest::newRow("lone LF starts a read") << 2 * Piece << QList<int> {} << QList<int> {Piece};
    QTest::newRow("lone CR ends the file") << Piece + 5 << QList<int> {Piece + 4} << QList<int> {};
    QTest::newRow("CR ends a read and the file") << Piece << QList<int> {Piece - 1} << QList<int> {};
    // The CR at 2P-2 stands alone, and the CR at 2P-1 pairs with the LF at 2P in the next read,
    // giving one lone CR and one CR LF.
    QTest::newRow("CR CR LF around the edge")
        << 3 * Piece << QList<int> {2 * Piece - 2, 2 * Piece - 1} << QList<int> {2 * Piece};
    // A negative entry means an LF every 61 bytes, starting at offset 0. This is handled by the
    // loop below.
    QTest::newRow("LF only, many lines") << 3 * Piece + 77 << QList<int> {} << QList<int> {-61};
}

void TestFileIo::loadConvertsAcrossReadPieces()
{
    QFETCH(int, size);
    QFETCH(QList<int>, crs);
    QFETCH(QList<int>, lfs);
    // CR and LF bytes are written after the 0xFD bytes, so they win where an offset is a multiple
    // of 253.
    QByteArray bytes(size, 'a');
    for (int i = 0; i < size; i += 253)
        bytes[i] = char(0xFD); // a Turkish letter now and then
    for (int at : crs)
        bytes[at] = '\r';
    for (int at : lfs) {
        if (at >= 0) {
            bytes[at] = '\n';
            continue;
        }
        for (int i = 0; i < size; i += -at) // every -at bytes
            bytes[i] = '\n';
    }
    writeFile(file("big.txt"), bytes);
    m_model->assignText("old");
    m_model->setSelStart(2);
    m_changes = 0;

    m_model->load(path(file("big.txt")));
    // toCrLf converts the whole buffer in one pass, which gives the result the piecewise load must
    // match.
    const std::string expected = toCrLf(std::string_view(bytes.constData(), size_t(bytes.size())));
    QCOMPARE(m_model->length(), int32_t(expected.size()));
    QVERIFY(m_model->text() == expected);
    QCOMPARE(m_changes, 1);
    QCOMPARE(m_model->selStart(), 0);
    // Loading leaves no undo step behind.
    QCOMPARE(m_model->canUndo(), false);
    // The line list is built from the loaded bytes as well.
    int32_t lines = 1;
    // The line count is one plus the number of CR LF pairs. For example, "a\r\nb" gives 2.
    for (size_t i = 1; i < expected.size(); ++i)
        lines += expected[i - 1] == '\r' && expected[i] == '\n';
    QCOMPARE(m_model->documentLineCount(), lines);
    const int32_t last = lines - 1;
    QCOMPARE(m_model->lineEnd(last), m_model->length());
    // The two bytes before the last line's start must be its CR LF. A one-line text has no line
    // before it, so it skips this check.
    QVERIFY(last == 0 || m_model->textRange(m_model->lineStart(last) - 2, 2) == "\r\n");

    // Loading the same file again finds the same text and changes nothing.
    m_model->setSelStart(5);
    // Because the reloaded text equals the current text, the count stays at 1 and the cursor stays
    // at 5.
    m_model->load(path(file("big.txt")));
    QCOMPARE(m_changes, 1);
    QCOMPARE(m_model->selStart(), 5);
}

void TestFileIo::failedReadKeepsText()
{
    // The process's own memory file opens as a regular file, but reading it from offset 0 fails.
    m_model->assignText("kept");
    m_model->setSelStart(2);
    m_changes = 0;
    QCOMPARE(errorOf([&] { m_model->load("/proc/self/mem"); }),
        QStringLiteral("Cannot open file \"/proc/self/mem\". Input/output error"));
    // The failed load left the text, the cursor and the change count as they were.
    QCOMPARE(m_model->text(), std::string("kept"));
    QCOMPARE(m_model->selStart(), 2);
    QCOMPARE(m_changes, 0);
}

// The reason column is the text that follows the path in the error. The FIFO row expects an error
// and not a wait for a writer.
void TestFileIo::loadErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << "missing"
                                  << "No such file or directory";
    QTest::newRow("directory") << "directory"
                               << "Is a directory";
    QTest::newRow("FIFO without writer") << "fifo"
                                         << "Not a regular file";
    QTest::newRow("device") << "device"
                            << "Not a regular file";
}

void TestFileIo::loadErrors()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString target = file("thing");
    if (kind == "directory")
        QVERIFY(QDir().mkdir(target));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(target.toLocal8Bit().constData(), 0644), 0);
    else if (kind == "device")
        target = "/dev/null";
    m_model->assignText("kept");
    m_changes = 0;

    // A relative name is reported with its absolute path.
    const QString given = kind == "device" ? target : QDir::current().relativeFilePath(target);
    QCOMPARE(errorOf([&] { m_model->load(path(given)); }),
        QStringLiteral("Cannot open file \"%1\". %2").arg(target, reason));
    QCOMPARE(m_model->text(), std::string("kept"));
    QCOMPARE(m_changes, 0);

    // An empty name gives the "No such file or directory" reason with nothing between the quotes.
    QCOMPARE(errorOf([&] { m_model->load(""); }),
        QStringLiteral("Cannot open file \"\". No such file or directory"));
}

// The link must stay a link and its target must get the new bytes. The real folder holds nothing
// but page.html, so no temporary file is left beside the target.
void TestFileIo::saveThroughSymlinkReplacesTarget()
{
    QVERIFY(QDir().mkdir(file("real")));
    writeFile(file("real/page.html"), "old");
    QVERIFY(QFile::link(file("real/page.html"), file("link.html")));
    m_model->assignText("new\r\n");
    m_model->save(path(file("link.html")));
    QVERIFY(QFileInfo(file("link.html")).isSymLink());
    QCOMPARE(readFile(file("real/page.html")), QByteArray("new\r\n"));
    QCOMPARE(entries(file("real")), QStringList {"page.html"});
}

void TestFileIo::saveKeepsPermissionBits()
{
    writeFile(file("script.cgi"), "old");
    QCOMPARE(::chmod(file("script.cgi").toLocal8Bit().constData(), 0751), 0);
    m_model->assignText("new");
    m_model->save(path(file("script.cgi")));
    struct stat info
    { };
    QCOMPARE(::stat(file("script.cgi").toLocal8Bit().constData(), &info), 0);
    // Only the permission bits (07777) are compared, not the file type.
    QCOMPARE(info.st_mode & 07777, mode_t(0751));

    // A new file gets the usual permissions, narrowed by the umask.
    const mode_t mask = ::umask(022);
    m_model->save(path(file("fresh.html")));
    ::umask(mask);
    QCOMPARE(::stat(file("fresh.html").toLocal8Bit().constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0644));
}

// A missing folder and an empty name both fail with "No such file or directory". A folder fails
// with "Not a regular file". Each message begins with "Cannot create file".
void TestFileIo::saveErrors()
{
    m_model->assignText("x");
    const QString missing = file("no/such/folder.html");
    QCOMPARE(errorOf([&] { m_model->save(path(missing)); }),
        QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(missing));
    QVERIFY(QDir().mkdir(file("dir")));
    QCOMPARE(errorOf([&] { m_model->save(path(file("dir"))); }),
        QStringLiteral("Cannot create file \"%1\". Not a regular file").arg(file("dir")));
    QCOMPARE(errorOf([&] { m_model->save(""); }),
        QStringLiteral("Cannot create file \"\". No such file or directory"));
}

void TestFileIo::failedWriteKeepsOldFile()
{
    const QByteArray old("old contents\r\n");
    writeFile(file("page.html"), old);
    // 100000 bytes are far beyond the 4096-byte file size limit the child sets, so the write fails
    // partway.
    m_model->assignText(std::string(100000, 'n'));
    const QString report = inChild([&] {
        // Without ignoring SIGXFSZ the process would be killed instead of getting EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        // Both soft and hard limit are 4096 bytes, and they hold in the child only.
        const rlimit limit {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return errorOf([&] { m_model->save(path(file("page.html"))); });
    });
    QCOMPARE(report, QStringLiteral("Stream write error"));
    // The old bytes are intact and no temporary file is left in the folder.
    QCOMPARE(readFile(file("page.html")), old);
    QCOMPARE(entries(m_dir->path()), QStringList {"page.html"});
}

void TestFileIo::unprivilegedErrors()
{
    if (::geteuid() != 0)
        QSKIP("needs root to switch to an unprivileged user");
    // Opens the test folder to others so the unprivileged user can reach the folders inside it.
    QCOMPARE(::chmod(m_dir->path().toLocal8Bit().constData(), 0755), 0);
    // A folder only root may write to, holding a file the user may write and one the user may not read.
    QVERIFY(QDir().mkdir(file("locked")));
    writeFile(file("locked/writable.html"), "old");
    QCOMPARE(::chown(file("locked/writable.html").toLocal8Bit().constData(), 65534, 65534), 0);
    writeFile(file("locked/secret.html"), "secret");
    QCOMPARE(::chmod(file("locked/secret.html").toLocal8Bit().constData(), 0600), 0);
    // The user's own folder with a read-only file.
    QVERIFY(QDir().mkdir(file("own")));
    // own and readonly.html belong to the unprivileged user, but mode 0444 forbids writing the
    // file.
    QCOMPARE(::chown(file("own").toLocal8Bit().constData(), 65534, 65534), 0);
    writeFile(file("own/readonly.html"), "ro");
    QCOMPARE(::chown(file("own/readonly.html").toLocal8Bit().constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(file("own/readonly.html").toLocal8Bit().constData(), 0444), 0);

    m_model->assignText("new");
    // All four operations run in one child, one line each. The parent splits the report on
    // newlines and expects exactly four lines.
    const QString report = inChild([&] {
        if (!dropPrivileges())
            return QStringLiteral("<cannot drop privileges>");
        QStringList lines;
        lines << errorOf([&] { m_model->save(path(file("locked/new.html"))); });
        lines << errorOf([&] { m_model->save(path(file("locked/writable.html"))); });
        lines << errorOf([&] { m_model->save(path(file("own/readonly.html"))); });
        lines << errorOf([&] { m_model->load(path(file("locked/secret.html"))); });
        return lines.join('\n');
    });
    if (report == "<cannot drop privileges>")
        QSKIP("cannot switch to an unprivileged user");
    const QStringList lines = report.split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0],
        QStringLiteral("Cannot create file \"%1\". Permission denied").arg(file("locked/new.html")));
    // The folder refuses a temporary file, so the writable file is written in place.
    QCOMPARE(lines[1], QStringLiteral("<no error>"));
    QCOMPARE(readFile(file("locked/writable.html")), QByteArray("new"));
    // The user owns the folder, yet the read-only file is refused and keeps "ro".
    QCOMPARE(lines[2],
        QStringLiteral("Cannot create file \"%1\". Permission denied").arg(file("own/readonly.html")));
    QCOMPARE(readFile(file("own/readonly.html")), QByteArray("ro"));
    QCOMPARE(lines[3],
        QStringLiteral("Cannot open file \"%1\". Permission denied").arg(file("locked/secret.html")));
    // Neither folder keeps a temporary file from the attempts.
    QCOMPARE(entries(file("locked")), (QStringList {"secret.html", "writable.html"}));
    QCOMPARE(entries(file("own")), QStringList {"readonly.html"});
}

void TestFileIo::saveRefusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO without reader") << "fifo";
    QTest::newRow("device") << "device";
    QTest::newRow("socket") << "socket";
    QTest::newRow("folder") << "folder";
    QTest::newRow("symbolic link to a FIFO") << "link to fifo";
}

void TestFileIo::saveRefusesWhatIsNoRegularFile()
{
    QFETCH(QString, kind);
    QString target = file("thing");
    QString given = target;
    // endsWith("fifo") matches both the plain FIFO row and the link row, so both create a FIFO at
    // thing.
    if (kind.endsWith("fifo")) {
        QCOMPARE(::mkfifo(target.toLocal8Bit().constData(), 0644), 0);
    } else if (kind == "device") {
        target = given = "/dev/null";
    } else if (kind == "socket") {
        // bind creates a socket file at the target path, and closing the descriptor leaves that
        // file on disk. The zeroed address together with the size check keeps sun_path ending in a
        // zero byte.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = target.toLocal8Bit();
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(target));
    }
    // For the link row, the save is given link.html pointing at the FIFO. The error must name the
    // link, and the link must still be there afterwards.
    if (kind.startsWith("link")) {
        given = file("link.html");
        QVERIFY(QFile::link(target, given));
    }
    m_model->assignText("text");
    // A save that waits for a reader would hang the window: the child is stopped after five seconds.
    const QString report = inChild([&] {
        ::alarm(5);
        // If the save blocks, the alarm's SIGALRM kills the child, and inChild reports the signal
        // instead of the expected error.
        return errorOf([&] { m_model->save(path(given)); });
    });
    QCOMPARE(report, QStringLiteral("Cannot create file \"%1\". Not a regular file").arg(given));
    if (kind.startsWith("link"))
        QVERIFY(QFileInfo(given).isSymLink());
}

void TestFileIo::saveThroughDanglingSymlinkCreatesTarget_data()
{
    // {dir} stands for the test folder and is replaced before the link is made.
    QTest::addColumn<QString>("linkTarget"); // as written in the link
    QTest::addColumn<QString>("created"); // the file the save must create, in the test folder
    QTest::newRow("absolute") << "{dir}/real/page.html"
                              << "real/page.html";
    QTest::newRow("relative to the link's folder") << "real/page.html"
                                                   << "real/page.html";
    QTest::newRow("chain of two links") << "second.html"
                                        << "real/page.html";
}

void TestFileIo::saveThroughDanglingSymlinkCreatesTarget()
{
    QFETCH(QString, linkTarget);
    QFETCH(QString, created);
    QVERIFY(QDir().mkdir(file("real")));
    linkTarget.replace("{dir}", m_dir->path());
    // The chain row adds a second dangling link whose relative target is resolved from its own
    // folder. The resulting chain is link.html, then second.html, then real/page.html.
    if (linkTarget == "second.html")
        QCOMPARE(::symlink("real/page.html", file("second.html").toLocal8Bit().constData()), 0);
    QCOMPARE(::symlink(linkTarget.toLocal8Bit().constData(), file("link.html").toLocal8Bit().constData()), 0);
    m_model->assignText("new\r\n");
    m_model->save(path(file("link.html")));
    QVERIFY(QFileInfo(file("link.html")).isSymLink());
    // The save created the file at the end of the chain, and the links stay links.
    QCOMPARE(readFile(file(created)), QByteArray("new\r\n"));
    QCOMPARE(entries(file("real")), QStringList {"page.html"});
}

void TestFileIo::saveKeepsHardLinks()
{
    writeFile(file("a.html"), "old");
    QCOMPARE(::link(file("a.html").toLocal8Bit().constData(), file("b.html").toLocal8Bit().constData()), 0);
    m_model->assignText("new");
    m_model->save(path(file("a.html")));
    QCOMPARE(readFile(file("a.html")), QByteArray("new"));
    QCOMPARE(readFile(file("b.html")), QByteArray("new"));
    struct stat info
    { };
    QCOMPARE(::stat(file("a.html").toLocal8Bit().constData(), &info), 0);
    // If the save had renamed a new file over a.html, b.html would still read "old" and a.html
    // would have a link count of 1. Both names reading "new" with a count of 2 means the same file
    // was rewritten.
    QCOMPARE(info.st_nlink, nlink_t(2));
    QCOMPARE(entries(m_dir->path()), (QStringList {"a.html", "b.html"}));
}

void TestFileIo::longestNameSaves()
{
    // The file system allows 255 bytes in a name; the temporary file must not need more.
    const QString name = QString(250, 'n') + ".html";
    writeFile(file(name), "old");
    m_model->assignText("new");
    m_model->save(path(file(name)));
    QCOMPARE(readFile(file(name)), QByteArray("new"));
    m_model->save(path(file(QString(251, 'm') + ".htm")));
    // Two entries means both saves succeeded and neither left a temporary file.
    QCOMPARE(entries(m_dir->path()).size(), 2);
}

namespace {

// Stands in for fsync: it fails with EIO without touching the file. failingRename does the same
// for rename.
int failingCall(int)
{
    errno = EIO;
    return -1;
}

int failingRename(const char *, const char *)
{
    errno = EIO;
    return -1;
}

} // namespace

void TestFileIo::failureAfterWritingKeepsOldFile_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("error");
    QTest::newRow("fsync") << "fsync"
                           << "Stream write error";
    QTest::newRow("rename") << "rename"
                            << "Cannot create file \"%1\". Input/output error";
}

void TestFileIo::failureAfterWritingKeepsOldFile()
{
    QFETCH(QString, failing);
    QFETCH(QString, error);
    const QByteArray old("old contents\r\n");
    writeFile(file("page.html"), old);
    m_model->assignText("new contents");
    // saveCalls() returns an assignable table of the calls save makes. A copy is kept so that it
    // can be restored.
    const FileIo::SaveCalls saved = FileIo::saveCalls();
    if (failing == "fsync")
        FileIo::saveCalls().fsync = failingCall;
    else
        FileIo::saveCalls().rename = failingRename;
    const QString report = errorOf([&] { m_model->save(path(file("page.html"))); });
    // The table is restored before any comparison, because a failing QCOMPARE returns from the
    // test and would otherwise leave the stub installed for later tests.
    FileIo::saveCalls() = saved;
    // Rows whose error holds %1 get the page's path filled in. For example, the rename row becomes
    // "Cannot create file \"…/page.html\". Input/output error".
    QCOMPARE(report, error.contains("%1") ? error.arg(file("page.html")) : error);
    QCOMPARE(readFile(file("page.html")), old);
    QCOMPARE(entries(m_dir->path()), QStringList {"page.html"});
}

void TestFileIo::stickyFolderFallsBackToWritingInPlace()
{
    if (::geteuid() != 0)
        QSKIP("needs root to switch to an unprivileged user");
    QCOMPARE(::chmod(m_dir->path().toLocal8Bit().constData(), 0755), 0);
    // Like /tmp: everyone may create files, only a file's owner may replace it.
    QVERIFY(QDir().mkdir(file("shared")));
    // Mode 01777 adds the sticky bit to full access for everyone.
    QCOMPARE(::chmod(file("shared").toLocal8Bit().constData(), 01777), 0);
    writeFile(file("shared/page.html"), "old");
    // page.html stays root's, but mode 0666 lets the unprivileged user write into it. The save
    // must therefore succeed by writing the existing file.
    QCOMPARE(::chmod(file("shared/page.html").toLocal8Bit().constData(), 0666), 0);

    m_model->assignText("new");
    const QString report = inChild([&] {
        if (!dropPrivileges())
            return QStringLiteral("<cannot drop privileges>");
        return errorOf([&] { m_model->save(path(file("shared/page.html"))); });
    });
    if (report == "<cannot drop privileges>")
        QSKIP("cannot switch to an unprivileged user");
    QCOMPARE(report, QStringLiteral("<no error>"));
    QCOMPARE(readFile(file("shared/page.html")), QByteArray("new"));
    // Only page.html remains, so the fallback left no temporary file.
    QCOMPARE(entries(file("shared")), QStringList {"page.html"});
}

void TestFileIo::fileTooLargeFailsBeforeReading_data()
{
    QTest::addColumn<qint64>("size");
    // 2 GiB is 2147483648, one past the largest int32_t value. 3000000000 lies further beyond it.
    QTest::newRow("2 GiB") << (qint64(1) << 31);
    QTest::newRow("3 GB") << qint64(3000000000LL);
}

void TestFileIo::fileTooLargeFailsBeforeReading()
{
    QFETCH(qint64, size);
    {
        // The inner block closes the file before the load opens it.
        QFile big(file("big.html"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(size)); // sparse: takes no room on the disk
    }
    m_model->assignText("kept");
    m_changes = 0;
    // With less memory than the file's size, reading it whole first would fail differently.
    const QString report = inChild([&] {
        // 1 << 30 = 1073741824 bytes of address space is less than either file. A load that
        // allocated the file's size first would throw std::bad_alloc, which is reported as "<out
        // of memory>".
        const rlimit limit {rlim_t(1) << 30, rlim_t(1) << 30};
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            return errorOf([&] { m_model->load(path(file("big.html"))); });
        } catch (const std::bad_alloc &) {
            return QStringLiteral("<out of memory>");
        }
    });
    QCOMPARE(report, QStringLiteral("Text exceeds memo capacity"));
    QCOMPARE(m_model->text(), std::string("kept"));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestFileIo)
#include "tst_fileio.moc"
