// The per-user record restriction: the stored text the administrator's page writes, whole-clause loading,
// the round trip through the filter parser the start-up uses (hostile department names among them), and the
// page itself writing under the administered user into the user's own database with the samples open.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "company/RecordRestriction.h"
#include "company/RestrictionPanel.h"
#include "platform/data/FilterParser.h"
#include "platform/data/Query.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QApplication>
#include <QTest>

using namespace kodal;
using namespace kodal::company;
using data::SqlCommand;
using kodal::test::Fixture;
using kodal::test::TestEnvironment;

namespace {

// Tests the per-user record restriction. restriction::text turns hidden department names into
// stored condition text, restriction::hides reads that text back one whole clause at a time, and
// restriction::store and restriction::stored keep it per user under kAppKey. visibleEmployees
// replays the stored text through FilterParser with bound values, so every hidden name, however it
// is quoted, must drop exactly its own employees. The RestrictionPanel tests drive the grid by
// mouse and keyboard. There a ticked row is a visible department, and hiding the panel writes the
// restriction. Before each test, init seeds a fresh database with five employees in departments
// and one without.
const QString kAppKey = QStringLiteral("Kodal Users");

// The departments hostile to a pasted condition, and two whose names contain each other.
const QStringList kDepartments{QStringLiteral("O'Brien's"), QStringLiteral("Sales"),
                               QStringLiteral("Sales Support"), QStringLiteral("x') or (1=1"),
                               QStringLiteral("Shipping")};

// The employees the start-up would list under the stored text, as it applies it: parsed, never pasted.
QStringList visibleEmployees(data::Database &db, const QString &stored)
{
    const data::TableDef *employee = data::SchemaCatalog::instance().table(u"Employee");
    // Names in the stored text resolve only to columns of the Employee table, with their column
    // type; any other name resolves to nothing.
    const data::FieldResolver resolver = [employee](const QString &name) -> std::optional<data::FilterField> {
        if (const data::ColumnDef *c = employee->column(name))
            return data::FilterField{c->name, c->type};
        return std::nullopt;
    };
    data::Query q;
    q.setDatabase(&db);
    // A blank WHERE part for an empty stored text, so the query lists every employee.
    QString where = QStringLiteral(" ");
    if (!stored.isEmpty()) {
        // The parser returns a condition with placeholders plus their bound values, so a quote or
        // parenthesis in a department name stays inside a value and never becomes SQL text.
        const data::FilterSql sql = data::FilterParser::toSql(stored, resolver, {});
        where = QStringLiteral("WHERE ") + sql.condition;
        // Each value is bound by its placeholder name without the placeholder's first character.
        for (const auto &[placeholder, value] : sql.bindings)
            q.setParamValue(placeholder.mid(1), value);
    }
    // Sorting by SSN keeps the result comparable to the data rows, which list SSNs in ascending
    // order; all SSNs are single digits, so text order and number order agree.
    q.setSql({QStringLiteral("SELECT SSN FROM Employee"), where, QStringLiteral("ORDER BY SSN")});
    q.open();
    QStringList ssns;
    for (q.first(); !q.eof(); q.next())
        ssns << q.fieldByName(QStringLiteral("SSN"))->asString();
    return ssns;
}

// Inserts the user, then reads the new USER_ID back by name; each test gives its users distinct
// names, so the lookup finds the row just inserted.
int addUser(data::Database &db, const QString &name)
{
    SqlCommand::exec(db, QStringLiteral("INSERT INTO Ucs_users (USERCS_NAME) VALUES (?)"), {name});
    return SqlCommand::scalar(db, QStringLiteral("SELECT USER_ID FROM Ucs_users WHERE USERCS_NAME = ?"),
                              {name})
        .toInt();
}

QTableWidget *grid(RestrictionPanel &panel)
{
    // The grid is looked up by its object name, DBGrid1; the other helpers take it from here.
    return panel.findChild<QTableWidget *>(QStringLiteral("DBGrid1"));
}

// Scans column 0 for an exact name match; it returns -1 when the department isn't listed, and
// callers check for that before using the row.
int rowOf(QTableWidget *grid, const QString &department)
{
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (grid->item(row, 0)->text() == department)
            return row;
    }
    return -1;
}

// Clicks the centre of the department's cell in column 1, the tick column; the click goes to the
// viewport because that widget receives an item view's mouse events.
void clickVisible(QTableWidget *grid, const QString &department)
{
    const int row = rowOf(grid, department);
    QVERIFY(row >= 0);
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// A row counts as ticked when its column 1 text is non-empty; the result keeps the grid's row
// order, which the expected lists follow.
QStringList ticked(QTableWidget *grid)
{
    QStringList result;
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (!grid->item(row, 1)->text().isEmpty())
            result << grid->item(row, 0)->text();
    }
    return result;
}

} // namespace

// Each private slot runs between init and cleanup, so every test starts from a freshly seeded
// database.
class TestRecordRestriction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void storedText_data();
    void storedText();
    void loadingMatchesWholeClauses_data();
    void loadingMatchesWholeClauses();
    void roundTripHidesExactlyTheUnticked_data();
    void roundTripHidesExactlyTheUnticked();
    void pageWritesUnderAdministeredUserWithSamplesOpen();
    void leavingWithoutChangeWritesNothing();
    void employeesWithoutDepartmentCanBeHidden();
    void columnsFitTheDesignedSize();
    void ticksChangedFromTheKeyboard();
    void builtInAdministratorsPageTakesNoTicks();

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Reset before m_env in cleanup, so the database goes before the environment that opened it.
    std::unique_ptr<data::Database> m_db;
};

void TestRecordRestriction::init()
{
    // Messages are recorded instead of shown; tests read them back through Messages::shown().
    ui::Messages::setTestMode(true);
    m_env = std::make_unique<TestEnvironment>();
    m_db = m_env->openDatabase();
    // SSNs follow kDepartments order: 1 is O'Brien's, 2 Sales, 3 Sales Support, 4 x') or (1=1 and
    // 5 Shipping.
    int n = 0;
    for (const QString &department : kDepartments)
        Fixture::addEmployee(*m_db, QString::number(++n), QStringLiteral("Last"), QStringLiteral("First"),
                             department);
    // SSN 9 is added without a department argument; only the empty hidden name removes it.
    Fixture::addEmployee(*m_db, QStringLiteral("9"), QStringLiteral("Nodept"), QStringLiteral("First"));
}

void TestRecordRestriction::cleanup()
{
    m_db.reset();
    m_env.reset();
    ui::Messages::setTestMode(false);
}

// Each hidden name becomes one "(Department <> '...')" clause with its quotes doubled. The clauses
// are joined with " and " in the given order, and no names give an empty text.
void TestRecordRestriction::storedText_data()
{
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("one, no joint") << QStringList{"Payroll"} << "(Department <> 'Payroll')";
    QTest::newRow("two, in order") << QStringList{"Payroll", "Shipping"}
                                   << "(Department <> 'Payroll') and (Department <> 'Shipping')";
    QTest::newRow("quotes doubled") << QStringList{"O'Brien's"} << "(Department <> 'O''Brien''s')";
}

void TestRecordRestriction::storedText()
{
    QFETCH(QStringList, hidden);
    QFETCH(QString, text);
    QCOMPARE(restriction::text(hidden), text);
}

// hides must match a whole clause, not a substring. For example, the 'Sales Support' clause
// doesn't hide Sales, nor does the 'Sales' clause hide Sales Support. Undoubled quotes still
// match, and the row whose clauses are joined by "or" expects false.
void TestRecordRestriction::loadingMatchesWholeClauses_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("department");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("empty text") << ""
                                << "Sales" << false;
    QTest::newRow("own clause") << "(Department <> 'Sales')"
                                << "Sales" << true;
    QTest::newRow("longer name") << "(Department <> 'Sales Support')"
                                 << "Sales" << false;
    QTest::newRow("shorter name") << "(Department <> 'Sales')"
                                  << "Sales Support" << false;
    QTest::newRow("second clause") << "(Department <> 'A') and (Department <> 'Sales')"
                                   << "Sales" << true;
    QTest::newRow("doubled quote") << "(Department <> 'O''Brien''s')"
                                   << "O'Brien's" << true;
    QTest::newRow("written before doubling") << "(Department <> 'O'Brien's')"
                                             << "O'Brien's" << true;
    QTest::newRow("name inside a clause") << "(Department <> 'x') or (Department <> 'Sales')"
                                          << "x" << false;
}

void TestRecordRestriction::loadingMatchesWholeClauses()
{
    QFETCH(QString, stored);
    QFETCH(QString, department);
    QFETCH(bool, hidden);
    QCOMPARE(restriction::hides(stored, department), hidden);
}

// Traced with the seeded SSNs: hiding O'Brien's drops 1, and hiding Sales drops only 2 while 3
// (Sales Support) stays. Hiding the injection-like name and Shipping drops just 4 and 5, and
// hiding "" drops 9.
void TestRecordRestriction::roundTripHidesExactlyTheUnticked_data()
{
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("visible"); // SSNs; 9 has no department
    QTest::newRow("nothing hidden") << QStringList{} << QStringList{"1", "2", "3", "4", "5", "9"};
    QTest::newRow("apostrophes") << QStringList{"O'Brien's"} << QStringList{"2", "3", "4", "5", "9"};
    QTest::newRow("prefix name") << QStringList{"Sales"} << QStringList{"1", "3", "4", "5", "9"};
    QTest::newRow("injection text") << QStringList{"x') or (1=1", "Shipping"}
                                    << QStringList{"1", "2", "3", "9"};
    QTest::newRow("no department") << QStringList{""} << QStringList{"1", "2", "3", "4", "5"};
}

// Checks both directions. The stored text filters out exactly the expected employees, and hides
// agrees with the hidden list for every department restriction::departments reports.
void TestRecordRestriction::roundTripHidesExactlyTheUnticked()
{
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, visible);
    const int user = addUser(*m_db, QStringLiteral("clerk"));
    // The text passes through store and stored before it is used, so the test covers whatever
    // storage does to it, not only what text() built.
    restriction::store(*m_db, user, kAppKey, restriction::text(hidden));
    const QString stored = restriction::stored(*m_db, user, kAppKey);
    QCOMPARE(visibleEmployees(*m_db, stored), visible);
    for (const QString &department : restriction::departments(*m_db))
        QCOMPARE(restriction::hides(stored, department), hidden.contains(department));
}

// The panel learns its user only through the callback, and it must write into m_db even while a
// second, samples database is open.
void TestRecordRestriction::pageWritesUnderAdministeredUserWithSamplesOpen()
{
    const int admin = addUser(*m_db, QStringLiteral("boss"));
    const int clerk = addUser(*m_db, QStringLiteral("clerk"));
    Q_UNUSED(admin);
    // The samples, with departments of their own, are what the program shows meanwhile.
    auto samples = m_env->openDatabase(QStringLiteral("KodalSamples"));
    // This department exists only in the samples, and it must not appear in the grid below.
    Fixture::addEmployee(*samples, QStringLiteral("7"), QStringLiteral("Sample"), QStringLiteral("S"),
                         QStringLiteral("Samples Only"));

    RestrictionPanel panel([clerk] { return clerk; }, kAppKey);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Nothing is stored yet, so every row starts ticked; "(no department)" comes first.
    QCOMPARE(ticked(grid(panel)), (QStringList{"(no department)", "O'Brien's", "Sales", "Sales Support",
                                               "Shipping", "x') or (1=1"}));
    clickVisible(grid(panel), QStringLiteral("O'Brien's"));
    clickVisible(grid(panel), QStringLiteral("Sales"));
    // Hiding the panel writes the two unticked names as clauses, in grid order.
    panel.hide();

    QCOMPARE(restriction::stored(*m_db, clerk, kAppKey),
             QStringLiteral("(Department <> 'O''Brien''s') and (Department <> 'Sales')"));
    // Exactly one restriction row is in the user's database and none is in the samples database.
    QCOMPARE(SqlCommand::scalar(*m_db, QStringLiteral("SELECT COUNT(*) FROM Ucs_userinfo")).toInt(), 1);
    QCOMPARE(SqlCommand::scalar(*samples, QStringLiteral("SELECT COUNT(*) FROM Ucs_userinfo")).toInt(), 0);

    // Shown again, the page loads what was stored; ticking a department back and leaving clears it.
    panel.show();
    // Reopening the panel shows the stored clauses as unticked rows.
    QCOMPARE(ticked(grid(panel)),
             (QStringList{"(no department)", "Sales Support", "Shipping", "x') or (1=1"}));
    clickVisible(grid(panel), QStringLiteral("O'Brien's"));
    clickVisible(grid(panel), QStringLiteral("Sales"));
    panel.hide();
    // Once every row is ticked again, the stored text is empty.
    QCOMPARE(restriction::stored(*m_db, clerk, kAppKey), QString());
}

void TestRecordRestriction::leavingWithoutChangeWritesNothing()
{
    const int clerk = addUser(*m_db, QStringLiteral("clerk"));
    // Any write of the row would be refused, and the refusal shown.
    restriction::store(*m_db, clerk, kAppKey, QStringLiteral("(Department <> 'Sales')"));
    // The trigger is created after the store above, so only a write made by the panel would be
    // aborted and reported.
    SqlCommand::exec(*m_db, QStringLiteral("CREATE TRIGGER kept BEFORE UPDATE ON Ucs_userinfo "
                                           "BEGIN SELECT RAISE(ABORT, 'written'); END"));
    RestrictionPanel panel([clerk] { return clerk; }, kAppKey);
    panel.show();
    panel.hide();
    // No message means the panel made no update on hide, because nothing had changed.
    QCOMPARE(ui::Messages::shown().size(), 0);
    QCOMPARE(restriction::stored(*m_db, clerk, kAppKey), QStringLiteral("(Department <> 'Sales')"));
}

void TestRecordRestriction::employeesWithoutDepartmentCanBeHidden()
{
    const int clerk = addUser(*m_db, QStringLiteral("clerk"));
    // One more employee whose department was stored empty rather than NULL: the same row covers both.
    Fixture::addEmployee(*m_db, QStringLiteral("8"), QStringLiteral("Blank"), QStringLiteral("First"),
                         QString());
    // The fixture's QString() is replaced by '' so that one empty and one NULL department both
    // exist.
    SqlCommand::exec(*m_db, QStringLiteral("UPDATE Employee SET Department = '' WHERE SSN = '8'"));
    RestrictionPanel panel([clerk] { return clerk; }, kAppKey);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Both kinds share the single "(no department)" row, which sits at the top.
    QCOMPARE(rowOf(grid(panel), QStringLiteral("(no department)")), 0);
    // Five departments plus one shared empty row make 6 rows.
    QCOMPARE(grid(panel)->rowCount(), kDepartments.size() + 1);
    clickVisible(grid(panel), QStringLiteral("(no department)"));
    panel.hide();
    const QString stored = restriction::stored(*m_db, clerk, kAppKey);
    // Unticking the shared row stores an empty-name clause.
    QCOMPARE(stored, QStringLiteral("(Department <> '')"));
    // The clause drops SSN 8 (''), and it also drops SSN 9, because Department <> '' is NULL, not
    // true, for a NULL department in SQL.
    QCOMPARE(visibleEmployees(*m_db, stored), (QStringList{"1", "2", "3", "4", "5"}));

    // Shown again, the row is unticked; ticking it back clears the restriction.
    panel.show();
    QVERIFY(!ticked(grid(panel)).contains(QStringLiteral("(no department)")));
    clickVisible(grid(panel), QStringLiteral("(no department)"));
    panel.hide();
    QCOMPARE(restriction::stored(*m_db, clerk, kAppKey), QString());
}

// At the panel's designed 544x375 size the two columns fit with no horizontal scroll bar. The
// longest name is not clipped, and the tick column ends exactly at the viewport's right edge.
void TestRecordRestriction::columnsFitTheDesignedSize()
{
    const int clerk = addUser(*m_db, QStringLiteral("clerk"));
    RestrictionPanel panel([clerk] { return clerk; }, kAppKey);
    panel.resize(544, 375);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTableWidget *g = grid(panel);
    QVERIFY(!g->horizontalScrollBar()->isVisible());
    QHeaderView *header = g->horizontalHeader();
    QVERIFY(header->sectionSize(1) >= header->sectionSizeHint(1));
    const QFontMetrics metrics(header->font());
    QVERIFY(header->sectionSize(0) >= metrics.horizontalAdvance(QStringLiteral("Sales Support")));
    QCOMPARE(header->sectionViewportPosition(1) + header->sectionSize(1), g->viewport()->width());
}

void TestRecordRestriction::ticksChangedFromTheKeyboard()
{
    const int clerk = addUser(*m_db, QStringLiteral("clerk"));
    RestrictionPanel panel([clerk] { return clerk; }, kAppKey);
    panel.resize(544, 375);
    panel.show();
    // The window is made active so the key clicks reach the grid through the focus widget.
    QApplication::setActiveWindow(&panel);
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QTableWidget *g = grid(panel);
    // A click on the name only chooses the row; Space unticks it, Down and Space the next one too.
    const int sales = rowOf(g, QStringLiteral("Sales"));
    QVERIFY(sales >= 0 && sales + 1 < g->rowCount());
    const QString next = g->item(sales + 1, 0)->text();
    // This click lands on the name column (0). It only chooses the row, as the unchanged tick
    // count below shows.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(sales, 0)).center());
    QCOMPARE(QApplication::focusWidget(), g);
    QCOMPARE(ticked(g).size(), g->rowCount());
    // Space unticks Sales, Down moves to the next row, and Space unticks that row too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!ticked(g).contains(QStringLiteral("Sales")));
    QVERIFY(!ticked(g).contains(next));
    QCOMPARE(ticked(g).size(), g->rowCount() - 2);
    panel.hide();
    // The two names are stored in grid order, Sales first, then the row read before the keys were
    // sent.
    QCOMPARE(restriction::stored(*m_db, clerk, kAppKey),
             QStringLiteral("(Department <> 'Sales') and (Department <> '%1')").arg(next));
}

void TestRecordRestriction::builtInAdministratorsPageTakesNoTicks()
{
    SqlCommand::exec(*m_db, QStringLiteral("INSERT INTO Ucs_users (USERCS_NAME, IS_ADMIN, IS_BUILTIN) "
                                           "VALUES ('chief', 1, 1)"));
    // The highest id is taken as the built-in administrator just inserted.
    const int chief = SqlCommand::scalar(*m_db, QStringLiteral("SELECT MAX(USER_ID) FROM Ucs_users")).toInt();
    // A restriction an older version let somebody store for that account: it has no effect, so it is not shown.
    restriction::store(*m_db, chief, kAppKey, QStringLiteral("(Department <> 'Sales')"));
    RestrictionPanel panel([chief] { return chief; }, kAppKey);
    panel.resize(544, 375);
    panel.show();
    QApplication::setActiveWindow(&panel);
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QTableWidget *g = grid(panel);
    auto *note = panel.findChild<QLabel *>(QStringLiteral("lblBuiltIn"));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("The built-in administrator always sees every employee."));
    // The grid is disabled for this account and shows every row ticked, even though a restriction
    // is stored.
    QVERIFY(!g->isEnabled());
    QCOMPARE(ticked(g).size(), g->rowCount());
    clickVisible(g, QStringLiteral("Shipping"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Neither the click nor Space changes any tick.
    QCOMPARE(ticked(g).size(), g->rowCount());
    panel.hide();
    // Hiding the panel leaves the stored text as it was.
    QCOMPARE(restriction::stored(*m_db, chief, kAppKey), QStringLiteral("(Department <> 'Sales')"));

    // The page of any other user takes ticks again.
    const int clerk = addUser(*m_db, QStringLiteral("clerk"));
    RestrictionPanel other([clerk] { return clerk; }, kAppKey);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // For an ordinary user the note is hidden, and a click unticks the row as usual.
    QVERIFY(!other.findChild<QLabel *>(QStringLiteral("lblBuiltIn"))->isVisible());
    clickVisible(grid(other), QStringLiteral("Shipping"));
    other.hide();
    QCOMPARE(restriction::stored(*m_db, clerk, kAppKey), QStringLiteral("(Department <> 'Shipping')"));
}

// Creates the application object the widgets need and runs each private slot in turn.
QTEST_MAIN(TestRecordRestriction)
#include "tst_recordrestriction.moc"
