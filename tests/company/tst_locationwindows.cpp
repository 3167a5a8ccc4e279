// The location editor and wizard: Apply with the rename carried into every row that keeps the name, in one
// transaction with the row, and the derived city line; the wizard's Finished.
#include "TestEnvironment.h"

#include "company/LocationEditor.h"
#include "company/NewLocationWizard.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kodal;
using data::SqlCommand;
using ui::Messages;

// Each test starts from two locations, 0001 Main Location and 0002 Harbor. It builds the editor or
// a local wizard on the module, and cleanup() resets the editor before the module.
class TestLocationWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void renameReachesEveryRowOfTheName_data();
    void renameReachesEveryRowOfTheName();
    void refusedApplyKeepsEverything_data();
    void refusedApplyKeepsEverything();
    void missingNameStoresNothing();
    void generalKeepsAMissingEntry_data();
    void generalKeepsAMissingEntry();
    void cityLineIsDerived_data();
    void cityLineIsDerived();
    void wizardStoresTheLocation();
    void wizardNameFollowsTyping();
    void wizardRefusesATakenKey_data();
    void wizardRefusesATakenKey();
    void duplicateIdsOnFileStillWork();
    void firstArrowClickOffersTheBoxsList();

private:
    // Counts rows with plain SQL on Database1, so checks see what was stored, not what the
    // datasets hold.
    int count(const QString &sql, const QVariantList &values = {}) const
    {
        return SqlCommand::scalar(*m_module->Database1, sql, values).toInt();
    }
    void exec(const QString &sql, const QVariantList &values = {})
    {
        SqlCommand::exec(*m_module->Database1, sql, values);
    }
    // The shared Locations dataset that both the editor and the wizard work on.
    data::Table &locations() const { return *m_module->tLocations; }
    // The editor on the location of that name.
    void openEditor(const QString &name);
    // A missing widget aborts the run through qFatal, naming it, instead of giving a null pointer
    // to the test.
    template <class T = QWidget> T *child(QWidget *window, const char *name) const
    {
        T *w = window->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    // Replaces a line edit's text with keystrokes. For any other widget, nothing is selected
    // first, so the keys go in after its current content.
    static void type(QWidget *entry, const QString &text);
    void click(const char *button)
    {
        QTest::mouseClick(child<QPushButton>(m_editor.get(), button), Qt::LeftButton);
    }

    std::unique_ptr<test::TestEnvironment> m_env;
    std::unique_ptr<employees::EmployeeDataModule> m_module;
    std::unique_ptr<company::LocationEditor> m_editor;
};

// Both locations are inserted before the datasets open, so the datasets load them.
void TestLocationWindows::init()
{
    m_env = std::make_unique<test::TestEnvironment>();
    Messages::setTestMode(true);
    Messages::clearShown();
    m_module = std::make_unique<employees::EmployeeDataModule>();
    const QString location = QStringLiteral("INSERT INTO Locations (LocationID, LocationName) VALUES (?, ?)");
    exec(location, {QStringLiteral("0001"), QStringLiteral("Main Location")});
    exec(location, {QStringLiteral("0002"), QStringLiteral("Harbor")});
    m_module->openAllDatasets();
}

void TestLocationWindows::cleanup()
{
    // A test that failed mid-edit would otherwise leave Locations editing while the editor and
    // module are destroyed.
    if (m_module && locations().isEditing())
        locations().cancel();
    m_editor.reset();
    m_module.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

// The City box must offer only its own City values on its first arrow click, even though the
// shared tLookups table was left filtered to Plan_Name.
void TestLocationWindows::firstArrowClickOffersTheBoxsList()
{
    // Another window left the shared pick-list table on its own list.
    for (const char *plan : {"Basic", "Term"})
        exec(QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES ('Plan_Name', ?)"),
             {QString::fromLatin1(plan)});
    exec(QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES ('City', 'Springfield')"));
    m_module->tLookups->setFilter(QStringLiteral("ItemLink = 'Plan_Name'"));
    m_module->tLookups->setFiltered(true);
    openEditor(QStringLiteral("Harbor"));
    auto *city = child<QComboBox>(m_editor.get(), "City");
    // Focus starts elsewhere, so the click below is the box's first one and must take focus and
    // open the list together.
    QVERIFY(QApplication::focusWidget() != city);

    // The arrow rectangle is computed as for an editable combo, so the click lands on the
    // drop-down arrow and not in the text area.
    QStyleOptionComboBox option;
    option.initFrom(city);
    option.editable = true;
    const QRect arrow =
        city->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, city);
    QTest::mouseClick(city, Qt::LeftButton, {}, arrow.center());

    const auto offered = [city] {
        QStringList items;
        for (int row = 0; row < city->count(); ++row)
            items.append(city->itemText(row));
        return items;
    };
    // The popup opens asynchronously, so QTRY polls until it is visible.
    QTRY_VERIFY(city->view()->isVisible());
    QCOMPARE(offered(), QStringList{QStringLiteral("Springfield")});
    QTest::keyClick(city->view(), Qt::Key_Escape);
    QTRY_VERIFY(!city->view()->isVisible());

    // The box keeps the focus while another window points the shared table elsewhere again.
    m_module->tLookups->setFilter(QStringLiteral("ItemLink = 'Plan_Name'"));
    QTest::mouseClick(city, Qt::LeftButton, {}, arrow.center());
    QTRY_VERIFY(city->view()->isVisible());
    QCOMPARE(offered(), QStringList{QStringLiteral("Springfield")});
    city->hidePopup();
}

// An empty text sends one Backspace, which erases the whole selected text of a line edit.
void TestLocationWindows::type(QWidget *entry, const QString &text)
{
    entry->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(entry))
        line->selectAll();
    if (text.isEmpty())
        QTest::keyClick(entry, Qt::Key_Backspace);
    else
        QTest::keyClicks(entry, text);
}

// Locating the row first makes it current, and the editor is then built on that current location.
void TestLocationWindows::openEditor(const QString &name)
{
    QVERIFY(locations().locate(QStringLiteral("LocationName"), {name}));
    m_editor = std::make_unique<company::LocationEditor>(*m_module);
    m_editor->show();
    QApplication::setActiveWindow(m_editor.get());
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
}

// newName is what must be stored. The cases cover a case-only change, both quote characters, and a
// name equal to the Location column's name.
void TestLocationWindows::renameReachesEveryRowOfTheName_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("newName");
    QTest::newRow("plain") << "Harbor"
                           << "Dockside"
                           << "Dockside";
    QTest::newRow("case only") << "Harbor"
                               << "HARBOR"
                               << "HARBOR";
    QTest::newRow("double quote") << "Harbor"
                                  << "Dock \"B\""
                                  << "Dock \"B\"";
    QTest::newRow("single quote") << "Harbor"
                                  << "O'Hare"
                                  << "O'Hare";
    QTest::newRow("a column's name") << "Harbor"
                                     << "Location"
                                     << "Location";
}

void TestLocationWindows::renameReachesEveryRowOfTheName()
{
    QFETCH(QString, oldName);
    QFETCH(QString, typed);
    QFETCH(QString, newName);
    // Both the old name and Main Location get an employee, a property and a property detail.
    // Employee 111 sits at the old name and 222 at Main Location, so the check below can tell that
    // rows of the other location are untouched.
    for (const QString &place : {oldName, QStringLiteral("Main Location")}) {
        exec(QStringLiteral("INSERT INTO Employee (SSN, LastName, Location) VALUES (?, 'X', ?)"),
             {place == oldName ? QStringLiteral("111") : QStringLiteral("222"), place});
        // FullName embeds the location, for example "P1 - Van [Harbor]". After renaming to
        // Dockside it must read "P1 - Van [Dockside]".
        exec(QStringLiteral("INSERT INTO Property (PropertyID, PropertyDescription, Location, FullName) "
                            "VALUES ('P1', 'Van', ?, ?)"),
             {place, QStringLiteral("P1 - Van [%1]").arg(place)});
        exec(QStringLiteral(
                 "INSERT INTO PropertyDetails (SSN, PropertyID, PropertyDescription, Location, FullName) "
                 "VALUES ('111', 'P1', 'Van', ?, ?)"),
             {place, QStringLiteral("P1 - Van [%1]").arg(place)});
    }
    // The employee query is read again so it holds the new rows. The check at the end then shows
    // Apply updates it without the test refreshing it.
    m_module->qEmployee->refresh();
    openEditor(oldName);
    type(child(m_editor.get(), "LocationName"), typed);
    click("ApplyBtn");

    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(m_editor->isApplied());
    // Exactly one row of each table carries the new name. The Main Location rows keep theirs.
    QCOMPARE(count("SELECT COUNT(*) FROM Locations WHERE LocationName = ?", {newName}), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Employee WHERE Location = ?", {newName}), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Employee WHERE Location = 'Main Location'"), 1);
    const QString full = QStringLiteral("P1 - Van [%1]").arg(newName);
    QCOMPARE(count("SELECT COUNT(*) FROM Property WHERE Location = ? AND FullName = ?", {newName, full}), 1);
    QCOMPARE(
        count("SELECT COUNT(*) FROM PropertyDetails WHERE Location = ? AND FullName = ?", {newName, full}),
        1);
    QCOMPARE(count("SELECT COUNT(*) FROM PropertyDetails WHERE Location = 'Main Location'"), 1);
    // The open employee list shows the new name at once.
    QVERIFY(m_module->qEmployee->locate(QStringLiteral("SSN"), {QStringLiteral("111")}));
    QCOMPARE(m_module->qEmployee->fieldByName(u"Location")->asString(), newName);
}

void TestLocationWindows::refusedApplyKeepsEverything_data()
{
    // message is the exact text expected. Empty means the refusal comes from the database, and
    // only its not being the duplicate text is checked.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("itemAtNewName");
    QTest::addColumn<QString>("message");
    // The row's own keys: the window's words.
    QTest::newRow("name of another location")
        << "LocationName"
        << "Main Location" << false << "\nThis record already exists and cannot be applied.";
    QTest::newRow("ID of another location")
        << "LocationID"
        << "0001" << false << "\nThis record already exists and cannot be applied.";
    // A row the rename reaches refuses it: the database's words, not the row's duplicate.
    QTest::newRow("item already kept under the new name") << "LocationName"
                                                          << "Dockside" << true << "";
}

void TestLocationWindows::refusedApplyKeepsEverything()
{
    QFETCH(QString, entry);
    QFETCH(QString, newName);
    QFETCH(bool, itemAtNewName);
    QFETCH(QString, message);
    exec(QStringLiteral("INSERT INTO Employee (SSN, LastName, Location) VALUES ('111', 'X', 'Harbor')"));
    exec(QStringLiteral("INSERT INTO Property (PropertyID, Location) VALUES ('P1', 'Harbor')"));
    // A second P1 property already stored under the new name makes the carried rename collide
    // inside the database.
    if (itemAtNewName)
        exec(QStringLiteral("INSERT INTO Property (PropertyID, Location) VALUES ('P1', ?)"), {newName});
    openEditor(QStringLiteral("Harbor"));
    // An entry on the second page is changed as well, so the ContactName check below shows a
    // refusal leaves the whole row unwritten.
    child<widgets::PageControl>(m_editor.get(), "nbkMain")->setCurrentIndex(1);
    type(child(m_editor.get(), "OvcDbSimpleField8"), QStringLiteral("Ann"));
    child<widgets::PageControl>(m_editor.get(), "nbkMain")->setCurrentIndex(0);
    type(child(m_editor.get(), entry.toLatin1().constData()), newName);
    click("ApplyBtn");

    // Every refusal shows one message, leaves the editor unapplied and in Edit, and moves focus to
    // LocationID. It also changes no row in Employee, Property or Locations.
    QCOMPARE(Messages::shown().size(), 1);
    if (!message.isEmpty())
        QCOMPARE(Messages::shown().first().text, message);
    else
        QVERIFY(!Messages::shown().first().text.contains(QStringLiteral("already exists and cannot")));
    QVERIFY(!m_editor->isApplied());
    QCOMPARE(locations().state(), data::Dataset::State::Edit);
    QCOMPARE(QApplication::focusWidget(), child(m_editor.get(), "LocationID"));
    QCOMPARE(count("SELECT COUNT(*) FROM Employee WHERE Location = 'Harbor'"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Property WHERE Location = 'Harbor'"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Locations WHERE LocationName = 'Harbor' AND ContactName IS NULL"),
             1);
    QCOMPARE(count("SELECT COUNT(*) FROM Locations WHERE LocationID = '0002'"), 1);
    // No transaction may stay open after a refused Apply, or the next Apply would start inside it.
    QVERIFY(!m_module->Database1->inTransaction());
}

void TestLocationWindows::missingNameStoresNothing()
{
    openEditor(QStringLiteral("Harbor"));
    type(child(m_editor.get(), "LocationName"), QString());
    click("ApplyBtn");
    QCOMPARE(Messages::shown().size(), 1);
    // The message names the empty field as "LocationName", and Harbor stays stored and still in
    // Edit.
    QVERIFY(Messages::shown().first().text.contains(QStringLiteral("\"LocationName\"")));
    QCOMPARE(count("SELECT COUNT(*) FROM Locations WHERE LocationName = 'Harbor'"), 1);
    QCOMPARE(locations().state(), data::Dataset::State::Edit);
}

void TestLocationWindows::generalKeepsAMissingEntry_data()
{
    QTest::addColumn<QString>("cleared");
    QTest::addColumn<bool>("moved");
    QTest::newRow("ID empty") << "LocationID" << false;
    QTest::newRow("name empty") << "LocationName" << false;
    QTest::newRow("both filled") << "" << true;
}

// Leaving the first page is refused while the ID or the name is empty. selectPage returns false,
// the page stays at 0, one message is shown and focus goes to the emptied entry.
void TestLocationWindows::generalKeepsAMissingEntry()
{
    QFETCH(QString, cleared);
    QFETCH(bool, moved);
    openEditor(QStringLiteral("Harbor"));
    if (!cleared.isEmpty())
        type(child(m_editor.get(), cleared.toLatin1().constData()), QString());
    auto *pages = child<widgets::PageControl>(m_editor.get(), "nbkMain");
    QCOMPARE(pages->selectPage(1), moved);
    QCOMPARE(pages->currentIndex(), moved ? 1 : 0);
    QCOMPARE(Messages::shown().size(), moved ? 0 : 1);
    if (!moved)
        QCOMPARE(QApplication::focusWidget(), child(m_editor.get(), cleared.toLatin1().constData()));
}

void TestLocationWindows::cityLineIsDerived_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all three parts") << "Springfield"
                                     << "Springfield, IL 62704";
    QTest::newRow("a part missing keeps the line") << ""
                                                   << "Old Line";
}

void TestLocationWindows::cityLineIsDerived()
{
    QFETCH(QString, city);
    QFETCH(QString, expected);
    // An empty city is stored as NULL through a null QVariant. State and PostalCode are always
    // set, and CityStateZip starts as "Old Line".
    exec(QStringLiteral("UPDATE Locations SET City = ?, State = 'IL', PostalCode = '62704', "
                        "CityStateZip = 'Old Line' WHERE LocationName = 'Harbor'"),
         {city.isEmpty() ? QVariant() : QVariant(city)});
    locations().refresh();
    openEditor(QStringLiteral("Harbor"));
    child<widgets::PageControl>(m_editor.get(), "nbkMain")->setCurrentIndex(0);
    // An unrelated first-page entry is changed, so Apply has something to store and the city line
    // is derived on the way.
    type(child(m_editor.get(), "OvcDbSimpleField3"), QStringLiteral("1 Quay Road"));
    click("ApplyBtn");
    // With City, State and PostalCode all present the line becomes "Springfield, IL 62704". With
    // City NULL the stored "Old Line" is kept.
    QCOMPARE(Messages::shown().size(), 0);
    QCOMPARE(
        SqlCommand::scalar(*m_module->Database1,
                           QStringLiteral("SELECT CityStateZip FROM Locations WHERE LocationName = 'Harbor'"))
            .toString(),
        expected);
}

void TestLocationWindows::wizardStoresTheLocation()
{
    company::NewLocationWizard wizard(*m_module);
    wizard.show();
    QApplication::setActiveWindow(&wizard);
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    auto *next = child<QPushButton>(&wizard, "NextBtn");
    // Next stays disabled until both the ID and the name hold text. The ID alone is not enough.
    QVERIFY(!next->isEnabled());
    type(child(&wizard, "LocationID"), QStringLiteral("0003"));
    QVERIFY(!next->isEnabled());
    type(child(&wizard, "LocationName"), QStringLiteral("Dock \"B\""));
    QVERIFY(next->isEnabled());
    wizard.next();
    // The next page's heading joins the ID and name as "ID - name", quotes kept.
    QCOMPARE(child<QLabel>(&wizard, "lblLocationName")->text(), QStringLiteral("0003 - Dock \"B\""));
    // The address page's pick lists write these fields; the line is derived from them on Finished.
    for (const auto &[field, text] :
         {std::pair{u"City", "Springfield"}, {u"State", "IL"}, {u"PostalCode", "62704"}})
        locations().fieldByName(field)->setValue(QLatin1String(text));
    wizard.next();
    wizard.next();
    // The fourth next() is the Finished step, which stores the row and derives CityStateZip from
    // the three fields.
    wizard.next(); // Finished
    QCOMPARE(wizard.savedCount(), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Locations WHERE LocationID = '0003' AND LocationName = ? "
                   "AND CityStateZip = 'Springfield, IL 62704'",
                   {QStringLiteral("Dock \"B\"")}),
             1);
}

void TestLocationWindows::wizardNameFollowsTyping()
{
    company::NewLocationWizard wizard(*m_module);
    wizard.show();
    QApplication::setActiveWindow(&wizard);
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    auto *name = child<QLabel>(&wizard, "lblLocationName");
    // The wizard opens in the ID; the heading follows each key, before the entry is left.
    QCOMPARE(QApplication::focusWidget(), child(&wizard, "LocationID"));
    // The heading updates on each key: "07" gives "07 - ", and adding "Dock" gives "07 - Dock".
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("07"));
    QCOMPARE(name->text(), QStringLiteral("07 - "));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child(&wizard, "LocationName"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dock"));
    QCOMPARE(name->text(), QStringLiteral("07 - Dock"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(name->text(), QStringLiteral("07 - Doc"));
}

void TestLocationWindows::wizardRefusesATakenKey_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("ID of another location") << "0001"
                                            << "Branch";
    QTest::newRow("name of another location") << "0003"
                                              << "Main Location";
}

void TestLocationWindows::wizardRefusesATakenKey()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    company::NewLocationWizard wizard(*m_module);
    wizard.show();
    QApplication::setActiveWindow(&wizard);
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    auto *next = child<QPushButton>(&wizard, "NextBtn");
    auto *pages = child<widgets::PageControl>(&wizard, "nbkMain");
    type(child(&wizard, "LocationID"), id);
    type(child(&wizard, "LocationName"), name);
    // Next is clicked until the last page, checking it stays enabled on every page. The extra
    // click after the loop is Finished.
    while (pages->currentIndex() < pages->count() - 1) {
        QVERIFY(next->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
    }
    QTest::mouseClick(next, Qt::LeftButton); // Finished

    // The taken key is refused only at Finished, with one Information message. The wizard returns
    // to page 0 with focus on LocationID, and nothing is saved.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text,
             QStringLiteral("\nThis record already exists and cannot be applied."));
    QCOMPARE(Messages::shown().first().type, ui::MessageType::Information);
    QCOMPARE(wizard.savedCount(), 0);
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), child(&wizard, "LocationID"));
    // The dataset stays in Insert, so the same new row can be corrected and finished again below.
    QCOMPARE(locations().state(), data::Dataset::State::Insert);
    QCOMPARE(count("SELECT COUNT(*) FROM Locations"), 2);

    // Corrected, the same location goes in.
    type(child(&wizard, "LocationID"), QStringLiteral("0004"));
    type(child(&wizard, "LocationName"), QStringLiteral("Branch"));
    while (pages->currentIndex() < pages->count() - 1)
        QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(wizard.savedCount(), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Locations WHERE LocationID = '0004' AND LocationName = 'Branch'"),
             1);
}

void TestLocationWindows::duplicateIdsOnFileStillWork()
{
    // Written before IDs were kept apart: two locations of one ID.
    m_module.reset();
    {
        auto db = m_env->openDatabase();
        SqlCommand::exec(*db, QStringLiteral("INSERT INTO Locations (LocationID, LocationName) VALUES "
                                             "('0001', 'Annex')"));
    }
    m_module = std::make_unique<employees::EmployeeDataModule>();
    m_module->openAllDatasets();
    // The table still opens with the duplicate ID, giving three rows: 0001 twice and 0002.
    QVERIFY(locations().isActive());
    QCOMPARE(locations().recordCount(), 3);

    // Either of the pair is edited and applied as before, its ID kept.
    openEditor(QStringLiteral("Annex"));
    type(child(m_editor.get(), "LocationName"), QStringLiteral("Annex West"));
    click("ApplyBtn");
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(m_editor->isApplied());
    // Renaming Annex keeps its ID, so 0001 still appears on two rows and only the name changed.
    QCOMPARE(count("SELECT COUNT(*) FROM Locations WHERE LocationID = '0001'"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM Locations WHERE LocationName = 'Annex West'"), 1);
    m_editor.reset();

    // A new location of a third ID is added.
    company::NewLocationWizard wizard(*m_module);
    wizard.show();
    QApplication::setActiveWindow(&wizard);
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    type(child(&wizard, "LocationID"), QStringLiteral("0003"));
    type(child(&wizard, "LocationName"), QStringLiteral("Branch"));
    auto *pages = child<widgets::PageControl>(&wizard, "nbkMain");
    auto *next = child<QPushButton>(&wizard, "NextBtn");
    while (pages->currentIndex() < pages->count() - 1)
        QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(Messages::shown().size(), 0);
    QCOMPARE(wizard.savedCount(), 1);
    // The wizard still adds a location under a third ID, bringing the table to four rows.
    QCOMPARE(count("SELECT COUNT(*) FROM Locations"), 4);
}

QTEST_MAIN(TestLocationWindows)
#include "tst_locationwindows.moc"
