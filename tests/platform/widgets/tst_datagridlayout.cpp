// The grid's column layout file: the columns shown, their order and widths come back as saved, matched by
// field name; whatever in a file is unknown, repeated or out of range is passed over and the design stays.
#include "GridTestData.h"

#include "platform/widgets/DataGrid.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using kodal::test::GridTestData;
using kodal::widgets::DataGrid;
using kodal::widgets::GridColumn;

// Two checks of the column layout file: a full save-and-load round trip, and a data-driven set of
// damaged or partial files, each loaded into a newly designed grid.
class TestDataGridLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savedLayoutComesBack();
    void badFileKeepsTheDesign_data();
    void badFileKeepsTheDesign();

private:
    static std::unique_ptr<DataGrid> designedGrid();
    static QStringList layoutOf(const DataGrid &grid);
};

// Each case gets a grid of its own, so no case sees another's layout; the single fixed column is
// what keeps LastFirstName first and shown in the "fixed column stays first" row.
std::unique_ptr<DataGrid> TestDataGridLayout::designedGrid()
{
    auto grid = std::make_unique<DataGrid>();
    grid->setColumns(GridTestData::employeeColumns());
    grid->setFixedColumnCount(1);
    return grid;
}

// "Field width", with " hidden" for a hidden column, in display order.
QStringList TestDataGridLayout::layoutOf(const DataGrid &grid)
{
    // Headings are left out, so a changed heading never alters what two layouts compare as.
    QStringList layout;
    for (const GridColumn &column : grid.columns())
        layout << QStringLiteral("%1 %2%3")
                      .arg(column.fieldName)
                      .arg(column.width)
                      .arg(column.visible ? "" : " hidden");
    return layout;
}

void TestDataGridLayout::savedLayoutComesBack()
{
    // The directory and the file in it are removed when the test returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EmployeeList.set"));
    auto saved = designedGrid();
    saved->setColumnVisible(QStringLiteral("SSN"), false);
    saved->moveColumn(QStringLiteral("HireDate"), 1);
    saved->setColumnWidth(4, 150); // Department (model column 4), as the user drags its heading's edge
    // The heading is not written to the file, as the expected lines below show.
    saved->setHeading(QStringLiteral("SSN"), QStringLiteral("Soc. Sec. No."));
    QVERIFY(saved->saveLayout(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file uses CRLF line ends: "[Columns]", then "n=Field,width,shown", with n counted from 1
    // in display order and shown as 1 or 0. So the hidden SSN reads "3=SSN,70,0" and the dragged
    // Department reads "5=Department,150,1".
    QCOMPARE(QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
             (QStringList{"[Columns]", "1=LastFirstName,160,1", "2=HireDate,70,1", "3=SSN,70,0",
                          "4=EmployeeID,66,1", "5=Department,150,1", "6=Location,198,1"}));

    // Headings are the grid's own (they follow the user labels), not the file's.
    auto loaded = designedGrid();
    QVERIFY(loaded->loadLayout(path));
    QCOMPARE(layoutOf(*loaded), layoutOf(*saved));
    // The loaded grid keeps its designed heading "SSN", not the "Soc. Sec. No." given to the saved
    // grid.
    QCOMPARE(loaded->columns().at(2).heading, QStringLiteral("SSN"));
    // Both checks take model indexes in the designed order (LastFirstName, SSN, EmployeeID,
    // HireDate, Department, Location), so 4 is Department and 1 is SSN.
    QCOMPARE(loaded->columnWidth(4), 150);
    QVERIFY(loaded->isColumnHidden(1));

    // Saving into a folder that does not exist returns false; the folder is not created.
    QVERIFY(!saved->saveLayout(dir.filePath(QStringLiteral("no such folder/EmployeeList.set"))));
}

void TestDataGridLayout::badFileKeepsTheDesign_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QStringList>("layout");
    const QStringList designed{"LastFirstName 160", "SSN 70",         "EmployeeID 66",
                               "HireDate 70",       "Department 120", "Location 198"};
    const auto with = [&designed](int index, const QString &column) {
        QStringList layout = designed;
        layout[index] = column;
        return layout;
    };

    // A null array means no file is written at all, unlike the empty file in the next row.
    QTest::newRow("missing file") << QByteArray() << false << designed;
    QTest::newRow("empty file") << QByteArray("") << false << designed;
    // The length is given so the embedded zero bytes stay in the content.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\x13[\x01=\x02\n=]", 10) << false << designed;
    QTest::newRow("another section") << QByteArray("[Layout]\n1=SSN,80,0\n") << false << designed;
    QTest::newRow("unknown fields only")
        << QByteArray("[Columns]\n1=Nickname,80,1\n2=Salary,90,0\n") << false << designed;
    // A width that is not allowed leaves 70, yet the line's shown flag of 0 still hides SSN.
    QTest::newRow("negative width") << QByteArray("[Columns]\n1=SSN,-5,0\n") << true
                                    << with(1, "SSN 70 hidden");
    QTest::newRow("zero width") << QByteArray("[Columns]\n1=SSN,0,1\n") << true << designed;
    QTest::newRow("absurd width") << QByteArray("[Columns]\n1=EmployeeID,100000,1\n") << true << designed;
    QTest::newRow("width not a number")
        << QByteArray("[Columns]\n1=Department,wide,0\n") << true << with(4, "Department 120 hidden");
    // A shown value other than 1 or 0 leaves the column visible, while the width of 90 is still
    // taken.
    QTest::newRow("shown neither 1 nor 0")
        << QByteArray("[Columns]\n1=HireDate,90,maybe\n") << true << with(3, "HireDate 90");
    // The first line naming a field wins, so HireDate stays 80 and hidden, and the second line is
    // passed over.
    QTest::newRow("field named twice") << QByteArray("[Columns]\n1=HireDate,80,0\n2=HireDate,200,1\n") << true
                                       << with(3, "HireDate 80 hidden");
    // Field names match regardless of case, and the grid keeps its own spelling "SSN".
    QTest::newRow("field name in other case")
        << QByteArray("[Columns]\n1=ssn,75,0\n") << true << with(1, "SSN 75 hidden");
    // Only the last line is used. The others have no '=', too few or too many values, an empty
    // name, or a number that is not a positive one.
    QTest::newRow("garbage lines")
        << QByteArray("[Columns]\nhello\n1=SSN\n2=,70,1\nx=Location,70,1\n-1=Location,70,1\n"
                      "3=Location,90,1,extra\n4=Department,99,1\n")
        << true << with(4, "Department 99");
    // The file puts LastFirstName second and hidden, yet it stays at index 0 and shown; only its
    // width of 100 is taken.
    QTest::newRow("fixed column stays first and shown")
        << QByteArray("[Columns]\n1=SSN,70,1\n2=LastFirstName,100,0\n") << true
        << with(0, "LastFirstName 100");
    // The named columns held design slots 0, 1 and 5. They fill those slots in the file's number
    // order (LastFirstName, Location, SSN), while EmployeeID, HireDate and Department stay in
    // slots 2 to 4.
    QTest::newRow("order by number; columns not named keep their place")
        << QByteArray("[Columns]\n3=SSN,72,1\n1=LastFirstName,160,1\n2=Location,198,1\n") << true
        << QStringList{"LastFirstName 160", "Location 198",   "EmployeeID 66",
                       "HireDate 70",       "Department 120", "SSN 72"};
}

void TestDataGridLayout::badFileKeepsTheDesign()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EmployeeList.set"));
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    auto grid = designedGrid();
    // Both QTEST calls compare against the row's "applied" and "layout" columns.
    QTEST(grid->loadLayout(path), "applied");
    QTEST(layoutOf(*grid), "layout");
}

QTEST_MAIN(TestDataGridLayout)
#include "tst_datagridlayout.moc"
