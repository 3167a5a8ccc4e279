// The grid model over the employee query: kept consistent (Qt's model tester) through opening, reading on,
// filtering, editing and closing; rows read a page at a time; each column's text and alignment.
#include "Fixture.h"
#include "GridTestData.h"
#include "TestEnvironment.h"

#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/SqlCommand.h"
#include "platform/widgets/DataGridModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace kodal::data;
using kodal::test::Fixture;
using kodal::test::GridTestData;
using kodal::test::TestEnvironment;
using kodal::widgets::DataGridModel;
using kodal::widgets::GridColumn;

// Each test gets a fresh database, query, data source and model from init(), and cleanup() tears
// them down again.
class TestDataGridModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void staysConsistentThroughDatasetChanges();
    void readsRowsPageByPage();
    void countedListTakesItsWholeExtent();
    void showsFieldText_data();
    void showsFieldText();

private:
    QString text(int row, const QString &field) const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Query> m_query;
    std::unique_ptr<DataSource> m_source;
    // The model is given the source, and the source is given the query, so cleanup() resets them
    // in this order and none is left pointing at a destroyed object.
    std::unique_ptr<DataGridModel> m_model;
};

void TestDataGridModel::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    m_query = Fixture::employeeQuery(*m_db);
    m_source = std::make_unique<DataSource>(m_query.get(), nullptr);
    m_model = std::make_unique<DataGridModel>();
    // Columns are set before any data source, which lets columnCount() answer while no dataset is
    // open.
    m_model->setColumns(GridTestData::employeeColumns());
}

void TestDataGridModel::cleanup()
{
    m_model.reset();
    m_source.reset();
    m_query.reset();
    m_db.reset();
    m_env.reset();
}

QString TestDataGridModel::text(int row, const QString &field) const
{
    // The field name is mapped to its model column, and the cell's display text is read.
    return m_model->index(row, m_model->columnOf(field)).data().toString();
}

void TestDataGridModel::staysConsistentThroughDatasetChanges()
{
    // More than a page: the model tester reads on (fetchMore) at each change it checks.
    Fixture::addStaff(*m_db);
    // The staff rows plus 400 employees make the 405 rows expected below, which is more than one
    // page.
    GridTestData::addEmployees(*m_db, 400);
    const int total = 405;
    // The tester checks the model's invariants on every signal the model emits, and reports
    // failures as QtTest failures.
    QAbstractItemModelTester tester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_model->setDataSource(m_source.get());
    // Setting the source alone gives no rows; they come only once the query is opened.
    QCOMPARE(m_model->rowCount(), 0);
    // The columns given stay while the dataset is closed.
    QCOMPARE(m_model->columnCount(), int(GridTestData::employeeColumns().size()));

    QSignalSpy readOn(m_model.get(), &DataGridModel::rowsInserted);
    m_query->open();
    // The loop reads page after page until the model reports that nothing is left.
    while (m_model->canFetchMore({}))
        m_model->fetchMore({});
    QVERIFY(!readOn.isEmpty());
    QCOMPARE(m_model->rowCount(), total);
    QCOMPARE(text(total - 1, QStringLiteral("LastFirstName")), QStringLiteral("O'Neil, Eve"));

    m_query->setFilter(QStringLiteral("Department = 'Sales'"));
    m_query->setFiltered(true);
    // Filtering to Sales leaves a single row, and the model shrinks to match.
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(text(0, QStringLiteral("LastFirstName")), QStringLiteral("Cole, Ann"));
    m_query->setFiltered(false);
    // After the filter is removed, last() reads to the end again, so all 405 rows come back.
    m_query->last();
    QCOMPARE(m_model->rowCount(), total);

    // A value typed into the current row shows at once; cancelling shows the stored value again.
    m_query->first();
    QSignalSpy changed(m_model.get(), &DataGridModel::dataChanged);
    // While the row is being edited, the model shows the edit buffer, so the new value shows
    // before it is posted.
    m_query->edit();
    m_query->fieldByName(u"LastFirstName")->setValue(QStringLiteral("Abbot, Bert"));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(text(0, QStringLiteral("LastFirstName")), QStringLiteral("Abbot, Bert"));
    m_query->cancel();
    QCOMPARE(text(0, QStringLiteral("LastFirstName")), QStringLiteral("Abbot, Ben"));

    // An inserted record shows as a blank row 0, and cancelling brings back the stored first row.
    m_query->insert();
    QCOMPARE(text(0, QStringLiteral("LastFirstName")), QString());
    m_query->cancel();
    QCOMPARE(text(0, QStringLiteral("LastFirstName")), QStringLiteral("Abbot, Ben"));

    m_query->append();
    m_query->fieldByName(u"SSN")->setValue(QStringLiteral("100-00-0099"));
    m_query->fieldByName(u"LastFirstName")->setValue(QStringLiteral("Aaron, Zoe"));
    // Once posted, the new row appears at row 0 rather than at the end where it was appended, and
    // the count grows to 406.
    m_query->post();
    m_query->last();
    QCOMPARE(m_model->rowCount(), total + 1);
    QCOMPARE(text(0, QStringLiteral("LastFirstName")), QStringLiteral("Aaron, Zoe"));

    QVERIFY(m_query->locate(QStringLiteral("SSN"), {QStringLiteral("100-00-0004")}));
    m_query->deleteRecord();
    m_query->last();
    // Deleting 100-00-0004 brings the count back to 405 and shifts Cole, Ann up to row 2.
    QCOMPARE(m_model->rowCount(), total);
    QCOMPARE(text(2, QStringLiteral("LastFirstName")), QStringLiteral("Cole, Ann"));

    m_query->close();
    QCOMPARE(m_model->rowCount(), 0);
    m_query->open();
    // Detaching the source also empties the model, even though the query is still open.
    m_model->setDataSource(nullptr);
    QCOMPARE(m_model->rowCount(), 0);
}

void TestDataGridModel::readsRowsPageByPage()
{
    const int employees = 3000;
    GridTestData::addEmployees(*m_db, employees);
    m_model->setDataSource(m_source.get());
    m_query->open();
    // Opening reads only the first page, both into the model and from the query.
    QCOMPARE(m_model->rowCount(), DataGridModel::PageSize);
    QCOMPARE(m_query->fetchedRowCount(), DataGridModel::PageSize);
    QVERIFY(!m_query->allRowsFetched());
    QVERIFY(m_model->canFetchMore({}));
    // Names are numbered from 1 and padded to five digits, so row PageSize - 1 carries the number
    // PageSize.
    QCOMPARE(text(DataGridModel::PageSize - 1, QStringLiteral("LastFirstName")),
             QStringLiteral("Emp %1, Ann").arg(DataGridModel::PageSize, 5, 10, QLatin1Char('0')));

    int pages = 1;
    // The 100-page cap stops the loop if canFetchMore() never turns false.
    while (m_model->canFetchMore({}) && pages < 100) {
        m_model->fetchMore({});
        ++pages;
    }
    // This is ceiling division: with PageSize 100, 3000 rows would take 30 pages.
    QCOMPARE(pages, (employees + DataGridModel::PageSize - 1) / DataGridModel::PageSize);
    QCOMPARE(m_model->rowCount(), employees);

    // Rows the dataset reads on its own come in as appended rows, not as a new set.
    m_query->close();
    m_query->open();
    QSignalSpy resets(m_model.get(), &DataGridModel::modelReset);
    QSignalSpy inserted(m_model.get(), &DataGridModel::rowsInserted);
    QSignalSpy current(m_model.get(), &DataGridModel::datasetRowChanged);
    // Jumping to the end of a reopened query grows the model with one rowsInserted and no reset,
    // and it reports row 2999 as current.
    m_query->last();
    QCOMPARE(m_model->rowCount(), employees);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(current.last().at(0).toInt(), employees - 1);
    QCOMPARE(text(employees - 1, QStringLiteral("LastFirstName")), QStringLiteral("Emp 03000, Ann"));
    // The last rows were read from the end; a row between is read when shown, from the nearer end.
    QVERIFY(!m_query->allRowsFetched());
    // Row 2800 shows "Emp 02801" and row 1000 shows "Emp 01001". Both are read on demand, and the
    // query still has not fetched everything.
    QCOMPARE(text(employees - 200, QStringLiteral("LastFirstName")), QStringLiteral("Emp 02801, Ann"));
    QCOMPARE(text(1000, QStringLiteral("LastFirstName")), QStringLiteral("Emp 01001, Ann"));
    QVERIFY(!m_query->allRowsFetched());
    QCOMPARE(m_model->rowCount(), employees);
}

void TestDataGridModel::countedListTakesItsWholeExtent()
{
    const int employees = 1000;
    GridTestData::addEmployees(*m_db, employees);
    m_model->setDataSource(m_source.get());
    // Only 20 rows are read when the query opens.
    m_model->setFirstPageRows(20);
    m_query->open();
    QCOMPARE(m_query->fetchedRowCount(), 20);

    // Counted, the list has its whole extent at once, and its far rows are read as they are shown.
    QSignalSpy inserted(m_model.get(), &DataGridModel::rowsInserted);
    // Asking for recordCount() makes the model take all 1000 rows in a single insert, though row
    // 500 is not yet fetched.
    QCOMPARE(m_query->recordCount(), employees);
    QCOMPARE(m_model->rowCount(), employees);
    QCOMPARE(inserted.size(), 1);
    QVERIFY(!m_query->isRowFetched(employees / 2));
    QCOMPARE(text(employees - 1, QStringLiteral("LastFirstName")),
             QStringLiteral("Emp %1, Ann").arg(employees, 5, 10, QLatin1Char('0')));
    QCOMPARE(text(employees / 2, QStringLiteral("LastFirstName")),
             QStringLiteral("Emp %1, Ann").arg(employees / 2 + 1, 5, 10, QLatin1Char('0')));

    // The jump to the end then reads only the last rows and keeps the extent.
    m_query->last();
    // recNo() counts from 1, so the last record is 1000.
    QCOMPARE(m_query->recNo(), employees);
    QCOMPARE(m_model->rowCount(), employees);
    QVERIFY(!m_query->allRowsFetched());
}

void TestDataGridModel::showsFieldText_data()
{
    QTest::addColumn<QString>("ssn");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("displayFormat");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    const int centre = int(Qt::AlignHCenter | Qt::AlignVCenter);
    QTest::newRow("text, left") << "100-00-0002"
                                << "LastFirstName"
                                << ""
                                << "Abbot, Ben" << left;
    QTest::newRow("right-aligned") << "100-00-0002"
                                   << "SSN"
                                   << ""
                                   << "100-00-0002" << right;
    QTest::newRow("date M/d/yyyy, centred") << "100-00-0002"
                                            << "HireDate"
                                            << ""
                                            << "2/14/2001" << centre;
    QTest::newRow("empty value") << "100-00-0004"
                                 << "Department"
                                 << ""
                                 << "" << left;
    QTest::newRow("two decimals") << "100-00-0002"
                                  << "PayRate"
                                  << "0.00"
                                  << "1234.50" << right;
    QTest::newRow("currency") << "100-00-0002"
                              << "PayRate"
                              << "$0.00"
                              << "$1,234.50" << right;
    QTest::newRow("field the query lacks") << "100-00-0002"
                                           << "Nickname"
                                           << ""
                                           << "" << left;
}

void TestDataGridModel::showsFieldText()
{
    QFETCH(QString, ssn);
    QFETCH(QString, field);
    QFETCH(QString, displayFormat);
    QFETCH(int, alignment);
    Fixture::addStaff(*m_db);
    // Every employee gets the same pay rate, so the expected PayRate text does not depend on which
    // row is picked.
    SqlCommand::exec(*m_db, QStringLiteral("UPDATE Employee SET PayRate = 1234.5"));
    // The query's first SQL line is replaced so that PayRate is selected.
    m_query->setSqlLine(0, QStringLiteral("SELECT SSN, LastFirstName, HireDate, Department, PayRate"));
    QList<GridColumn> columns = GridTestData::employeeColumns();
    columns.append(
        GridColumn{QStringLiteral("PayRate"), QStringLiteral("Pay Rate"), 80, Qt::AlignRight, true, {}});
    columns.append(
        GridColumn{QStringLiteral("Nickname"), QStringLiteral("Nickname"), 80, Qt::AlignLeft, true, {}});
    m_model->setColumns(columns);
    m_model->setDataSource(m_source.get());
    m_query->open();
    // The display format is set on the query's field after opening; an empty format leaves the
    // default text.
    m_query->fieldByName(u"PayRate")->setDisplayFormat(displayFormat);
    // Another row is current: the text comes from the stored row, not from the current row's buffer.
    m_query->last();
    int row = 0;
    // The rows are scanned for the wanted SSN; the row is assumed to exist.
    while (text(row, QStringLiteral("SSN")) != ssn)
        ++row;

    const QModelIndex index = m_model->index(row, m_model->columnOf(field));
    QTEST(index.data().toString(), "text");
    // Each cell's alignment role pairs the expected horizontal alignment with vertical centring.
    QCOMPARE(index.data(Qt::TextAlignmentRole).toInt(), alignment);
    // Header text is the column's heading, and header alignment is always centred, whatever the
    // cell alignment.
    QCOMPARE(m_model->headerData(index.column(), Qt::Horizontal).toString(),
             columns.at(index.column()).heading);
    QCOMPARE(m_model->headerData(index.column(), Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignCenter));
}

QTEST_MAIN(TestDataGridModel)
#include "tst_datagridmodel.moc"
