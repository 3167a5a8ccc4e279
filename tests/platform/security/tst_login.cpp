// Logging in: the login dialog with its three attempts, growing waits and Cancel; the login handlers that
// answer in place of the dialog for the program's silent re-login, asked in turn; the signals around every
// login; and changing the password so that the silent re-login goes on with the new one.
#include "ModalDriver.h"
#include "SecurityFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kodal::security;
using kodal::ui::Messages;
using kodal::test::ModalDriver;
using kodal::test::SecurityFixture;

using Attempts = QList<QStringList>; // {user name, password} per attempt

// Each test gets a fresh fixture from init() holding only clerk and the built-in administrator.
// Nobody is logged in, and no commands are registered.
class TestLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void loginDialog_data();
    void loginDialog();
    void everyFailureWaitsLonger();
    void loginHandler_data();
    void loginHandler();
    void handlersAskedInTurn_data();
    void handlersAskedInTurn();
    void signalsArmTheSilentReLogin();
    void changePassword_data();
    void changePassword();
    void wrongOldPasswordsCountAsFailedLogins();
    void wrongOldPasswordsCountForTheSession();
    void passwordTheEntryWouldCutIsRefused();
    void returnAnswersTheDialog_data();
    void returnAnswersTheDialog();

private:
    std::unique_ptr<SecurityFixture> m_fx;
};

void TestLogin::init()
{
    m_fx = std::make_unique<SecurityFixture>();
    m_fx->store->addUser(QStringLiteral("clerk"), QStringLiteral("clerk-pw"));
}

void TestLogin::cleanup()
{
    m_fx.reset();
}

void TestLogin::loginDialog_data()
{
    QTest::addColumn<Attempts>("attempts");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("user"); // empty: refused
    QTest::addColumn<int>("failures");

    // The wrong password differs from the right one only in case, so passwords are matched
    // case-sensitively, while the row below shows that user names are not.
    const QStringList admin{"gadwil", "gadwil"};
    const QStringList wrong{"gadwil", "Gadwil"};
    QTest::newRow("built-in administrator") << Attempts{admin} << false << "gadwil" << 0;
    QTest::newRow("user name in another case") << Attempts{{"CLERK", "clerk-pw"}} << false << "clerk" << 0;
    // Two failures come before the right attempt, giving two messages, and the third attempt still
    // logs in.
    QTest::newRow("third attempt right")
        << Attempts{wrong, {"nobody", "gadwil"}, admin} << false << "gadwil" << 2;
    QTest::newRow("three wrong passwords end it") << Attempts{wrong, wrong, wrong} << false << "" << 3;
    // An unknown name, empty fields and another user's password each count as one failure. The
    // third failure ends the login.
    QTest::newRow("unknown user") << Attempts{{"nobody", "gadwil"}, {"", ""}, {"clerk", "gadwil"}} << false
                                  << "" << 3;
    QTest::newRow("cancel") << Attempts{} << true << "" << 0;
    QTest::newRow("cancel after a failure") << Attempts{wrong} << true << "" << 1;
}

void TestLogin::loginDialog()
{
    QFETCH(Attempts, attempts);
    QFETCH(bool, cancel);
    QFETCH(QString, user);
    QFETCH(int, failures);

    int attemptsWhileOpen = 0;
    bool openAtEnd = false;
    // The action is queued before login() and runs once the dialog's own event loop has started.
    ModalDriver::next([&](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("LoginDialog"));
        for (const QStringList &attempt : attempts) {
            // After the third failure the dialog is closed, so any further attempts are not
            // counted.
            if (!dialog->isVisible())
                break;
            ++attemptsWhileOpen;
            ModalDriver::type(dialog, "edtUserName", attempt.at(0));
            ModalDriver::type(dialog, "edtPassword", attempt.at(1));
            ModalDriver::click(dialog, "btnOK");
        }
        openAtEnd = dialog->isVisible();
        if (cancel && openAtEnd)
            ModalDriver::click(dialog, "btnCancel");
    });
    // login() blocks in the dialog until it closes, and the queued action drives it from inside
    // that loop.
    const bool loggedIn = m_fx->users->login();

    QCOMPARE(attemptsWhileOpen, int(attempts.size()));
    QCOMPARE(openAtEnd, cancel); // the third failure, like a success, closes the dialog
    QCOMPARE(loggedIn, !user.isEmpty());
    QCOMPARE(m_fx->users->isLoggedIn(), loggedIn);
    QCOMPARE(m_fx->users->currentUserName(), user);
    // After a success, the current password is the plain text typed in the last attempt.
    QCOMPARE(m_fx->users->currentPassword(), loggedIn ? attempts.last().at(1) : QString());
    // There is one message per failure, and its text is the same whether the name or the password
    // was wrong.
    QCOMPARE(m_fx->messages(), QStringList(failures, QStringLiteral("Invalid user name or password.")));
}

void TestLogin::everyFailureWaitsLonger()
{
    // With a 1100 ms step the n-th wait lasts at least n times 1100 ms. The expected lines read 2
    // and 3 seconds for waits of at least 1100 and 2200 ms.
    const std::chrono::milliseconds step(1100);
    m_fx->users->setLoginRetryDelay(step);
    QList<qint64> waits;
    QList<bool> refusedAtOnce;
    QStringList waitLines;
    ModalDriver::next([&](QDialog *dialog) {
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("btnOK"));
        auto *line = dialog->findChild<QLabel *>(QStringLiteral("lblRetry"));
        // No wait line is shown before the first failure.
        QVERIFY(!line->isVisible());
        for (int failure = 0; failure < 2; ++failure) {
            ModalDriver::type(dialog, "edtUserName", QStringLiteral("gadwil"));
            ModalDriver::type(dialog, "edtPassword", QStringLiteral("wrong"));
            ModalDriver::click(dialog, "btnOK");
            // The timer starts only after the click has returned, so the measured wait is a lower
            // bound and the ">=" checks below still hold.
            QElapsedTimer waited;
            waited.start();
            refusedAtOnce.append(!ok->isEnabled());
            // The wait is not silent: a line says when the next try is possible, and goes with the wait.
            waitLines.append(line->isVisible() ? line->text() : QString());
            // A 5000 ms limit leaves room above the longest wait of about 2200 ms.
            QVERIFY(QTest::qWaitFor([ok] { return ok->isEnabled(); }, 5000));
            waits.append(waited.elapsed());
            QVERIFY(!line->isVisible());
        }
        // The user name typed earlier stays in its field, so only the password is typed again.
        ModalDriver::type(dialog, "edtPassword", QStringLiteral("gadwil"));
        ModalDriver::click(dialog, "btnOK");
    });
    QVERIFY(m_fx->users->login());
    QCOMPARE(refusedAtOnce, (QList<bool>{true, true}));
    QCOMPARE(waitLines, (QStringList{"You can try again in 2 seconds.", "You can try again in 3 seconds."}));
    QCOMPARE(waits.size(), 2);
    QVERIFY2(waits.at(0) >= step.count(), qPrintable(QString::number(waits.at(0))));
    QVERIFY2(waits.at(1) >= 2 * step.count(), qPrintable(QString::number(waits.at(1))));
}

void TestLogin::loginHandler_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("messages");

    // ok false is a handler's refusal: the login fails quietly, with no message, unlike a wrong
    // password or an unknown user.
    QTest::newRow("remembered login") << "clerk"
                                      << "clerk-pw" << true << true << 0;
    QTest::newRow("handler refuses") << "clerk"
                                     << "clerk-pw" << false << false << 0;
    QTest::newRow("wrong password") << "clerk"
                                    << "gadwil" << true << false << 1;
    QTest::newRow("unknown user") << "nobody"
                                  << "clerk-pw" << true << false << 1;
}

void TestLogin::loginHandler()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QFETCH(bool, loggedIn);
    QFETCH(int, messages);

    // The administrator logs in first, so the checks also show that a refused login does not leave
    // the earlier user logged in.
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("gadwil"), QStringLiteral("gadwil")));
    // The handler reads the row's values by reference and stays registered until the fixture is
    // destroyed.
    m_fx->users->addLoginHandler([&] { return std::optional(LoginAnswer{name, password, ok}); });
    bool dialogShown = false;
    // Should a dialog appear anyway, it is rejected and noted, so the test cannot hang.
    ModalDriver::refuseAny(dialogShown);
    QCOMPARE(m_fx->users->login(), loggedIn);
    // The queued check runs here if login() never ran an event loop of its own.
    QCoreApplication::processEvents();
    QVERIFY(!dialogShown);
    // A refused login leaves nobody logged in, not the user from before.
    QCOMPARE(m_fx->users->currentUserName(), loggedIn ? name : QString());
    QCOMPARE(m_fx->users->currentPassword(), loggedIn ? password : QString());
    QCOMPARE(m_fx->messages().size(), messages);
}

void TestLogin::handlersAskedInTurn_data()
{
    // "-" stands for LoginAnswer::refusal(), and the empty string for std::nullopt, which passes
    // the question on to the next handler.
    QTest::addColumn<QStringList>("answers"); // per handler: a user name, "-" to refuse, "" for no answer
    QTest::addColumn<bool>("removeFirst");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("user"); // empty: nobody logged in
    QTest::addColumn<bool>("dialog");

    // Once the first handler answers "clerk", the second one is never asked.
    QTest::newRow("first answer decides")
        << QStringList{"clerk", "gadwil"} << false << QStringList{"clerk"} << "clerk" << false;
    QTest::newRow("no answer passes on")
        << QStringList{"", "clerk"} << false << QStringList{"", "clerk"} << "clerk" << false;
    QTest::newRow("a refusal decides too")
        << QStringList{"-", "clerk"} << false << QStringList{"-"} << "" << false;
    // With no answer from any handler the dialog appears, refuseAny rejects it, and nobody is
    // logged in.
    QTest::newRow("none answers: the dialog")
        << QStringList{"", ""} << false << QStringList{"", ""} << "" << true;
    QTest::newRow("a removed handler is not asked")
        << QStringList{"gadwil", "clerk"} << true << QStringList{"clerk"} << "clerk" << false;
}

void TestLogin::handlersAskedInTurn()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, removeFirst);
    QFETCH(QString, user);
    QFETCH(bool, dialog);

    QStringList asked;
    QList<int> ids;
    for (const QString &answer : answers) {
        // asked is captured by reference and answer by value. The password is "gadwil" for gadwil
        // and name + "-pw" otherwise, which matches the fixture's rows.
        ids << m_fx->users->addLoginHandler([&asked, answer]() -> std::optional<LoginAnswer> {
            asked << answer;
            if (answer.isEmpty())
                return std::nullopt;
            if (answer == QLatin1String("-"))
                return LoginAnswer::refusal();
            return LoginAnswer{answer, answer == QLatin1String("gadwil") ? answer : answer + "-pw"};
        });
    }
    if (removeFirst)
        m_fx->users->removeLoginHandler(ids.first());
    bool dialogShown = false;
    ModalDriver::refuseAny(dialogShown);
    QCOMPARE(m_fx->users->login(), !user.isEmpty());
    QCoreApplication::processEvents();
    // QTEST compares against the row's "asked" column without a QFETCH.
    QTEST(asked, "asked");
    QCOMPARE(dialogShown, dialog);
    QCOMPARE(m_fx->users->currentUserName(), user);
}

// The program's pattern: the first login shows the dialog; once it succeeds, a handler answers every later
// login with the remembered name and password. Several parts of the program follow the same signals.
void TestLogin::signalsArmTheSilentReLogin()
{
    UserSecurity &users = *m_fx->users;
    QStringList events;
    int relogin = 0;
    connect(&users, &UserSecurity::aboutToLogIn, this, [&] { events << QStringLiteral("before"); });
    // After the first successful login a handler is added holding the name and password as they
    // were then. The nonzero id in relogin stops a second handler from being added.
    connect(&users, &UserSecurity::loginFinished, this, [&](bool loggedIn) {
        events << QStringLiteral("after %1").arg(loggedIn);
        if (!loggedIn || relogin)
            return;
        relogin =
            users.addLoginHandler([&, name = users.currentUserName(), password = users.currentPassword()] {
                events << QStringLiteral("silent");
                return std::optional(LoginAnswer{name, password});
            });
    });
    QStringList seenByAnother;
    // A second receiver of the same signal sees the logged-in user each time, which shows that
    // both connections run.
    connect(&users, &UserSecurity::loginFinished, this, [&] { seenByAnother << users.currentUserName(); });

    ModalDriver::next([](QDialog *dialog) {
        ModalDriver::type(dialog, "edtUserName", QStringLiteral("clerk"));
        ModalDriver::type(dialog, "edtPassword", QStringLiteral("clerk-pw"));
        ModalDriver::click(dialog, "btnOK");
    });
    QVERIFY(users.login());
    QCOMPARE(events, (QStringList{"before", "after 1"}));

    bool dialogShown = false;
    ModalDriver::refuseAny(dialogShown);
    QVERIFY(users.login());
    QCoreApplication::processEvents();
    QVERIFY(!dialogShown);
    // aboutToLogIn is emitted before any handler is asked, and loginFinished comes after the
    // handler's answer.
    QCOMPARE(events, (QStringList{"before", "after 1", "before", "silent", "after 1"}));
    QCOMPARE(seenByAnother, (QStringList{"clerk", "clerk"}));
}

void TestLogin::changePassword_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("refusal"); // empty: changed

    QTest::newRow("changed") << "clerk-pw"
                             << "n3w secret"
                             << "n3w secret"
                             << "";
    QTest::newRow("wrong old password") << "clerk-PW"
                                        << "n3w secret"
                                        << "n3w secret"
                                        << "The old password is not correct.";
    QTest::newRow("empty new password") << "clerk-pw"
                                        << ""
                                        << ""
                                        << "The new password must not be empty.";
    QTest::newRow("confirmation differs") << "clerk-pw"
                                          << "n3w secret"
                                          << "n3w Secret"
                                          << "The new password and its confirmation do not match.";
}

void TestLogin::changePassword()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, refusal);
    const bool changes = refusal.isEmpty();

    // changePassword() acts on the logged-in user, so clerk logs in first.
    QVERIFY(
        SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("clerk"), QStringLiteral("clerk-pw")));
    bool stayedOpen = false;
    ModalDriver::next([&](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("ChangePasswordDialog"));
        ModalDriver::type(dialog, "edtOldPassword", oldPassword);
        ModalDriver::type(dialog, "edtNewPassword", newPassword);
        ModalDriver::type(dialog, "edtConfirmPassword", confirmation);
        ModalDriver::click(dialog, "btnOK");
        // A refused change leaves the dialog open with its message, and the test then cancels it.
        stayedOpen = dialog->isVisible();
        if (stayedOpen)
            ModalDriver::click(dialog, "btnCancel");
    });
    QCOMPARE(m_fx->users->changePassword(), changes);
    QCOMPARE(stayedOpen, !changes);
    QCOMPARE(m_fx->messages(), changes ? QStringList() : QStringList{refusal});

    // A refused change keeps the old password, both in this copy and in the store.
    const QString current = changes ? newPassword : QStringLiteral("clerk-pw");
    QCOMPARE(m_fx->users->currentPassword(), current);
    // The silent re-login of this copy and the login of another copy both take only the current password.
    QVERIFY(SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("clerk"),
                                           m_fx->users->currentPassword()));
    // A second copy reads only the store, so it shows that the stored password changed, not just
    // this copy's memory.
    const auto otherCopy = SecurityFixture::newComponent();
    QVERIFY(SecurityFixture::loginSilently(*otherCopy, QStringLiteral("clerk"), current));
    if (changes)
        QVERIFY(
            !SecurityFixture::loginSilently(*otherCopy, QStringLiteral("clerk"), QStringLiteral("clerk-pw")));
}

void TestLogin::wrongOldPasswordsCountAsFailedLogins()
{
    // A 60 ms step keeps the waits between wrong guesses short.
    const std::chrono::milliseconds step(60);
    m_fx->users->setLoginRetryDelay(step);
    QVERIFY(
        SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("clerk"), QStringLiteral("clerk-pw")));
    QList<bool> refusedAtOnce;
    bool closed = false;
    ModalDriver::next([&](QDialog *dialog) {
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("btnOK"));
        // The loop stops early if the dialog closes, which the third failure does.
        for (int failure = 0; failure < 3 && dialog->isVisible(); ++failure) {
            // Each failure disables OK for its wait, so every guess first waits for OK to come
            // back.
            QVERIFY(QTest::qWaitFor([ok] { return ok->isEnabled(); }, 5000));
            ModalDriver::type(dialog, "edtOldPassword", QStringLiteral("guess-%1").arg(failure));
            ModalDriver::type(dialog, "edtNewPassword", QStringLiteral("taken"));
            ModalDriver::type(dialog, "edtConfirmPassword", QStringLiteral("taken"));
            ModalDriver::click(dialog, "btnOK");
            // Only failures that leave the dialog open are recorded, so two entries are expected
            // out of three guesses.
            if (dialog->isVisible())
                refusedAtOnce.append(!ok->isEnabled());
        }
        closed = !dialog->isVisible();
        if (!closed)
            ModalDriver::click(dialog, "btnCancel");
    });
    QVERIFY(!m_fx->users->changePassword());
    QVERIFY(closed);
    QCOMPARE(refusedAtOnce, (QList<bool>{true, true}));
    QCOMPARE(m_fx->messages(), QStringList(3, QStringLiteral("The old password is not correct.")));
    const auto otherCopy = SecurityFixture::newComponent();
    // After three failed attempts the stored password is still clerk-pw.
    QVERIFY(SecurityFixture::loginSilently(*otherCopy, QStringLiteral("clerk"), QStringLiteral("clerk-pw")));
}

void TestLogin::wrongOldPasswordsCountForTheSession()
{
    const std::chrono::milliseconds step(300);
    m_fx->users->setLoginRetryDelay(step);
    QVERIFY(
        SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("clerk"), QStringLiteral("clerk-pw")));
    const auto guess = [](QDialog *dialog, const QString &old) {
        ModalDriver::type(dialog, "edtOldPassword", old);
        ModalDriver::type(dialog, "edtNewPassword", QStringLiteral("taken"));
        ModalDriver::type(dialog, "edtConfirmPassword", QStringLiteral("taken"));
        ModalDriver::click(dialog, "btnOK");
    };
    const auto okOf = [](QDialog *dialog) { return dialog->findChild<QPushButton *>(QStringLiteral("btnOK")); };

    // A right old password ends the run of failures: the two wrong ones before it are forgotten.
    ModalDriver::next([&](QDialog *dialog) {
        guess(dialog, QStringLiteral("guess-1"));
        // Each guess waits out the delay left by the previous failure.
        QVERIFY(QTest::qWaitFor([&] { return okOf(dialog)->isEnabled(); }, 5000));
        guess(dialog, QStringLiteral("guess-2"));
        QVERIFY(QTest::qWaitFor([&] { return okOf(dialog)->isEnabled(); }, 5000));
        guess(dialog, QStringLiteral("clerk-pw"));
    });
    // The right old password succeeds and clears the two failures before it.
    QVERIFY(m_fx->users->changePassword());

    // One wrong guess in each of three dialogs: closing a dialog neither starts the count again nor cuts
    // the wait short, and the third failure in a row uses the attempts up.
    QList<bool> waitingAtOpen;
    for (int dialogs = 0; dialogs < 3; ++dialogs) {
        ModalDriver::next([&](QDialog *dialog) {
            auto *line = dialog->findChild<QLabel *>(QStringLiteral("lblRetry"));
            // The first dialog opens with no wait left. The second and third open while the wait
            // from the previous dialog's failure is still running.
            waitingAtOpen.append(!okOf(dialog)->isEnabled() && line->isVisible());
            QVERIFY(QTest::qWaitFor([&] { return okOf(dialog)->isEnabled(); }, 5000));
            guess(dialog, QStringLiteral("guess-%1").arg(dialogs));
            if (dialog->isVisible())
                ModalDriver::click(dialog, "btnCancel");
        });
        QVERIFY(!m_fx->users->changePassword());
        // Only the third failure in a row, in the last dialog, uses the attempts up.
        QCOMPARE(m_fx->users->passwordAttemptsUsedUp(), dialogs == 2);
    }
    QCOMPARE(waitingAtOpen, (QList<bool>{false, true, true}));
    // Five messages in all: two from the first dialog and one from each of the next three.
    QCOMPARE(m_fx->messages(), QStringList(5, QStringLiteral("The old password is not correct.")));
}

void TestLogin::passwordTheEntryWouldCutIsRefused()
{
    QVERIFY(
        SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("clerk"), QStringLiteral("clerk-pw")));
    // Pasted, as nobody types forty thousand characters.
    QGuiApplication::clipboard()->setText(QString(40000, u'p'));
    bool stayedOpen = false;
    ModalDriver::next([&](QDialog *dialog) {
        ModalDriver::type(dialog, "edtOldPassword", QStringLiteral("clerk-pw"));
        // Each entry is clicked to take focus, then Ctrl+V pastes the clipboard into it.
        for (const char *name : {"edtNewPassword", "edtConfirmPassword"}) {
            auto *entry = dialog->findChild<QLineEdit *>(QLatin1String(name));
            QTest::mouseClick(entry, Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        }
        ModalDriver::click(dialog, "btnOK");
        stayedOpen = dialog->isVisible();
        if (stayedOpen)
            ModalDriver::click(dialog, "btnCancel");
    });
    QVERIFY(!m_fx->users->changePassword());
    QVERIFY(stayedOpen);
    // 40,000 characters are above both QLineEdit's default maximum length of 32767 and the 32,766
    // in the message, so the refusal comes whether or not the entry cut the paste.
    QCOMPARE(m_fx->messages(),
             QStringList{"The password is too long: a password has at most 32,766 characters."});
    const auto otherCopy = SecurityFixture::newComponent();
    // The stored password is untouched, so another copy still logs in with clerk-pw.
    QVERIFY(SecurityFixture::loginSilently(*otherCopy, QStringLiteral("clerk"), QStringLiteral("clerk-pw")));
}

void TestLogin::returnAnswersTheDialog_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("where"); // the entry or button that has Return pressed in it
    QTest::addColumn<bool>("done");
    // addRow() formats the row name printf-style from the entry's name.
    for (const char *entry : {"edtUserName", "edtPassword"})
        QTest::addRow("login, in %s", entry) << "login" << entry << true;
    // Return on a focused Cancel button answers the dialog as Cancel, so the login fails.
    QTest::newRow("login, on Cancel") << "login"
                                      << "btnCancel" << false;
    for (const char *entry : {"edtOldPassword", "edtNewPassword", "edtConfirmPassword"})
        QTest::addRow("change password, in %s", entry) << "change password" << entry << true;
    // These fields belong to the new-user dialog that the administration's Add button opens.
    for (const char *entry : {"edtUserName", "edtPassword", "edtConfirmPassword"})
        QTest::addRow("new user, in %s", entry) << "new user" << entry << true;
}

void TestLogin::returnAnswersTheDialog()
{
    QFETCH(QString, dialog);
    QFETCH(QString, where);
    QFETCH(bool, done);
    // Each dialog filled in rightly; Return then answers it as OK would (or as Cancel, on Cancel).
    const QList<QPair<const char *, QString>> entries =
        dialog == QLatin1String("login")
            ? QList<QPair<const char *, QString>>{{"edtUserName", "clerk"}, {"edtPassword", "clerk-pw"}}
        : dialog == QLatin1String("change password")
            ? QList<QPair<const char *, QString>>{{"edtOldPassword", "clerk-pw"},
                                                  {"edtNewPassword", "n3w"},
                                                  {"edtConfirmPassword", "n3w"}}
            : QList<QPair<const char *, QString>>{
                  {"edtUserName", "sam"}, {"edtPassword", "sam-pw"}, {"edtConfirmPassword", "sam-pw"}};
    bool stayedOpen = false;
    // The same steps serve all three dialogs: fill in the entries, press Return where the row
    // says, and reject the dialog if it is still open.
    auto answer = [&](QDialog *window) {
        for (const auto &[entry, text] : entries)
            ModalDriver::type(window, entry, text);
        auto *target = window->findChild<QWidget *>(where);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        // In every row Return closes the dialog, either as OK or as Cancel, so stayedOpen is
        // expected to stay false.
        stayedOpen = window->isVisible();
        if (stayedOpen)
            window->reject();
    };

    if (dialog == QLatin1String("login")) {
        ModalDriver::next(answer);
        QCOMPARE(m_fx->users->login(), done);
    } else if (dialog == QLatin1String("change password")) {
        QVERIFY(SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("clerk"),
                                               QStringLiteral("clerk-pw")));
        ModalDriver::next(answer);
        QCOMPARE(m_fx->users->changePassword(), done);
        // checkPassword() reports "n3w" as clerk's password only if the change was stored.
        QCOMPARE(m_fx->store->checkPassword(m_fx->userId(QStringLiteral("clerk")), QStringLiteral("n3w")),
                 done);
    } else {
        QVERIFY(
            SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("gadwil"), QStringLiteral("gadwil")));
        // The answer is queued before Add is clicked. It then runs inside the new-user dialog's
        // loop, which is nested within the administration's.
        QVERIFY(m_fx->administer([&](QDialog *admin) {
            ModalDriver::next(answer);
            ModalDriver::click(admin, "btnAdd");
        }));
        // sam exists in the store, with sam-pw, only if Return answered the new-user dialog as OK.
        QCOMPARE(m_fx->store->authenticate(QStringLiteral("sam"), QStringLiteral("sam-pw")).has_value(),
                 done);
    }
    QCOMPARE(stayedOpen, false);
    // No row leaves a message, because each dialog was filled in correctly.
    QCOMPARE(m_fx->messages(), QStringList());
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
