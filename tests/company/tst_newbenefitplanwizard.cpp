// The new-benefit-plan wizard driven as a user does: the new plan's defaults and derived flags, the
// plan's key read back after the save, Next's rule, a refused save, and "add another".
#include "TestEnvironment.h"

#include "company/NewBenefitPlanWizard.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kodal;
using kodal::company::NewBenefitPlanWizard;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;

class TestNewBenefitPlanWizard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void finishedPlan_data();
    void finishedPlan();
    void nextNeedsTheMandatoryEntries();
    void firstEntryTakesTheFocus_data();
    void firstEntryTakesTheFocus();
    void refusedSave_data();
    void refusedSave();
    void addAnotherStartsAFreshPlan();
    void badDateStopsNext_data();
    void badDateStopsNext();

private:
    // Finds a child of the wizard by object name, as a QWidget unless a type is given. Q_ASSERT
    // stops a debug build at once when a name is missing, instead of leaving a null pointer for
    // the calling test to use.
    template <class T = QWidget> T *w(const char *name) const
    {
        T *found = m_wizard->findChild<T *>(QLatin1String(name));
        Q_ASSERT(found);
        return found;
    }
    // Runs SQL straight on the module's Database1 connection, past the wizard. The refusal rows
    // use it to add an index or trigger before the wizard's save.
    void exec(const QString &sql) const { data::SqlCommand::exec(*m_module->Database1, sql); }
    // Reads one value through Database1, with optional bound values. The tests check what the save
    // actually wrote to the table, not only what the dataset shows.
    QVariant stored(const QString &sql, const QVariantList &values = {}) const
    {
        return data::SqlCommand::scalar(*m_module->Database1, sql, values);
    }
    static void type(QWidget *entry, const QString &text);
    // The current page's object name. The tests use it to tell which wizard page is showing.
    QString page() const { return m_wizard->pages()->currentPage()->objectName(); }
    // Presses Next with a real mouse click, so the wizard handles it as it would a user's click
    // rather than a direct call.
    void next() const { QTest::mouseClick(m_wizard->nextButton(), Qt::LeftButton); }
    // Types the plan's type and name on the first two pages.
    void fillNames(const QString &planType, const QString &planName);
    // Next until the named page.
    void nextTo(const char *pageName);

    // Built in this order by init and reset in the reverse order by cleanup. The wizard works on
    // the module's datasets, and the module works on the environment's database.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<employees::EmployeeDataModule> m_module;
    std::unique_ptr<NewBenefitPlanWizard> m_wizard;
};

void TestNewBenefitPlanWizard::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // The tests read each message through Messages::shown(). Test mode is switched off again in
    // cleanup.
    Messages::setTestMode(true);
    {
        // Seeds the plan with PlanID 4 on a connection of its own, which closes at the end of the
        // block before the module opens its datasets. finishedPlan expects new keys above 4, and
        // refusedSave collides with this Medical/Basic pair.
        auto db = m_env->openDatabase();
        data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Benefits (PlanID, PlanType, PlanName) VALUES "
                                                   "(4, 'Medical', 'Basic')"));
    }
    m_module = std::make_unique<employees::EmployeeDataModule>();
    m_module->openAllDatasets();
    m_wizard = std::make_unique<NewBenefitPlanWizard>(*m_module, nullptr);
    // The window must be active before the test goes on. The focus checks and the key clicks sent
    // to QApplication::focusWidget() depend on it.
    m_wizard->show();
    QApplication::setActiveWindow(m_wizard.get());
    QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
}

void TestNewBenefitPlanWizard::cleanup()
{
    // A refused save leaves Benefits in Insert. The pending row is cancelled before the wizard and
    // module are destroyed.
    if (m_module && m_module->tBenefits->isEditing())
        m_module->tBenefits->cancel();
    m_wizard.reset();
    m_module.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

void TestNewBenefitPlanWizard::type(QWidget *entry, const QString &text)
{
    // Focus is set first, so whatever the wizard does when an entry gains or loses focus runs as
    // it would for a user. For a combo box, the keys go to its line edit.
    entry->setFocus();
    QLineEdit *line = qobject_cast<QLineEdit *>(entry);
    if (auto *box = qobject_cast<QComboBox *>(entry))
        line = box->lineEdit();
    // On failure, QVERIFY returns only from this helper; the failure is still recorded against the
    // running test.
    QVERIFY(line);
    // With the old text selected, typed keys replace it. For empty text, one Backspace deletes the
    // selection, because keyClicks with an empty string would type nothing and leave the old
    // value.
    line->selectAll();
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Backspace);
    else
        QTest::keyClicks(line, text);
}

void TestNewBenefitPlanWizard::fillNames(const QString &planType, const QString &planName)
{
    // Must start on the first page. It returns on tsPlanInfo with the name typed but Next not yet
    // pressed, so callers can still change that page.
    QCOMPARE(page(), QStringLiteral("tsPlanType"));
    type(w("Benefits_Plan_Type"), planType);
    next();
    QCOMPARE(page(), QStringLiteral("tsPlanInfo"));
    type(w("Benefits_Plan_Name"), planName);
}

void TestNewBenefitPlanWizard::nextTo(const char *pageName)
{
    // Clicks Next at most 8 times, the wizard's page count, so a page that never comes fails the
    // QCOMPARE below instead of looping forever. Next must be enabled before each click; on
    // failure, the message names the page that held it back.
    for (int steps = 0; page() != QLatin1String(pageName) && steps < 8; ++steps) {
        QVERIFY2(m_wizard->nextButton()->isEnabled(), qPrintable(page()));
        next();
    }
    QCOMPARE(page(), QLatin1String(pageName));
}

void TestNewBenefitPlanWizard::firstEntryTakesTheFocus_data()
{
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QString>("entry");
    QTest::newRow("Plan Info") << "tsPlanInfo"
                               << "Benefits_Plan_Name";
    QTest::newRow("Address Info") << "tsAddressInfo"
                                  << "Contact";
    QTest::newRow("Contact Info") << "tsContactInfo"
                                  << "Phone1";
    QTest::newRow("Eligibility") << "tsEligibility"
                                 << "FTEligibleTypes";
    QTest::newRow("Additional Info") << "tsAdditionalInfo"
                                     << "UserFld1";
}

void TestNewBenefitPlanWizard::firstEntryTakesTheFocus()
{
    QFETCH(QString, pageName);
    QFETCH(QString, entry);
    // The first page's entry must hold the focus at start. The keys below go to whatever has the
    // focus, which also checks where that focus is.
    QCOMPARE(QApplication::focusWidget(), w("Benefits_Plan_Type"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Vision"));
    next();
    // One Next already reaches tsPlanInfo. For the later pages, the name is typed into whatever
    // took the focus there, which must be the name entry, so that Next stays enabled.
    if (pageName != QLatin1String("tsPlanInfo")) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Eye Care"));
        nextTo(qPrintable(pageName));
    }
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), entry);
}

void TestNewBenefitPlanWizard::finishedPlan_data()
{
    QTest::addColumn<QString>("planType");
    QTest::addColumn<QString>("planName");
    QTest::addColumn<QString>("partTime"); // typed on the Eligibility page; null: the default kept
    QTest::addColumn<QString>("flags");    // FTHourly FTSalaried PTHourly PTSalaried
    // In "part-time salaried", typing Salaried sets only PTSalaried, giving "1 1 0 1". In
    // "part-time blank", the cleared entry leaves both part-time flags 0. The full-time pair comes
    // from the default "Hourly and Salaried".
    QTest::newRow("defaults kept") << "Vision"
                                   << "Eye Care" << QString() << "1 1 0 0";
    QTest::newRow("part-time salaried") << "Vision"
                                        << "Eye Care"
                                        << "Salaried"
                                        << "1 1 0 1";
    QTest::newRow("part-time blank") << "Vision"
                                     << "Eye Care"
                                     << ""
                                     << "1 1 0 0";
    // Quotes and a column's name as plan text must come back unchanged, so the wizard has to store
    // them as values, not as SQL text.
    QTest::newRow("quotes in the names") << "Dental \"Plus\""
                                         << "O'Brien \"Gold\"" << QString() << "1 1 0 0";
    QTest::newRow("a column's name") << "PlanType"
                                     << "PlanID" << QString() << "1 1 0 0";
}

void TestNewBenefitPlanWizard::finishedPlan()
{
    QFETCH(QString, planType);
    QFETCH(QString, planName);
    QFETCH(QString, partTime);
    fillNames(planType, planName);
    nextTo("tsEligibility");
    // A null partTime leaves the page's default alone. An empty one, "" in the data, makes type()
    // clear the entry with Backspace.
    if (!partTime.isNull())
        type(w("PTEligibleTypes"), partTime);
    nextTo("tsFinished");
    // Next on tsFinished is the save. Success means no message, one saved plan, and a hidden
    // wizard.
    next();
    QCOMPARE(Messages::shown().size(), 0);
    QCOMPARE(m_wizard->savedCount(), 1);
    QVERIFY(!m_wizard->isVisible());

    // The table numbered the plan, and the row shown carries that number.
    const int planId = stored(QStringLiteral("SELECT MAX(PlanID) FROM Benefits")).toInt();
    QVERIFY(planId > 4);
    QCOMPARE(m_module->tBenefits->fieldByName(u"PlanID")->value().toInt(), planId);
    // Only the test's fixed column names are spliced into the SQL; the key is bound.
    const auto column = [&](const char *name) {
        return stored(QStringLiteral("SELECT %1 FROM Benefits WHERE PlanID = ?").arg(QLatin1String(name)),
                      {planId});
    };
    QCOMPARE(column("PlanType").toString(), planType);
    QCOMPARE(column("PlanName").toString(), planName);
    // Joins the four flags with spaces into one string, such as "1 1 0 1", and compares it with
    // the row's "flags" column.
    QTEST(
        stored(QStringLiteral("SELECT FTHourly || ' ' || FTSalaried || ' ' || PTHourly || ' ' || PTSalaried "
                              "FROM Benefits WHERE PlanID = ?"),
               {planId})
            .toString(),
        "flags");
    // Only employee-only coverage, costing nothing yet, per month, from the day of hire.
    QCOMPARE(column("Employee_Only").toInt(), 1);
    for (const char *name : {"Employee_Spouse", "Employee_Children", "Employee_Family", "EOCost", "ESCost",
                             "EFFTPay", "ECPTPay", "ProbationPeriod"}) {
        // Checked for NULL first, because a NULL would also convert to 0.0 and pass the comparison
        // below.
        QVERIFY2(!column(name).isNull(), name);
        QCOMPARE(column(name).toDouble(), 0.0);
    }
    QCOMPARE(column("Plan_CostPeriod").toString(), QStringLiteral("Monthly"));
    QCOMPARE(column("FTEligibleTypes").toString(), QStringLiteral("Hourly and Salaried"));
}

void TestNewBenefitPlanWizard::nextNeedsTheMandatoryEntries()
{
    QAbstractButton *nextButton = m_wizard->nextButton();
    // The title counts all 8 pages.
    QCOMPARE(m_wizard->windowTitle(), QStringLiteral("Add Records [Page 1 of 8]"));
    // Next stays disabled while the plan type is empty, and it is disabled again as soon as the
    // type is cleared.
    QVERIFY(!nextButton->isEnabled());
    type(w("Benefits_Plan_Type"), QStringLiteral("Vision"));
    QVERIFY(nextButton->isEnabled());
    type(w("Benefits_Plan_Type"), QString());
    QVERIFY(!nextButton->isEnabled());
    type(w("Benefits_Plan_Type"), QStringLiteral("Vision"));
    next();
    // The new plan type joins its pick list only when the plan is saved; the name's box, which lists the same
    // table, stays empty.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Lookups WHERE ItemName = 'Vision'")).toInt(), 0);
    QCOMPARE(w<QComboBox>("Benefits_Plan_Name")->currentText(), QString());
    QVERIFY(!nextButton->isEnabled());
    type(w("Benefits_Plan_Name"), QStringLiteral("Eye Care"));
    // The page's label joins the type and the name with " - ".
    QCOMPARE(w<QLabel>("lblPlanName")->text(), QStringLiteral("Vision - Eye Care"));
    nextTo("tsEligibility");
    // The default list of full-time types fills the page's mandatory entry.
    QVERIFY(nextButton->isEnabled());
    // With the mandatory full-time entry cleared, Next must go disabled.
    type(w("FTEligibleTypes"), QString());
    QVERIFY(!nextButton->isEnabled());
}

void TestNewBenefitPlanWizard::refusedSave_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("messageType");
    QTest::addColumn<QString>("pageShown");
    // The unique index makes a second Medical/Basic plan collide with the seeded one. The wizard
    // then reports it as information and goes back to tsPlanInfo. The trigger in the other row
    // aborts any insert: its own text comes back as an error, and the wizard stays on tsFinished.
    QTest::newRow("a plan of that type and name exists")
        << "CREATE UNIQUE INDEX TestPlanNames ON Benefits (PlanType, PlanName)"
        << "\nThis record already exists and cannot be applied." << int(ui::MessageType::Information)
        << "tsPlanInfo";
    QTest::newRow("the database refuses the row")
        << "CREATE TRIGGER TestFrozen BEFORE INSERT ON Benefits BEGIN SELECT RAISE(ABORT, 'plans are "
           "frozen'); END"
        << "plans are frozen" << int(ui::MessageType::Error) << "tsFinished";
}

void TestNewBenefitPlanWizard::refusedSave()
{
    QFETCH(QString, refusal);
    QFETCH(QString, message);
    exec(refusal);
    // The same type and name as the seeded row, so the unique index refuses the save.
    fillNames(QStringLiteral("Medical"), QStringLiteral("Basic"));
    nextTo("tsFinished");
    next();
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY2(Messages::shown().first().text.contains(message), qPrintable(Messages::shown().first().text));
    QTEST(int(Messages::shown().first().type), "messageType");
    QTEST(page(), "pageShown");
    QVERIFY(m_wizard->isVisible());
    // Only the seeded row remains, so nothing of the refused plan was kept.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Benefits")).toInt(), 1);
    // The entries are kept for correction.
    QCOMPARE(w<QComboBox>("Benefits_Plan_Name")->currentText(), QStringLiteral("Basic"));
    // The row stays in Insert, so correcting an entry and pressing Next saves again. cleanup
    // cancels it.
    QCOMPARE(m_module->tBenefits->state(), data::Dataset::State::Insert);
    if (page() == QLatin1String("tsPlanInfo"))
        QCOMPARE(QApplication::focusWidget(), w("Benefits_Plan_Name"));
}

void TestNewBenefitPlanWizard::addAnotherStartsAFreshPlan()
{
    fillNames(QStringLiteral("Vision"), QStringLiteral("Eye Care"));
    nextTo("tsCoverages");
    // chkES is clicked before ESCost is typed. After the save, Employee_Spouse and ESCost must
    // both be back at their defaults.
    QTest::mouseClick(w<QCheckBox>("chkES"), Qt::LeftButton);
    type(w("ESCost"), QStringLiteral("125.5"));
    nextTo("tsFinished");
    // With this box checked, the save starts another plan instead of closing the wizard.
    w<QCheckBox>("chkAddAnotherRecord")->setChecked(true);
    next();
    QCOMPARE(Messages::shown().size(), 0);
    QCOMPARE(m_wizard->savedCount(), 1);
    // 125.5 must reach the stored row before the fresh plan resets the dataset's fields.
    QCOMPARE(stored(QStringLiteral("SELECT ESCost FROM Benefits WHERE PlanName = 'Eye Care'")).toDouble(),
             125.5);
    // A new plan on the first page, with the defaults again.
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(page(), QStringLiteral("tsPlanType"));
    QCOMPARE(m_wizard->windowTitle(), QStringLiteral("Add Records [Page 1 of 8]"));
    const data::Table &row = *m_module->tBenefits;
    QCOMPARE(row.state(), data::Dataset::State::Insert);
    // The new row starts with the defaults, not the saved plan's values: ESCost 0, only employee
    // coverage, and no name.
    QCOMPARE(row.fieldByName(u"ESCost")->value().toDouble(), 0.0);
    QCOMPARE(row.fieldByName(u"Employee_Spouse")->value().toBool(), false);
    QCOMPARE(row.fieldByName(u"Employee_Only")->value().toBool(), true);
    QVERIFY(row.fieldByName(u"PlanName")->asString().isEmpty());
}

void TestNewBenefitPlanWizard::badDateStopsNext_data()
{
    QTest::addColumn<bool>("byKey"); // Alt+N in the date, else a click on Next
    QTest::newRow("click on Next") << false;
    QTest::newRow("Alt+N") << true;
}

void TestNewBenefitPlanWizard::badDateStopsNext()
{
    QFETCH(bool, byKey);
    fillNames(QStringLiteral("Dental"), QStringLiteral("Plus"));
    // On tsPlanInfo, where fillNames leaves the wizard.
    auto *expiration = w<QLineEdit>("PlanExpiration");
    // Month, day and year, where the day does not exist in that month.
    type(expiration, QStringLiteral("2/30/2029"));
    // Cleared so that the count below covers only this press of Next.
    Messages::clearShown();
    const auto pressNext = [&] {
        if (byKey) {
            // Alt+N is sent to the focused widget, the date entry, so the shortcut fires while the
            // bad date is still being edited.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
            // The shortcut shows Next pressed for a moment, then clicks it.
            QVERIFY(m_wizard->nextButton()->isDown());
            QTRY_VERIFY(!m_wizard->nextButton()->isDown());
        } else
            next();
        // Anything the click left for later has its turn too.
        QTest::qWait(0);
        QCoreApplication::processEvents();
    };
    pressNext();
    // Told once, before the wizard moves: the page stays, with the focus in the date.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("2/30/2029 is not a valid date."));
    QCOMPARE(page(), QStringLiteral("tsPlanInfo"));
    QCOMPARE(QApplication::focusWidget(), expiration);
    QCOMPARE(expiration->text(), QStringLiteral("2/30/2029"));

    // A valid date. The save must then store it as year-month-day text.
    type(expiration, QStringLiteral("3/1/2029"));
    Messages::clearShown();
    pressNext();
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(page() != QStringLiteral("tsPlanInfo"));
    nextTo("tsFinished");
    next();
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(stored(QStringLiteral("SELECT Expiration FROM Benefits WHERE PlanName = 'Plus'")).toString(),
             QStringLiteral("2029-03-01"));
}

QTEST_MAIN(TestNewBenefitPlanWizard)
#include "tst_newbenefitplanwizard.moc"
