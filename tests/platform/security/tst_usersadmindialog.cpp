// The user administration: who may open it; adding, renaming and deleting users, setting their passwords
// and administrator flags, and what it keeps anyone from doing to the built-in administrator or themselves.
#include "ModalDriver.h"
#include "SecurityFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace kodal::data;
using namespace kodal::security;
using kodal::ui::MessageButton;
using kodal::ui::Messages;
using kodal::test::ModalDriver;
using kodal::test::SecurityFixture;

// Each test works on a fresh fixture and checks both what the dialog shows and what is stored
// afterwards, reading the store, the database or a separate login.
class TestUsersAdminDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test starts logged in as the built-in administrator gadwil, so tests that need another
    // user log in again over that session.
    void init();
    void cleanup();
    void onlyAdministratorsOpenIt_data();
    void onlyAdministratorsOpenIt();
    void addUser_data();
    void addUser();
    void renameUser_data();
    void renameUser();
    void deleteUser_data();
    void deleteUser();
    void setPassword();
    void administratorFlag();
    void protectedUsers_data();
    void protectedUsers();
    void builtInAdministratorCannotBeTakenOver();

private:
    // QVERIFY returns only from this helper, so a failed administer marks the test failed while
    // the calling test goes on to its later checks.
    void administer(const ModalDriver::Action &steps) { QVERIFY(m_fx->administer(steps)); }
    static QStringList listedUsers(QDialog *dialog);
    bool canLogin(const QString &name, const QString &password);

    std::unique_ptr<SecurityFixture> m_fx;
};

void TestUsersAdminDialog::init()
{
    m_fx = std::make_unique<SecurityFixture>();
    m_fx->addUsersAndCommands();
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("gadwil"), QStringLiteral("gadwil")));
}

void TestUsersAdminDialog::cleanup()
{
    m_fx.reset();
}

// Returns the item texts in row order, so callers compare the order too: the fixture's users list
// as boss, clerk, gadwil.
QStringList TestUsersAdminDialog::listedUsers(QDialog *dialog)
{
    QStringList names;
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstUsers"));
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

// Logs in on a newly made component rather than on m_fx->users, so the answer comes from what is
// stored and the session of the logged-in user is left as it is.
bool TestUsersAdminDialog::canLogin(const QString &name, const QString &password)
{
    const auto otherCopy = SecurityFixture::newComponent();
    return SecurityFixture::loginSilently(*otherCopy, name, password);
}

void TestUsersAdminDialog::onlyAdministratorsOpenIt_data()
{
    // The password column must be the user's real password, because the login has to succeed
    // before the dialog is tried.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opens");
    QTest::newRow("built-in administrator") << "gadwil"
                                            << "gadwil" << true;
    QTest::newRow("administrator flag") << "boss"
                                        << "boss-pw" << true;
    QTest::newRow("user") << "clerk"
                          << "clerk-pw" << false;
}

void TestUsersAdminDialog::onlyAdministratorsOpenIt()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, opens);
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, user, password));
    bool shown = false;
    // shown is compared with opens below, so refuseAny is expected to set it when a dialog comes
    // up.
    ModalDriver::refuseAny(shown);
    m_fx->users->showUsersAdministration();
    // Lets anything that showUsersAdministration queued run before shown and the messages are
    // checked.
    QCoreApplication::processEvents();
    QCOMPARE(shown, opens);
    // A user who may not open the dialog gets exactly one message and no dialog; the others get no
    // message.
    QCOMPARE(m_fx->messages().size(), opens ? 0 : 1);
    if (!opens)
        QVERIFY(m_fx->messages().first().contains(QLatin1String("You may not have sufficient rights")));
}

void TestUsersAdminDialog::addUser_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("added") << "Sam"
                           << "sam-pw"
                           << "sam-pw"
                           << "";
    // The entered name is trimmed: this row expects "Sam" in the list, not "  Sam  ".
    QTest::newRow("blanks trimmed") << "  Sam  "
                                    << "sam-pw"
                                    << "sam-pw"
                                    << "";
    // Names are compared without case, so "CLERK" is refused because clerk exists.
    QTest::newRow("name taken in another case") << "CLERK"
                                                << "x"
                                                << "x"
                                                << "There is already a user named \"CLERK\".";
    QTest::newRow("no name") << " "
                             << "x"
                             << "x"
                             << "Enter a user name.";
    QTest::newRow("no password") << "Sam"
                                 << ""
                                 << ""
                                 << "The password must not be empty.";
    QTest::newRow("confirmation differs") << "Sam"
                                          << "sam-pw"
                                          << "sam-PW"
                                          << "The password and its confirmation do not match.";
}

void TestUsersAdminDialog::addUser()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, refusal);
    QStringList listed;
    administer([&](QDialog *dialog) {
        // The action for the new-user dialog has to be registered before btnAdd is clicked, since
        // that click opens it modally.
        ModalDriver::next([&](QDialog *newUser) {
            ModalDriver::type(newUser, "edtUserName", name);
            ModalDriver::type(newUser, "edtPassword", password);
            ModalDriver::type(newUser, "edtConfirmPassword", confirmation);
            ModalDriver::click(newUser, "btnOK");
            // A refused entry leaves the dialog open; Cancel closes it so the modal call returns
            // and the outer steps go on.
            if (newUser->isVisible())
                ModalDriver::click(newUser, "btnCancel");
        });
        ModalDriver::click(dialog, "btnAdd");
        listed = listedUsers(dialog);
    });
    // Rows with an empty refusal are the ones that must succeed and show no message at all.
    const bool added = refusal.isEmpty();
    QCOMPARE(m_fx->messages(), added ? QStringList() : QStringList{refusal});
    const QStringList before{"boss", "clerk", "gadwil"};
    // A new user is appended to the list as it stands: boss, clerk, gadwil, then Sam.
    QCOMPARE(listed, added ? before + QStringList{"Sam"} : before);
    // The login name is given in lower case, so this also checks that logins ignore case; refused
    // rows must not leave a login behind.
    QCOMPARE(canLogin(QStringLiteral("sam"), password), added);
}

void TestUsersAdminDialog::renameUser_data()
{
    QTest::addColumn<QString>("newName");
    // stored is the name the store holds afterwards: the new name, or "clerk" when the rename is
    // refused.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("renamed") << "Clerk Two"
                             << "Clerk Two"
                             << "";
    // A rename that changes only the case is allowed, even though a name that differs from another
    // user's only in case is refused.
    QTest::newRow("case only") << "Clerk"
                               << "Clerk"
                               << "";
    QTest::newRow("name taken") << "Boss"
                                << "clerk"
                                << "There is already a user named \"Boss\".";
    QTest::newRow("empty") << ""
                           << "clerk"
                           << "Enter a user name.";
}

void TestUsersAdminDialog::renameUser()
{
    QFETCH(QString, newName);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    const int id = m_fx->userId(QStringLiteral("clerk"));
    administer([&](QDialog *dialog) {
        SecurityFixture::selectUser(dialog, QStringLiteral("clerk"));
        ModalDriver::type(dialog, "edtUserName", newName);
        ModalDriver::click(dialog, "btnRename");
    });
    QCOMPARE(m_fx->messages(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(m_fx->store->user(id)->name, stored);
    // Logging in under the stored name with the old password shows that renaming keeps the
    // password.
    QVERIFY(canLogin(stored, QStringLiteral("clerk-pw")));
}

void TestUsersAdminDialog::deleteUser_data()
{
    QTest::addColumn<MessageButton>("answer");
    QTest::newRow("confirmed") << MessageButton::Yes;
    QTest::newRow("declined") << MessageButton::No;
}

void TestUsersAdminDialog::deleteUser()
{
    QFETCH(MessageButton, answer);
    const int id = m_fx->userId(QStringLiteral("clerk"));
    // Clerk is given one rights row and one Ucs_userinfo row, so the counts below show whether
    // deleting the user removes them.
    m_fx->store->setRight(id, m_fx->users->appKey(), QStringLiteral("mnuEvents"), CommandState::Invisible);
    SqlCommand::exec(
        *m_fx->db,
        QStringLiteral("INSERT INTO Ucs_userinfo (APP_KEY, USER_ID, ADDITIONAL_INFO) VALUES (?, ?, ?)"),
        {m_fx->users->appKey(), id, QStringLiteral("(Department <> 'Sales')")});
    // The answer is queued before the click, because the confirmation question is asked while the
    // dialog is running.
    Messages::queueAnswers({answer});
    administer([&](QDialog *dialog) {
        SecurityFixture::selectUser(dialog, QStringLiteral("clerk"));
        ModalDriver::click(dialog, "btnDelete");
    });
    QCOMPARE(m_fx->messages(), QStringList{"Delete the user \"clerk\"?"});
    const bool deleted = answer == MessageButton::Yes;
    QCOMPARE(m_fx->store->user(id).has_value(), !deleted);
    // Nothing kept for a user outlives them.
    for (const char *table : {"Ucs_rights", "Ucs_userinfo"}) {
        const QVariant rows = SqlCommand::scalar(
            *m_fx->db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USER_ID = ?").arg(QLatin1String(table)),
            {id});
        // Declining keeps exactly the one row put into each table.
        QCOMPARE(rows.toInt(), deleted ? 0 : 1);
    }
}

void TestUsersAdminDialog::setPassword()
{
    administer([&](QDialog *dialog) {
        SecurityFixture::selectUser(dialog, QStringLiteral("clerk"));
        ModalDriver::type(dialog, "edtNewPassword", QStringLiteral("fresh-pw"));
        // The confirmation differs only in case and must be refused; the matching pair typed next
        // must then succeed.
        ModalDriver::type(dialog, "edtConfirmPassword", QStringLiteral("fresh-PW"));
        ModalDriver::click(dialog, "btnSetPassword");
        ModalDriver::type(dialog, "edtNewPassword", QStringLiteral("fresh-pw"));
        ModalDriver::type(dialog, "edtConfirmPassword", QStringLiteral("fresh-pw"));
        ModalDriver::click(dialog, "btnSetPassword");
    });
    QCOMPARE(m_fx->messages(), (QStringList{"The password and its confirmation do not match.",
                                            "The password of \"clerk\" was changed."}));
    QVERIFY(canLogin(QStringLiteral("clerk"), QStringLiteral("fresh-pw")));
    // The old password must stop working once the new one is set.
    QVERIFY(!canLogin(QStringLiteral("clerk"), QStringLiteral("clerk-pw")));
}

void TestUsersAdminDialog::administratorFlag()
{
    const int id = m_fx->userId(QStringLiteral("clerk"));
    m_fx->store->setRight(id, m_fx->users->appKey(), QStringLiteral("mnuEvents"), CommandState::Invisible);
    // clerkCopy is a second component logged in as clerk with the same commands, so it shows how
    // the change reaches a user who is already logged in.
    const auto clerkCopy = SecurityFixture::newComponent();
    clerkCopy->registerCommands(m_fx->users->registeredCommands());
    QVERIFY(SecurityFixture::loginSilently(*clerkCopy, QStringLiteral("clerk"), QStringLiteral("clerk-pw")));

    QList<bool> flags;
    QList<CommandState> states;
    administer([&](QDialog *dialog) {
        SecurityFixture::selectUser(dialog, QStringLiteral("clerk"));
        auto *flag = dialog->findChild<QCheckBox *>(QStringLiteral("chkAdministrator"));
        // Two presses of Space: after the first, clerk is stored as administrator and mnuEvents
        // shows on clerkCopy; after the second, both go back, and clerk's Invisible right applies
        // again.
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(flag, Qt::Key_Space);
            flags << m_fx->store->user(id)->isAdmin;
            states << clerkCopy->commandState(QStringLiteral("mnuEvents"));
        }
    });
    QCOMPARE(flags, (QList<bool>{true, false}));
    QCOMPARE(states, (QList<CommandState>{CommandState::EnabledVisible, CommandState::Invisible}));
}

void TestUsersAdminDialog::protectedUsers_data()
{
    QTest::addColumn<QString>("loggedIn");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QStringList>("enabled");
    // These four controls act on the selected user and are checked on every row, in this order.
    const QStringList all{"btnDelete", "btnRename", "chkAdministrator", "btnSetPassword"};
    // The built-in administrator's password entries are disabled as well, so no one can type a
    // password for it.
    QTest::newRow("built-in administrator")
        << "boss"
        << "gadwil" << all + QStringList{"edtNewPassword", "edtConfirmPassword"} << QStringList{};
    QTest::newRow("oneself") << "boss"
                             << "boss" << all << QStringList{};
    QTest::newRow("another user") << "boss"
                                  << "clerk" << QStringList{} << all;
}

void TestUsersAdminDialog::protectedUsers()
{
    QFETCH(QString, loggedIn);
    QFETCH(QString, selected);
    QFETCH(QStringList, disabled);
    QFETCH(QStringList, enabled);
    // Every user in these rows has the password name + "-pw", so gadwil, whose password is
    // "gadwil", cannot be loggedIn here.
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, loggedIn, loggedIn + "-pw"));
    QStringList disabledSeen;
    QStringList enabledSeen;
    administer([&](QDialog *dialog) {
        SecurityFixture::selectUser(dialog, selected);
        // Each control goes into one of the two lists, in the order of disabled then enabled, so a
        // control in the wrong state makes both comparisons fail.
        for (const QString &name : disabled + enabled) {
            auto *control = dialog->findChild<QWidget *>(name);
            (control->isEnabled() ? enabledSeen : disabledSeen) << name;
        }
    });
    QCOMPARE(disabledSeen, disabled);
    QCOMPARE(enabledSeen, enabled);
}

void TestUsersAdminDialog::builtInAdministratorCannotBeTakenOver()
{
    // Another administrator picks the built-in account with the mouse and tries to give it a password.
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("boss"), QStringLiteral("boss-pw")));
    administer([&](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstUsers"));
        const QList<QListWidgetItem *> found = list->findItems(QStringLiteral("gadwil"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // Selects by a mouse click on the item's rectangle rather than through selectUser, so the
        // real selection path of the list runs.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        QCOMPARE(list->currentItem(), found.first());
        for (const char *name : {"edtNewPassword", "edtConfirmPassword"}) {
            auto *entry = dialog->findChild<QLineEdit *>(QLatin1String(name));
            QTest::mouseClick(entry, Qt::LeftButton);
            // The entries are disabled for this account, so the click may leave no widget focused at all;
            // the keys then go to the dialog, as a user's would.
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClicks(focused ? focused : dialog, QStringLiteral("taken"));
        }
        ModalDriver::click(dialog, "btnSetPassword");
        // Alt+S is pressed after the click, so a keyboard route to the dialog's actions is tried
        // as well.
        QTest::keyClick(dialog, Qt::Key_S, Qt::AltModifier);
    });
    // Nothing may be shown, not even a refusal, and gadwil must keep its password while "taken"
    // fails.
    QCOMPARE(m_fx->messages(), QStringList());
    QVERIFY(canLogin(QStringLiteral("gadwil"), QStringLiteral("gadwil")));
    QVERIFY(!canLogin(QStringLiteral("gadwil"), QStringLiteral("taken")));
}

// TestUsersAdminDialog is declared in this .cpp file, so its moc output is included right after
// the QTest main function.
QTEST_MAIN(TestUsersAdminDialog)
#include "tst_usersadmindialog.moc"
