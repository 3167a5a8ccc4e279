// Accelerators of the login and change-password dialogs, which come up before there is a main window to
// walk from: unique on the dialog as it first shows and as it shows again after a refused attempt.
#include "Accelerators.h"
#include "SecurityFixture.h"

using namespace kodal;
using kodal::test::ModalDriver;
using kodal::test::SecurityFixture;

class TestSecurityAccelerators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void dialogs_data();
    void dialogs();

private:
    std::unique_ptr<SecurityFixture> m_fx;
};

void TestSecurityAccelerators::init()
{
    m_fx = std::make_unique<SecurityFixture>();
    m_fx->store->addUser(QStringLiteral("clerk"), QStringLiteral("clerk-pw"));
}

void TestSecurityAccelerators::cleanup()
{
    m_fx.reset();
}

void TestSecurityAccelerators::dialogs_data()
{
    QTest::addColumn<bool>("changePassword"); // else the login
    QTest::addColumn<bool>("refusedFirst");   // a wrong password typed and OK clicked before the look
    QTest::newRow("login") << false << false;
    QTest::newRow("login after a refusal") << false << true;
    QTest::newRow("change password") << true << false;
    QTest::newRow("change password after a refusal") << true << true;
}

void TestSecurityAccelerators::dialogs()
{
    QFETCH(bool, changePassword);
    QFETCH(bool, refusedFirst);
    if (changePassword)
        QVERIFY(SecurityFixture::loginSilently(*m_fx->users, QStringLiteral("clerk"), QStringLiteral("clerk-pw")));
    QStringList faults;
    QStringList captions;
    bool stayedOpen = false;
    ModalDriver::next([&](QDialog *dialog) {
        if (refusedFirst) {
            ModalDriver::type(dialog, changePassword ? "edtOldPassword" : "edtUserName",
                              changePassword ? QStringLiteral("guess") : QStringLiteral("clerk"));
            if (!changePassword)
                ModalDriver::type(dialog, "edtPassword", QStringLiteral("guess"));
            ModalDriver::click(dialog, "btnOK");
        }
        stayedOpen = dialog->isVisible();
        captions = test::windowCaptions(dialog);
        faults = test::pageFaults(dialog) + test::windowMenuFaults(dialog);
        ModalDriver::click(dialog, "btnCancel");
    });
    QVERIFY(!(changePassword ? m_fx->users->changePassword() : m_fx->users->login()));
    QVERIFY(stayedOpen);
    // The entries' labels carry their letters.
    const QStringList labels = changePassword
                                   ? QStringList{"&Old password:", "&New password:", "&Confirm new password:"}
                                   : QStringList{"&User name:", "&Password:"};
    for (const QString &label : labels)
        QVERIFY2(captions.contains(label), qPrintable(captions.join(u'|')));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_MAIN(TestSecurityAccelerators)
#include "tst_securityaccelerators.moc"
