// The entry points the company set-up window opens the plan windows through.
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "company/CompanyWindows.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QTest>

using namespace kodal;
using kodal::test::ModalDriver;
using kodal::test::TestEnvironment;
using kodal::ui::Messages;

// Calls the company entry points for the plan editor and the new-plan wizard with either no plans
// or two plans in the database, and records through ModalDriver which dialogs open. Each dialog
// that opens is rejected at once; with no plans, the editor's entry point is expected to open
// nothing. Afterwards the plans dataset must not be editing and the number of plans must be
// unchanged.
class TestBenefitPlanWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode keeps any message from waiting for a user during a row.
    void init() { Messages::setTestMode(true); }
    void cleanup() { Messages::setTestMode(false); }
    void windowShown_data();
    void windowShown();
};

void TestBenefitPlanWindows::windowShown_data()
{
    QTest::addColumn<bool>("wizard");
    QTest::addColumn<int>("plans");
    QTest::addColumn<QString>("shown"); // empty: no window
    QTest::newRow("editor on a plan") << false << 2 << "frmBenefits";
    QTest::newRow("editor without plans") << false << 0 << "";
    QTest::newRow("wizard without plans") << true << 0 << "frmNewBenefit";
    QTest::newRow("wizard beside plans") << true << 2 << "frmNewBenefit";
}

void TestBenefitPlanWindows::windowShown()
{
    QFETCH(bool, wizard);
    QFETCH(int, plans);
    QFETCH(QString, shown);
    TestEnvironment env;
    {
        auto db = env.openDatabase();
        // Plans get type Medical and names "Plan 1", "Plan 2"; their IDs are left to the database.
        for (int i = 1; i <= plans; ++i)
            data::SqlCommand::exec(*db,
                                   QStringLiteral("INSERT INTO Benefits (PlanType, PlanName) VALUES (?, ?)"),
                                   {QStringLiteral("Medical"), QStringLiteral("Plan %1").arg(i)});
    }
    employees::EmployeeDataModule module;
    module.openAllDatasets();
    const company::CompanyWindowContext context{module};
    ModalDriver::clearLog();
    bool unexpected = false;
    // With no window expected, refuseAny sets unexpected if a dialog appears anyway; otherwise the
    // first dialog is rejected as soon as it is shown.
    if (shown.isEmpty())
        ModalDriver::refuseAny(unexpected);
    else
        ModalDriver::next([](QDialog *dialog) { dialog->reject(); });
    if (wizard)
        company::showNewBenefitPlanWizard(context);
    else
        company::showBenefitPlanEditor(context);
    // The refusal looks once the event loop runs: it must run before this row ends.
    QCoreApplication::processEvents();
    QVERIFY(!unexpected);
    // The log holds the object name of each dialog shown, for example "frmBenefits".
    QCOMPARE(ModalDriver::log(), shown.isEmpty() ? QStringList() : QStringList{shown});
    // Leaving the window adds and changes nothing.
    QVERIFY(!module.tBenefits->isEditing());
    QCOMPARE(
        data::SqlCommand::scalar(*module.Database1, QStringLiteral("SELECT COUNT(*) FROM Benefits")).toInt(),
        plans);
}

QTEST_MAIN(TestBenefitPlanWindows)
#include "tst_benefitplanwindows.moc"
