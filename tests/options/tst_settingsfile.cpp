// Tests of the settings file: INI reading rules, byte-exact writes, failures, location and option values.
#include <QtTest>

#include <functional>
#include <unistd.h>

#include "EditorError.h"
#include "SettingsFile.h"
#include "SettingsLocation.h"
#include "TestFiles.h"
#include "ViewOptions.h"

using namespace tagsmith;

namespace {

// Returns the message of an EditorError the operation throws, or "<no error>" when it finishes.
// Any other exception passes through to the test framework.
QString errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const EditorError &error) {
        return QString::fromStdString(error.what());
    }
    return QStringLiteral("<no error>");
}

// Sentinel for an absent key in the expected columns, kept apart from a present but empty value.
const QByteArray Missing = "<missing>";

} // namespace

// All slots share m_dir, so each one removes its file, overwrites it or uses a fresh name before
// relying on its content.
class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void readsValues_data();
    void readsValues();
    void writesInPlace_data();
    void writesInPlace();
    void writtenValueReadsBack_data();
    void writtenValueReadsBack();
    void rejectsWhatTheFileCannotHold();

    void missingFileGivesDefaultsAndStaysMissing();
    void writeCreatesFileAndFolder();
    void failedWriteNamesFileAndKeepsOldFile_data();
    void failedWriteNamesFileAndKeepsOldFile();
    void longValuesRoundTrip();

    void location_data();
    void location();

    void optionValues_data();
    void optionValues();
    void togglesWriteCapitalisedValues();

private:
    QTemporaryDir m_dir;
};

// The rows fix the reading rules. Line ends may be LF or CR LF, names match in any case, and
// blanks around names and value are trimmed. One pair of surrounding quotes is dropped, and only
// the first '=' splits the line.
void TestSettingsFile::readsValues_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << QByteArray("[Options]\nWordWrap=True\n") << QByteArray("Options")
                           << QByteArray("WordWrap") << QByteArray("True");
    QTest::newRow("CR LF endings") << QByteArray("[Options]\r\nWordWrap=True\r\nStatusBar=False\r\n")
                                   << QByteArray("Options") << QByteArray("StatusBar") << QByteArray("False");
    // The value keeps its own case even though the names are matched in another case.
    QTest::newRow("names in another case") << QByteArray("[OPTIONS]\nwordwrap=yes\n") << QByteArray("Options")
                                           << QByteArray("WordWrap") << QByteArray("yes");
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ Options ]  \n\t WordWrap \t=  True \t\n") << QByteArray("Options")
        << QByteArray("WordWrap") << QByteArray("True");
    QTest::newRow("blanks inside the value stay")
        << QByteArray("[Options]\nKey= a  b \n") << QByteArray("Options") << QByteArray("Key")
        << QByteArray("a  b");
    // Quotes come off only as a matching pair, and the blanks inside them stay.
    QTest::newRow("quotes taken off") << QByteArray("[Options]\nKey=\" x \"\n") << QByteArray("Options")
                                      << QByteArray("Key") << QByteArray(" x ");
    QTest::newRow("unmatched quote stays") << QByteArray("[Options]\nKey=\"x\n") << QByteArray("Options")
                                           << QByteArray("Key") << QByteArray("\"x");
    // An empty value counts as present: valueIn gives an empty string, not Missing.
    QTest::newRow("empty value") << QByteArray("[Options]\nWordWrap=\n") << QByteArray("Options")
                                 << QByteArray("WordWrap") << QByteArray("");
    QTest::newRow("value with equals") << QByteArray("[Options]\nKey=a=b\n") << QByteArray("Options")
                                       << QByteArray("Key") << QByteArray("a=b");
    QTest::newRow("no final line break") << QByteArray("[Options]\nWordWrap=True") << QByteArray("Options")
                                         << QByteArray("WordWrap") << QByteArray("True");
    // A key counts only inside the asked section. One under another section, or above every
    // header, is not found.
    QTest::newRow("key of another section") << QByteArray("[Other]\nWordWrap=True\n[Options]\n")
                                            << QByteArray("Options") << QByteArray("WordWrap") << Missing;
    QTest::newRow("key before any section") << QByteArray("WordWrap=True\n[Options]\nStatusBar=False\n")
                                            << QByteArray("Options") << QByteArray("WordWrap") << Missing;
    QTest::newRow("no section at all")
        << QByteArray("WordWrap=True\n") << QByteArray("Options") << QByteArray("WordWrap") << Missing;
    QTest::newRow("commented out") << QByteArray("[Options]\n;WordWrap=True\n# WordWrap=True\n")
                                   << QByteArray("Options") << QByteArray("WordWrap") << Missing;
    // Control bytes, a header without its ']', a pair with an empty name and a line without '=' do
    // not stop the real [Options] section from being found and read.
    QTest::newRow("garbage lines skipped")
        << QByteArray("\x01\xFF garbage\n[Options\n=novalue\n[Options]\nnot a pair\nWordWrap=True\n")
        << QByteArray("Options") << QByteArray("WordWrap") << QByteArray("True");
    QTest::newRow("first of repeated keys")
        << QByteArray("[Options]\nWordWrap=True\nWordWrap=False\n") << QByteArray("Options")
        << QByteArray("WordWrap") << QByteArray("True");
    // Only the first [Options] section is searched, so WordWrap in the second one counts as
    // missing.
    QTest::newRow("first of repeated sections")
        << QByteArray("[Options]\nStatusBar=False\n[Options]\nWordWrap=True\n") << QByteArray("Options")
        << QByteArray("WordWrap") << Missing;
    // Keys match whole names, not prefixes.
    QTest::newRow("prefix of a key is another key")
        << QByteArray("[Options]\nWordWrapX=True\n") << QByteArray("Options") << QByteArray("WordWrap")
        << Missing;
    QTest::newRow("empty file") << QByteArray() << QByteArray("Options") << QByteArray("WordWrap") << Missing;
}

// Checks the same content twice: valueIn on the bytes in memory, then readString through a real
// file.
void TestSettingsFile::readsValues()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    const auto value = SettingsFile::valueIn(content.toStdString(), section.toStdString(), key.toStdString());
    QCOMPARE(value ? QByteArray::fromStdString(*value) : Missing, expected);

    // Through a file, the default stands for a missing key.
    const QString path = m_dir.filePath(QStringLiteral("read.ini"));
    writeFile(path, content);
    const std::string read
        = SettingsFile(path.toStdString()).readString(section.toStdString(), key.toStdString(), "<default>");
    // For the "empty value" row the file gives "" rather than "<default>", so only an absent key
    // brings the default.
    QCOMPARE(QByteArray::fromStdString(read), expected == Missing ? QByteArray("<default>") : expected);
}

// Each row gives the file before a write of Options/key = value and the exact bytes expected after
// it.
void TestSettingsFile::writesInPlace_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");

    // A file as a person might edit it. It has a comment, a blank line and another section, then
    // an Options header in lower case with blanks and a trailing comment. An indented key has
    // blanks around '=', and the file ends with a '#' note and no final line break.
    const QByteArray handWritten = "; Tagsmith settings\r\n"
                                   "\r\n"
                                   "[Window]\r\n"
                                   "Left = 10\r\n"
                                   "\r\n"
                                   "[ options ]   ; view\r\n"
                                   "  wordwrap   =   TRUE   \r\n"
                                   "# a note\r\n"
                                   "StatusBar=False\r\n"
                                   "\r\n"
                                   "[Last]\r\n"
                                   "x=1";
    QByteArray changed = handWritten;
    // Only the value token changes: the indent, the blanks around '=', the trailing blanks and
    // every other line keep their bytes. The lower-case header is taken as Options, so no new
    // section is appended.
    changed.replace("  wordwrap   =   TRUE   ", "  wordwrap   =   False   ");
    QTest::newRow("hand-written CR LF file, one value")
        << handWritten << QByteArray("WordWrap") << QByteArray("False") << changed;
    QByteArray lf = handWritten;
    lf.replace("\r\n", "\n");
    QByteArray lfChanged = changed;
    lfChanged.replace("\r\n", "\n");
    QTest::newRow("hand-written LF file, one value")
        << lf << QByteArray("WordWrap") << QByteArray("False") << lfChanged;
    // The quotes go with the old value, and the new one is written without them.
    QTest::newRow("quoted value replaced whole")
        << QByteArray("[Options]\nWordWrap=\"True\"\n") << QByteArray("WordWrap") << QByteArray("False")
        << QByteArray("[Options]\nWordWrap=False\n");
    QTest::newRow("empty value filled")
        << QByteArray("[Options]\r\nWordWrap=\r\nStatusBar=True\r\n") << QByteArray("WordWrap")
        << QByteArray("True") << QByteArray("[Options]\r\nWordWrap=True\r\nStatusBar=True\r\n");
    // A new key goes straight after the last key of its section, ahead of the blank line and
    // comment that lead to the next header.
    QTest::newRow("key added after the section's last key")
        << QByteArray("[Options]\r\nWordWrap=True\r\n\r\n; next\r\n[Other]\r\na=b\r\n")
        << QByteArray("StatusBar") << QByteArray("False")
        << QByteArray("[Options]\r\nWordWrap=True\r\nStatusBar=False\r\n\r\n; next\r\n[Other]\r\na=b\r\n");
    QTest::newRow("key added to an empty section")
        << QByteArray("[Options]\n[Other]\n") << QByteArray("WordWrap") << QByteArray("True")
        << QByteArray("[Options]\nWordWrap=True\n[Other]\n");
    // The missing final line break is added before the new line, and the new line ends with one.
    QTest::newRow("key added at the end without a line break")
        << QByteArray("[Options]\nWordWrap=True") << QByteArray("StatusBar") << QByteArray("True")
        << QByteArray("[Options]\nWordWrap=True\nStatusBar=True\n");
    // The new section takes CR LF because the file already uses it. The garbage and empty files
    // below have no CR LF and get LF.
    QTest::newRow("section appended with the file's line breaks")
        << QByteArray("[Other]\r\na=b") << QByteArray("WordWrap") << QByteArray("True")
        << QByteArray("[Other]\r\na=b\r\n[Options]\r\nWordWrap=True\r\n");
    QTest::newRow("section appended after garbage")
        << QByteArray("garbage\n\x01\n") << QByteArray("WordWrap") << QByteArray("False")
        << QByteArray("garbage\n\x01\n[Options]\nWordWrap=False\n");
    QTest::newRow("empty file") << QByteArray() << QByteArray("StatusBar") << QByteArray("True")
                                << QByteArray("[Options]\nStatusBar=True\n");
    QTest::newRow("only the first of repeated keys")
        << QByteArray("[Options]\nWordWrap=True\nWordWrap=True\n") << QByteArray("WordWrap")
        << QByteArray("False") << QByteArray("[Options]\nWordWrap=False\nWordWrap=True\n");
}

// The bytes must match exactly, and the same object must read the new value back.
void TestSettingsFile::writesInPlace()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);

    const QString path = m_dir.filePath(QStringLiteral("write.ini"));
    writeFile(path, before);
    SettingsFile settings(path.toStdString());
    settings.writeString("Options", key.toStdString(), value.toStdString());
    QCOMPARE(readFile(path), after);
    QCOMPARE(QByteArray::fromStdString(settings.readString("Options", key.toStdString(), "")), value);
    // Writing the same value again changes nothing.
    settings.writeString("Options", key.toStdString(), value.toStdString());
    QCOMPARE(readFile(path), after);
}

void TestSettingsFile::writtenValueReadsBack_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("word") << QByteArray("True");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("8-bit bytes") << QByteArray("\xFE\xF0\xDD");
    // 8-bit bytes come back unchanged, and ';' or '#' inside a value does not start a comment.
    QTest::newRow("semicolon and hash") << QByteArray("a;b#c");
}

// A second key is written after Key, so Key's line must survive a later write to the same section.
// The empty row must also read back as "" rather than the default.
void TestSettingsFile::writtenValueReadsBack()
{
    QFETCH(QByteArray, value);
    const QString path = m_dir.filePath(QStringLiteral("back.ini"));
    QFile::remove(path);
    SettingsFile settings(path.toStdString());
    settings.writeString("Options", "Key", value.toStdString());
    settings.writeString("Options", "Other", "x");
    QCOMPARE(QByteArray::fromStdString(settings.readString("Options", "Key", "<default>")), value);
}

// Each call must throw std::invalid_argument. Since the file never appears, each rejection comes
// before anything is written.
void TestSettingsFile::rejectsWhatTheFileCannotHold()
{
    const QString path = m_dir.filePath(QStringLiteral("reject.ini"));
    QFile::remove(path);
    SettingsFile settings(path.toStdString());
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, settings.writeString("Options", "Key", "two\nlines"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, settings.writeString("Options", "a=b", "x"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, settings.writeString("Opt]ions", "Key", "x"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, settings.writeString("Options", " ", "x"));
    QVERIFY(!QFile::exists(path));
}

// Reading a missing file yields defaults, WordWrap off and StatusBar on, and creates neither the
// file nor its folder.
void TestSettingsFile::missingFileGivesDefaultsAndStaysMissing()
{
    const QString path = m_dir.filePath(QStringLiteral("absent/settings.ini"));
    const SettingsFile settings(path.toStdString());
    QCOMPARE(settings.readString("Options", "WordWrap", "d"), std::string("d"));
    QCOMPARE(readWordWrap(settings), false);
    QCOMPARE(readStatusBar(settings), true);
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("absent"))));
}

void TestSettingsFile::writeCreatesFileAndFolder()
{
    // Two missing folder levels are made on the first write, and the new file uses LF line breaks.
    const QString path = m_dir.filePath(QStringLiteral("new/deeper/settings.ini"));
    SettingsFile settings(path.toStdString());
    writeWordWrap(settings, true);
    QCOMPARE(readFile(path), QByteArray("[Options]\nWordWrap=True\n"));
    // No temporary file is left beside it.
    QCOMPARE(
        QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList {"settings.ini"});
}

// Three ways a write can fail: the file's folder would be a plain file, the path is itself a
// folder, or the folder and the file in it are read-only.
void TestSettingsFile::failedWriteNamesFileAndKeepsOldFile_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("folder is a file") << QStringLiteral("blocker/settings.ini");
    QTest::newRow("path is a folder") << QStringLiteral("folder.ini");
    QTest::newRow("read-only folder") << QStringLiteral("locked/settings.ini");
}

void TestSettingsFile::failedWriteNamesFileAndKeepsOldFile()
{
    // All three obstacles are set up for every row, whichever one the row uses.
    QFETCH(QString, where);
    writeFile(m_dir.filePath(QStringLiteral("blocker")), "not a folder");
    QDir(m_dir.path()).mkpath(QStringLiteral("folder.ini"));
    const QString locked = m_dir.filePath(QStringLiteral("locked"));
    QDir(m_dir.path()).mkpath(QStringLiteral("locked"));
    const QByteArray old = "[Options]\r\nWordWrap=False\r\n";
    writeFile(locked + QStringLiteral("/settings.ini"), old);
    // Owner read and execute only on the folder and read only on the file, so no file can be
    // created or replaced there by an ordinary user.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(locked + QStringLiteral("/settings.ini"), QFile::ReadOwner);
    if (where.startsWith(QStringLiteral("locked")) && ::geteuid() == 0)
        QSKIP("permissions do not stop root");

    const QString path = m_dir.filePath(where);
    SettingsFile settings(path.toStdString());
    const QString error = errorOf([&] { writeWordWrap(settings, true); });
    QVERIFY2(error.contains(QStringLiteral("\"") + QFileInfo(path).absoluteFilePath() + QStringLiteral("\"")),
        qPrintable(error));
    QVERIFY(error.startsWith(QStringLiteral("Cannot ")));
    // For the locked file, the failed write must leave the old CR LF content intact.
    if (where.startsWith(QStringLiteral("locked")))
        QCOMPARE(readFile(path), old);
    // Gives write access back, so a later row can write into the folder again and the temporary
    // folder can be removed.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A value of 1 << 20 = 1,048,576 bytes is followed by a write of another key. Both must then read
// back whole.
void TestSettingsFile::longValuesRoundTrip()
{
    const QString path = m_dir.filePath(QStringLiteral("long.ini"));
    QFile::remove(path);
    const std::string value(1 << 20, 'v');
    SettingsFile settings(path.toStdString());
    settings.writeString("Options", "Long", value);
    writeStatusBar(settings, false);
    QCOMPARE(settings.readString("Options", "Long", ""), value);
    QCOMPARE(readStatusBar(settings), false);
}

// Each row names the program folder, whether settings.ini already sits in it, and where the file
// is expected. That is the program folder when it is writable or already holds the file, otherwise
// "config".
void TestSettingsFile::location_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("fileBesideProgram");
    QTest::addColumn<QString>("expectedFolder");

    QTest::newRow("writable program folder") << QStringLiteral("bin") << false << QStringLiteral("bin");
    QTest::newRow("existing file beside the program")
        << QStringLiteral("bin") << true << QStringLiteral("bin");
    QTest::newRow("program folder missing") << QStringLiteral("nowhere") << false << QStringLiteral("config");
    QTest::newRow("program folder is a file")
        << QStringLiteral("plainfile") << false << QStringLiteral("config");
    QTest::newRow("read-only program folder")
        << QStringLiteral("readonly") << false << QStringLiteral("config");
    // An existing file wins even in a read-only folder, so this row does not depend on permissions
    // and needs no skip for root.
    QTest::newRow("read-only program folder with the file")
        << QStringLiteral("readonly") << true << QStringLiteral("readonly");
}

void TestSettingsFile::location()
{
    QFETCH(QString, program);
    QFETCH(bool, fileBesideProgram);
    QFETCH(QString, expectedFolder);

    // A fresh temporary folder for each row keeps its files and permission changes apart from
    // m_dir.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("bin"));
    QDir(dir.path()).mkpath(QStringLiteral("readonly"));
    writeFile(dir.filePath(QStringLiteral("plainfile")), "x");
    if (fileBesideProgram)
        writeFile(dir.filePath(program + QStringLiteral("/settings.ini")), "[Options]\n");
    QFile::setPermissions(dir.filePath(QStringLiteral("readonly")), QFile::ReadOwner | QFile::ExeOwner);
    if (program == QStringLiteral("readonly") && !fileBesideProgram && ::geteuid() == 0)
        QSKIP("permissions do not stop root");

    const SettingsFolders folders {dir.filePath(program).toStdString(), dir.filePath("config").toStdString()};
    QCOMPARE(QString::fromStdString(settingsFilePath(folders)),
        dir.filePath(expectedFolder + QStringLiteral("/settings.ini")));
    // Write access is restored so the temporary folder can be deleted.
    QFile::setPermissions(
        dir.filePath(QStringLiteral("readonly")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // overrideSettingsFolders replaces what settingsFolders returns. Passing std::nullopt brings
    // back the default, whose program folder is the application's own directory.
    overrideSettingsFolders(folders);
    QCOMPARE(settingsFolders().program, folders.program);
    overrideSettingsFolders(std::nullopt);
    QCOMPARE(QString::fromStdString(settingsFolders().program), QCoreApplication::applicationDirPath());
}

void TestSettingsFile::optionValues_data()
{
    QTest::addColumn<QByteArray>("line"); // the "Options" section's content; "-" for no key
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("statusBar");

    // Only "true" and "false" in any ASCII case count. Every other value, whether empty, missing
    // or a word like "yes" or "1", falls back to false for WordWrap and true for StatusBar.
    QTest::newRow("no key") << QByteArray("-") << false << true;
    QTest::newRow("empty") << QByteArray("") << false << true;
    QTest::newRow("true") << QByteArray("true") << true << true;
    QTest::newRow("TRUE") << QByteArray("TRUE") << true << true;
    QTest::newRow("True") << QByteArray("True") << true << true;
    QTest::newRow("false") << QByteArray("false") << false << false;
    QTest::newRow("FALSE") << QByteArray("FALSE") << false << false;
    QTest::newRow("False") << QByteArray("False") << false << false;
    QTest::newRow("1") << QByteArray("1") << false << true;
    QTest::newRow("0") << QByteArray("0") << false << true;
    QTest::newRow("yes") << QByteArray("yes") << false << true;
    QTest::newRow("no") << QByteArray("no") << false << true;
    // Only A to Z are lowered: a dotless capital I (code page 1254) does not make "true".
    QTest::newRow("TRUE with a Turkish I") << QByteArray("TRUE\xDD") << false << true;
    QTest::newRow("FALSE with a Turkish I") << QByteArray("FALS\xDD") << false << true;
    // The whole value must match, so "truex" is not read as true.
    QTest::newRow("true with trailing text") << QByteArray("truex") << false << true;
}

// The same value goes to both keys. The final comparison checks that reading leaves the file's
// bytes untouched.
void TestSettingsFile::optionValues()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, wordWrap);
    QFETCH(bool, statusBar);

    const QString path = m_dir.filePath(QStringLiteral("values.ini"));
    const QByteArray content = line == "-" ? QByteArray("[Options]\nOther=1\n")
                                           : "[Options]\nWordWrap=" + line + "\nStatusBar=" + line + "\n";
    writeFile(path, content);
    const SettingsFile settings(path.toStdString());
    QCOMPARE(readWordWrap(settings), wordWrap);
    QCOMPARE(readStatusBar(settings), statusBar);
    QCOMPARE(readFile(path), content);
}

// The toggles are written as "True" and "False". The second pair of writes replaces the values in
// place without reordering the keys. Fresh SettingsFile objects on the path read what the first
// one wrote.
void TestSettingsFile::togglesWriteCapitalisedValues()
{
    const QString path = m_dir.filePath(QStringLiteral("toggles.ini"));
    QFile::remove(path);
    SettingsFile settings(path.toStdString());
    writeWordWrap(settings, true);
    writeStatusBar(settings, false);
    QCOMPARE(readFile(path), QByteArray("[Options]\nWordWrap=True\nStatusBar=False\n"));
    QCOMPARE(readWordWrap(SettingsFile(path.toStdString())), true);
    QCOMPARE(readStatusBar(SettingsFile(path.toStdString())), false);
    writeWordWrap(settings, false);
    writeStatusBar(settings, true);
    QCOMPARE(readFile(path), QByteArray("[Options]\nWordWrap=False\nStatusBar=True\n"));
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
