// The benefit plan editor driven as a user does: the eligibility flags Apply derives, the rename carried
// into the elections and COBRA payments, a refused Apply that takes everything back, the required entries
// and the coverage grid's enabling rule.
#include "TestEnvironment.h"

#include "company/BenefitPlanEditor.h"
#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/PageControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace kodal;
using kodal::company::BenefitPlanEditor;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;

// Drives a BenefitPlanEditor through its widgets, found by object name, against a database that
// init seeds with two Medical plans, their elections and their COBRA payments, with plan 1 as the
// current row. Each test types into entries, clicks Apply, changes pages or closes the window. It
// then checks the messages that Messages recorded in test mode, the editor's state (current page,
// focus, Apply's enabled state, whether the plans dataset is still editing) and what the database
// holds, read back by direct SQL. init and cleanup build and release the environment, the data
// module and the editor around every data row.
class TestBenefitPlanEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void applyDerivesEligibilityFlags_data();
    void applyDerivesEligibilityFlags();
    void renameCarriedIntoElections_data();
    void renameCarriedIntoElections();
    void refusedApplyTakesEverythingBack_data();
    void refusedApplyTakesEverythingBack();
    void requiredEntriesHoldTheGeneralPage_data();
    void requiredEntriesHoldTheGeneralPage();
    void coverageEntriesFollowTheirBoxes_data();
    void coverageEntriesFollowTheirBoxes();
    void coverageAmountsShowAsMoney();
    void closeWithPendingEdits_data();
    void closeWithPendingEdits();
    void badDateStopsTheCommand_data();
    void badDateStopsTheCommand();

private:
    // Finds a child of the editor by object name, cast to T. In a debug build the assertion stops
    // at once on a misspelt name or a widget of another type, instead of failing later on a null
    // pointer.
    template <class T = QWidget> T *w(const char *name) const
    {
        T *found = m_editor->findChild<T *>(QLatin1String(name));
        Q_ASSERT(found);
        return found;
    }
    // exec and stored go straight to the module's database and bypass the editor, so checks see
    // only what was actually written.
    void exec(const QString &sql) const { data::SqlCommand::exec(*m_module->Database1, sql); }
    QVariant stored(const QString &sql) const { return data::SqlCommand::scalar(*m_module->Database1, sql); }
    // The elections and payments as "table SSN PlanID PlanType|PlanName", in a fixed order.
    QStringList elections() const;
    // Replaces the text of an entry as the user types it; an empty text clears it.
    static void type(QWidget *entry, const QString &text);
    // Clicks Apply with the mouse, as a user does, so that whatever the editor ties to the
    // button's click runs as well.
    void apply() const { QTest::mouseClick(w<QPushButton>("ApplyBtn"), Qt::LeftButton); }
    // The module's Benefits dataset, which the editor edits; its state shows whether an edit is
    // still pending after a command.
    data::Table &plans() const { return *m_module->tBenefits; }
    // Object name of the page control's current page, for example "tsGeneral", which tests compare
    // against.
    QString page() const { return w<widgets::PageControl>("nbkMain")->currentPage()->objectName(); }

    // Each of these lives for one data row; cleanup releases the editor first, then the module it
    // edits, then the environment under both.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<employees::EmployeeDataModule> m_module;
    std::unique_ptr<BenefitPlanEditor> m_editor;
};

void TestBenefitPlanEditor::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // Test mode lets tests read messages through Messages::shown() and answer questions with
    // Messages::queueAnswers.
    Messages::setTestMode(true);
    {
        // db lives only in this block, so the seeding connection is released before the data
        // module opens its datasets.
        auto db = m_env->openDatabase();
        const auto run = [&](const char *sql) { data::SqlCommand::exec(*db, QLatin1String(sql)); };
        // Plan 1 admits both pay types full- and part-time, and plan 2 admits only hourly
        // full-time. Both are Medical, so a rename matched by type alone would also reach plan 2.
        run("INSERT INTO Benefits (PlanID, PlanType, PlanName, FTEligibleTypes, PTEligibleTypes, FTHourly, "
            "FTSalaried, PTHourly, PTSalaried, Employee_Only) VALUES "
            "(1, 'Medical', 'Basic', 'Hourly and Salaried', 'Hourly and Salaried', 1, 1, 1, 1, 1), "
            "(2, 'Medical', 'Premium', 'Hourly', 'none', 1, 0, 0, 0, 1)");
        // Plan 1's elections, one left with a stale name, and plan 2's.
        run("INSERT INTO BenefitDetails (SSN, PlanID, PlanType, PlanName) VALUES ('111', 1, 'Medical', "
            "'Basic'), ('222', 1, 'Medical', 'Basic'), ('333', 1, 'Old', 'Stale'), ('111', 2, 'Medical', "
            "'Premium')");
        // Each plan has one COBRA payment, so the rename tests can see that only plan 1's payment
        // changes.
        run("INSERT INTO CobraPayments (SSN, PlanID, PlanType, PlanName, Payment_Date) VALUES ('111', 1, "
            "'Medical', 'Basic', '2024-01-01'), ('111', 2, 'Medical', 'Premium', '2024-01-01')");
    }
    m_module = std::make_unique<employees::EmployeeDataModule>();
    m_module->openAllDatasets();
    // Puts the dataset on plan 1 so the editor opens on it; a failure here fails the row before
    // its test body runs.
    QVERIFY(plans().locate(QStringLiteral("PlanID"), {1}));
    m_editor = std::make_unique<BenefitPlanEditor>(*m_module, nullptr);
    m_editor->show();
    // An active window is needed for key clicks to arrive and for the QApplication::focusWidget()
    // checks to mean anything.
    QApplication::setActiveWindow(m_editor.get());
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
}

void TestBenefitPlanEditor::cleanup()
{
    // m_module is checked first because plans() dereferences it; any edit a row left pending is
    // cancelled before the editor goes.
    if (m_module && plans().isEditing())
        plans().cancel();
    m_editor.reset();
    m_module.reset();
    m_env.reset();
    // Test mode is switched off again so that messages outside these rows behave normally.
    Messages::setTestMode(false);
}

// With the seed, the first row is "BenefitDetails 111 1 Medical|Basic" and the list ends with
// "CobraPayments 111 2 Medical|Premium". Type and name are joined by "|" rather than a space, so a
// name containing spaces never shifts the table, SSN and PlanID fields that
// renameCarriedIntoElections splits out.
QStringList TestBenefitPlanEditor::elections() const
{
    QStringList found;
    for (const char *table : {"BenefitDetails", "CobraPayments"}) {
        const QList<QVariantHash> rows = data::SqlCommand::rows(
            *m_module->Database1,
            QStringLiteral("SELECT SSN, PlanID, PlanType, PlanName FROM %1 ORDER BY PlanID, SSN")
                .arg(QLatin1String(table)));
        for (const QVariantHash &row : rows)
            found.append(QStringLiteral("%1 %2 %3 %4|%5")
                             .arg(QLatin1String(table), row.value(QStringLiteral("SSN")).toString(),
                                  row.value(QStringLiteral("PlanID")).toString(),
                                  row.value(QStringLiteral("PlanType")).toString(),
                                  row.value(QStringLiteral("PlanName")).toString()));
    }
    return found;
}

void TestBenefitPlanEditor::type(QWidget *entry, const QString &text)
{
    // Gives the entry focus first, so that keys go to it and later commands see focus leave it as
    // it would for a user.
    entry->setFocus();
    QLineEdit *line = qobject_cast<QLineEdit *>(entry);
    // A combo box is typed into through its line edit. A combo box that is not editable has none,
    // and then the check below fails.
    if (auto *box = qobject_cast<QComboBox *>(entry))
        line = box->lineEdit();
    QVERIFY(line);
    // Selecting everything makes Backspace empty the entry and makes keyClicks replace the old
    // text instead of appending to it.
    line->selectAll();
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Backspace);
    else
        QTest::keyClicks(line, text);
}

void TestBenefitPlanEditor::applyDerivesEligibilityFlags_data()
{
    QTest::addColumn<QString>("fullTime");
    QTest::addColumn<QString>("partTime");
    QTest::addColumn<QString>("flags"); // FTHourly FTSalaried PTHourly PTSalaried
    // Full-time "Salaried" gives FTHourly 0 and FTSalaried 1, and part-time "none" clears both
    // part-time flags.
    QTest::newRow("salaried, no part-time") << "Salaried"
                                            << "none"
                                            << "0 1 0 0";
    QTest::newRow("hourly, both part-time") << "Hourly"
                                            << "Hourly and Salaried"
                                            << "1 0 1 1";
    QTest::newRow("both, part-time salaried") << "Hourly and Salaried"
                                              << "Salaried"
                                              << "1 1 0 1";
    // Plan 1 was seeded with every flag at 1, so "0 0" for part-time shows that Apply writes zeros
    // for a blank entry instead of leaving the old flags.
    QTest::newRow("blank part-time clears its flags") << "Hourly"
                                                      << ""
                                                      << "1 0 0 0";
}

void TestBenefitPlanEditor::applyDerivesEligibilityFlags()
{
    QFETCH(QString, fullTime);
    QFETCH(QString, partTime);
    // Page 3 holds the eligible-type entries. selectPage returns false when the change of page is
    // refused, so the QVERIFY also catches a blocked move.
    QVERIFY(w<widgets::PageControl>("nbkMain")->selectPage(3));
    type(w("FTEligibleTypes"), fullTime);
    type(w("PTEligibleTypes"), partTime);
    apply();
    // No message and no pending edit together mean that Apply posted the row.
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(!plans().isEditing());
    // The four flags are joined with spaces in SQL to give one string, for example "1 0 1 1", that
    // is compared with the flags column.
    QTEST(
        stored(QStringLiteral("SELECT FTHourly || ' ' || FTSalaried || ' ' || PTHourly || ' ' || PTSalaried "
                              "FROM Benefits WHERE PlanID = 1"))
            .toString(),
        "flags");
}

void TestBenefitPlanEditor::renameCarriedIntoElections_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plan"); // plan 1's type and name in its elections afterwards; empty: as before
    QTest::newRow("new name") << "Benefits_Plan_Name"
                              << "Basic Plus"
                              << "Medical|Basic Plus";
    QTest::newRow("new type") << "Benefits_Plan_Type"
                              << "Dental"
                              << "Dental|Basic";
    // Quotes and a column's name must arrive in the elections as literal text, exactly as typed.
    QTest::newRow("double quote") << "Benefits_Plan_Name"
                                  << "Basic \"Gold\""
                                  << "Medical|Basic \"Gold\"";
    QTest::newRow("single quote") << "Benefits_Plan_Type"
                                  << "Doctor's"
                                  << "Doctor's|Basic";
    QTest::newRow("a column's name") << "Benefits_Plan_Name"
                                     << "PlanName"
                                     << "Medical|PlanName";
    // A description change leaves every election and payment as it was, which the empty plan
    // column stands for.
    QTest::newRow("description only") << "Benefits_Plan_Description"
                                      << "Cheaper"
                                      << "";
}

void TestBenefitPlanEditor::renameCarriedIntoElections()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(QString, plan);
    // Snapshot taken before typing, so that the expected list can be derived from it row by row.
    const QStringList before = elections();
    type(w(entry.toLatin1().constData()), text);
    apply();
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(m_editor->isApplied());
    QStringList expected = before;
    if (!plan.isEmpty()) {
        // Every row of plan 1, the stale one too, follows; plan 2 of the same type keeps its own.
        for (QString &row : expected) {
            // Parts 0 to 2 are table, SSN and PlanID. For example, "BenefitDetails 333 1
            // Old|Stale" with plan "Dental|Basic" becomes "BenefitDetails 333 1 Dental|Basic": the
            // stale row takes both the new type and the current name.
            const QStringList parts = row.split(u' ');
            if (parts.at(2) == QLatin1String("1"))
                row = QStringList(parts.mid(0, 3)).join(u' ') + u' ' + plan;
        }
    }
    QCOMPARE(elections(), expected);
}

void TestBenefitPlanEditor::refusedApplyTakesEverythingBack_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("message");
    // Plan 2 is already Medical|Premium, so with this index, renaming plan 1 to Premium collides
    // with it.
    QTest::newRow("a plan of that type and name exists")
        << "CREATE UNIQUE INDEX TestPlanNames ON Benefits (PlanType, PlanName)"
        << "\nThis record already exists and cannot be applied.";
    // The trigger aborts every update of Benefits, so the refusal comes from the database itself
    // with its own text.
    QTest::newRow("the database refuses the row") << "CREATE TRIGGER TestFrozen BEFORE UPDATE ON Benefits "
                                                     "BEGIN SELECT RAISE(ABORT, 'plans are frozen'); END"
                                                  << "plans are frozen";
}

void TestBenefitPlanEditor::refusedApplyTakesEverythingBack()
{
    QFETCH(QString, refusal);
    QFETCH(QString, message);
    // The refusal is put in place before any edit, so it applies to the Apply below.
    exec(refusal);
    const QStringList before = elections();
    // The edit starts on General and Apply is then clicked from page 2, to check that a refusal
    // brings the user back to General.
    w<widgets::PageControl>("nbkMain")->setCurrentIndex(0);
    type(w("Benefits_Plan_Name"), QStringLiteral("Premium"));
    QVERIFY(w<widgets::PageControl>("nbkMain")->selectPage(2));
    apply();
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY2(Messages::shown().first().text.contains(message), qPrintable(Messages::shown().first().text));
    QCOMPARE(Messages::shown().first().type, ui::MessageType::Error);
    // The rename, run before the row was refused, is taken back with it.
    QCOMPARE(elections(), before);
    QCOMPARE(stored(QStringLiteral("SELECT PlanName FROM Benefits WHERE PlanID = 1")).toString(),
             QStringLiteral("Basic"));
    // The user's input waits on the General page for correction.
    QVERIFY(!m_editor->isApplied());
    // The edit survives the refusal: the dataset is still editing and still holds the typed name
    // for correction.
    QCOMPARE(plans().state(), data::Dataset::State::Edit);
    QCOMPARE(plans().fieldByName(u"PlanName")->asString(), QStringLiteral("Premium"));
    QCOMPARE(page(), QStringLiteral("tsGeneral"));
    QCOMPARE(QApplication::focusWidget(), w("Benefits_Plan_Name"));
}

void TestBenefitPlanEditor::requiredEntriesHoldTheGeneralPage_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("byApply");
    // Leaving General with a required entry empty must be refused; the Apply row checks the same
    // rule through the button.
    QTest::newRow("no name, another page") << "Benefits_Plan_Name" << false;
    QTest::newRow("no type, another page") << "Benefits_Plan_Type" << false;
    QTest::newRow("no name, Apply") << "Benefits_Plan_Name" << true;
}

void TestBenefitPlanEditor::requiredEntriesHoldTheGeneralPage()
{
    QFETCH(QString, entry);
    QFETCH(bool, byApply);
    type(w(entry.toLatin1().constData()), QString());
    if (byApply)
        apply();
    else
        QVERIFY(!w<widgets::PageControl>("nbkMain")->selectPage(4));
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(page(), QStringLiteral("tsGeneral"));
    QCOMPARE(QApplication::focusWidget(), w(entry.toLatin1().constData()));
    // The stored plan is still Medical|Basic, so nothing was posted on the way.
    QCOMPARE(stored(QStringLiteral("SELECT PlanType || '|' || PlanName FROM Benefits WHERE PlanID = 1"))
                 .toString(),
             QStringLiteral("Medical|Basic"));
}

void TestBenefitPlanEditor::coverageEntriesFollowTheirBoxes_data()
{
    QTest::addColumn<QString>("partTime");
    QTest::addColumn<QString>("tick");
    // The enabled entries of the grid, in a fixed order.
    QTest::addColumn<QStringList>("enabled");
    // EO's Cost and FTPay are enabled in each row. PTPay is enabled only where the part-time types
    // admit someone, and ES, EC and EF only once their box is ticked.
    QTest::newRow("nothing ticked, part-time none") << "none"
                                                    << "" << QStringList{"EOCost", "EOFTPay"};
    QTest::newRow("spouse ticked, part-time none")
        << "none"
        << "chkES" << QStringList{"EOCost", "EOFTPay", "ESCost", "ESFTPay"};
    // Part-time "Hourly" enables PTPay for EO and for the ticked EF, but not for the unticked ES
    // and EC.
    QTest::newRow("family ticked, part-time hourly")
        << "Hourly"
        << "chkEF" << QStringList{"EOCost", "EOFTPay", "EOPTPay", "EFCost", "EFFTPay", "EFPTPay"};
    // A blank part-time entry counts like "none", so no PTPay entry is enabled.
    QTest::newRow("nothing ticked, part-time blank") << ""
                                                     << "" << QStringList{"EOCost", "EOFTPay"};
}

void TestBenefitPlanEditor::coverageEntriesFollowTheirBoxes()
{
    QFETCH(QString, partTime);
    QFETCH(QString, tick);
    auto *pages = w<widgets::PageControl>("nbkMain");
    QVERIFY(pages->selectPage(3));
    // The part-time type is set on page 3 first, because the PTPay column of the grid on page 4
    // depends on it.
    type(w("PTEligibleTypes"), partTime);
    QVERIFY(pages->selectPage(4));
    if (!tick.isEmpty())
        QTest::mouseClick(w<QCheckBox>(tick.toLatin1().constData()), Qt::LeftButton);
    QStringList enabled;
    // The loops run in the same code and column order as the expected lists in the data, so the
    // lists compare directly.
    for (const char *code : {"EO", "ES", "EC", "EF"}) {
        for (const char *column : {"Cost", "FTPay", "PTPay"}) {
            const QString name = QLatin1String(code) + QLatin1String(column);
            if (w(name.toLatin1().constData())->isEnabled())
                enabled.append(name);
        }
    }
    QTEST(enabled, "enabled");
    // The employee-only box itself is expected to stay disabled in every row.
    QVERIFY(!w("chkEO")->isEnabled());
}

void TestBenefitPlanEditor::coverageAmountsShowAsMoney()
{
    // Written behind the editor's back; refresh makes the dataset reread the row so the entries
    // show the new values.
    exec(QStringLiteral("UPDATE Benefits SET EOCost = 262.5, EOFTPay = 1250 WHERE PlanID = 1"));
    plans().refresh();
    // Amounts show with a dollar sign, thousands separators and two decimals: 262.5 becomes
    // "$262.50" and 1250 becomes "$1,250.00".
    QCOMPARE(w<QLineEdit>("EOCost")->text(), QStringLiteral("$262.50"));
    QCOMPARE(w<QLineEdit>("EOFTPay")->text(), QStringLiteral("$1,250.00"));
}

void TestBenefitPlanEditor::closeWithPendingEdits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("storedName");
    QTest::newRow("yes saves and closes") << "Basic Two" << int(MessageButton::Yes) << true << "Basic Two";
    // "Premium" collides with plan 2 through the unique index, so the save is refused, the window
    // stays open and Basic is still stored.
    QTest::newRow("yes with a refused save stays")
        << "Premium" << int(MessageButton::Yes) << false << "Basic";
    // Answering No drops the typed name, so the stored name stays Basic while the window closes.
    QTest::newRow("no drops and closes") << "Basic Two" << int(MessageButton::No) << true << "Basic";
}

void TestBenefitPlanEditor::closeWithPendingEdits()
{
    QFETCH(QString, name);
    QFETCH(int, answer);
    // The index is created in every row, but only the name "Premium" meets an existing Medical
    // plan.
    exec(QStringLiteral("CREATE UNIQUE INDEX TestPlanNames ON Benefits (PlanType, PlanName)"));
    type(w("Benefits_Plan_Name"), name);
    // The first answer goes to the question about the pending edits; Ok is there for an error
    // message if the save is refused.
    Messages::queueAnswers({MessageButton(answer), MessageButton::Ok});
    m_editor->close();
    QTEST(!m_editor->isVisible(), "closed");
    QTEST(stored(QStringLiteral("SELECT PlanName FROM Benefits WHERE PlanID = 1")).toString(), "storedName");
}

void TestBenefitPlanEditor::badDateStopsTheCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("click on Apply") << "click";
    QTest::newRow("Alt+A") << "key";
    QTest::newRow("click on another tab") << "tab";
}

void TestBenefitPlanEditor::badDateStopsTheCommand()
{
    QFETCH(QString, command);
    auto *expiration = w<QLineEdit>("PlanExpiration");
    auto *applyButton = w<QPushButton>("ApplyBtn");
    // February 30 does not exist, so the date is invalid in a form the entry accepts while typing.
    type(expiration, QStringLiteral("2/30/2029"));
    // Apply is still enabled while the date is being typed; it is disabled only once the date has
    // been checked.
    QVERIFY(applyButton->isEnabled());
    const auto act = [&] {
        if (command == u"click") {
            apply();
        } else if (command == u"key") {
            // Alt+A triggers the button through its mnemonic, which shows it pressed at once;
            // QTRY_VERIFY waits until it is released, that is, until the click has happened.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
            QVERIFY(applyButton->isDown());
            QTRY_VERIFY(!applyButton->isDown());
        } else {
            QTabBar *tabs = w<widgets::PageControl>("nbkMain")->tabBar();
            // Clicks the middle of tab 1, a page other than General, as a user leaving the page
            // would.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        }
        // Anything the click left for later has its turn too.
        QTest::qWait(0);
        QCoreApplication::processEvents();
    };
    act();
    // Told once, before the command acts; the page and the edit stay, with the focus in the date.
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("2/30/2029 is not a valid date."));
    QCOMPARE(page(), QStringLiteral("tsGeneral"));
    QCOMPARE(QApplication::focusWidget(), expiration);
    QVERIFY(plans().isEditing());
    // The seed gave plan 1 no expiration, so a null shows that the bad date was never written.
    QVERIFY(stored(QStringLiteral("SELECT Expiration FROM Benefits WHERE PlanID = 1")).isNull());
    // After the bad date Apply is disabled, and it is enabled again only by a valid date.
    QVERIFY(!applyButton->isEnabled());

    // A right date gives Apply back as it is typed; Apply then stores it.
    type(expiration, QStringLiteral("3/1/2029"));
    QVERIFY(applyButton->isEnabled());
    Messages::clearShown();
    apply();
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(!plans().isEditing());
    // A date typed as month/day/year is stored as ISO: "3/1/2029" becomes "2029-03-01".
    QCOMPARE(stored(QStringLiteral("SELECT Expiration FROM Benefits WHERE PlanID = 1")).toString(),
             QStringLiteral("2029-03-01"));
}

QTEST_MAIN(TestBenefitPlanEditor)
#include "tst_benefitplaneditor.moc"
