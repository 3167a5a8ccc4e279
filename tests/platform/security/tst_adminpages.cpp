// The user administration's pages: the rights of a user per registered command, stored at once and shown
// again as stored; and the program's additional-information page, which follows the administered user and
// goes with the dialog.
#include "ModalDriver.h"
#include "SecurityFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace kodal::security;
using kodal::test::ModalDriver;
using kodal::test::SecurityFixture;

// The program's page: notes the administered user each time it is shown or hidden.
class RecordingPanel : public QWidget
{
public:
    // The id function is called at each show and hide rather than once here, so every log line
    // carries the user administered at that moment; the log is the test's own list, held by
    // reference, and it outlives the dialog that owns the panel.
    RecordingPanel(std::function<int()> administeredUserId, QStringList &log)
        : m_administeredUserId(std::move(administeredUserId)), m_log(log)
    {
        setObjectName(QStringLiteral("ThePanel"));
    }

protected:
    // The event itself is not used; with user 3 administered, showing the panel appends "show 3".
    void showEvent(QShowEvent *) override { m_log << QStringLiteral("show %1").arg(m_administeredUserId()); }
    void hideEvent(QHideEvent *) override { m_log << QStringLiteral("hide %1").arg(m_administeredUserId()); }

private:
    std::function<int()> m_administeredUserId;
    QStringList &m_log;
};

// Each test gets a fresh fixture from init(), with clerk, boss and the three commands Events,
// Import and Export, and the built-in administrator logged in.
class TestAdminPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rightsPageStoresRights();
    void rightsChoicesShowWholeAtTheDesignedSize();
    void tabGoesThroughThePage_data();
    void tabGoesThroughThePage();
    void additionalInfoPageOnlyWithAPanel_data();
    void additionalInfoPageOnlyWithAPanel();
    void additionalInfoPageFollowsUser();

private:
    // QVERIFY returns only from this helper. A dialog that never opened is recorded as a failure,
    // and the calling test then goes on to its own checks.
    void administer(const ModalDriver::Action &steps) { QVERIFY(m_fx->administer(steps)); }

    std::unique_ptr<SecurityFixture> m_fx;
};

// The built-in administrator logs in through a handler, the fixture's silent login, so no login
// dialog has to be driven before the administration is opened.
void TestAdminPages::init()
{
    m_fx = std::make_unique<SecurityFixture>();
    m_fx->addUsersAndCommands();
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("gadwil"), QStringLiteral("gadwil")));
}

void TestAdminPages::cleanup()
{
    // Destroying the fixture turns the message seam's test mode off again, and the next init()
    // builds everything anew.
    m_fx.reset();
}

// No save button is pressed, because administer() only clicks btnClose. The rights must therefore
// already be in the store when the dialog closes.
void TestAdminPages::rightsPageStoresRights()
{
    const int id = m_fx->userId(QStringLiteral("clerk"));
    // Each command's choice is a combo box named "cmbRight_" followed by the component name.
    // findText() gives -1 for an unknown text, which leaves the box without a current item.
    auto choose = [](QDialog *dialog, const QString &component, const QString &right) {
        auto *choice = dialog->findChild<QComboBox *>(QStringLiteral("cmbRight_") + component);
        QVERIFY(choice);
        choice->setCurrentIndex(choice->findText(right));
    };
    administer([&](QDialog *dialog) {
        SecurityFixture::selectUser(dialog, QStringLiteral("clerk"));
        choose(dialog, QStringLiteral("mnuEvents"), QStringLiteral("Disabled"));
        choose(dialog, QStringLiteral("mnuImport"), QStringLiteral("Invisible"));
    });
    // Only the two changed commands have entries. mnuExport, left at its default, does not appear
    // in the stored hash.
    QCOMPARE(m_fx->store->rights(id, QStringLiteral("Kodal Users")),
             (QHash<QString, CommandState>{{"mnuEvents", CommandState::Disabled},
                                           {"mnuImport", CommandState::Invisible}}));

    // Shown again as stored, for this user only; an administrator's rights cannot be changed.
    QStringList shownForClerk;
    bool bossGridEnabled = true;
    administer([&](QDialog *dialog) {
        SecurityFixture::selectUser(dialog, QStringLiteral("clerk"));
        // The boxes are read in registration order, so the list can be compared element by element
        // with the expected texts.
        for (const char *component : {"mnuEvents", "mnuImport", "mnuExport"})
            shownForClerk << dialog
                                 ->findChild<QComboBox *>(QLatin1String("cmbRight_") +
                                                          QLatin1String(component))
                                 ->currentText();
        // The grid is read after switching to the administrator, to show that the page follows the
        // selected user.
        SecurityFixture::selectUser(dialog, QStringLiteral("boss"));
        auto *rights = dialog->findChild<QTreeWidget *>(QStringLiteral("grdRights"));
        QVERIFY(rights);
        bossGridEnabled = rights->isEnabled();
    });
    QCOMPARE(shownForClerk, (QStringList{"Disabled", "Invisible", "Enabled and visible"}));
    QVERIFY(!bossGridEnabled);
    // A fresh login as clerk makes the component answer commandState() from the rights stored
    // above.
    QVERIFY(
        SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("clerk"), QStringLiteral("clerk-pw")));
    QCOMPARE(m_fx->users->commandState(QStringLiteral("mnuEvents")), CommandState::Disabled);
    QCOMPARE(m_fx->users->commandState(QStringLiteral("mnuImport")), CommandState::Invisible);
}

// The program's commands nest five deep under its main menu and carry long component names; at the
// dialog's designed size every row's choice shows whole (no part of it off the list's edge or under a
// scroll bar), and one opens with a click and takes a value from the keys.
void TestAdminPages::rightsChoicesShowWholeAtTheDesignedSize()
{
    // A component of its own, so the list holds these commands alone, in the program's order.
    m_fx->users = SecurityFixture::newComponent();
    // The replacement copy has nobody logged in, so the administrator logs in again before the
    // administration can be opened.
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("gadwil"), QStringLiteral("gadwil")));
    // The third field is the parent. smnuCompensation sits under mnuAssessments, which is under
    // mnuEvents, then mnuFile, then MainMenu1: five levels below the main menu.
    m_fx->users->registerCommands({{"MainMenu1", "Main Menu", "Mainfrm"},
                                   {"mnuFile", "File", "MainMenu1"},
                                   {"mnuEdit", "Edit", "MainMenu1"},
                                   {"mnuTools", "Tools", "MainMenu1"},
                                   {"mnuNewRecord", "New Employee Wizard", "mnuFile"},
                                   {"mnuBenefitsEligibility", "Benefits Eligibility", "mnuFile"},
                                   {"mnuEvents", "Events", "mnuFile"},
                                   {"mnuDelete", "Delete Selected Record", "mnuFile"},
                                   {"mnuApplicants", "Applicants Tracker", "mnuFile"},
                                   {"mnuChangePassword", "Change Password", "mnuEdit"},
                                   {"mnuFilterData", "Filter Employee Data", "mnuTools"},
                                   {"mnuAssessments", "Assessments", "mnuEvents"},
                                   {"mnuEmployeeData", "Employee Data", "mnuEvents"},
                                   {"mnuPropertyAssignments", "Property Assignments", "mnuEvents"},
                                   {"smnuCompensation", "Compensation", "mnuAssessments"},
                                   {"smnuReporting", "Reporting", "mnuAssessments"},
                                   {"smnuReviews", "Reviews", "mnuAssessments"}});
    QStringList notWhole;
    bool scrollBar = true;
    int captionRoom = -1; // the caption column's width beyond what its deepest caption needs
    QString captionTip;
    administer([&](QDialog *dialog) {
        // 720 by 440 is the size at which every check below must hold.
        QCOMPARE(dialog->size(), QSize(720, 440));
        SecurityFixture::selectUser(dialog, QStringLiteral("clerk"));
        auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("pgcUser"));
        // Page 1 is reached by clicking the centre of its tab, as a user would.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        auto *rights = dialog->findChild<QTreeWidget *>(QStringLiteral("grdRights"));
        QTRY_VERIFY(rights->isVisible());
        QCoreApplication::processEvents();
        scrollBar = rights->horizontalScrollBar()->isVisible();
        // The cast reaches sizeHintForColumn() through QAbstractItemView, where it is public;
        // virtual dispatch still runs the tree's own version. A negative result means the caption
        // column is narrower than its widest caption.
        captionRoom =
            rights->header()->sectionSize(0) - static_cast<QAbstractItemView *>(rights)->sizeHintForColumn(0);
        QTreeWidgetItem *deepest = nullptr;
        // The iterator visits every item in the tree. Each one is scrolled into view before its
        // box is measured, so boxes that start out below the fold count as well.
        for (QTreeWidgetItemIterator it(rights); *it; ++it) {
            rights->scrollToItem(*it);
            QCoreApplication::processEvents();
            // Column 2 holds the combo box as an item widget, and column 1 holds the component
            // name that is matched below.
            QWidget *box = rights->itemWidget(*it, 2);
            // The box's rectangle, mapped into viewport coordinates, must lie wholly inside the
            // viewport. A box cut by the edge or covered by a scroll bar fails this test.
            if (!rights->viewport()->rect().contains(
                    QRect(box->mapTo(rights->viewport(), QPoint()), box->size())))
                notWhole << box->objectName();
            if ((*it)->text(1) == QLatin1String("smnuCompensation"))
                deepest = *it;
        }
        // The tooltip on the caption column carries the full caption, "Compensation".
        captionTip = deepest->toolTip(0);
        auto *box = qobject_cast<QComboBox *>(rights->itemWidget(deepest, 2));
        rights->scrollToItem(deepest);
        // A mouse click opens the popup. Down then moves from the default "Enabled and visible" to
        // the next item, and Return picks it, which should store Disabled.
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
        QTRY_VERIFY(!box->view()->isVisible());
    });
    QCOMPARE(notWhole, QStringList());
    QVERIFY(!scrollBar);
    QVERIFY2(captionRoom >= 0, "a caption is cut short although the component names could give way");
    QCOMPARE(captionTip, QStringLiteral("Compensation"));
    // Only the one choice made by keyboard was stored for clerk.
    QCOMPARE(m_fx->store->rights(m_fx->userId(QStringLiteral("clerk")), QStringLiteral("Kodal Users")),
             (QHash<QString, CommandState>{{"smnuCompensation", CommandState::Disabled}}));
}

void TestAdminPages::tabGoesThroughThePage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order"); // from the list of users on, round to it again
    // After lstUsers, Tab visits the Add and Delete buttons and then the page tabs;
    // qt_tabwidget_tabbar is the name Qt gives a QTabWidget's tab bar.
    const QStringList before{"btnAdd", "btnDelete", "qt_tabwidget_tabbar"};
    const QStringList after{"btnClose", "lstUsers"};
    // The user page gives 3 + 6 + 2 = 11 presses, and the last one lands back on lstUsers.
    QTest::newRow("user") << 0
                          << before +
                                 QStringList{"edtUserName",        "btnRename",      "edtNewPassword",
                                             "edtConfirmPassword", "btnSetPassword", "chkAdministrator"} +
                                 after;
    // On the rights page, the grid comes first, then one box per command in the order
    // addUsersAndCommands() registered them.
    QTest::newRow("rights") << 1
                            << before +
                                   QStringList{"grdRights", "cmbRight_mnuEvents", "cmbRight_mnuImport",
                                               "cmbRight_mnuExport"} +
                                   after;
}

void TestAdminPages::tabGoesThroughThePage()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    QStringList visited;
    administer([&](QDialog *dialog) {
        // The window must be active, or keyboard focus and Tab presses are not delivered to it.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        SecurityFixture::selectUser(dialog, QStringLiteral("clerk"));
        dialog->findChild<QTabWidget *>(QStringLiteral("pgcUser"))->setCurrentIndex(page);
        dialog->findChild<QWidget *>(QStringLiteral("lstUsers"))->setFocus();
        // One press per expected name, so a shorter or longer cycle shows up as a mismatch. The
        // loop stops if focus leaves every widget, which keeps objectName() from being called on
        // null.
        for (qsizetype i = 0; i < order.size() && QApplication::focusWidget(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
    });
    QCOMPARE(visited, order);
}

void TestAdminPages::additionalInfoPageOnlyWithAPanel_data()
{
    // Factory 1 returns nullptr, which must hide the page just as having no factory does.
    QTest::addColumn<int>("factory"); // 0: none, 1: makes no panel, 2: makes one
    QTest::addColumn<bool>("shown");
    QTest::newRow("no factory") << 0 << false;
    QTest::newRow("no panel made") << 1 << false;
    QTest::newRow("a panel") << 2 << true;
}

void TestAdminPages::additionalInfoPageOnlyWithAPanel()
{
    QFETCH(int, factory);
    if (factory > 0)
        m_fx->users->setAdditionalInfoPanelFactory(
            [factory](std::function<int()>) { return factory == 2 ? new QWidget : nullptr; });
    QStringList tabs;
    administer([&](QDialog *dialog) {
        auto *pages = dialog->findChild<QTabWidget *>(QStringLiteral("pgcUser"));
        for (int i = 0; i < pages->count(); ++i) {
            // Pages are counted by visibility rather than by presence, so a page that is hidden
            // but still present does not count.
            if (pages->isTabVisible(i))
                tabs << pages->widget(i)->objectName();
        }
    });
    QFETCH(bool, shown);
    const QStringList always{"tsUser", "tsRights"};
    QCOMPARE(tabs, shown ? always + QStringList{"tsAdditionalInfo"} : always);
}

void TestAdminPages::additionalInfoPageFollowsUser()
{
    QStringList log;
    QPointer<QWidget> panel;
    int factoryCalls = 0;
    // The first registration is accepted, so this setter returns true.
    QVERIFY(
        m_fx->users->setAdditionalInfoPanelFactory([&](std::function<int()> administeredUserId) -> QWidget * {
            ++factoryCalls;
            panel = new RecordingPanel(std::move(administeredUserId), log);
            return panel;
        }));
    // The page is the program's one panel: another factory does not take it over.
    QVERIFY(!m_fx->users->setAdditionalInfoPanelFactory([](std::function<int()>) { return new QWidget; }));
    const int clerk = m_fx->userId(QStringLiteral("clerk"));
    const int boss = m_fx->userId(QStringLiteral("boss"));
    bool onItsPage = false;
    administer([&](QDialog *dialog) {
        auto *pages = dialog->findChild<QTabWidget *>(QStringLiteral("pgcUser"));
        // The panel must be a child of the tsAdditionalInfo page itself.
        onItsPage = panel &&
                    panel->parentWidget() == dialog->findChild<QWidget *>(QStringLiteral("tsAdditionalInfo"));
        SecurityFixture::selectUser(dialog, QStringLiteral("clerk"));
        QCOMPARE(m_fx->users->administeredUserId(), clerk);
        // With clerk selected, switching to the last tab shows the panel ("show clerk"). Selecting
        // boss then logs "hide clerk" and "show boss", and closing the dialog logs "hide boss".
        pages->setCurrentIndex(pages->count() - 1);
        SecurityFixture::selectUser(dialog, QStringLiteral("boss"));
        QCOMPARE(m_fx->users->administeredUserId(), boss);
    });
    // The factory is called once per dialog, not once per selected user.
    QCOMPARE(factoryCalls, 1);
    QVERIFY(onItsPage);
    // Saved for the user it was showing before it loads for the next one, and saved
    // as the dialog closes.
    QCOMPARE(log, (QStringList{QStringLiteral("show %1").arg(clerk), QStringLiteral("hide %1").arg(clerk),
                               QStringLiteral("show %1").arg(boss), QStringLiteral("hide %1").arg(boss)}));
    QVERIFY(panel.isNull()); // freed with the dialog
    // Once no dialog is open, the administered-user id falls back to 0.
    QCOMPARE(m_fx->users->administeredUserId(), 0);
}

QTEST_MAIN(TestAdminPages)
#include "tst_adminpages.moc"
