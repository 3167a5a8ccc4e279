// The edit-form pattern, driven end to end through a small window built on it.
// The generated forms are named here, where the form compiler looks for them; the windows include them too.
#include "ui_DemoEditForm.h"
#include "ui_DemoPlanForm.h"

#include "DemoEditForm.h"
#include "DemoPlanForm.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/FormNavigator.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace kodal;
using kodal::forms::EditFormBase;
using kodal::test::DemoEditForm;
using kodal::test::DemoPlanForm;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;

class TestEditForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void enterMovesToNextEntry();
    void typingEditsAndEnablesApply();
    void refusedPostKeepsInputAndFocusesKey();
    void closeWhileEditing_data();
    void closeWhileEditing();
    void pageChangeAsksOnlyWhileEditing();
    void cancelPassesOverBadDate();
    void newPickListValue_data();
    void newPickListValue();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void requiredEntryRefusesApply();
    void buttonsFoundByRole();
    void formsOnTwoModulesDoNotInterfere();
    void formFaultsRefused_data();
    void formFaultsRefused();

private:
    // Dereferences m_module, so this is only valid between init and cleanup.
    data::Table &locations() const { return *m_module->tLocations; }
    // Runs a single-value query on the module's database and reads the result as an int; every
    // caller passes a COUNT query.
    int stored(const QString &sql) const
    {
        return data::SqlCommand::scalar(*m_module->Database1, sql).toInt();
    }
    // Selecting all first makes the typed text replace the current name instead of being appended
    // to it.
    void typeName(const QString &text);
    std::unique_ptr<employees::EmployeeDataModule> openModule() const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<employees::EmployeeDataModule> m_module;
    std::unique_ptr<DemoEditForm> m_form;
    // Points into m_form, so it is left dangling once m_form is reset.
    Ui::DemoEditForm *m_ui = nullptr;
};

// Seeds two locations, one benefit plan and one City pick-list value before the module opens, so
// its datasets see these rows when they are first read. The seeding connection lives only in the
// inner block and is released before the module opens its own datasets.
void TestEditForm::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // In test mode the tests read each message from Messages::shown() and answer questions from
    // Messages::queueAnswers(), so no dialog waits for a user.
    Messages::setTestMode(true);
    {
        auto db = m_env->openDatabase();
        data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Locations (LocationName, LocationID) VALUES "
                                                   "('Main Location', '0001'), ('North Office', '0002')"));
        data::SqlCommand::exec(
            *db, QStringLiteral("INSERT INTO Benefits (PlanName, PlanType) VALUES ('Basic', 'Medical')"));
        data::SqlCommand::exec(
            *db, QStringLiteral("INSERT INTO Lookups (ItemLink, ItemName) VALUES ('City', 'Boston')"));
    }
    m_module = openModule();
    m_form = std::make_unique<DemoEditForm>(*m_module);
    m_ui = &m_form->ui;
    m_form->show();
    // Focus and key tests depend on this window being the active one: setFocus and
    // QApplication::focusWidget only report the expected widget once it is active.
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

// Objects are released in the reverse order of their creation. The form holds the module it was
// built on, and the module was opened on the environment's database, so the environment goes last.
void TestEditForm::cleanup()
{
    // Any pending edit is cancelled first, so that destroying the form never meets an edit that
    // was neither stored nor cancelled. The m_form check also covers an init that failed before
    // the form existed; when the form exists, m_module exists too, so locations() can be
    // dereferenced.
    if (m_form && locations().isEditing())
        locations().cancel();
    m_form.reset();
    m_module.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

std::unique_ptr<employees::EmployeeDataModule> TestEditForm::openModule() const
{
    auto module = std::make_unique<employees::EmployeeDataModule>();
    module->openAllDatasets();
    return module;
}

void TestEditForm::typeName(const QString &text)
{
    m_ui->edtLocationName->setFocus();
    m_ui->edtLocationName->selectAll();
    QTest::keyClicks(m_ui->edtLocationName, text);
}

// Return in an entry moves the focus to the next entry instead of pressing Apply; for that to
// work, Apply must not be the default button.
void TestEditForm::enterMovesToNextEntry()
{
    m_ui->edtLocationName->setFocus();
    QTest::keyClick(m_ui->edtLocationName, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_ui->edtLocationID));
    QVERIFY(!m_ui->btnApply->isDefault());
}

// typeName renames the current row, the first location, so the dataset goes to Edit and not
// Insert. While editing, Apply and Cancel are enabled and Close is disabled. After Apply the
// dataset is back in Browse and exactly one row holds the new name.
void TestEditForm::typingEditsAndEnablesApply()
{
    QVERIFY(!m_ui->btnApply->isEnabled());
    typeName(QStringLiteral("Harbor"));
    QCOMPARE(locations().state(), data::Dataset::State::Edit);
    QVERIFY(m_ui->btnApply->isEnabled());
    QVERIFY(m_ui->btnCancel->isEnabled());
    QVERIFY(!m_ui->btnClose->isEnabled());
    QTest::mouseClick(m_ui->btnApply, Qt::LeftButton);
    QCOMPARE(locations().state(), data::Dataset::State::Browse);
    QVERIFY(m_form->isApplied());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Locations WHERE LocationName = 'Harbor'")), 1);
}

void TestEditForm::refusedPostKeepsInputAndFocusesKey()
{
    // Renaming North Office to the name the other row already has makes the post a duplicate.
    locations().last(); // North Office
    typeName(QStringLiteral("Main Location"));
    // Switches to the second page so the test can check that a refused post brings back the page
    // holding the key entry.
    m_ui->nbkMain->setCurrentIndex(1);
    QTest::mouseClick(m_ui->btnApply, Qt::LeftButton);
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text,
             QStringLiteral("\nThis record already exists and cannot be applied."));
    // The user's input is kept for correction, on the page of the key.
    QCOMPARE(locations().state(), data::Dataset::State::Edit);
    QCOMPARE(locations().fieldByName(u"LocationName")->asString(), QStringLiteral("Main Location"));
    QCOMPARE(m_ui->nbkMain->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_ui->edtLocationName));
}

// Columns: the answer to the save question on close, the name typed, whether the window ends up
// hidden, and how many Harbor rows are stored. A Yes whose post is refused as a duplicate keeps
// the window open and stores nothing.
void TestEditForm::closeWhileEditing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("storedHarbor");
    QTest::newRow("yes stores and closes") << int(MessageButton::Yes) << "Harbor" << true << 1;
    QTest::newRow("yes with a refused post stays")
        << int(MessageButton::Yes) << "Main Location" << false << 0;
    QTest::newRow("no discards and closes") << int(MessageButton::No) << "Harbor" << true << 0;
    QTest::newRow("cancel stays") << int(MessageButton::Cancel) << "Harbor" << false << 0;
}

void TestEditForm::closeWhileEditing()
{
    QFETCH(int, answer);
    QFETCH(QString, name);
    locations().last();
    typeName(name);
    // The answer is queued before close() so that the save question asked during closing takes it.
    Messages::queueAnswers({MessageButton(answer)});
    m_form->close();
    QTEST(!m_form->isVisible(), "closed");
    QTEST(stored(QStringLiteral("SELECT COUNT(*) FROM Locations WHERE LocationName = 'Harbor'")),
          "storedHarbor");
    QFETCH(bool, closed);
    // A window never closes over an edit that was neither stored nor cancelled.
    QVERIFY(!closed || !locations().isEditing());
}

// selectPage returns false when the page change is refused. With no edit there is no question.
// While editing, Cancel keeps page 0, and No discards the edit and lets the change go through.
void TestEditForm::pageChangeAsksOnlyWhileEditing()
{
    QVERIFY(m_ui->nbkMain->selectPage(1));
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(m_ui->nbkMain->selectPage(0));
    typeName(QStringLiteral("Harbor"));
    Messages::queueAnswers({MessageButton::Cancel});
    QVERIFY(!m_ui->nbkMain->selectPage(1));
    QCOMPARE(m_ui->nbkMain->currentIndex(), 0);
    QCOMPARE(Messages::shown().last().text, QStringLiteral("Save current changes?"));
    Messages::queueAnswers({MessageButton::No});
    QVERIFY(m_ui->nbkMain->selectPage(1));
    QVERIFY(!locations().isEditing());
}

// The expiration entry on page 1 edits tBenefits. Cancel, pressed while the entry holds an
// impossible date, ends the edit with no date error. Committing the same text afterwards produces
// exactly one message, which shows that the Cancel step added none.
void TestEditForm::cancelPassesOverBadDate()
{
    m_ui->nbkMain->setCurrentIndex(1);
    m_ui->edtExpiration->setFocus();
    QTest::keyClicks(m_ui->edtExpiration, QStringLiteral("2/30/2001"));
    QTest::mouseClick(m_ui->btnCancel, Qt::LeftButton);
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(!m_module->tBenefits->isEditing());
    // Leaving for another entry reports it.
    m_ui->edtExpiration->setFocus();
    QTest::keyClicks(m_ui->edtExpiration, QStringLiteral("2/30/2001"));
    m_ui->edtExpiration->commitText();
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("2/30/2001 is not a valid date."));
}

// leaveThroughCancel chooses how focus leaves the City box; rows is the expected number of stored
// pick-list rows for the typed value once the test has finished.
void TestEditForm::newPickListValue_data()
{
    QTest::addColumn<bool>("leaveThroughCancel");
    QTest::addColumn<int>("rows");
    QTest::newRow("added when its row is applied") << false << 1;
    QTest::newRow("not added when leaving through Cancel") << true << 0;
}

void TestEditForm::newPickListValue()
{
    QFETCH(bool, leaveThroughCancel);
    m_ui->City->setFocus();
    QTest::keyClicks(m_ui->City, QStringLiteral("san jose"));
    if (leaveThroughCancel)
        QTest::mouseClick(m_ui->btnCancel, Qt::LeftButton);
    else
        m_ui->edtLocationID->setFocus();
    // The box hands a new value on once the focus has settled, through the event loop: whatever it posted
    // has been handled once a call posted after it has run.
    bool settled = false;
    // This zero-delay call is posted after whatever the box posted while the focus moved.
    // QTRY_VERIFY runs the event loop until the call has run, and by then the earlier events have
    // been handled.
    QTimer::singleShot(0, m_form.get(), [&settled] { settled = true; });
    QTRY_VERIFY(settled);
    const QString count =
        QStringLiteral("SELECT COUNT(*) FROM Lookups WHERE ItemLink = 'City' AND ItemName = 'San Jose'");
    // Held until the row it was typed for is applied.
    QCOMPARE(stored(count), 0);
    if (!leaveThroughCancel)
        QTest::mouseClick(m_ui->btnApply, Qt::LeftButton);
    QTEST(stored(count), "rows");
}

// left is the number of Locations rows remaining out of the two seeded rows.
void TestEditForm::deleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("cancel deletes nothing") << int(MessageButton::Cancel) << 2;
    QTest::newRow("ok deletes") << int(MessageButton::Ok) << 1;
}

void TestEditForm::deleteAsksFirst()
{
    QFETCH(int, answer);
    m_ui->grdLocations->setFocus();
    // Selects the first location so that Delete acts on a known row. The confirmation is shown in
    // both cases; only Ok removes the row.
    m_ui->grdLocations->selectRow(0);
    Messages::queueAnswers({MessageButton(answer)});
    QTest::keyClick(m_ui->grdLocations, Qt::Key_Delete);
    QCOMPARE(Messages::shown().first().text,
             QStringLiteral("Record deletions are permanent.\nDo you wish to continue?"));
    QTEST(stored(QStringLiteral("SELECT COUNT(*) FROM Locations")), "left");
}

// Add puts the table into Insert, and only the name is typed, so the required ID entry is still
// empty. Apply is refused with one message naming that entry, the table stays in Insert and the
// focus goes to the empty entry.
void TestEditForm::requiredEntryRefusesApply()
{
    QTest::mouseClick(m_ui->btnAdd, Qt::LeftButton);
    QCOMPARE(locations().state(), data::Dataset::State::Insert);
    m_ui->edtLocationName->setFocus();
    QTest::keyClicks(m_ui->edtLocationName, QStringLiteral("Harbor"));
    QTest::mouseClick(m_ui->btnApply, Qt::LeftButton);
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Field value required - \"edtLocationID\""));
    QCOMPARE(locations().state(), data::Dataset::State::Insert);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_ui->edtLocationID));
}

// button(role) finds each button by its role and not by its name, and returns null for a role no
// button has. Close is enabled again once Apply has stored the plan. Typing X while the name entry
// still has the focus starts a new edit, and Cancel ends it.
void TestEditForm::buttonsFoundByRole()
{
    // Other button names, no Add and no Delete: the pattern still drives the window.
    DemoPlanForm plan(*m_module);
    plan.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plan));
    QCOMPARE(plan.button(EditFormBase::Role::Apply), plan.ui.ApplyBtn);
    QCOMPARE(plan.button(EditFormBase::Role::Add), nullptr);
    QCOMPARE(plan.button(EditFormBase::Role::Delete), nullptr);
    QVERIFY(!plan.ui.ApplyBtn->isEnabled());
    plan.ui.edtPlanName->setFocus();
    plan.ui.edtPlanName->selectAll();
    QTest::keyClicks(plan.ui.edtPlanName, QStringLiteral("Dental"));
    QVERIFY(plan.ui.ApplyBtn->isEnabled());
    QVERIFY(plan.ui.CancelBtn->isEnabled());
    QVERIFY(!plan.ui.CloseBtn->isEnabled());
    QTest::mouseClick(plan.ui.ApplyBtn, Qt::LeftButton);
    QVERIFY(plan.isApplied());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Benefits WHERE PlanName = 'Dental'")), 1);
    QVERIFY(plan.ui.CloseBtn->isEnabled());
    QTest::keyClicks(plan.ui.edtPlanName, QStringLiteral("X"));
    QTest::mouseClick(plan.ui.CancelBtn, Qt::LeftButton);
    QVERIFY(!m_module->tBenefits->isEditing());
    QTest::mouseClick(plan.ui.CloseBtn, Qt::LeftButton);
    QVERIFY(!plan.isVisible());
    QCOMPARE(Messages::shown().size(), 0);
}

// Each form follows only the datasets of its own module, even when both modules open the same
// data.
void TestEditForm::formsOnTwoModulesDoNotInterfere()
{
    // A second copy of the data module, with a window of its own, on the same data directory.
    std::unique_ptr<employees::EmployeeDataModule> other = openModule();
    DemoPlanForm plan(*other);
    plan.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plan));
    plan.ui.edtPlanName->setFocus();
    QTest::keyClicks(plan.ui.edtPlanName, QStringLiteral("Dental"));
    // The plan form's typing starts an edit on the other module's tBenefits only.
    QVERIFY(other->tBenefits->isEditing());
    // An edit on the other module neither holds this window nor is touched by it.
    QVERIFY(!m_form->isEditing());
    QVERIFY(!m_ui->btnApply->isEnabled());
    QVERIFY(m_ui->nbkMain->selectPage(1));
    QTest::mouseClick(m_ui->btnClose, Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(other->tBenefits->isEditing());
    // And the other way round: this module's edit leaves the other window's Close alone.
    QTest::mouseClick(plan.ui.ApplyBtn, Qt::LeftButton);
    m_form->show();
    typeName(QStringLiteral("Harbor"));
    QVERIFY(plan.ui.CloseBtn->isEnabled());
    QVERIFY(!plan.isEditing());
    QTest::mouseClick(plan.ui.CloseBtn, Qt::LeftButton);
    QVERIFY(!plan.isVisible());
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(locations().isEditing());
}

namespace {

// A window built in code from a list of buttons and their roles, to see what the pattern refuses.
class RoleForm : public EditFormBase
{
public:
    // Each entry is name=role, or name=role=tag. parts.at(1) requires at least one '=' in every
    // entry. Without a third part the tag is the skip-button tag; any explicit tag marks a button
    // that is not a skip button.
    RoleForm(const QStringList &buttons, bool lookupBox)
    {
        setObjectName(QStringLiteral("frmRoles"));
        auto *layout = new QVBoxLayout(this);
        for (const QString &button : buttons) {
            // name=role, or name=role=tag for a button that is no skip button
            const QStringList parts = button.split(u'=');
            auto *b = new QPushButton(parts.at(0), this);
            b->setObjectName(parts.at(0));
            // The role is stored exactly as written. The "Go=Apply" row shows that a role spelled
            // with a capital letter counts as unknown.
            b->setProperty(RoleProperty, parts.at(1));
            b->setProperty("tag",
                           parts.size() > 2 ? parts.at(2).toInt() : widgets::FormNavigator::SkipButtonTag);
            layout->addWidget(b);
        }
        // A lookup box on a form that has no pick-list table is one of the faults setUpForm
        // reports.
        if (lookupBox)
            layout->addWidget(new widgets::DBLookupCombo(this));
    }
    // Makes the protected setUpForm callable from the test.
    void setUp() { setUpForm(); }

protected:
    // With no datasets and no database there is nothing to bind, so setUp only exercises the
    // checks on button roles and lookup boxes.
    QList<data::Dataset *> editDatasets() const override { return {}; }
    data::Database *database() const override { return nullptr; }
};

} // namespace

// faults lists the expected lines of the error message, one per fault; an empty list means setUp
// succeeds. Apply, cancel, close and help are required; add and delete are optional. The "no
// apply, no help" row expects two lines, so every fault is reported in one error instead of only
// the first.
void TestEditForm::formFaultsRefused_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("lookupBox");
    QTest::addColumn<QStringList>("faults");
    const QStringList required{"Ok=apply", "No=cancel", "Bye=close", "Why=help"};
    QTest::newRow("required roles only") << required << false << QStringList();
    QTest::newRow("every role") << required + QStringList{"Plus=add", "Minus=delete"} << false
                                << QStringList();
    QTest::newRow("no apply, no help") << QStringList{"No=cancel", "Bye=close"} << false
                                       << QStringList{"frmRoles: no button has the role \"apply\".",
                                                      "frmRoles: no button has the role \"help\"."};
    QTest::newRow("two closes") << required + QStringList{"Quit=close"} << false
                                << QStringList{"frmRoles: Bye and Quit both have the role \"close\"."};
    QTest::newRow("unknown role") << required + QStringList{"Go=Apply"} << false
                                  << QStringList{"frmRoles: Go names the unknown role \"Apply\"."};
    QTest::newRow("cancel that is no skip button")
        << QStringList{"Ok=apply", "No=cancel=0", "Bye=close", "Why=help"} << false
        << QStringList{"frmRoles: No has the role \"cancel\" but is no skip button (tag 10)."};
    QTest::newRow("lookup box without a pick-list table")
        << required << true << QStringList{"frmRoles: has lookup boxes but no pick-list table."};
}

// found stays empty when setUp throws nothing, which is the expected result for the valid rows.
void TestEditForm::formFaultsRefused()
{
    QFETCH(QStringList, buttons);
    QFETCH(bool, lookupBox);
    QFETCH(QStringList, faults);
    RoleForm form(buttons, lookupBox);
    QStringList found;
    try {
        form.setUp();
    } catch (const widgets::FormBindingError &e) {
        found = e.message().split(u'\n');
    }
    QCOMPARE(found, faults);
    // The buttons are resolved only when setup succeeds. For example, the "two closes" row
    // contains Ok=apply, yet button(Apply) is expected to be null.
    QCOMPARE(form.button(EditFormBase::Role::Apply) != nullptr, faults.isEmpty());
}

QTEST_MAIN(TestEditForm)
#include "tst_editform.moc"
