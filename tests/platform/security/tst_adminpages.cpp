// The user administration's pages: the rights of a user per registered command, stored at once and shown
// again as stored; and the program's additional-information page, which follows the administered user and
// goes with the dialog.
#include "ModalDriver.h"
#include "SecurityFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace kodal::security;
using kodal::test::ModalDriver;
using kodal::test::SecurityFixture;

// The program's page: notes the administered user each time it is shown or hidden.
class RecordingPanel : public QWidget
{
public:
    RecordingPanel(std::function<int()> actualUserId, QStringList &log)
        : m_actualUserId(std::move(actualUserId)), m_log(log)
    {
        setObjectName(QStringLiteral("ThePanel"));
    }

protected:
    void showEvent(QShowEvent *) override { m_log << QStringLiteral("show %1").arg(m_actualUserId()); }
    void hideEvent(QHideEvent *) override { m_log << QStringLiteral("hide %1").arg(m_actualUserId()); }

private:
    std::function<int()> m_actualUserId;
    QStringList &m_log;
};

class TestAdminPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rightsPageStoresRights();
    void tabGoesThroughThePage_data();
    void tabGoesThroughThePage();
    void additionalInfoPageFollowsUser();

private:
    void administer(const ModalDriver::Action &steps) { QVERIFY(m_fx->administer(steps)); }

    std::unique_ptr<SecurityFixture> m_fx;
};

void TestAdminPages::init()
{
    m_fx = std::make_unique<SecurityFixture>();
    m_fx->addUsersAndCommands();
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("gadwil"), QStringLiteral("gadwil")));
}

void TestAdminPages::cleanup()
{
    m_fx.reset();
}

void TestAdminPages::rightsPageStoresRights()
{
    const int id = m_fx->userId(QStringLiteral("clerk"));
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
    QCOMPARE(m_fx->store->rights(id, QStringLiteral("Kodal Users")),
             (QHash<QString, CommandState>{{"mnuEvents", CommandState::Disabled},
                                           {"mnuImport", CommandState::Invisible}}));

    // Shown again as stored, for this user only; an administrator's rights cannot be changed.
    QStringList shownForClerk;
    bool bossGridEnabled = true;
    administer([&](QDialog *dialog) {
        SecurityFixture::selectUser(dialog, QStringLiteral("clerk"));
        for (const char *component : {"mnuEvents", "mnuImport", "mnuExport"})
            shownForClerk << dialog
                                 ->findChild<QComboBox *>(QLatin1String("cmbRight_") +
                                                          QLatin1String(component))
                                 ->currentText();
        SecurityFixture::selectUser(dialog, QStringLiteral("boss"));
        auto *rights = dialog->findChild<QTreeWidget *>(QStringLiteral("grdRights"));
        QVERIFY(rights);
        bossGridEnabled = rights->isEnabled();
    });
    QCOMPARE(shownForClerk, (QStringList{"Disabled", "Invisible", "Enabled and visible"}));
    QVERIFY(!bossGridEnabled);
    QVERIFY(
        SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("clerk"), QStringLiteral("clerk-pw")));
    QCOMPARE(m_fx->users->commandState(QStringLiteral("mnuEvents")), CommandState::Disabled);
    QCOMPARE(m_fx->users->commandState(QStringLiteral("mnuImport")), CommandState::Invisible);
}

void TestAdminPages::tabGoesThroughThePage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order"); // from the list of users on, round to it again
    const QStringList before{"btnAdd", "btnDelete", "qt_tabwidget_tabbar"};
    const QStringList after{"btnClose", "lstUsers"};
    QTest::newRow("user") << 0
                          << before +
                                 QStringList{"edtUserName",        "btnRename",      "edtNewPassword",
                                             "edtConfirmPassword", "btnSetPassword", "chkAdministrator"} +
                                 after;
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
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        SecurityFixture::selectUser(dialog, QStringLiteral("clerk"));
        dialog->findChild<QTabWidget *>(QStringLiteral("pgcUser"))->setCurrentIndex(page);
        dialog->findChild<QWidget *>(QStringLiteral("lstUsers"))->setFocus();
        for (qsizetype i = 0; i < order.size() && QApplication::focusWidget(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
    });
    QCOMPARE(visited, order);
}

void TestAdminPages::additionalInfoPageFollowsUser()
{
    QStringList log;
    QPointer<QWidget> panel;
    int factoryCalls = 0;
    m_fx->users->onShowAdditionalInfo = [&](std::function<int()> getActualUserId) -> QWidget * {
        ++factoryCalls;
        panel = new RecordingPanel(std::move(getActualUserId), log);
        return panel;
    };
    const int clerk = m_fx->userId(QStringLiteral("clerk"));
    const int boss = m_fx->userId(QStringLiteral("boss"));
    bool onItsPage = false;
    administer([&](QDialog *dialog) {
        auto *pages = dialog->findChild<QTabWidget *>(QStringLiteral("pgcUser"));
        onItsPage = panel &&
                    panel->parentWidget() == dialog->findChild<QWidget *>(QStringLiteral("tsAdditionalInfo"));
        SecurityFixture::selectUser(dialog, QStringLiteral("clerk"));
        QCOMPARE(m_fx->users->actualUserId(), clerk);
        pages->setCurrentIndex(pages->count() - 1);
        SecurityFixture::selectUser(dialog, QStringLiteral("boss"));
        QCOMPARE(m_fx->users->actualUserId(), boss);
    });
    QCOMPARE(factoryCalls, 1);
    QVERIFY(onItsPage);
    // Saved for the user it was showing before it loads for the next one, and saved as the dialog closes.
    QCOMPARE(log, (QStringList{QStringLiteral("show %1").arg(clerk), QStringLiteral("hide %1").arg(clerk),
                               QStringLiteral("show %1").arg(boss), QStringLiteral("hide %1").arg(boss)}));
    QVERIFY(panel.isNull()); // freed with the dialog
    QCOMPARE(m_fx->users->actualUserId(), 0);
}

QTEST_MAIN(TestAdminPages)
#include "tst_adminpages.moc"
