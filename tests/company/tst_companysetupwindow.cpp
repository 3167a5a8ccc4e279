// The company set-up window: the enabling rule of its pages and the deletes with what refers to the row,
// which land together or not at all.
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "company/CompanySetupWindow.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/PageControl.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace kodal;
using company::CompanySetupWindow;
using data::SqlCommand;
using ui::MessageButton;
using ui::Messages;

class TestCompanySetupWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void enablingRule_data();
    void enablingRule();
    void deleteLocation_data();
    void deleteLocation();
    void failedDeleteKeepsEverything();
    void deleteTrainingTypeTouchesItsGroupOnly();
    void cancelledWizardStillUpdates();
    void propertiesOpensTheEditorOnTheRow();

private:
    int count(const QString &sql, const QVariantList &values = {}) const
    {
        return SqlCommand::scalar(*m_module->Database1, sql, values).toInt();
    }
    void exec(const QString &sql, const QVariantList &values = {})
    {
        SqlCommand::exec(*m_module->Database1, sql, values);
    }
    QPushButton *button(const char *name) const
    {
        return m_window->findChild<QPushButton *>(QLatin1String(name));
    }
    void open(CompanySetupWindow::Page page);
    void addLocations(const QStringList &names);

    std::unique_ptr<test::TestEnvironment> m_env;
    std::unique_ptr<employees::EmployeeDataModule> m_module;
    std::unique_ptr<CompanySetupWindow> m_window;
};

// Test mode makes message boxes land in Messages::shown() and take their answers from
// queueAnswers, which the delete tests depend on; the logs are cleared so each test counts from
// zero. The datasets are not opened yet, so rows a test inserts before open are loaded.
void TestCompanySetupWindow::init()
{
    m_env = std::make_unique<test::TestEnvironment>();
    Messages::setTestMode(true);
    Messages::clearShown();
    test::ModalDriver::clearLog();
    m_module = std::make_unique<employees::EmployeeDataModule>();
}

void TestCompanySetupWindow::cleanup()
{
    // The window goes first as it is built on the module, and test mode is switched off only after
    // both are gone.
    m_window.reset();
    m_module.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

void TestCompanySetupWindow::addLocations(const QStringList &names)
{
    for (const QString &name : names)
        exec(QStringLiteral("INSERT INTO Locations (LocationName) VALUES (?)"), {name});
}

void TestCompanySetupWindow::open(CompanySetupWindow::Page page)
{
    // Datasets are opened only here, after the test's inserts, and the window is active before the
    // page is chosen; the Page value is used as the tab index.
    m_module->openAllDatasets();
    m_window = std::make_unique<CompanySetupWindow>(*m_module, nullptr);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->findChild<widgets::PageControl *>(QStringLiteral("nbkCompanySetup"))->setCurrentIndex(page);
}

void TestCompanySetupWindow::enablingRule_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("gridAndProperties");
    QTest::addColumn<bool>("deletable");
    // Grid and Properties need at least one row; Delete needs one row, but on Locations two, since
    // the last location stays. Add and Close are enabled in every case.
    QTest::newRow("no plan") << int(CompanySetupWindow::BenefitPlans) << 0 << false << false;
    QTest::newRow("one plan") << int(CompanySetupWindow::BenefitPlans) << 1 << true << true;
    QTest::newRow("no location") << int(CompanySetupWindow::Locations) << 0 << false << false;
    QTest::newRow("the last location stays") << int(CompanySetupWindow::Locations) << 1 << true << false;
    QTest::newRow("two locations") << int(CompanySetupWindow::Locations) << 2 << true << true;
    QTest::newRow("no training type") << int(CompanySetupWindow::TrainingTypes) << 0 << false << false;
    QTest::newRow("one training type") << int(CompanySetupWindow::TrainingTypes) << 1 << true << true;
}

void TestCompanySetupWindow::enablingRule()
{
    QFETCH(int, page);
    QFETCH(int, rows);
    // Inserts the rows into the table behind the page under test; any page other than plans and
    // locations takes training types.
    for (int i = 0; i < rows; ++i) {
        const QString name = QStringLiteral("Row %1").arg(i);
        if (page == CompanySetupWindow::BenefitPlans)
            exec(QStringLiteral("INSERT INTO Benefits (PlanName, PlanType) VALUES (?, 'Medical')"), {name});
        else if (page == CompanySetupWindow::Locations)
            addLocations({name});
        else
            exec(QStringLiteral("INSERT INTO Training (GroupName, TrainingName) VALUES ('Safety', ?)"),
                 {name});
    }
    open(CompanySetupWindow::Page(page));
    // Indexed by the Page value, so this order must follow the enum's order.
    const char *grids[] = {"grdBenefits", "grdLocations", "grdProperty", "grdTraining"};
    QTEST(m_window->findChild<QWidget *>(QLatin1String(grids[page]))->isEnabled(), "gridAndProperties");
    QTEST(button("PropertiesBtn")->isEnabled(), "gridAndProperties");
    QTEST(button("DeleteBtn")->isEnabled(), "deletable");
    QVERIFY(button("AddBtn")->isEnabled());
    QVERIFY(button("CloseBtn")->isEnabled());
}

void TestCompanySetupWindow::deleteLocation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("cancel changes nothing") << "Harbor" << int(MessageButton::Cancel) << false;
    QTest::newRow("plain") << "Harbor" << int(MessageButton::Ok) << true;
    // Names with quotes check that the name reaches every delete intact.
    QTest::newRow("double quote") << "Dock \"B\"" << int(MessageButton::Ok) << true;
    QTest::newRow("single quote") << "O'Hare" << int(MessageButton::Ok) << true;
}

void TestCompanySetupWindow::deleteLocation()
{
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    // The location is referred to by an employee, a property and an assignment; a second employee
    // at Main Location must stay as it is.
    addLocations({QStringLiteral("Main Location"), name});
    exec(QStringLiteral("INSERT INTO Employee (SSN, LastName, Location) VALUES ('111', 'Ames', ?)"), {name});
    exec(QStringLiteral(
        "INSERT INTO Employee (SSN, LastName, Location) VALUES ('222', 'Baker', 'Main Location')"));
    exec(QStringLiteral("INSERT INTO Property (PropertyID, Location) VALUES ('P1', ?)"), {name});
    exec(QStringLiteral("INSERT INTO PropertyDetails (SSN, PropertyID, Location) VALUES ('111', 'P1', ?)"),
         {name});
    open(CompanySetupWindow::Locations);
    // Makes the row current, which is the row Delete acts on.
    QVERIFY(m_module->tLocations->locate(QStringLiteral("LocationName"), {name}));
    // The answer is queued before the click, as the confirmation takes it from the queue.
    Messages::queueAnswers({MessageButton(answer)});
    QTest::mouseClick(button("DeleteBtn"), Qt::LeftButton);

    // One message only: the confirmation, and no error after it.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text,
             QStringLiteral("Record deletions are permanent.\nDo you wish to continue?"));
    // After a delete, no row in any of the four tables still names the location; after Cancel each
    // still has its one row.
    const int left = deleted ? 0 : 1;
    QCOMPARE(count("SELECT COUNT(*) FROM Locations WHERE LocationName = ?", {name}), left);
    QCOMPARE(count("SELECT COUNT(*) FROM Employee WHERE Location = ?", {name}), left);
    QCOMPARE(count("SELECT COUNT(*) FROM Property WHERE Location = ?", {name}), left);
    QCOMPARE(count("SELECT COUNT(*) FROM PropertyDetails WHERE Location = ?", {name}), left);
    QCOMPARE(count("SELECT COUNT(*) FROM Employee WHERE Location = 'Main Location'"), 1);
    // The employee list shows the blank location at once.
    QVERIFY(m_module->qEmployee->locate(QStringLiteral("SSN"), {QStringLiteral("111")}));
    QCOMPARE(m_module->qEmployee->fieldByName(u"Location")->asString(), deleted ? QString() : name);
    // One location left: it cannot go.
    QCOMPARE(button("DeleteBtn")->isEnabled(), !deleted);
}

// The trigger refuses the Locations row after the employee's reference has been changed, so the
// check is that the whole delete rolls back.
void TestCompanySetupWindow::failedDeleteKeepsEverything()
{
    addLocations({QStringLiteral("Main Location"), QStringLiteral("Harbor")});
    exec(QStringLiteral("INSERT INTO Employee (SSN, LastName, Location) VALUES ('111', 'Ames', 'Harbor')"));
    // The row itself is refused after what refers to it has been changed.
    exec(QStringLiteral("CREATE TRIGGER keepHarbor BEFORE DELETE ON Locations "
                        "BEGIN SELECT RAISE(ABORT, 'Harbor is kept'); END"));
    open(CompanySetupWindow::Locations);
    QVERIFY(m_module->tLocations->locate(QStringLiteral("LocationName"), {QStringLiteral("Harbor")}));
    Messages::queueAnswers({MessageButton::Ok});
    QTest::mouseClick(button("DeleteBtn"), Qt::LeftButton);
    // Two messages: the confirmation, then an error carrying the trigger's text.
    QCOMPARE(Messages::shown().size(), 2);
    QVERIFY(Messages::shown().last().text.contains(QStringLiteral("Harbor is kept")));
    // The employee keeps Harbor, both locations remain in the table and in the dataset, and no
    // transaction is left open.
    QCOMPARE(count("SELECT COUNT(*) FROM Employee WHERE Location = 'Harbor'"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Locations"), 2);
    QCOMPARE(m_module->tLocations->recordCount(), 2);
    QVERIFY(!m_module->Database1->inTransaction());
}

void TestCompanySetupWindow::deleteTrainingTypeTouchesItsGroupOnly()
{
    // The same training name sits in two groups, each with one employee record.
    for (const char *group : {"Safety", "Drivers"}) {
        exec(QStringLiteral("INSERT INTO Training (GroupName, TrainingName) VALUES (?, 'Forklift')"),
             {QLatin1String(group)});
        exec(QStringLiteral(
                 "INSERT INTO TrainingDetails (SSN, GroupName, TrainingName) VALUES ('111', ?, 'Forklift')"),
             {QLatin1String(group)});
    }
    open(CompanySetupWindow::TrainingTypes);
    // Locating by GroupName makes Safety's Forklift current, so only that group's type and records
    // may go.
    QVERIFY(m_module->tTraining->locate(QStringLiteral("GroupName"), {QStringLiteral("Safety")}));
    Messages::queueAnswers({MessageButton::Ok});
    QTest::mouseClick(button("DeleteBtn"), Qt::LeftButton);
    QCOMPARE(count("SELECT COUNT(*) FROM Training"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM TrainingDetails WHERE GroupName = 'Drivers'"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM TrainingDetails"), 1);
}

void TestCompanySetupWindow::cancelledWizardStillUpdates()
{
    addLocations({QStringLiteral("Main Location")});
    open(CompanySetupWindow::Locations);
    QSignalSpy changed(m_window.get(), &CompanySetupWindow::referenceDataChanged);
    // The callback runs on the next modal dialog, here the new location wizard, and cancels it.
    test::ModalDriver::next([](QDialog *wizard) {
        QCOMPARE(wizard->objectName(), QStringLiteral("frmNewLocation"));
        wizard->reject();
    });
    QTest::mouseClick(button("AddBtn"), Qt::LeftButton);
    // A cancelled wizard still emits referenceDataChanged once, yet adds no location.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Locations"), 1);
}

void TestCompanySetupWindow::propertiesOpensTheEditorOnTheRow()
{
    addLocations({QStringLiteral("Main Location"), QStringLiteral("Harbor")});
    open(CompanySetupWindow::Locations);
    QVERIFY(m_module->tLocations->locate(QStringLiteral("LocationName"), {QStringLiteral("Harbor")}));
    QString shown;
    // The editor's LocationName field shows which row it was loaded with; the dialog is then
    // cancelled.
    test::ModalDriver::next([&shown](QDialog *editor) {
        shown = editor->findChild<QLineEdit *>(QStringLiteral("LocationName"))->text();
        editor->reject();
    });
    QTest::mouseClick(button("PropertiesBtn"), Qt::LeftButton);
    // The first modal dialog logged is the location editor.
    QCOMPARE(test::ModalDriver::log().value(0), QStringLiteral("frmLocations"));
    QCOMPARE(shown, QStringLiteral("Harbor"));
}

QTEST_MAIN(TestCompanySetupWindow)
#include "tst_companysetupwindow.moc"
