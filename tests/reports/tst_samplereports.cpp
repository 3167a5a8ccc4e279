// The report data dictionary of a new database, the samples' folder of ready reports, and each of those
// reports generating over the samples and over a database with no employees.
#include "TestEnvironment.h"

#include "platform/data/SqlCommand.h"
#include "platform/report/data/DataDictionary.h"
#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/engine/TextMeasure.h"
#include "platform/report/model/TemplateJson.h"
#include "reports/SampleReports.h"
#include "samples/SampleGenerator.h"

#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace kodal;
using namespace kodal::report;
using data::SqlCommand;
using kodal::test::TestEnvironment;

namespace {

// Joins the text of every Text item on the page in item order, one per line, and skips all other
// item kinds, so a page without text gives an empty string. The tests only search this result for
// substrings such as the title, the page number or the no-data text.
QString pageText(const Page &page)
{
    QStringList texts;
    for (const DisplayItem &item : page.items) {
        if (item.kind == ItemKind::Text)
            texts.append(item.text);
    }
    return texts.join(u'\n');
}

} // namespace

// Builds one empty database and one generated samples database for the whole run and shares them
// among the slots. Only valuesFitTheirColumns writes to the samples, and it removes its row again
// before it returns.
class TestSampleReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void newDatabaseHasTheDictionary_data();
    void newDatabaseHasTheDictionary();
    void dictionaryNamesEveryFieldOnceAndJoinsOnSsn();
    void samplesHoldTheReportsFolder();
    void eachReportGenerates_data();
    void eachReportGenerates();
    void valuesFitTheirColumns_data();
    void valuesFitTheirColumns();
    void rosterCountsTheCurrentStaff();
    void birthdaysRunByDayWithinEachMonth();

private:
    // Owns the environment that opens both databases, so it must outlive them; cleanupTestCase
    // releases it last.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_empty;
    std::unique_ptr<data::Database> m_samples;
};

void TestSampleReports::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
    // Opened with no name: the user's own database, which starts without any reports.
    m_empty = m_env->openDatabase();
    samples::SampleGenerator generator;
    samples::SampleGenerator::Options options;
    options.directory = m_env->path(QStringLiteral("Samples"));
    // The generator writes 40 employees into the Samples directory under the environment; the
    // samples database is opened only after that has run.
    options.employees = 40;
    generator.generate(options);
    m_samples = m_env->openDatabase(QStringLiteral("KodalSamples"));
}

void TestSampleReports::cleanupTestCase()
{
    // Both databases are released before the environment that opened them, the reverse of the
    // order in which they were created.
    m_samples.reset();
    m_empty.reset();
    m_env.reset();
}

void TestSampleReports::newDatabaseHasTheDictionary_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("dataType");
    QTest::addColumn<QString>("searchable");

    // Adds one row named after the table and the field, e.g. "Employee.DOB", and passes all five
    // columns as Latin-1 strings.
    const auto row = [](const char *table, const char *field, const char *alias, const char *type,
                        const char *searchable) {
        QTest::addRow("%s.%s", table, field)
            << QString::fromLatin1(table) << QString::fromLatin1(field) << QString::fromLatin1(alias)
            << QString::fromLatin1(type) << QString::fromLatin1(searchable);
    };
    row("Employee", "LastName", "Last Name", "String", "T");
    row("Employee", "HireDate", "Hire Date", "Date", "T");
    row("Employee", "DOB", "Date of Birth", "Date", "T");
    row("Employee", "EEOClass", "EEO Class", "String", "T");
    row("Employee", "EmailAddr1", "Email Address 1", "String", "T");
    // The only row here whose field is expected not to be searchable; every other row expects "T".
    row("Employee", "StatusMemo", "Status Memo", "Memo", "F");
    row("Employee", "BirthMonth", "Birth Month", "Integer", "T");
    row("Wages", "PayRate", "Pay Rate", "Currency", "T");
    row("TrainingDetails", "NumHours", "Hours", "Float", "T");
    row("Reviews", "EmpCopy", "Employee Copy", "Boolean", "T");
    row("Tallies", "CurVacation", "Current Vacation", "Float", "T");
    row("BenefitDetails", "PlanID", "Plan ID", "Integer", "T");
    row("ApplicantsPerInfo", "ApplyDate", "Apply Date", "Date", "T");
}

void TestSampleReports::newDatabaseHasTheDictionary()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, alias);
    QFETCH(QString, dataType);
    QFETCH(QString, searchable);

    // The parameters bind to the two placeholders in order: the table first, then the field.
    const QList<QVariantHash> rows =
        SqlCommand::rows(*m_empty,
                         QStringLiteral("SELECT FieldAlias, DataType, Searchable, Selectable FROM rbField "
                                        "WHERE TableName = ? AND FieldName = ?"),
                         {table, field});
    // Exactly one row: this fails both when the entry is missing and when it is duplicated.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].value(QStringLiteral("FieldAlias")).toString(), alias);
    QCOMPARE(rows[0].value(QStringLiteral("DataType")).toString(), dataType);
    QCOMPARE(rows[0].value(QStringLiteral("Searchable")).toString(), searchable);
    // Every field listed is expected to be selectable, whatever its Searchable flag says.
    QCOMPARE(rows[0].value(QStringLiteral("Selectable")).toString(), QStringLiteral("T"));
    // The field's table must also be registered exactly once in rbTable.
    QCOMPARE(SqlCommand::scalar(*m_empty, QStringLiteral("SELECT COUNT(*) FROM rbTable WHERE TableName = ?"),
                                {table})
                 .toInt(),
             1);
}

void TestSampleReports::dictionaryNamesEveryFieldOnceAndJoinsOnSsn()
{
    // The new database and the samples database must both keep the same dictionary rules.
    for (data::Database *db : {m_empty.get(), m_samples.get()}) {
        // Users pick fields by these names: two alike in one table could not be told apart.
        QCOMPARE(
            SqlCommand::scalar(*db, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM rbField GROUP BY "
                                                   "TableName, FieldAlias HAVING COUNT(*) > 1)"))
                .toInt(),
            0);
        // The IS NULL test is needed because length(NULL) > 40 is NULL and not true, so a missing
        // alias would otherwise pass. Aliases may be at most 40 characters.
        QVERIFY(
            SqlCommand::scalar(*db, QStringLiteral("SELECT COUNT(*) FROM rbField WHERE FieldAlias IS NULL OR "
                                                   "length(FieldAlias) > 40"))
                .toInt() == 0);
        // Every detail table users report on reaches its employee through the SSN.
        const QStringList unjoined = [db] {
            // Lists each table that has an SSN field but no Inner join from Employee.SSN to its
            // own SSN. Employee and ApplicantsPerInfo are left out. Collecting the names instead
            // of counting them makes a failure show which tables lack the join.
            QStringList names;
            for (const QVariantHash &row : SqlCommand::rows(
                     *db,
                     QStringLiteral("SELECT TableName FROM rbTable t WHERE EXISTS (SELECT 1 FROM rbField f "
                                    "WHERE f.TableName = t.TableName AND f.FieldName = 'SSN') AND "
                                    "t.TableName NOT IN ('Employee', 'ApplicantsPerInfo') AND NOT EXISTS "
                                    "(SELECT 1 FROM rbJoin j WHERE j.TableName1 = 'Employee' AND "
                                    "j.TableName2 = t.TableName AND j.FieldNames1 = 'SSN' AND "
                                    "j.FieldNames2 = 'SSN' AND j.JoinType = 'Inner')")))
                names.append(row.value(QStringLiteral("TableName")).toString());
            return names;
        }();
        QCOMPARE(unjoined, QStringList());
    }
}

void TestSampleReports::samplesHoldTheReportsFolder()
{
    // The folder must exist exactly once and sit at the root, which is ParentId 0.
    const QList<QVariantHash> folders = SqlCommand::rows(
        *m_samples, QStringLiteral("SELECT FolderId, ParentId FROM rbFolder WHERE Name = 'Kodal Reports'"));
    QCOMPARE(folders.size(), 1);
    QCOMPARE(folders[0].value(QStringLiteral("ParentId")).toInt(), 0);
    // Ordering by ItemId lines the stored items up with sampleReports() position by position. The
    // comparisons below depend on that order.
    const QList<QVariantHash> items = SqlCommand::rows(
        *m_samples,
        QStringLiteral(
            "SELECT Name, Size, ItemType, Deleted, Template FROM rbItem WHERE FolderId = ? ORDER BY ItemId"),
        {folders[0].value(QStringLiteral("FolderId"))});
    const QList<reports::SampleReport> expected = reports::sampleReports();
    QCOMPARE(items.size(), expected.size());
    for (int i = 0; i < items.size(); ++i) {
        const QByteArray stored = items[i].value(QStringLiteral("Template")).toByteArray();
        QCOMPARE(items[i].value(QStringLiteral("Name")).toString(), expected[i].name);
        // The stored Size must equal the byte length of the stored template.
        QCOMPARE(items[i].value(QStringLiteral("Size")).toInt(), stored.size());
        QCOMPARE(items[i].value(QStringLiteral("ItemType")).toInt(), 1);
        QVERIFY(items[i].value(QStringLiteral("Deleted")).isNull());
        // The stored bytes must match writeTemplate's output for the same report byte for byte,
        // not just be equivalent to it.
        QCOMPARE(stored, writeTemplate(expected[i].report));
    }
    // The user's own database starts without them.
    QCOMPARE(SqlCommand::scalar(*m_empty, QStringLiteral("SELECT COUNT(*) FROM rbItem")).toInt(), 0);
}

void TestSampleReports::eachReportGenerates_data()
{
    // Each report gets two rows, one on the samples and one on the empty database, so n reports
    // give 2n rows.
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("onSamples");
    const QList<reports::SampleReport> all = reports::sampleReports();
    for (int i = 0; i < all.size(); ++i) {
        QTest::addRow("%s on the samples", qPrintable(all[i].name)) << i << true;
        QTest::addRow("%s with no data", qPrintable(all[i].name)) << i << false;
    }
}

void TestSampleReports::eachReportGenerates()
{
    QFETCH(int, index);
    QFETCH(bool, onSamples);

    const ReportTemplate report = reports::sampleReports().at(index).report;
    // Stored and read back whole.
    QCOMPARE(readTemplate(writeTemplate(report)), report);
    data::Database &db = onSamples ? *m_samples : *m_empty;
    // The dictionary is loaded from the same database the provider reads from.
    DatabaseDataProvider data(db, DataDictionary::load(db));

    // Every view reads through the dictionary; a detail view follows its master's first row.
    QVariantMap firstRow;
    try {
        const std::unique_ptr<RowSource> main = data.open(*report.view(report.mainView), {});
        const bool any = main->next();
        // The main view must yield a row on the samples and none on the empty database.
        QCOMPARE(any, onSamples);
        // The any guard leaves firstRow empty when there is no data, so the detail parameters
        // below come out invalid.
        for (int i = 0; any && i < main->fieldNames().size(); ++i)
            firstRow.insert(main->fieldNames().at(i), main->value(i));
        for (const DataView &view : report.dataViews) {
            if (view.masterView.isEmpty())
                continue;
            QVariantMap master;
            // Pairs the detail fields with the master fields by position. With detailFields [A]
            // and masterFields [B], master becomes {A: firstRow[B]}.
            for (int i = 0; i < view.detailFields.size(); ++i)
                master.insert(view.detailFields.at(i), firstRow.value(view.masterFields.at(i)));
            const std::unique_ptr<RowSource> detail = data.open(view, master);
            // A detail view must find rows for the master's first row on the samples and nothing
            // without data.
            QCOMPARE(detail->next(), onSamples);
        }
    } catch (const DataError &e) {
        QFAIL(qPrintable(e.message()));
    }
    ReportEngine engine(report, data);
    // A fixed print time keeps any printed time independent of the clock.
    engine.setPrintTime(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    DocumentSink sink;
    try {
        engine.generate(sink);
    } catch (const DataError &e) {
        QFAIL(qPrintable(e.message()));
    }
    const Document &document = sink.document();
    QVERIFY(!document.pages.empty());
    // The pages delivered must equal the engine's own count, which the "Page x of y" footers use.
    QCOMPARE(int(document.pages.size()), engine.pageCount());
    const QString first = pageText(document.pages.front());
    // Without data the report must be a single page showing its noDataText; the title and page
    // numbering are not checked in this case.
    if (!onSamples) {
        QCOMPARE(int(document.pages.size()), 1);
        QVERIFY2(first.contains(report.noDataText), qPrintable(first));
        return;
    }
    // Every page under the report's title, numbered of the whole.
    for (const Page &page : document.pages) {
        const QString text = pageText(page);
        QVERIFY2(text.contains(report.name), qPrintable(text));
        // For example, page 2 of a three-page document must show "Page 2 of 3".
        QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(page.number).arg(document.pages.size())),
                 qPrintable(text));
    }
}

void TestSampleReports::valuesFitTheirColumns_data()
{
    QTest::addColumn<int>("index");
    const QList<reports::SampleReport> all = reports::sampleReports();
    // One row per report, named after the report.
    for (int i = 0; i < all.size(); ++i)
        QTest::addRow("%s", qPrintable(all[i].name)) << i;
}

// Over the samples, every text of one line the report prints fits the width it is given: none is cut at
// its column's edge.
void TestSampleReports::valuesFitTheirColumns()
{
    QFETCH(int, index);
    // Besides the samples' own, an employee with the longest names the samples use, and so the longest
    // mail address; gone again after the test.
    SqlCommand::exec(
        *m_samples,
        QStringLiteral("INSERT INTO Employee (SSN, LastName, FirstName, LastFirstName, Department, "
                       "JobTitle, CurrentStatus, EmailAddr1, BusinessPhone, MobilePhone) VALUES "
                       "('999-00-0001', 'Pennington', 'Margaret', 'Pennington, Margaret', "
                       "'Information Systems', 'Customer Service Representative', 'Active', "
                       "'margaret.pennington@example.com', '(765) 555-0199', '(765) 555-0198')"));
    // The guard deletes the added employee however the function ends, including when a failed
    // QVERIFY returns early. This keeps the samples unchanged for the other slots.
    const auto removed = qScopeGuard([this] {
        SqlCommand::exec(*m_samples, QStringLiteral("DELETE FROM Employee WHERE SSN = '999-00-0001'"));
    });
    const ReportTemplate report = reports::sampleReports().at(index).report;
    DatabaseDataProvider data(*m_samples, DataDictionary::load(*m_samples));
    ReportEngine engine(report, data);
    engine.setPrintTime(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    DocumentSink sink;
    engine.generate(sink);
    const Document &document = sink.document();
    TextMeasure measure;
    QStringList cut;
    for (const Page &page : document.pages) {
        for (const DisplayItem &item : page.items) {
            // Skips wrapped text, which may span several lines, as well as empty text and non-text
            // items, since only single-line texts are measured against their width.
            if (item.kind != ItemKind::Text || (item.flags & WordWrap) || item.text.isEmpty())
                continue;
            // Wrapping at a limit of 1000 leaves a text up to that width whole on its first line,
            // so that line's width is the text's unbroken width.
            const double width =
                measure.wrap(document.resources.fonts.at(item.font), item.text, 1000.0).front().width;
            // The 0.01 tolerance absorbs rounding. Each text is reported once, even if it is cut
            // on several pages.
            if (width > item.rect.width() + 0.01 && !cut.contains(item.text))
                cut.append(QStringLiteral("%1 (%2 mm in %3)")
                               .arg(item.text)
                               .arg(width, 0, 'f', 1)
                               .arg(item.rect.width()));
        }
    }
    // The failure message joins every cut text with its measured width and the width it was given.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

void TestSampleReports::rosterCountsTheCurrentStaff()
{
    const ReportTemplate roster = reports::employeeRoster();
    DatabaseDataProvider data(*m_samples, DataDictionary::load(*m_samples));
    ReportEngine engine(roster, data);
    DocumentSink sink;
    engine.generate(sink);
    const std::vector<Page> &pages = sink.document().pages;

    // The total follows its label on the last page; each department's count follows its own.
    const auto numbersAfter = [&pages](const QString &label) {
        QList<int> numbers;
        for (const Page &page : pages) {
            for (size_t i = 0; i + 1 < page.items.size(); ++i) {
                if (page.items[i].text == label)
                    numbers.append(page.items[i + 1].text.toInt());
            }
        }
        return numbers;
    };
    // The IS NULL test makes employees with no status count as current staff, since NULL <>
    // 'Terminated' is not true. Only 'Terminated' is excluded.
    const QString staff =
        QStringLiteral("FROM Employee WHERE CurrentStatus IS NULL OR CurrentStatus <> 'Terminated'");
    // The label must appear exactly once in the whole document, followed by the full staff count.
    QCOMPARE(numbersAfter(QStringLiteral("Total employees")),
             QList<int>{SqlCommand::scalar(*m_samples, QStringLiteral("SELECT COUNT(*) ") + staff).toInt()});
    QList<int> perDepartment;
    // Grouped and ordered by Department, so the report must print its department counts in that
    // same order.
    for (const QVariantHash &row :
         SqlCommand::rows(*m_samples, QStringLiteral("SELECT COUNT(*) AS n ") + staff +
                                          QStringLiteral(" GROUP BY Department ORDER BY Department")))
        perDepartment.append(row.value(QStringLiteral("n")).toInt());
    QCOMPARE(numbersAfter(QStringLiteral("Employees in the department")), perDepartment);
}

void TestSampleReports::birthdaysRunByDayWithinEachMonth()
{
    // The fixture must have a month with birthdays on different days, or the order shows nothing.
    QVERIFY(SqlCommand::scalar(*m_samples, QStringLiteral("SELECT COUNT(*) FROM (SELECT BirthMonth FROM Employee "
                                                          "WHERE DOB IS NOT NULL GROUP BY BirthMonth "
                                                          "HAVING COUNT(DISTINCT substr(DOB, 9, 2)) > 1)"))
                .toInt() > 0);
    DatabaseDataProvider data(*m_samples, DataDictionary::load(*m_samples));
    const ReportTemplate birthdays = reports::birthdaysByMonth();
    ReportEngine engine(birthdays, data);
    DocumentSink sink;
    try {
        engine.generate(sink);
    } catch (const DataError &e) {
        QFAIL(qPrintable(e.message()));
    }

    // The Birthday column reads "March 7"; the month bars carry the month's name alone.
    const QRegularExpression birthday(QStringLiteral("^(\\w+) (\\d{1,2})$"));
    // Returns 1 to 12 for a month name in the current locale or the C locale, and 0 otherwise. A
    // match such as "Page 2" is therefore dropped.
    const auto monthNamed = [](const QString &name) {
        for (int month = 1; month <= 12; ++month) {
            if (name == QLocale().monthName(month) || name == QLocale::c().monthName(month))
                return month;
        }
        return 0;
    };
    // The (month, day) pairs in the order the report prints them.
    QList<std::pair<int, int>> shown;
    for (const Page &page : sink.document().pages) {
        for (const DisplayItem &item : page.items) {
            const QRegularExpressionMatch m = birthday.match(item.text);
            if (item.kind != ItemKind::Text || !m.hasMatch())
                continue;
            if (const int month = monthNamed(m.captured(1)))
                shown.append({month, m.captured(2).toInt()});
        }
    }
    // Each current employee with a date of birth must appear exactly once.
    const int born = SqlCommand::scalar(*m_samples, QStringLiteral("SELECT COUNT(*) FROM Employee WHERE DOB IS NOT NULL "
                                                                   "AND (CurrentStatus IS NULL OR CurrentStatus <> 'Terminated')"))
                         .toInt();
    QCOMPARE(shown.size(), born);
    // std::pair compares the month first and then the day, so (3, 7) <= (3, 12) <= (4, 1). A
    // failure reads, for example, "3/12 before 3/7".
    for (int i = 1; i < shown.size(); ++i)
        QVERIFY2(shown[i - 1] <= shown[i], qPrintable(QStringLiteral("%1/%2 before %3/%4")
                                                          .arg(shown[i - 1].first).arg(shown[i - 1].second)
                                                          .arg(shown[i].first).arg(shown[i].second)));
}

// Generates main, which runs every slot in order. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestSampleReports)
#include "tst_samplereports.moc"
