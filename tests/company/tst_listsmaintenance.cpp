// Pick-list maintenance: the list names it offers against the lists the program's lookup boxes read, and
// adding and correcting values.
#include "TestEnvironment.h"

#include "company/ListsMaintenanceWindow.h"
#include "company/PickListNames.h"
#include "employees/data/EmployeeDataModule.h"
#include "forms/PickLists.h"
#include "platform/data/Field.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

using namespace kodal;
using data::SqlCommand;
using ui::Messages;

// Each test gets a fresh environment, data module and maintenance window from init(), and
// cleanup() tears them down in the reverse order. So no test sees rows, filters or messages left
// by another.
class TestListsMaintenance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void offersTheListsTheBoxesRead();
    void newValue_data();
    void newValue();
    void correctingKeepsTheList_data();
    void correctingKeepsTheList();
    void disabledListHoldsNoChoice();
    void closeAsksInItsOwnWords();
    void newValueShownAndCurrent_data();
    void newValueShownAndCurrent();

private:
    // Counts rows with plain SQL on Database1 rather than through tLookups. The result therefore
    // reflects what was stored, whatever filter or pending edit the dataset has.
    int count(const QString &sql, const QVariantList &values = {}) const
    {
        return SqlCommand::scalar(*m_module->Database1, sql, values).toInt();
    }
    // Finds a widget by object name under the window; findChild gives nullptr when none matches. T
    // defaults to QWidget so focus comparisons can use the result without a cast.
    template <class T = QWidget> T *child(const char *name) const
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }
    // Replaces the list item entry's text with keystrokes, so the entry's own key handling runs as
    // it would for a user.
    void typeItem(const QString &text);
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }

    // The window is constructed from the module, so cleanup() resets the window before the module,
    // and the environment last.
    std::unique_ptr<test::TestEnvironment> m_env;
    std::unique_ptr<employees::EmployeeDataModule> m_module;
    std::unique_ptr<company::ListsMaintenanceWindow> m_window;
};

// Messages are switched to test mode and cleared first, so each test can count what was shown
// through Messages::shown() starting from zero.
void TestListsMaintenance::init()
{
    m_env = std::make_unique<test::TestEnvironment>();
    Messages::setTestMode(true);
    Messages::clearShown();
    m_module = std::make_unique<employees::EmployeeDataModule>();
    // Two seed rows, one per list: City/Berlin and Department/O'Neil's Dept. The second holds a
    // single quote in its stored value. Tests that check the total row count start from 2.
    const QString row = QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES (?, ?)");
    SqlCommand::exec(*m_module->Database1, row, {QStringLiteral("City"), QStringLiteral("Berlin")});
    SqlCommand::exec(*m_module->Database1, row,
                     {QStringLiteral("Department"), QStringLiteral("O'Neil's Dept")});
    // The datasets are opened after the inserts so they load both seed rows.
    m_module->openAllDatasets();
    // A lookup box left its list's filter on: the window shows every list all the same.
    m_module->tLookups->setFilter(QStringLiteral("ItemLink = 'City'"));
    m_module->tLookups->setFiltered(true);
    // The window is built only after the filter is on, so it must cope with a table that arrives
    // already filtered.
    m_window = std::make_unique<company::ListsMaintenanceWindow>(*m_module);
    m_window->show();
    // The window must be active for the focus checks and simulated keys to reach its widgets.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestListsMaintenance::cleanup()
{
    // A test that stopped in the middle of an insert or edit would otherwise leave tLookups
    // editing while the window and module are destroyed.
    if (m_module && m_module->tLookups->isEditing())
        m_module->tLookups->cancel();
    m_window.reset();
    m_module.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

// selectAll followed by Backspace empties the entry, so the typed text replaces the current
// record's name instead of being appended to it.
void TestListsMaintenance::typeItem(const QString &text)
{
    auto *entry = child<QLineEdit>("ListItemName");
    entry->setFocus();
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClicks(entry, text);
}

void TestListsMaintenance::offersTheListsTheBoxesRead()
{
    // Every lookup box on a pick list, in every form of the program, reads a list that can be chosen here.
    const QString sources =
        QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../../src"));
    const QStringList offered = company::pickListNames();
    QStringList read;
    QDirIterator it(sources, {QStringLiteral("*.ui")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString form = QString::fromUtf8(file.readAll());
        // Group 1 captures the combo's object name and group 2 its body. The lazy match ends the
        // body at the first closing widget tag after the box.
        static const QRegularExpression box(
            QStringLiteral(
                "<widget class=\"kodal::widgets::DBLookupCombo\" name=\"([^\"]+)\">(.*?)</widget>"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression field(
            QStringLiteral("name=\"dataField\"[^>]*>\\s*<string[^>]*>([^<]*)<"));
        static const QRegularExpression source(
            QStringLiteral("name=\"listSource\"[^>]*>\\s*<string[^>]*>([^<]*)<"));
        for (auto m = box.globalMatch(form); m.hasNext();) {
            const auto found = m.next();
            const QString body = found.captured(2);
            // Only boxes whose listSource is tsLookups read a pick list. Their list name is
            // derived from the data field together with the widget name.
            if (source.match(body).captured(1) == QLatin1String("tsLookups"))
                read.append(forms::lookupListName(field.match(body).captured(1), found.captured(1)));
        }
    }
    // Without this check, a wrong path would find no forms and the loop below would pass
    // vacuously.
    QVERIFY(read.contains(QStringLiteral("City"))); // the scan found the forms
    for (const QString &list : std::as_const(read))
        QVERIFY2(offered.contains(list), qPrintable(list));
    // Names no box reads would keep values nobody is offered.
    for (const char *unread :
         {"Applicants_Employer_City_State_Zip", "Applicants_Reference_Position", "Education_Institution"})
        QVERIFY(!offered.contains(QLatin1String(unread)));
    // Building a set removes duplicates, so equal sizes mean no list name is offered twice.
    QCOMPARE(QSet<QString>(offered.begin(), offered.end()).size(), offered.size());
    // The list the window shows is the sorted table.
    auto *box = child<QComboBox>("FieldName");
    QCOMPARE(box->count(), offered.size());
    // Each neighbouring pair must compare strictly less, case-insensitively. The combo is
    // therefore sorted and holds no two names that differ only by case.
    for (int i = 1; i < box->count(); ++i)
        QVERIFY(box->itemText(i - 1).compare(box->itemText(i), Qt::CaseInsensitive) < 0);
}

void TestListsMaintenance::newValue_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    // stored is the value expected in the table. When it is empty the value must be refused, and
    // focus names the widget that should then hold the focus.
    QTest::addColumn<QString>("stored"); // empty: refused
    QTest::addColumn<QString>("focus");
    QTest::newRow("raised while typing") << "City"
                                         << "paris"
                                         << "Paris"
                                         << "";
    QTest::newRow("trimmed") << "City"
                             << "  Rome  "
                             << "Rome"
                             << "";
    QTest::newRow("quotes") << "Department"
                            << "O'Brien \"Yard\""
                            << "O'Brien \"Yard\""
                            << "";
    // findText("") returns -1 because every offered name is non-empty. Setting index -1 leaves no
    // list chosen.
    QTest::newRow("no list chosen") << ""
                                    << "Paris"
                                    << ""
                                    << "FieldName";
    QTest::newRow("blank value") << "City"
                                 << "   "
                                 << ""
                                 << "ListItemName";
    // Berlin already exists in City, so a value equal to it apart from case is refused.
    QTest::newRow("same but for case") << "City"
                                       << "BERLIN"
                                       << ""
                                       << "ListItemName";
    // Berlin is accepted in Department: a value only needs to be unique within its own list.
    QTest::newRow("same value in another list") << "Department"
                                                << "Berlin"
                                                << "Berlin"
                                                << "";
}

void TestListsMaintenance::newValue()
{
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, focus);
    const int before = count("SELECT COUNT(*) FROM Lookups");
    // Equal to the full SQL count even though init() filtered tLookups to City. This shows the
    // window dropped that filter.
    QCOMPARE(m_module->tLookups->recordCount(), before); // every list shown
    click("NewBtn");
    auto *box = child<QComboBox>("FieldName");
    QVERIFY(box->isEnabled());
    box->setCurrentIndex(box->findText(list));
    typeItem(typed);
    click("ApplyBtn");
    // A refused Apply shows exactly one message and moves focus to the offending widget. It keeps
    // the dataset in Insert so the user can correct the entry, and stores nothing.
    if (stored.isEmpty()) {
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(QApplication::focusWidget(), child(focus.toLatin1().constData()));
        QCOMPARE(m_module->tLookups->state(), data::Dataset::State::Insert);
        QCOMPARE(count("SELECT COUNT(*) FROM Lookups"), before);
    } else {
        QCOMPARE(Messages::shown().size(), 0);
        // On success exactly one row holds the pair. For example, "paris" in City is stored as
        // "Paris" and "  Rome  " as "Rome".
        QCOMPARE(count("SELECT COUNT(*) FROM Lookups WHERE ItemLink = ? AND ItemName = ?", {list, stored}),
                 1);
        QVERIFY(!m_module->tLookups->isEditing());
    }
}

void TestListsMaintenance::correctingKeepsTheList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("new text") << "Bremen"
                              << "Bremen";
    QTest::newRow("its own case") << "BERLIN"
                                  << "BERLIN";
}

void TestListsMaintenance::correctingKeepsTheList()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // Locating Berlin makes it the current record, so the typing below corrects it rather than
    // adding a row.
    QVERIFY(m_module->tLookups->locate(QStringLiteral("ItemName"), {QStringLiteral("Berlin")}));
    typeItem(typed);
    // While an existing value is corrected the list box is disabled, so the value cannot move to
    // another list.
    QVERIFY(!child<QComboBox>("FieldName")->isEnabled());
    click("ApplyBtn");
    // "BERLIN" is accepted here because the only case-insensitive match is the record being
    // corrected. The count of 2 shows no row was added.
    QCOMPARE(Messages::shown().size(), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM Lookups WHERE ItemLink = 'City' AND ItemName = ?", {stored}), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Lookups"), 2);
}

void TestListsMaintenance::disabledListHoldsNoChoice()
{
    auto *box = child<QComboBox>("FieldName");
    click("NewBtn");
    box->setCurrentIndex(box->findText(QStringLiteral("City")));
    // Cancel disables the box and clears the City choice made during the aborted New.
    click("CancelBtn");
    QVERIFY(!box->isEnabled());
    QCOMPARE(box->currentIndex(), -1);
    // A New after that starts with no list chosen, so Apply asks for one.
    click("NewBtn");
    QCOMPARE(box->currentIndex(), -1);
    typeItem(QStringLiteral("Oslo"));
    click("ApplyBtn");
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Lookups WHERE ItemName = 'Oslo'"), 0);
}

// An edited but unapplied value makes close() ask whether to save. The queued Cancel answer keeps
// the window open, and the text is compared word for word, including its leading newline.
void TestListsMaintenance::closeAsksInItsOwnWords()
{
    QVERIFY(m_module->tLookups->locate(QStringLiteral("ItemName"), {QStringLiteral("Berlin")}));
    typeItem(QStringLiteral("Bremen"));
    Messages::queueAnswers({ui::MessageButton::Cancel});
    m_window->close();
    QVERIFY(m_window->isVisible());
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("\nSave current changes before exiting?"));
}

void TestListsMaintenance::newValueShownAndCurrent_data()
{
    // Home or End first moves the grid to the top or bottom, so the new row starts off screen.
    // Zwickau sorts after Town 00 to Town 39, Aachen before them all, and Town 07a between Town 07
    // and Town 08.
    QTest::addColumn<int>("startKey"); // where the grid stands when New is clicked
    QTest::addColumn<QString>("value");
    QTest::newRow("below the screen") << int(Qt::Key_Home) << "Zwickau";
    QTest::newRow("above the screen") << int(Qt::Key_End) << "Aachen";
    QTest::newRow("in between") << int(Qt::Key_End) << "Town 07a";
}

void TestListsMaintenance::newValueShownAndCurrent()
{
    QFETCH(int, startKey);
    QFETCH(QString, value);
    // Enough values that the new one lies below the grid's first screen.
    for (int i = 0; i < 40; ++i)
        SqlCommand::exec(*m_module->Database1,
                         QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES ('City', ?)"),
                         {QStringLiteral("Town %1").arg(i, 2, 10, QLatin1Char('0'))});
    // The 40 rows went in through plain SQL, so the dataset must re-read the table to show them.
    m_module->tLookups->refresh();
    auto *grid = child<widgets::DataGrid>("grdLists");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key(startKey));
    click("NewBtn");
    auto *box = child<QComboBox>("FieldName");
    // New puts focus on the list box, and typing "City" there chooses that list.
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClicks(box, QStringLiteral("City"));
    QCOMPARE(box->currentText(), QStringLiteral("City"));
    typeItem(value);
    click("ApplyBtn");
    QCOMPARE(Messages::shown().size(), 0);

    const data::Table &lookups = *m_module->tLookups;
    // After Apply the dataset's current record is the new value.
    QCOMPARE(lookups.fieldByName(u"ItemName")->asString(), value);
    const int row = lookups.currentIndex();
    // The grid's current row and selection follow the dataset's current record.
    QCOMPARE(grid->currentIndex().row(), row);
    QVERIFY(grid->selectionModel()->isRowSelected(row, {}));
    // Column 1's cell must lie wholly inside the viewport, which shows the grid scrolled to the
    // new row.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QVERIFY2(cell.top() >= 0 && cell.bottom() < grid->viewport()->height(), qPrintable(QStringLiteral("row %1 at y %2 of %3")
                                                                    .arg(row)
                                                                    .arg(cell.y())
                                                                    .arg(grid->viewport()->height())));
}

QTEST_MAIN(TestListsMaintenance)
#include "tst_listsmaintenance.moc"
