// A grid's contents put out: exported as comma-separated text and read back, as an HTML table, printed to
// a PDF file over several pages, and offered by the grid's pop-up menu.
#include "GridTestData.h"
#include "TestEnvironment.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/SqlCommand.h"
#include "platform/import/DelimitedReader.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridContents.h"
#include "platform/widgets/GridExport.h"
#include "platform/widgets/GridPopupMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace kodal;
using kodal::test::GridTestData;
using kodal::test::TestEnvironment;
using kodal::ui::Messages;
using kodal::widgets::DataGrid;
using kodal::widgets::GridColumn;
using kodal::widgets::GridContents;
using kodal::widgets::GridExport;
using kodal::widgets::GridPopupMenu;

class TestGridOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds every per-test object afresh, so no test sees rows or files another test left behind.
    void init();
    void cleanup();
    void csvReadsBack_data();
    void csvReadsBack();
    void htmlShowsWhatTheGridShows();
    void writeFailureNamesTheFile();
    void printsEveryRowUnderRepeatedHeadings();
    void menuOpens_data();
    void menuOpens();

private:
    void addEmployee(const QString &ssn, const QVariant &last, const QVariant &hired,
                     const QVariant &pay) const;
    void openGrid();
    QByteArray readFile(const QString &path) const;

    // The members depend on the ones above them: the query is given the database, the source the
    // query, and the grid the source. That is why cleanup resets them bottom-up.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<data::Database> m_db;
    std::unique_ptr<data::Query> m_query;
    std::unique_ptr<data::DataSource> m_source;
    std::unique_ptr<DataGrid> m_grid;
};

void TestGridOutput::init()
{
    // With test mode on and the record emptied, Messages::shown() later holds only the boxes this
    // test raised.
    Messages::setTestMode(true);
    Messages::clearShown();
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    m_query = std::make_unique<data::Query>();
    m_query->setDatabase(m_db.get());
    // ORDER BY SSN fixes the row order. The employee added with SSN "111" is always the first
    // record and "222" the second, which the row-by-row comparisons below rely on.
    m_query->setSql({QStringLiteral("SELECT SSN, LastName, HireDate, PayRate FROM Employee ORDER BY SSN")});
    m_source = std::make_unique<data::DataSource>(m_query.get(), nullptr);
    m_grid = std::make_unique<DataGrid>();
    // The tests expect this title in the HTML export's <title> and at the head of every printed
    // page.
    m_grid->setWindowTitle(QStringLiteral("Staff List"));
    // The SSN is hidden and the pay moved before the hire date: what is put out is what the grid shows.
    m_grid->setColumns({
        GridColumn{QStringLiteral("SSN"), QStringLiteral("SSN"), 70, Qt::AlignLeft, true, {}},
        GridColumn{
            QStringLiteral("LastName"), QStringLiteral("Last Name, as filed"), 160, Qt::AlignLeft, true, {}},
        GridColumn{QStringLiteral("HireDate"), QStringLiteral("Hire Date"), 80, Qt::AlignLeft, true, {}},
        GridColumn{QStringLiteral("PayRate"), QStringLiteral("Pay Rate"), 80, Qt::AlignRight, true, {}},
    });
    // The column index given to moveColumn counts the hidden SSN. From SSN, LastName, HireDate,
    // PayRate, moving PayRate to 2 gives SSN, LastName, PayRate, HireDate, so what is put out is
    // Last Name, Pay Rate, Hire Date.
    m_grid->setColumnVisible(QStringLiteral("SSN"), false);
    m_grid->moveColumn(QStringLiteral("PayRate"), 2);
    m_grid->setDataSource(m_source.get());
    // popupMenu() must serve exportTo and printTo, and menuOpens must find the menu, so the option
    // is on for every test; menuOpens turns it off itself at its end.
    m_grid->setPopupMenuEnabled(true);
    // The window is kept small. The print test expects the grid to have fetched fewer than 150
    // rows after showing it.
    m_grid->resize(420, 200);
}

void TestGridOutput::cleanup()
{
    // Destruction runs in reverse order of creation, so each object goes before the one it points
    // to.
    m_grid.reset();
    m_source.reset();
    m_query.reset();
    m_db.reset();
    m_env.reset();
    // Matches the setTestMode(true) in init.
    Messages::setTestMode(false);
}

void TestGridOutput::addEmployee(const QString &ssn, const QVariant &last, const QVariant &hired,
                                 const QVariant &pay) const
{
    // The four values are bound to the ?s by position. A default QVariant is passed where a value
    // is absent, and the tests expect it to come out as an empty field.
    data::SqlCommand::exec(
        *m_db, QStringLiteral("INSERT INTO Employee (SSN, LastName, HireDate, PayRate) VALUES (?, ?, ?, ?)"),
        {ssn, last, hired, pay});
}

void TestGridOutput::openGrid()
{
    // The display format is set on the query's field after opening, because the field is looked up
    // by name on the open query.
    m_query->open();
    // Money as the windows show it; the comma-separated file keeps the plain number.
    m_query->fieldByName(u"PayRate")->setDisplayFormat(QStringLiteral("$0.00"));
    m_grid->show();
    // On failure QVERIFY returns from openGrid only; the failure is still recorded for the running
    // test.
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
}

QByteArray TestGridOutput::readFile(const QString &path) const
{
    QFile file(path);
    // A missing or unreadable file yields an empty QByteArray. A failed export therefore shows as
    // a failed startsWith or contains check in the caller.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each row gives the first employee's name, hire date and pay. It also gives the three fields
// expected back, in the grid's visible order: Last Name, Pay Rate, Hire Date.
void TestGridOutput::csvReadsBack_data()
{
    QTest::addColumn<QVariant>("last");
    QTest::addColumn<QVariant>("hired");
    QTest::addColumn<QVariant>("pay");
    QTest::addColumn<QStringList>("fields");
    // The quote and comma inside the name must survive export and reading to compare equal. Pay
    // 1234.5 comes back "1234.5", not "$1,234.50", and hire date 2001-02-14 comes back
    // "2/14/2001": month, day, year without leading zeros.
    QTest::newRow("quote and comma") << QVariant(QStringLiteral("O\"Hara, Jr.")) << QVariant("2001-02-14")
                                     << QVariant(1234.5)
                                     << QStringList{QStringLiteral("O\"Hara, Jr."), "1234.5", "2/14/2001"};
    // Both a CRLF and a lone LF inside the name must stay within one field rather than end the
    // record, and both come back unchanged.
    QTest::newRow("line breaks") << QVariant(QStringLiteral("Two\r\nLines\nhere")) << QVariant("1999-12-31")
                                 << QVariant(-5.25)
                                 << QStringList{QStringLiteral("Two\r\nLines\nhere"), "-5.25", "12/31/1999"};
    // Two default QVariants come back as empty strings, not as "0" or a date.
    QTest::newRow("empty values") << QVariant(QStringLiteral("Nobody")) << QVariant() << QVariant()
                                  << QStringList{QStringLiteral("Nobody"), "", ""};
    // A whole amount comes back as "52000", with no decimals and no thousands separator.
    QTest::newRow("whole currency") << QVariant(QStringLiteral("Ng")) << QVariant("2020-07-04")
                                    << QVariant(52000)
                                    << QStringList{QStringLiteral("Ng"), "52000", "7/4/2020"};
}

void TestGridOutput::csvReadsBack()
{
    QFETCH(QVariant, last);
    QFETCH(QVariant, hired);
    QFETCH(QVariant, pay);
    QFETCH(QStringList, fields);
    addEmployee(QStringLiteral("111"), last, hired, pay);
    // A second record checks that the first one ended where it should: a field spilling past its
    // record would shift "Zed". Its pay 1.0 is expected back as "1".
    addEmployee(QStringLiteral("222"), QStringLiteral("Zed"), QVariant(), 1.0);
    openGrid();
    const QString path = m_env->path(QStringLiteral("grid.csv"));
    QVERIFY(m_grid->popupMenu()->exportTo(path, GridExport::Format::Csv));
    // A successful export raises no box.
    QCOMPARE(Messages::shown().size(), 0);

    const QByteArray bytes = readFile(path);
    // Only the first heading is quoted, because only it holds a comma; "Pay Rate" has a space but
    // stays bare. Lines end in CRLF.
    QVERIFY(bytes.startsWith("\"Last Name, as filed\",Pay Rate,Hire Date\r\n"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    import::DelimitedReader reader(file, import::DelimitedFormat{});
    // An empty string from start() means the header line was read without error.
    QCOMPARE(reader.start(), QString());
    QCOMPARE(reader.columns(), (QStringList{"Last Name, as filed", "Pay Rate", "Hire Date"}));
    import::SourceRecord record;
    QVERIFY(reader.next(record));
    QCOMPARE(record.error, QString());
    QCOMPARE(record.fields, fields);
    QVERIFY(reader.next(record));
    QCOMPARE(record.fields, (QStringList{"Zed", "1", ""}));
    // Exactly two records: a third would mean a field was split at one of its line breaks.
    QVERIFY(!reader.next(record));
}

void TestGridOutput::htmlShowsWhatTheGridShows()
{
    // The name mixes a tag, an ampersand and quotes, so the HTML must escape each: &lt;, &gt;,
    // &amp; and &quot;.
    addEmployee(QStringLiteral("111"), QStringLiteral("<b>Smith & \"Sons\""), QStringLiteral("2001-02-14"),
                1234.5);
    // The line break is expected as <br>. The missing pay still gives a right-aligned empty cell,
    // so the column keeps its alignment.
    addEmployee(QStringLiteral("222"), QStringLiteral("Two\nLines"), QVariant(), QVariant());
    openGrid();
    const QString path = m_env->path(QStringLiteral("grid.htm"));
    QVERIFY(m_grid->popupMenu()->exportTo(path, GridExport::Format::Html));
    const QString html = QString::fromUtf8(readFile(path));
    QVERIFY2(html.contains(QStringLiteral("<title>Staff List</title>")), qPrintable(html));
    // The headings appear in the grid's visible order, with nothing for the hidden SSN.
    QVERIFY(html.contains(QStringLiteral("<th>Last Name, as filed</th><th>Pay Rate</th><th>Hire Date</th>")));
    // Unlike the CSV, the HTML carries the display format, so 1234.5 appears as $1,234.50. Only
    // the PayRate cell has align="right", from the column's Qt::AlignRight.
    QVERIFY2(html.contains(QStringLiteral("<tr><td>&lt;b&gt;Smith &amp; &quot;Sons&quot;</td>"
                                          "<td align=\"right\">$1,234.50</td><td>2/14/2001</td></tr>")),
             qPrintable(html));
    QVERIFY(
        html.contains(QStringLiteral("<tr><td>Two<br>Lines</td><td align=\"right\"></td><td></td></tr>")));
    // "111" appears nowhere in the file, so the hidden column is written in no form at all.
    QVERIFY(!html.contains(QStringLiteral("111"))); // the hidden column
}

void TestGridOutput::writeFailureNamesTheFile()
{
    addEmployee(QStringLiteral("111"), QStringLiteral("Ames"), QVariant(), QVariant());
    openGrid();
    // The folder named in the path is never created, so the file cannot be opened for writing.
    const QString path = m_env->path(QStringLiteral("no such folder/grid.csv"));
    QVERIFY(!m_grid->popupMenu()->exportTo(path, GridExport::Format::Csv));
    // A failure is expected as exactly one box, of type Error.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().type, ui::MessageType::Error);
    // The box text must contain the full path, so the user can tell which file failed.
    QVERIFY2(Messages::shown().first().text.contains(path), qPrintable(Messages::shown().first().text));
    // A failed export leaves no file behind.
    QVERIFY(!QFile::exists(path));
}

void TestGridOutput::printsEveryRowUnderRepeatedHeadings()
{
    // The PDF is checked through pdftotext's text output. Without that program the test is
    // skipped, not failed.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    // More rows than a page holds, and more than the grid has read for its screen.
    GridTestData::addEmployees(*m_db, 150);
    openGrid();
    // Printing must read the rows the grid has not yet fetched; printing only what is on hand
    // would lose rows and fail the count below.
    QVERIFY(m_query->fetchedRowCount() < 150);
    const QString path = m_env->path(QStringLiteral("grid.pdf"));
    // Letter pages at high resolution; the test expects 150 rows to need at least two of them.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    QVERIFY(m_grid->popupMenu()->printTo(printer));
    QCOMPARE(Messages::shown().size(), 0);

    QProcess process;
    // -layout keeps each printed row on one line of text, and "-" sends the text to standard
    // output. Pages are separated by form feeds, which the split below relies on.
    process.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Gives pdftotext up to 60 seconds.
    QVERIFY(process.waitForFinished(60000));
    // Ligatures the font draws ("fi") come back as one character each: compared as plain letters.
    const QString text =
        QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    QStringList pages = text.split(u'\f');
    // When the text ends in a form feed, splitting leaves an empty last piece, which is not a
    // page.
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    QVERIFY2(pages.size() >= 2, qPrintable(text));
    // Every page must repeat the title and the headings, not just the first.
    for (const QString &page : std::as_const(pages)) {
        QVERIFY2(page.contains(QStringLiteral("Staff List")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("Last Name, as filed")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("Pay Rate")));
    }
    // Rows come out in SSN order, so the first and last employees fall on the first and last
    // pages.
    QVERIFY(pages.first().contains(QStringLiteral("Emp 00001")));
    QVERIFY2(pages.last().contains(QStringLiteral("Emp 00150")), qPrintable(pages.last()));
    // Every row once: none lost at a page break, none printed twice.
    QCOMPARE(text.count(QStringLiteral("Emp 00")), 150);
    // Printing read the rows without moving the grid's row.
    QCOMPARE(m_query->recNo(), 1);
}

void TestGridOutput::menuOpens_data()
{
    // The two ways a user asks for a context menu: a mouse right-click and the menu key.
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("right click") << false;
    QTest::newRow("menu key") << true;
}

void TestGridOutput::menuOpens()
{
    QFETCH(bool, keyboard);
    addEmployee(QStringLiteral("111"), QStringLiteral("Ames"), QVariant(), QVariant());
    openGrid();
    if (keyboard) {
        m_grid->setFocus();
        // A keyboard request is sent to the grid widget itself, with a point near its top-left
        // corner.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), m_grid->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(m_grid.get(), &event);
    } else {
        // A mouse request goes to the viewport, at the centre of a cell in the first row, so it
        // lands on data rather than empty space.
        const QPoint at = m_grid->visualRect(m_grid->model()->index(0, 1)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(m_grid->viewport(), &event);
    }
    GridPopupMenu *menu = m_grid->popupMenu();
    // QTRY_VERIFY waits, because the menu may open only after the event has been handled.
    QTRY_VERIFY(menu->isVisible());
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    // The menu holds exactly these three actions, in this order, with their & accelerators.
    QCOMPARE(texts, (QStringList{"&Print...", "Print Pre&view...", "&Export..."}));
    menu->close();
    // A grid without the option keeps its own behaviour: no menu of this kind.
    m_grid->setPopupMenuEnabled(false);
    // Once the option is off, no GridPopupMenu is left among the grid's children.
    QVERIFY(!m_grid->findChild<GridPopupMenu *>());
}

// QTEST_MAIN creates the application the widgets need. It runs each slot, feeding it the rows of
// its _data function and calling init and cleanup around each row.
QTEST_MAIN(TestGridOutput)
#include "tst_gridoutput.moc"
