// INI files in the Windows format: raw values, sections and keys matched without regard to case, and
// defaults for whatever a damaged or missing file does not hold.
#include "TestEnvironment.h"

#include "platform/system/IniFile.h"
#include "platform/system/ProgramDirs.h"

#include <QFile>
#include <QTest>

using kodal::system::IniFile;
using kodal::test::TestEnvironment;

class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWindowsFormat_data();
    void readsWindowsFormat();
    void writesAndReadsBack();
    void damagedFileGivesDefaults();
    void programDirectoryFollowsEnvironment();
};

void TestIniFile::readsWindowsFormat_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("raw value with comma and blanks") << "TCoolBar" << "ControlName0" << "a b, c";
    QTest::newRow("case-insensitive") << "tcoolbar" << "CONTROLNAME1" << "pnlTools";
    QTest::newRow("later duplicate wins") << "TLoginHelp" << "LoginMsgChecked" << "1";
    QTest::newRow("missing key") << "TLoginHelp" << "Nothing" << "";
}

void TestIniFile::readsWindowsFormat()
{
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("MyKodal.Ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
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
        ini.eraseSection(QStringLiteral("TCoolBar"));
        QVERIFY(ini.save());
    }
    const IniFile ini(path);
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
    f.write(QByteArray("\x00\xff\xfe garbage=\n[unclosed\nKey=1\n=novalue\n[S]\nNumber=12abc\nFlag=maybe\n", 58));
    f.close();
    const IniFile ini(path);
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("Number"), 5), 5);
    QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("Flag"), true), true);
    QCOMPARE(ini.readString(QStringLiteral("Nope"), QStringLiteral("Key"), QStringLiteral("d")), QStringLiteral("d"));
}

void TestIniFile::programDirectoryFollowsEnvironment()
{
    TestEnvironment env;
    QCOMPARE(kodal::system::programDirectory(), env.programDirectory());
    QCOMPARE(kodal::system::programPath(QStringLiteral("PRIV")), env.path(QStringLiteral("PRIV")));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
