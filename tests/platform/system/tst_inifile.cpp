// INI files in the Windows format: raw values, sections and keys matched without regard to case, and
// defaults for whatever a damaged or missing file does not hold.
#include "TestEnvironment.h"

#include "platform/system/IniFile.h"
#include "platform/system/ProgramDirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using kodal::system::IniFile;
using kodal::test::TestEnvironment;

// Tests of IniFile on files placed in a TestEnvironment, whose folder is also where the program
// directory functions point. Each test writes raw bytes to a file, opens an IniFile on it, reads
// values with and without defaults, writes values, calls save() and compares the file's bytes
// exactly or reads them back through a new IniFile. The file is read when the IniFile is
// constructed, and save() writes it back; when that read failed, save() returns false and
// errorString() names the file and the reason.
class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWindowsFormat_data();
    void readsWindowsFormat();
    void writesAndReadsBack();
    void damagedFileGivesDefaults();
    void programDirectoryFollowsEnvironment();
    void keepsTheEncodingAndEveryCharacter_data();
    void keepsTheEncodingAndEveryCharacter();
    void keepsCommentsAndUnknownLines_data();
    void keepsCommentsAndUnknownLines();
    void unreadableFileIsNotReplaced_data();
    void unreadableFileIsNotReplaced();
};

namespace {

// The "<unreadable>" result makes a failed read differ from every expected content, an empty file
// included.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// True only when the file opened and every byte was written; a short write counts as failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

void TestIniFile::readsWindowsFormat_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The text after "=" is taken raw: the comma and inner blank stay, nothing is split.
    QTest::newRow("raw value with comma and blanks") << "TCoolBar" << "ControlName0" << "a b, c";
    QTest::newRow("case-insensitive") << "tcoolbar" << "CONTROLNAME1" << "pnlTools";
    // LoginMsgChecked appears twice, first 0 then 1; the later line is the one read.
    QTest::newRow("later duplicate wins") << "TLoginHelp" << "LoginMsgChecked" << "1";
    // A missing key gives the empty string when no default is passed.
    QTest::newRow("missing key") << "TLoginHelp" << "Nothing" << "";
}

void TestIniFile::readsWindowsFormat()
{
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("MyKodal.Ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // CR LF line ends and a blank line between the two sections.
    f.write("[TCoolBar]\r\nControlName0=a b, c\r\nControlName1=pnlTools\r\n\r\n"
            "[TLoginHelp]\r\nLoginMsgChecked=0\r\nLoginMsgChecked=1\r\n");
    f.close();
    const IniFile ini(path);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QTEST(ini.readString(section, key), "value");
}

void TestIniFile::writesAndReadsBack()
{
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("Test.Ini"));
    {
        IniFile ini(path);
        ini.writeString(QStringLiteral("Filters"), QStringLiteral("Last"), QStringLiteral("Department = 'Sales', x"));
        ini.writeBool(QStringLiteral("TLoginHelp"), QStringLiteral("LoginMsgChecked"), true);
        ini.writeInteger(QStringLiteral("TCoolBar"), QStringLiteral("Count"), 3);
        // Erasing the section drops the Count written just before, so the later readInteger
        // returns its default 7.
        ini.eraseSection(QStringLiteral("TCoolBar"));
        // Saved inside the block; the second IniFile below reads what reached the disk.
        QVERIFY(ini.save());
    }
    const IniFile ini(path);
    // Lower-case names find the Filters section and Last key written in mixed case.
    QCOMPARE(ini.readString(QStringLiteral("filters"), QStringLiteral("last")), QStringLiteral("Department = 'Sales', x"));
    QCOMPARE(ini.readBool(QStringLiteral("TLoginHelp"), QStringLiteral("LoginMsgChecked")), true);
    QCOMPARE(ini.readInteger(QStringLiteral("TCoolBar"), QStringLiteral("Count"), 7), 7);
}

void TestIniFile::damagedFileGivesDefaults()
{
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("Broken.Ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The explicit length of 58 is needed because the data starts with a NUL byte, where a plain
    // C-string constructor would stop.
    f.write(QByteArray("\x00\xff\xfe garbage=\n[unclosed\nKey=1\n=novalue\n[S]\nNumber=12abc\nFlag=maybe\n", 58));
    f.close();
    const IniFile ini(path);
    // "12abc" is not a whole integer, so the default 5 is returned; "maybe" is not a boolean, so
    // the default true below is returned.
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("Number"), 5), 5);
    QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("Flag"), true), true);
    // A section that is not in the file gives the passed default.
    QCOMPARE(ini.readString(QStringLiteral("Nope"), QStringLiteral("Key"), QStringLiteral("d")), QStringLiteral("d"));
}

void TestIniFile::programDirectoryFollowsEnvironment()
{
    TestEnvironment env;
    // TestEnvironment sets the program directory; programPath joins a name onto it.
    QCOMPARE(kodal::system::programDirectory(), env.programDirectory());
    QCOMPARE(kodal::system::programPath(QStringLiteral("PRIV")), env.path(QStringLiteral("PRIV")));
}

void TestIniFile::keepsTheEncodingAndEveryCharacter_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("value");    // of [Labels] Label1 as read
    QTest::addColumn<QString>("written");  // then written to [Labels] Label2
    QTest::addColumn<QByteArray>("saved"); // the whole file afterwards

    // The value expected from the Windows-1252 bytes of the first row.
    const QString cafe = QStringLiteral("Caf\u00e9 \u20ac5 \u201cquoted\u201d");
    // The literal is split after \x80 because a hex escape would otherwise swallow the following
    // 5.
    QTest::newRow("Windows-1252 stays Windows-1252")
        << QByteArray("[Labels]\r\nLabel1=Caf\xe9 \x80"
                      "5 \x93quoted\x94\r\n")
        << cafe << QStringLiteral("M\u00fcller")
        << QByteArray("[Labels]\r\nLabel1=Caf\xe9 \x80"
                      "5 \x93quoted\x94\r\nLabel2=M\xfcller\r\n");
    QTest::newRow("Latin-1 reads as its letters")
        << QByteArray("[Labels]\r\nLabel1=M\xfcller \xd8ster\r\n") << QStringLiteral("M\u00fcller \u00d8ster")
        << QStringLiteral("x") << QByteArray("[Labels]\r\nLabel1=M\xfcller \xd8ster\r\nLabel2=x\r\n");
    // 0x81 has no character in Windows-1252; it is read as U+0081 and written back as the same
    // byte.
    QTest::newRow("undefined Windows-1252 byte kept")
        << QByteArray("[Labels]\r\nLabel1=a\x81z\r\n") << QStringLiteral("a\u0081z") << QStringLiteral("x")
        << QByteArray("[Labels]\r\nLabel1=a\x81z\r\nLabel2=x\r\n");
    // The written name has characters Windows-1252 lacks, so the whole file is saved as UTF-8:
    // Label1's é also becomes the two bytes C3 A9.
    QTest::newRow("Windows-1252 turns UTF-8 for a character it lacks")
        << QByteArray("[Labels]\r\nLabel1=Caf\xe9\r\n") << QStringLiteral("Caf\u00e9")
        << QStringLiteral("\u0141\u00f3d\u017a")
        << QByteArray("[Labels]\r\nLabel1=Caf\xc3\xa9\r\nLabel2=\xc5\x81\xc3\xb3"
                      "d\xc5\xba\r\n");
    QTest::newRow("UTF-8 stays UTF-8")
        << QByteArray("[Labels]\r\nLabel1=Caf\xc3\xa9\r\n") << QStringLiteral("Caf\u00e9")
        << QStringLiteral("\u20ac")
        << QByteArray("[Labels]\r\nLabel1=Caf\xc3\xa9\r\nLabel2=\xe2\x82\xac\r\n");
    // The byte-order mark and the LF line ends both survive the rewrite.
    QTest::newRow("UTF-8 keeps its byte-order mark")
        << QByteArray("\xef\xbb\xbf[Labels]\nLabel1=Caf\xc3\xa9\n") << QStringLiteral("Caf\u00e9")
        << QStringLiteral("x") << QByteArray("\xef\xbb\xbf[Labels]\nLabel1=Caf\xc3\xa9\nLabel2=x\n");
}

// A file an older program wrote in Windows-1252 (or Latin-1) is read as such and written back without a
// replacement character; no character is lost whichever encoding the file ends in.
void TestIniFile::keepsTheEncodingAndEveryCharacter()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, written);
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("UserLabels.ini"));
    QVERIFY(writeBytes(path, file));
    IniFile ini(path);
    QTEST(ini.readString(QStringLiteral("Labels"), QStringLiteral("Label1")), "value");
    ini.writeString(QStringLiteral("Labels"), QStringLiteral("Label2"), written);
    QVERIFY(ini.save());
    // The bytes on disk must match the expected file exactly, encoding and line ends included.
    QTEST(readBytes(path), "saved");
    const IniFile again(path);
    // A fresh read of the saved file gives back the written text unchanged.
    QCOMPARE(again.readString(QStringLiteral("Labels"), QStringLiteral("Label2")), written);
}

void TestIniFile::keepsCommentsAndUnknownLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");

    // Expected: Count changed in place, Added put after the section's last line and before its
    // blank line, Keep's value with blanks unchanged, and New appended at the end after a blank
    // line.
    QTest::newRow("CR LF") << QByteArray(
                                  "; written by hand\r\nstray=1\r\n\r\n[TCoolBar]\r\n; the tool bar\r\n"
                                  "Count=2\r\n  odd line\r\n=novalue\r\n\r\n[Other]\r\nKeep = as it was \r\n")
                           << QByteArray(
                                  "; written by hand\r\nstray=1\r\n\r\n[TCoolBar]\r\n; the tool bar\r\n"
                                  "Count=3\r\n  odd line\r\n=novalue\r\nAdded=yes\r\n\r\n[Other]\r\n"
                                  "Keep = as it was \r\n\r\n[New]\r\nKey=v\r\n");
    // Other is missing here, so it is created with "Keep=" and no blanks around "="; the missing
    // final line break stays missing.
    QTest::newRow("LF, no final line break")
        << QByteArray("# not ours\n[TCoolBar]\nCount=2")
        << QByteArray(
               "# not ours\n[TCoolBar]\nCount=3\nAdded=yes\n\n[Other]\nKeep= as it was \n\n[New]\nKey=v");
}

// Rewriting a file changes only what the program wrote: comments, blank lines, lines outside a section,
// lines it does not understand and the file's line ends stay.
void TestIniFile::keepsCommentsAndUnknownLines()
{
    QFETCH(QByteArray, file);
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("MyKodal.Ini"));
    QVERIFY(writeBytes(path, file));
    IniFile ini(path);
    QCOMPARE(ini.readInteger(QStringLiteral("tcoolbar"), QStringLiteral("count")), 2);
    // "  odd line" has no "=", so it is kept in the file but is not a key.
    QCOMPARE(ini.readString(QStringLiteral("TCoolBar"), QStringLiteral("odd line")), QString());
    ini.writeInteger(QStringLiteral("TCoolBar"), QStringLiteral("Count"), 3);
    ini.writeString(QStringLiteral("TCoolBar"), QStringLiteral("Added"), QStringLiteral("yes"));
    ini.writeString(QStringLiteral("Other"), QStringLiteral("Keep"), QStringLiteral(" as it was "));
    ini.writeString(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v"));
    QVERIFY(ini.save());
    QTEST(readBytes(path), "saved");
}

void TestIniFile::unreadableFileIsNotReplaced_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: a folder in the file's place
    QTest::addColumn<bool>("noPermission");
    QTest::addColumn<QString>("why");
    // The length 22 is explicit because the data starts with a NUL byte.
    QTest::newRow("binary data") << QByteArray("\x00\x01[TCoolBar]\r\nCount=2\r\n", 22) << false
                                 << "binary data";
    QTest::newRow("no permission to read")
        << QByteArray("[TCoolBar]\r\nCount=2\r\n") << true << "cannot be read";
    QTest::newRow("a folder in its place") << QByteArray() << false << "cannot be read";
}

// A file that cannot be read gives the defaults, but is never replaced by what the program writes: save()
// refuses, and says why, naming the file.
void TestIniFile::unreadableFileIsNotReplaced()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, noPermission);
    QFETCH(QString, why);
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("MyKodal.Ini"));
    // An empty file column means a folder is created at the file's path.
    QVERIFY(file.isEmpty() ? QDir().mkpath(path) : writeBytes(path, file));
    if (noPermission) {
        // Leaves write but not read permission; a user who can still open the file cannot run this
        // row.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("This user reads files without read permission (the administrator).");
    }
    IniFile ini(path);
    // The unread file gives the default 7.
    QCOMPARE(ini.readInteger(QStringLiteral("TCoolBar"), QStringLiteral("Count"), 7), 7);
    ini.writeInteger(QStringLiteral("TCoolBar"), QStringLiteral("Count"), 3);
    // save() must refuse rather than replace a file it could not read.
    QVERIFY(!ini.save());
    QVERIFY2(ini.errorString().contains(why), qPrintable(ini.errorString()));
    QVERIFY2(ini.errorString().contains(QDir::toNativeSeparators(path)), qPrintable(ini.errorString()));
    // Read permission is given back so the contents can be compared below.
    if (noPermission)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The folder stays a folder, and a file keeps its original bytes.
    QCOMPARE(QFileInfo(path).isDir(), file.isEmpty());
    if (!file.isEmpty())
        QCOMPARE(readBytes(path), file);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
