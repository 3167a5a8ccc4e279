// The wizard pattern, driven end to end through a small wizard built on it.
// The generated form is named here, where the form compiler looks for it; the wizard includes it too.
#include "ui_DemoWizard.h"

#include "DemoWizard.h"
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/SqlCommand.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/FormBinder.h"

#include <QApplication>
#include <QPushButton>
#include <QTextBrowser>
#include <QTest>

using namespace kodal;
using kodal::test::DemoWizard;
using kodal::test::TestEnvironment;
using kodal::ui::MessageButton;
using kodal::ui::Messages;
using kodal::ui::MessageType;

// Each test function and data row gets a fresh environment, data module and wizard shown on
// screen, built by init and released by cleanup.
class TestWizardBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void nextEnabling_data();
    void nextEnabling();
    void backEnablesNextWhateverThePageHolds();
    void captionsFollowThePage_data();
    void captionsFollowThePage();
    void pageCheckKeepsThePage_data();
    void pageCheckKeepsThePage();
    void failedSave_data();
    void failedSave();
    void addAnother_data();
    void addAnother();
    void closeQuestion_data();
    void closeQuestion();
    void enterOnNextStepsOnce();
    void helpGivesTheFocusBack();
    void formWithoutItsPartsRefused();

private:
    // The module's locations table. Its state shows whether a new row is being inserted or the
    // table is browsing.
    data::Table &locations() const { return *m_module->tLocations; }
    // Reads a count from the database itself, so only rows actually stored are seen.
    int stored(const QString &sql) const
    {
        return data::SqlCommand::scalar(*m_module->Database1, sql).toInt();
    }
    // Types as a user would, through key events. This matters because the rule on mandatory
    // entries runs on user changes and not on changes made by code. Selecting all first makes the
    // typed text replace the entry's contents. Empty text sends one Backspace, which clears a line
    // edit because its text is selected.
    static void type(QWidget *entry, const QString &text);
    // Fills both mandatory entries of the first page, with "0042" as the ID, which is what enables
    // Next.
    void fillFirstPage(const QString &name = QStringLiteral("Harbor"));
    // Two steps from the filled first page reach the Finished page, the last of the three.
    void goToFinished();

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<employees::EmployeeDataModule> m_module;
    std::unique_ptr<DemoWizard> m_wizard;
    Ui::DemoWizard *m_ui = nullptr;
};

void TestWizardBase::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Messages::setTestMode(true);
    {
        // Seeds one stored location. The duplicate case reuses its name, and the close-question
        // case expects it to stay the only row.
        auto db = m_env->openDatabase();
        data::SqlCommand::exec(*db, QStringLiteral("INSERT INTO Locations (LocationName, LocationID) VALUES "
                                                   "('Main Location', '0001')"));
    }
    m_module = std::make_unique<employees::EmployeeDataModule>();
    m_module->openAllDatasets();
    // The wizard is built over the data module and shown, and init waits for it to become the
    // active window, since the focus checks read QApplication::focusWidget and that needs an
    // active window.
    m_wizard = std::make_unique<DemoWizard>(*m_module);
    m_ui = &m_wizard->ui;
    m_wizard->show();
    QApplication::setActiveWindow(m_wizard.get());
    QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
}

void TestWizardBase::cleanup()
{
    // An insert the test left open is cancelled before teardown.
    if (m_module && locations().isEditing())
        locations().cancel();
    // The wizard is released first because it was built over the module, then the module, then the
    // environment.
    m_wizard.reset();
    m_module.reset();
    m_env.reset();
    Messages::setTestMode(false);
}

void TestWizardBase::type(QWidget *entry, const QString &text)
{
    entry->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(entry))
        line->selectAll();
    if (text.isEmpty())
        QTest::keyClick(entry, Qt::Key_Backspace);
    else
        QTest::keyClicks(entry, text);
}

void TestWizardBase::fillFirstPage(const QString &name)
{
    type(m_ui->LocationName, name);
    type(m_ui->LocationID, QStringLiteral("0042"));
}

void TestWizardBase::goToFinished()
{
    fillFirstPage();
    m_wizard->next();
    m_wizard->next();
    QCOMPARE(m_ui->nbkMain->currentPage(), m_ui->tsFinished);
}

// Next is enabled only when both mandatory entries hold text other than blanks: two blanks with an
// ID still leave Next disabled.
void TestWizardBase::nextEnabling_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("nextEnabled");
    QTest::newRow("nothing typed") << ""
                                   << "" << false;
    QTest::newRow("name only") << "Harbor"
                               << "" << false;
    QTest::newRow("id only") << ""
                             << "0042" << false;
    QTest::newRow("both") << "Harbor"
                          << "0042" << true;
    QTest::newRow("blanks only count as empty") << "  "
                                                << "0042" << false;
}

// Both buttons start disabled on the first page, and Back stays disabled there whatever is typed.
// Empty columns are not typed at all, since type() with empty text sends a Backspace.
void TestWizardBase::nextEnabling()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    QVERIFY(!m_ui->NextBtn->isEnabled());
    QVERIFY(!m_ui->BackBtn->isEnabled());
    if (!name.isEmpty())
        type(m_ui->LocationName, name);
    if (!id.isEmpty())
        type(m_ui->LocationID, id);
    QTEST(m_ui->NextBtn->isEnabled(), "nextEnabled");
    QVERIFY(!m_ui->BackBtn->isEnabled());
    // Emptying a mandatory entry disables Next again.
    type(m_ui->LocationID, QString());
    QVERIFY(!m_ui->NextBtn->isEnabled());
}

// Back re-enables Next on returning to the first page even when an entry was emptied by code on
// the way. Worked case: the name is cleared on page two, yet Next is enabled on page one; typing
// "7" over the ID then runs the rule, and with the name empty Next goes off.
void TestWizardBase::backEnablesNextWhateverThePageHolds()
{
    fillFirstPage();
    m_wizard->next();
    QVERIFY(m_ui->BackBtn->isEnabled());
    // Emptied by code, not by the user: the rule is not run.
    locations().fieldByName(u"LocationName")->clear();
    QTest::mouseClick(m_ui->BackBtn, Qt::LeftButton);
    QCOMPARE(m_ui->nbkMain->currentPage(), m_ui->tsLocationInfo);
    QVERIFY(m_ui->NextBtn->isEnabled());
    QVERIFY(!m_ui->BackBtn->isEnabled());
    // The rule holds again at the next change of a mandatory entry.
    type(m_ui->LocationID, QStringLiteral("7"));
    QVERIFY(!m_ui->NextBtn->isEnabled());
}

// Each row gives the number of steps from the first page and what the caption, heading and Next
// button must read there. The caption counts pages from 1 out of 3, the heading follows the page,
// and Next reads "&Finished" on the last page only.
void TestWizardBase::captionsFollowThePage_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("nextText");
    QTest::newRow("first") << 0 << "Add Records [Page 1 of 3]"
                           << "New Location Wizard - Location Info"
                           << "&Next >";
    QTest::newRow("second") << 1 << "Add Records [Page 2 of 3]"
                            << "New Location Wizard - Contact Info"
                            << "&Next >";
    QTest::newRow("finished") << 2 << "Add Records [Page 3 of 3]"
                              << "New Location Wizard - Finished"
                              << "&Finished";
}

void TestWizardBase::captionsFollowThePage()
{
    QFETCH(int, steps);
    // The wizard keeps the fixed size that WizardBase declares, checked before any step.
    QCOMPARE(m_wizard->size(), QSize(forms::WizardBase::Width, forms::WizardBase::Height));
    fillFirstPage();
    for (int i = 0; i < steps; ++i)
        m_wizard->next();
    QTEST(m_wizard->windowTitle(), "caption");
    QTEST(m_ui->lblWizardHeading->text(), "heading");
    QTEST(m_ui->NextBtn->text(), "nextText");
    // The name follows the entries at every step.
    if (steps > 0)
        QCOMPARE(m_ui->lblLocationName->text(), QStringLiteral("0042 - Harbor"));
}

// refused names the page whose check fails, by object name, or is empty for none. The wizard stays
// on the refused page: refusing the first page keeps index 0 after two steps, refusing the second
// keeps index 1, and with no refusal index 2 is reached.
void TestWizardBase::pageCheckKeepsThePage_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("page");
    QTest::newRow("no check refuses") << "" << 2;
    QTest::newRow("first page refused") << "tsLocationInfo" << 0;
    QTest::newRow("second page refused") << "tsContactInfo" << 1;
}

void TestWizardBase::pageCheckKeepsThePage()
{
    QFETCH(QString, refused);
    // findChild looks the page up by object name. A null refusePage means every page check passes.
    m_wizard->refusePage = refused.isEmpty() ? nullptr : m_wizard->findChild<QWidget *>(refused);
    fillFirstPage();
    m_wizard->next();
    m_wizard->next();
    QTEST(m_ui->nbkMain->currentIndex(), "page");
    // The row stays in Insert whichever page is reached, since nothing is saved before the step
    // from the Finished page.
    QCOMPARE(locations().state(), data::Dataset::State::Insert);
}

// Two ways a save can fail. "Main Location" repeats the row seeded in init and is expected to send
// the user back to the first page with an information message. A trigger refusal instead keeps the
// Finished page and shows the database's message as an error.
void TestWizardBase::failedSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("page");
    QTest::newRow("duplicate key shows the key's page")
        << "Main Location"
        << ""
        << "\nThis record already exists and cannot be applied." << int(MessageType::Information) << 0;
    QTest::newRow("other errors stay on Finished in the database's words")
        << "Harbor"
        << "SELECT RAISE(ABORT, 'no new locations today')"
        << "no new locations today" << int(MessageType::Error) << 2;
}

void TestWizardBase::failedSave()
{
    QFETCH(QString, name);
    QFETCH(QString, trigger);
    QFETCH(int, page);
    // The trigger text becomes the body of a BEFORE INSERT trigger, so every insert into Locations
    // runs it.
    if (!trigger.isEmpty())
        data::SqlCommand::exec(
            *m_module->Database1,
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Locations BEGIN %1; END").arg(trigger));
    fillFirstPage(name);
    m_wizard->next();
    m_wizard->next();
    // The third step is the one taken from the Finished page, so it tries the save. The buttons,
    // Next text and caption must then match the page it lands on: page 2 gives "Page 3 of 3" and
    // "&Finished", while page 0 disables Back and puts the focus in the name entry.
    m_wizard->next();
    QVERIFY(m_wizard->isVisible());
    QCOMPARE(Messages::shown().size(), 1);
    QFETCH(QString, message);
    QVERIFY(Messages::shown().first().text.contains(message));
    QTEST(int(Messages::shown().first().type), "type");
    QTEST(m_ui->nbkMain->currentIndex(), "page");
    QCOMPARE(m_ui->BackBtn->isEnabled(), page > 0);
    QVERIFY(m_ui->NextBtn->isEnabled());
    QCOMPARE(m_ui->NextBtn->text(), page == 2 ? QStringLiteral("&Finished") : QStringLiteral("&Next >"));
    QCOMPARE(m_wizard->windowTitle(), QStringLiteral("Add Records [Page %1 of 3]").arg(page + 1));
    if (page == 0)
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_ui->LocationName));
    // Every entry is kept: mended, the row goes through.
    QCOMPARE(m_ui->LocationID->text(), QStringLiteral("0042"));
    // The refusal is removed and, for the duplicate, the name is changed and the steps repeated.
    // This shows the kept row can still be saved, after which the wizard closes with exactly one
    // Harbor row.
    if (!trigger.isEmpty())
        data::SqlCommand::exec(*m_module->Database1, QStringLiteral("DROP TRIGGER refuse"));
    if (page == 0) {
        type(m_ui->LocationName, QStringLiteral("Harbor"));
        m_wizard->next();
        m_wizard->next();
    }
    m_wizard->next();
    QVERIFY(!m_wizard->isVisible());
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Locations WHERE LocationName = 'Harbor'")), 1);
}

// With the add-another box unchecked the wizard closes after saving; with it checked, it saves and
// begins again.
void TestWizardBase::addAnother_data()
{
    QTest::addColumn<bool>("another");
    QTest::newRow("closes after the save") << false;
    QTest::newRow("starts a new row on the first page") << true;
}

void TestWizardBase::addAnother()
{
    QFETCH(bool, another);
    goToFinished();
    m_ui->chkAddAnotherRecord->setChecked(another);
    // Clicking Next on the Finished page saves the row once either way.
    QTest::mouseClick(m_ui->NextBtn, Qt::LeftButton);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Locations WHERE LocationName = 'Harbor'")), 1);
    QCOMPARE(m_wizard->savedCount(), 1);
    QCOMPARE(m_wizard->isVisible(), another);
    if (!another) {
        // A plain close ends with the dialog accepted and no close question, since nothing unsaved
        // remains.
        QCOMPARE(m_wizard->result(), int(QDialog::Accepted));
        QCOMPARE(Messages::shown().size(), 0); // nothing unsaved: no question
        return;
    }
    // Starting again means a fresh insert on the first page: the name is empty, the check box is
    // still ticked, both buttons are disabled as on a new start, and the caption is back to page
    // 1.
    QCOMPARE(m_ui->nbkMain->currentIndex(), 0);
    QCOMPARE(locations().state(), data::Dataset::State::Insert);
    QVERIFY(m_ui->LocationName->text().isEmpty());
    QVERIFY(m_ui->chkAddAnotherRecord->isChecked());
    QVERIFY(!m_ui->NextBtn->isEnabled());
    QVERIFY(!m_ui->BackBtn->isEnabled());
    QCOMPARE(m_wizard->windowTitle(), QStringLiteral("Add Records [Page 1 of 3]"));
}

// Three ways to close times two answers gives six rows, named by the format, for example "Esc,
// yes".
void TestWizardBase::closeQuestion_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    for (const char *how : {"Esc", "Cancel", "close box"}) {
        QTest::addRow("%s, yes", how) << how << int(MessageButton::Yes) << true;
        QTest::addRow("%s, no", how) << how << int(MessageButton::No) << false;
    }
}

// The answer is queued before the close is tried, so the question is answered as soon as it is
// asked. Every way of closing asks the same Yes/No question. Yes closes and cancels the insert,
// leaving the table browsing. No keeps the wizard, the insert and the entries, with the focus back
// in LocationID, the last entry typed into.
void TestWizardBase::closeQuestion()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    fillFirstPage();
    Messages::queueAnswers({MessageButton(answer)});
    if (how == QLatin1String("Esc"))
        QTest::keyClick(m_ui->LocationID, Qt::Key_Escape);
    else if (how == QLatin1String("Cancel"))
        QTest::mouseClick(m_ui->CancelBtn, Qt::LeftButton);
    else
        m_wizard->close();
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(Messages::shown().first().text, QStringLiteral("Cancel New Record?"));
    QCOMPARE(Messages::shown().first().buttons, MessageButton::Yes | MessageButton::No);
    QCOMPARE(!m_wizard->isVisible(), closed);
    QCOMPARE(locations().state(), closed ? data::Dataset::State::Browse : data::Dataset::State::Insert);
    if (!closed) {
        // Every entry kept, and the focus back in the entry last used.
        QCOMPARE(m_ui->LocationName->text(), QStringLiteral("Harbor"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_ui->LocationID));
    }
    // The count stays at the one seeded row, because closing never saves.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM Locations")), 1);
}

// Return in an entry only moves the focus, and Return on the focused Next button steps exactly one
// page, not two.
void TestWizardBase::enterOnNextStepsOnce()
{
    // In an entry, Enter moves to the next entry.
    m_ui->LocationName->setFocus();
    QTest::keyClick(m_ui->LocationName, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_ui->LocationID));
    // Filling the page enables Next before Return is pressed on it.
    fillFirstPage();
    m_ui->NextBtn->setFocus();
    QTest::keyClick(m_ui->NextBtn, Qt::Key_Return);
    // One step, and the focus stays on the new page's first entry.
    QCOMPARE(m_ui->nbkMain->currentPage(), m_ui->tsContactInfo);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_ui->ContactName));
}

// Help opens without a message, and the help window takes the keyboard while the wizard still
// records LocationID as its focus. Esc in the help hands the focus back there with the insert
// still open. The QTRY_ checks wait because window activation arrives through the event loop.
void TestWizardBase::helpGivesTheFocusBack()
{
    fillFirstPage();
    QTest::mouseClick(m_ui->HelpBtn, Qt::LeftButton);
    // The built help (beside the program) comes up on the wizard's topic, a wizard without a number of its
    // own on the contents; the user carries on where he was.
    QCOMPARE(Messages::shown().size(), 0);
    QVERIFY(ui::HelpWindow::instance()->isVisible());
    QCOMPARE(ui::HelpWindow::instance()->browser()->source().fileName(), QStringLiteral("index.html"));
    // The help has the keyboard; Esc closes it and the user types on in the entry he left.
    QTRY_VERIFY(ui::HelpWindow::instance()->isActiveWindow());
    QCOMPARE(m_wizard->focusWidget(), static_cast<QWidget *>(m_ui->LocationID));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_ui->LocationID));
    QCOMPARE(locations().state(), data::Dataset::State::Insert);
}

// The single error must name both NextBtn and tsFinished, so setUpWizard is expected to report
// every missing part of the form together.
void TestWizardBase::formWithoutItsPartsRefused()
{
    // A wizard whose form lacks Next and the Finished page cannot be set up.
    class Broken : public forms::WizardBase
    {
    public:
        // The parts are removed after setupUi has built the whole form, so setUpWizard meets a
        // form without them.
        explicit Broken(employees::EmployeeDataModule &module) : m_module(module)
        {
            ui.setupUi(this);
            delete ui.NextBtn;
            delete ui.tsFinished;
            setUpWizard();
        }
        Ui::DemoWizard ui;

    protected:
        // The overrides give WizardBase what a subclass must supply: the dataset edited, the
        // lookup table, an empty heading prefix and no key entry.
        data::Dataset &dataset() const override { return *m_module.tLocations; }
        data::Dataset *lookupTable() const override { return m_module.tLookups; }
        QString headingPrefix() const override { return {}; }
        QWidget *keyEntry() const override { return nullptr; }

    private:
        employees::EmployeeDataModule &m_module;
    };
    // If construction returns, no error was raised and QFAIL ends the test. An exception other
    // than FormBindingError is not caught here.
    try {
        Broken broken(*m_module);
        QFAIL("a wizard without Next was set up");
    } catch (const widgets::FormBindingError &error) {
        QVERIFY(error.message().contains(QStringLiteral("NextBtn")));
        QVERIFY(error.message().contains(QStringLiteral("tsFinished")));
    }
}

// QTEST_MAIN supplies main, and the .moc include is needed because the Q_OBJECT class is declared
// in this file.
QTEST_MAIN(TestWizardBase)
#include "tst_wizardbase.moc"
