// Saved import settings: what is saved comes back, the last one saved is the one the wizard starts with.
#include "TestEnvironment.h"

#include "platform/import/ImportSettings.h"
#include "platform/import/ImportWizard.h"
#include "platform/ui/Messages.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace kodal::import;
using kodal::test::TestEnvironment;

namespace {

// The wizard needs an ImportHooks object, and these hooks hide no field and change no value.
class NoHooks : public ImportHooks
{
public:
    bool hideField(const QString &, const QString &) override { return false; }
    void beforeFieldAssign(const QString &, kodal::data::FieldType, int, QString &) override {}
    void beforePost(bool &, bool &) override {}
    void afterPost(bool &) override {}
};

// The whole setting is flattened into one string so that a single QCOMPARE covers every member.
// Delimiter and qualifier print as numbers, so tab and '\0' stay visible.
QString describe(const ImportSetting &s)
{
    QStringList map;
    for (const auto &[field, column] : s.mapping)
        map.append(field + QLatin1Char('<') + column);
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(s.name, s.file)
        .arg(int(s.format.delimiter))
        .arg(int(s.format.qualifier))
        .arg(s.format.header)
        .arg(int(s.format.encoding))
        .arg(map.join(QLatin1Char(',')));
}

} // namespace

class TestImportSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void wizardStartsWithTheLastSetting();
};

void TestImportSettings::roundTrip_data()
{
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<char>("qualifier");
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("encoding");
    QTest::newRow("comma, quote, UTF-8") << ',' << '"' << true << int(TextEncoding::Utf8);
    // The '\0' qualifier is the "no qualifier" case in the row name.
    QTest::newRow("tab, no qualifier, Windows-1252")
        << '\t' << '\0' << false << int(TextEncoding::Windows1252);
    QTest::newRow("blank, apostrophe, Latin-1") << ' ' << '\'' << true << int(TextEncoding::Latin1);
}

void TestImportSettings::roundTrip()
{
    QFETCH(char, delimiter);
    QFETCH(char, qualifier);
    QFETCH(bool, header);
    QFETCH(int, encoding);
    TestEnvironment env;
    // The settings file lives in the test environment, so each data row starts with no saved
    // settings.
    ImportSettings settings(env.path(QStringLiteral("DBImport.Ini")));
    // The file path with a space and '=' and the column names with a comma or surrounding spaces
    // must all come back unchanged.
    ImportSetting first{QStringLiteral("Payroll"),
                        QStringLiteral("/data/pay roll=1.csv"),
                        DelimitedFormat{delimiter, qualifier, header, TextEncoding(encoding)},
                        {{QStringLiteral("SSN"), QStringLiteral("Social, Security")},
                         {QStringLiteral("LastName"), QStringLiteral(" Name ")}}};
    ImportSetting second{QStringLiteral("Other"), QStringLiteral("x.csv"), DelimitedFormat{}, {}};
    // save returns an empty string on success, or the reason for failing.
    QVERIFY(settings.save(first).isEmpty());
    QVERIFY(settings.save(second).isEmpty());
    first.mapping.removeLast();
    QVERIFY(settings.save(first).isEmpty()); // replaced whole, the dropped column gone
    ImportSetting loaded;
    QVERIFY(settings.load(QStringLiteral("Payroll"), loaded));
    QCOMPARE(describe(loaded), describe(first));
    // Payroll was saved after Other, so it is the last name saved.
    QCOMPARE(settings.lastName(), QStringLiteral("Payroll"));
    // Payroll was saved twice but is listed only once.
    QCOMPARE(settings.names(), (QStringList{QStringLiteral("Other"), QStringLiteral("Payroll")}));
    // load returns false for a name that was never saved.
    QVERIFY(!settings.load(QStringLiteral("Missing"), loaded));
}

void TestImportSettings::wizardStartsWithTheLastSetting()
{
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("DBImport.Ini"));
    // Each save uses its own ImportSettings object on the same path, so the wizard can only learn
    // of Semi, the last one saved, from the file.
    ImportSettings(path).save({QStringLiteral("Old"), QStringLiteral("old.csv"), DelimitedFormat{}, {}});
    ImportSettings(path).save({QStringLiteral("Semi"),
                               QStringLiteral("semi.csv"),
                               DelimitedFormat{';', '"', true, TextEncoding::Utf8},
                               {}});
    auto db = env.openDatabase();
    NoHooks hooks;
    // The wizard reads the settings at path when it is built and fills its page from the last
    // setting saved.
    ImportWizard wizard(*db, hooks, ImportTarget{QStringLiteral("Employee"), {QStringLiteral("SSN")}, {}},
                        path);
    // edFile is the object name of the wizard's source-file field.
    QCOMPARE(wizard.findChild<QLineEdit *>(QStringLiteral("edFile"))->text(), QStringLiteral("semi.csv"));
    QCOMPARE(wizard.format().delimiter, ';');
}

QTEST_MAIN(TestImportSettings)
#include "tst_importsettings.moc"
