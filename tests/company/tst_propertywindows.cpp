// The property editor and the new-property wizard: Apply stores the item with its full name and carries it
// into the assignments of the item as it was when the edit began, all or nothing; Finished stores a new item
// where the selected location is.
#include "TestEnvironment.h"

#include "company/NewPropertyWizard.h"
#include "company/PropertyEditor.h"
#include "company/rules/PropertyItems.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace kodal;
using data::SqlCommand;
using kodal::test::TestEnvironment;
using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

// The windows' own wording for a duplicate key, starting with a newline. Both the editor and the
// wizard are checked against it.
const QString kDuplicate = QStringLiteral("\nThis record already exists and cannot be applied.");

} // namespace

class TestPropertyWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void applyCarriesTheItem_data();
    void applyCarriesTheItem();
    void failedApplyKeepsEverything_data();
    void failedApplyKeepsEverything();
    void closeQuestion_data();
    void closeQuestion();
    void missingEntryRefused();
    void locationIsChosenNotTyped_data();
    void locationIsChosenNotTyped();
    void wizardLocationIsChosenNotTyped();
    void wizardFinished_data();
    void wizardFinished();
    void wizardDuplicateShowsTheFirstPage_data();
    void wizardDuplicateShowsTheFirstPage();

private:
    void addItem(const QString &id, const QString &description, const QString &location);
    void addAssignment(const QString &tag, const QString &id, const QString &description,
                       const QString &location);
    QStringList assignmentsNamed(const QString &fullName) const;
    QString storedFullName(const QString &id, const QString &location) const;
    void openEditor();
    // Finds a named child or ends the whole run with qFatal. QVERIFY cannot be used here because
    // it needs a void function, and this helper returns a pointer.
    template <class T> T *child(QWidget *window, const char *name) const
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no %s", name);
        return found;
    }
    static void type(QWidget *entry, const QString &text);
    void apply();

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<employees::EmployeeDataModule> m_module;
    std::unique_ptr<company::PropertyEditor> m_editor;
};

void TestPropertyWindows::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    Messages::clearShown();
    {
        auto db = m_env->openDatabase();
        // Inserted on a connection of its own, which closes before the module opens its datasets.
        for (const char *location : {"Main Office", "Plant B", "Plant C"})
            SqlCommand::exec(*db, QStringLiteral("INSERT INTO Locations (LocationName) VALUES (?)"),
                             {QString::fromLatin1(location)});
    }
    m_module = std::make_unique<employees::EmployeeDataModule>();
    m_module->openAllDatasets();
    // Two items share an ID and a description and differ only by location, so they are separate
    // items. A third item has no location. Full names come from company::propertyFullName, for
    // example "T-100 - Laptop [Main Office]".
    addItem(QStringLiteral("T-100"), QStringLiteral("Laptop"), QStringLiteral("Main Office"));
    addItem(QStringLiteral("T-100"), QStringLiteral("Laptop"), QStringLiteral("Plant B"));
    addItem(QStringLiteral("T-900"), QStringLiteral("Stapler"), QString());
    // Two assignments of the Main Office laptop and one of the Plant B laptop, all for one SSN.
    // The Comments column holds a tag that assignmentsNamed returns to tell the rows apart.
    addAssignment(QStringLiteral("ann"), QStringLiteral("T-100"), QStringLiteral("Laptop"),
                  QStringLiteral("Main Office"));
    addAssignment(QStringLiteral("ben"), QStringLiteral("T-100"), QStringLiteral("Laptop"),
                  QStringLiteral("Main Office"));
    addAssignment(QStringLiteral("cara"), QStringLiteral("T-100"), QStringLiteral("Laptop"),
                  QStringLiteral("Plant B"));
    // Refreshed because rows were written straight to the database after the datasets opened.
    // locate then makes the Main Office laptop the current row, the one the editor opens on.
    m_module->tProperty->refresh();
    QVERIFY(m_module->tProperty->locate(QStringLiteral("PropertyID;Location"),
                                        {QStringLiteral("T-100"), QStringLiteral("Main Office")}));
}

void TestPropertyWindows::cleanup()
{
    // The editor goes first because it works on the module. Any edit or insert still pending on
    // tProperty is cancelled before the module is destroyed.
    m_editor.reset();
    if (m_module && m_module->tProperty->isEditing())
        m_module->tProperty->cancel();
    m_module.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

void TestPropertyWindows::addItem(const QString &id, const QString &description, const QString &location)
{
    SqlCommand::exec(
        *m_module->Database1,
        QStringLiteral("INSERT INTO Property (PropertyID, PropertyDescription, Location, FullName) "
                       "VALUES (?, ?, ?, ?)"),
        {id, description, location, company::propertyFullName(id, description, location)});
}

void TestPropertyWindows::addAssignment(const QString &tag, const QString &id, const QString &description,
                                        const QString &location)
{
    SqlCommand::exec(*m_module->Database1,
                     QStringLiteral("INSERT INTO PropertyDetails (SSN, PropertyID, PropertyDescription, "
                                    "Location, FullName, Comments) VALUES ('100-00-0001', ?, ?, ?, ?, ?)"),
                     {id, description, location, company::propertyFullName(id, description, location), tag});
}

// Tags of the assignments carrying a given full name, sorted so the comparisons do not depend on
// row order. An assignment follows an item only when its FullName has changed.
QStringList TestPropertyWindows::assignmentsNamed(const QString &fullName) const
{
    QStringList tags;
    for (const QVariantHash &row : SqlCommand::rows(
             *m_module->Database1,
             QStringLiteral("SELECT Comments FROM PropertyDetails WHERE FullName = ? ORDER BY Comments"),
             {fullName}))
        tags.append(row.value(QStringLiteral("Comments")).toString());
    return tags;
}

// IFNULL lets an empty string find an item with no location, whether that column holds NULL or an
// empty string.
QString TestPropertyWindows::storedFullName(const QString &id, const QString &location) const
{
    return SqlCommand::scalar(*m_module->Database1,
                              QStringLiteral("SELECT FullName FROM Property WHERE PropertyID = ? AND "
                                             "IFNULL(Location, '') = ?"),
                              {id, location})
        .toString();
}

void TestPropertyWindows::openEditor()
{
    m_editor = std::make_unique<company::PropertyEditor>(*m_module, nullptr);
    m_editor->show();
    QApplication::setActiveWindow(m_editor.get());
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
}

// Backspace always runs after selectAll, so the entry is cleared before any text is typed. Empty
// text therefore leaves it blank.
void TestPropertyWindows::type(QWidget *entry, const QString &text)
{
    auto *line = qobject_cast<QLineEdit *>(entry);
    if (auto *box = qobject_cast<QComboBox *>(entry))
        line = box->lineEdit();
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

void TestPropertyWindows::apply()
{
    QTest::mouseClick(child<QAbstractButton>(m_editor.get(), "ApplyBtn"), Qt::LeftButton);
}

void TestPropertyWindows::applyCarriesTheItem_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("fullName");
    // An empty id or location keeps the current value. "Moved to another location" only changes
    // the bracketed part of the full name. The quote and column-name rows must be stored as
    // values. The last row changes nothing the full name uses.
    QTest::newRow("moved to another location") << ""
                                               << "Plant C"
                                               << "T-100 - Laptop [Plant C]";
    QTest::newRow("an ID with quotes") << "T-1\"0'1"
                                       << ""
                                       << "T-1\"0'1 - Laptop [Main Office]";
    QTest::newRow("a column's name as the ID") << "Location"
                                               << ""
                                               << "Location - Laptop [Main Office]";
    QTest::newRow("only a user field changed") << ""
                                               << ""
                                               << "T-100 - Laptop [Main Office]";
}

void TestPropertyWindows::applyCarriesTheItem()
{
    QFETCH(QString, id);
    QFETCH(QString, location);
    QFETCH(QString, fullName);
    openEditor();
    // Typed in every row, so the row always has a change and Apply is enabled, even when nothing
    // else is edited.
    type(child<QWidget>(m_editor.get(), "UserFld1"), QStringLiteral("serial 42"));
    if (!id.isEmpty())
        type(child<QWidget>(m_editor.get(), "PropertyID"), id);
    if (!location.isEmpty())
        QVERIFY(child<widgets::DBLookupCombo>(m_editor.get(), "PropertyLocation")->setValue(location));
    QVERIFY(child<QAbstractButton>(m_editor.get(), "ApplyBtn")->isEnabled());
    apply();
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(m_editor->isApplied());
    QCOMPARE(m_module->tProperty->state(), data::Dataset::State::Browse);
    const QString newId = id.isEmpty() ? QStringLiteral("T-100") : id;
    // The item is looked up under its new key. When the id or location was kept, that key falls
    // back to T-100 or Main Office.
    QCOMPARE(storedFullName(newId, location.isEmpty() ? QStringLiteral("Main Office") : location), fullName);
    // Both assignments of the item follow it; the same laptop kept at Plant B is another item.
    QCOMPARE(assignmentsNamed(fullName), QStringList({"ann", "ben"}));
    QCOMPARE(assignmentsNamed(QStringLiteral("T-100 - Laptop [Plant B]")), QStringList{"cara"});
    // An unchanged ID still has all 3 laptop assignments, the two moved ones and Plant B's. A new
    // ID has only the 2 that were moved, because the Plant B assignment keeps T-100.
    QCOMPARE(
        SqlCommand::scalar(*m_module->Database1,
                           QStringLiteral("SELECT COUNT(*) FROM PropertyDetails WHERE PropertyID = ? AND "
                                          "PropertyDescription = 'Laptop'"),
                           {newId})
            .toInt(),
        newId == QLatin1String("T-100") ? 3 : 2);
    // After a successful Apply, Close is available and Apply is disabled until the next change.
    QVERIFY(child<QAbstractButton>(m_editor.get(), "CloseBtn")->isEnabled());
    QVERIFY(!child<QAbstractButton>(m_editor.get(), "ApplyBtn")->isEnabled());
}

void TestPropertyWindows::failedApplyKeepsEverything_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("message");
    // Plant B gives the same ID and location as the other laptop, so the key collides. The trigger
    // rows fail either the assignments' update or the item's update. The item's update fails after
    // the assignments were written, so the assignment writes must be undone as well.
    QTest::newRow("the ID and location of another item") << ""
                                                         << "Plant B" << kDuplicate;
    QTest::newRow("the assignments cannot be written")
        << "CREATE TRIGGER refuse BEFORE UPDATE ON PropertyDetails BEGIN SELECT RAISE(ABORT, 'assignments "
           "locked'); END"
        << "Plant C"
        << "assignments locked";
    QTest::newRow("the item cannot be written after its assignments")
        << "CREATE TRIGGER refuse BEFORE UPDATE ON Property BEGIN SELECT RAISE(ABORT, 'items locked'); END"
        << "Plant C"
        << "items locked";
}

void TestPropertyWindows::failedApplyKeepsEverything()
{
    QFETCH(QString, trigger);
    QFETCH(QString, location);
    QFETCH(QString, message);
    // The duplicate row has no trigger; its refusal comes from the key alone.
    if (!trigger.isEmpty())
        SqlCommand::exec(*m_module->Database1, trigger);
    openEditor();
    QVERIFY(child<widgets::DBLookupCombo>(m_editor.get(), "PropertyLocation")->setValue(location));
    apply();
    QCOMPARE(Messages::shown().size(), 1);
    // A duplicate key in the window's words, anything else in the database's own.
    QVERIFY2(Messages::shown().first().text.contains(message), qPrintable(Messages::shown().first().text));
    // The window's "already exists" wording appears only for the duplicate. The trigger rows show
    // the database's own text.
    QCOMPARE(Messages::shown().first().text.contains(QStringLiteral("already exists")),
             message.contains(QStringLiteral("already exists")));
    // All three refusals are errors here, while the wizard reports a duplicate as information.
    QCOMPARE(Messages::shown().first().type, MessageType::Error);
    QVERIFY(!m_editor->isApplied());
    // Nothing of it is stored; the row stays in edit with what the user chose, to be mended.
    QCOMPARE(m_module->tProperty->state(), data::Dataset::State::Edit);
    QCOMPARE(m_module->tProperty->fieldByName(u"Location")->asString(), location);
    QCOMPARE(storedFullName(QStringLiteral("T-100"), QStringLiteral("Main Office")),
             QStringLiteral("T-100 - Laptop [Main Office]"));
    QCOMPARE(assignmentsNamed(QStringLiteral("T-100 - Laptop [Main Office]")), QStringList({"ann", "ben"}));
    // The focus goes back to PropertyID, the first part of the key.
    QCOMPARE(m_editor->focusWidget(), child<QWidget>(m_editor.get(), "PropertyID"));

    // Mended, the same edit goes through and still finds the item's assignments by its first key.
    if (!trigger.isEmpty())
        SqlCommand::exec(*m_module->Database1, QStringLiteral("DROP TRIGGER refuse"));
    QVERIFY(child<widgets::DBLookupCombo>(m_editor.get(), "PropertyLocation")
                ->setValue(QStringLiteral("Plant C")));
    apply();
    // Still one message, so the second Apply showed none. Its assignments are found through T-100
    // at Main Office, the key the edit began with, although the first attempt had the row
    // somewhere else.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(assignmentsNamed(QStringLiteral("T-100 - Laptop [Plant C]")), QStringList({"ann", "ben"}));
}

void TestPropertyWindows::closeQuestion_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("assignedAt");
    // The answer given to "Save current changes?". Yes applies the edit. Yes with Plant B fails as
    // a duplicate and keeps the window open. No drops the edit and closes. Cancel keeps the edit
    // open.
    QTest::newRow("yes: applied, assignments follow")
        << "Plant C" << int(MessageButton::Yes) << true << "Plant C";
    QTest::newRow("yes, but the item is taken: stays open")
        << "Plant B" << int(MessageButton::Yes) << false << "Main Office";
    QTest::newRow("no: dropped") << "Plant C" << int(MessageButton::No) << true << "Main Office";
    QTest::newRow("cancel: stays in edit")
        << "Plant C" << int(MessageButton::Cancel) << false << "Main Office";
}

void TestPropertyWindows::closeQuestion()
{
    QFETCH(QString, location);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, assignedAt);
    openEditor();
    QVERIFY(child<widgets::DBLookupCombo>(m_editor.get(), "PropertyLocation")->setValue(location));
    // Ok is queued after the answer for any message that follows the question, such as the
    // duplicate refusal in the Plant B row.
    Messages::queueAnswers({MessageButton(answer), MessageButton::Ok});
    m_editor->close();
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Save current changes?"));
    QCOMPARE(!m_editor->isVisible(), closed);
    // The two Main Office assignments must now carry the full name at assignedAt: the new location
    // only when the edit was applied.
    QCOMPARE(assignmentsNamed(QStringLiteral("T-100 - Laptop [%1]").arg(assignedAt)),
             QStringList({"ann", "ben"}));
}

void TestPropertyWindows::missingEntryRefused()
{
    openEditor();
    // With the ID cleared, Apply is refused with the field's name. The row stays in Edit, and no
    // assignment changes.
    type(child<QWidget>(m_editor.get(), "PropertyID"), QString());
    apply();
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Field value required - \"PropertyID\""));
    QCOMPARE(m_module->tProperty->state(), data::Dataset::State::Edit);
    QCOMPARE(assignmentsNamed(QStringLiteral("T-100 - Laptop [Main Office]")), QStringList({"ann", "ben"}));
}

void TestPropertyWindows::locationIsChosenNotTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("location"); // where the item is kept afterwards
    // Text that matches no location leaves Main Office chosen. Text that begins a location's name,
    // in any case, picks that location, and the extra keys after the match do not change it.
    QTest::newRow("text of no location") << "zzq"
                                         << "Main Office";
    QTest::newRow("a location's name begun, then more") << "plant czz"
                                                        << "Plant C";
}

void TestPropertyWindows::locationIsChosenNotTyped()
{
    // Keys reach the box itself, as a user's do; it only ever searches its list.
    QFETCH(QString, typed);
    QFETCH(QString, location);
    openEditor();
    auto *box = child<widgets::DBLookupCombo>(m_editor.get(), "PropertyLocation");
    // Counted before and after, to show that typed text never adds an entry to Lookups.
    const int lookups =
        SqlCommand::scalar(*m_module->Database1, QStringLiteral("SELECT COUNT(*) FROM Lookups")).toInt();
    // Clicks a quarter of the way into the box, away from its right edge, so the box takes the
    // focus.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 4, box->height() / 2));
    QCOMPARE(QApplication::focusWidget(), box);
    // Everything is selected, so the first typed key replaces the shown text.
    box->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), typed);
    // Tab leaves the box, which settles its choice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(box->currentText(), location);
    // In the no-match row nothing changed, so there is nothing to apply, and the row must still be
    // in Browse.
    if (location != QStringLiteral("Main Office"))
        apply();

    QCOMPARE(storedFullName(QStringLiteral("T-100"), location), QStringLiteral("T-100 - Laptop [%1]").arg(location));
    QCOMPARE(assignmentsNamed(QStringLiteral("T-100 - Laptop [%1]").arg(location)), QStringList({"ann", "ben"}));
    QCOMPARE(m_module->tProperty->state(), data::Dataset::State::Browse);
    QCOMPARE(SqlCommand::scalar(*m_module->Database1, QStringLiteral("SELECT COUNT(*) FROM Lookups")).toInt(),
             lookups);
}

void TestPropertyWindows::wizardLocationIsChosenNotTyped()
{
    // The wizard's location box starts at the location selected in tLocations, here Plant B.
    QVERIFY(m_module->tLocations->locate(QStringLiteral("LocationName"), {QStringLiteral("Plant B")}));
    company::NewPropertyWizard wizard(*m_module, nullptr);
    wizard.show();
    QApplication::setActiveWindow(&wizard);
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    type(child<QWidget>(&wizard, "PropertyID"), QStringLiteral("T-300"));
    type(child<QWidget>(&wizard, "Property_Description"), QStringLiteral("Chair"));
    auto *box = child<QComboBox>(&wizard, "PropertyLocation");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 4, box->height() / 2));
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zzq"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(box->currentText(), QStringLiteral("Plant B"));
    auto *next = child<QAbstractButton>(&wizard, "NextBtn");
    // Three Next clicks take the wizard through its pages and save on the last one. processEvents
    // between the clicks lets each page change finish.
    for (int step = 0; step < 3; ++step) {
        QTest::mouseClick(next, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QVERIFY(!wizard.isVisible());
    QCOMPARE(storedFullName(QStringLiteral("T-300"), QStringLiteral("Plant B")),
             QStringLiteral("T-300 - Chair [Plant B]"));
}

void TestPropertyWindows::wizardFinished_data()
{
    QTest::addColumn<QString>("selectedLocation");
    QTest::addColumn<QString>("fullName");
    // With Locations emptied, the box starts empty, and the full name ends in empty brackets.
    QTest::newRow("where the selected location is") << "Plant C"
                                                    << "T-300 - Chair [Plant C]";
    QTest::newRow("no locations at all") << ""
                                         << "T-300 - Chair []";
}

void TestPropertyWindows::wizardFinished()
{
    QFETCH(QString, selectedLocation);
    QFETCH(QString, fullName);
    if (selectedLocation.isEmpty()) {
        SqlCommand::exec(*m_module->Database1, QStringLiteral("DELETE FROM Locations"));
        // Refreshed because the rows were deleted straight in the database.
        m_module->tLocations->refresh();
    } else {
        QVERIFY(m_module->tLocations->locate(QStringLiteral("LocationName"), {selectedLocation}));
    }
    company::NewPropertyWizard wizard(*m_module, nullptr);
    wizard.show();
    QApplication::setActiveWindow(&wizard);
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    QCOMPARE(child<QComboBox>(&wizard, "PropertyLocation")->currentText(), selectedLocation);
    auto *next = child<QAbstractButton>(&wizard, "NextBtn");
    type(child<QWidget>(&wizard, "PropertyID"), QStringLiteral("T-300"));
    // Next needs both the ID and the description.
    QVERIFY(!next->isEnabled());
    type(child<QWidget>(&wizard, "Property_Description"), QStringLiteral("Chair"));
    QVERIFY(next->isEnabled());
    for (int step = 0; step < 3; ++step) {
        QTest::mouseClick(next, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(!wizard.isVisible());
    QCOMPARE(storedFullName(QStringLiteral("T-300"), selectedLocation), fullName);
    // A new item is assigned to nobody.
    QCOMPARE(SqlCommand::scalar(*m_module->Database1, QStringLiteral("SELECT COUNT(*) FROM PropertyDetails"))
                 .toInt(),
             3);
}

void TestPropertyWindows::wizardDuplicateShowsTheFirstPage_data()
{
    QTest::addColumn<QString>("selectedLocation");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("description");
    // The key is the ID and location. The second row's description differs from the stored T-900,
    // yet with no location both items count as the same.
    QTest::newRow("an ID kept at the same location") << "Plant B"
                                                     << "T-100"
                                                     << "Laptop";
    QTest::newRow("an ID kept nowhere, twice") << ""
                                               << "T-900"
                                               << "Another Stapler";
}

void TestPropertyWindows::wizardDuplicateShowsTheFirstPage()
{
    QFETCH(QString, selectedLocation);
    QFETCH(QString, id);
    QFETCH(QString, description);
    if (selectedLocation.isEmpty()) {
        SqlCommand::exec(*m_module->Database1, QStringLiteral("DELETE FROM Locations"));
        m_module->tLocations->refresh();
    } else {
        QVERIFY(m_module->tLocations->locate(QStringLiteral("LocationName"), {selectedLocation}));
    }
    // The number of items before the attempt, to show that the refused save added none.
    const int items =
        SqlCommand::scalar(*m_module->Database1, QStringLiteral("SELECT COUNT(*) FROM Property")).toInt();
    company::NewPropertyWizard wizard(*m_module, nullptr);
    wizard.show();
    QApplication::setActiveWindow(&wizard);
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    type(child<QWidget>(&wizard, "PropertyID"), id);
    type(child<QWidget>(&wizard, "Property_Description"), description);
    auto *next = child<QAbstractButton>(&wizard, "NextBtn");
    for (int step = 0; step < 3; ++step) {
        QTest::mouseClick(next, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, kDuplicate);
    QCOMPARE(Messages::shown().first().type, MessageType::Information);
    QVERIFY(wizard.isVisible());
    // The wizard goes back to its first page, with the focus in the description.
    QCOMPARE(child<widgets::PageControl>(&wizard, "nbkMain")->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(&wizard, "Property_Description"));
    QCOMPARE(m_module->tProperty->state(), data::Dataset::State::Insert);
    QCOMPARE(
        SqlCommand::scalar(*m_module->Database1, QStringLiteral("SELECT COUNT(*) FROM Property")).toInt(),
        items);
    // The pending insert is cancelled here, while the wizard that started it still exists.
    m_module->tProperty->cancel();
}

QTEST_MAIN(TestPropertyWindows)
#include "tst_propertywindows.moc"
