#pragma once

#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "platform/data/Database.h"
#include "platform/data/SqlCommand.h"
#include "platform/security/PasswordHasher.h"
#include "platform/security/UserSecurity.h"
#include "platform/security/UserStore.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QStringList>
#include <QTest>

#include <memory>

namespace kodal::test {

// A program directory of its own with the security component under test (cheap hashing, no wait between
// login attempts, message boxes answered by the seam) and a second connection of the test's own for known
// rows and for looking at what was stored.
struct SecurityFixture
{
    SecurityFixture()
    {
        ui::Messages::setTestMode(true);
        users = newComponent();
        db = env.openDatabase();
        store = std::make_unique<security::UserStore>(*db, hasher);
    }
    ~SecurityFixture() { ui::Messages::setTestMode(false); }

    // Two users besides the built-in administrator: "clerk" (password "clerk-pw") and the administrator
    // "boss" ("boss-pw"); and three commands registered with the component (Events, Import, Export).
    void addUsersAndCommands()
    {
        store->addUser(QStringLiteral("clerk"), QStringLiteral("clerk-pw"));
        store->setAdministrator(store->addUser(QStringLiteral("boss"), QStringLiteral("boss-pw")), true);
        users->registerCommands({{QStringLiteral("mnuEvents"), QStringLiteral("Events"), {}},
                                 {QStringLiteral("mnuImport"), QStringLiteral("Import"), {}},
                                 {QStringLiteral("mnuExport"), QStringLiteral("Export"), {}}});
    }

    // Another copy of the component, as another copy of the program would have.
    static std::unique_ptr<security::UserSecurity> newComponent()
    {
        auto component = std::make_unique<security::UserSecurity>();
        component->setObjectName(QStringLiteral("UsersCS1"));
        component->setPasswordCost(security::PasswordHasher::Cost::Minimum);
        component->setLoginRetryDelay(std::chrono::milliseconds(0));
        return component;
    }

    // Logs in through the login event, as the program's re-login does; false when refused or when the
    // component showed its dialog instead.
    static bool loginSilently(security::UserSecurity &component, const QString &name, const QString &password)
    {
        const int handler = component.addLoginHandler([name, password] {
            return std::optional(security::LoginAnswer{name, password});
        });
        bool dialogShown = false;
        ModalDriver::refuseAny(dialogShown);
        const bool loggedIn = component.login();
        QCoreApplication::processEvents();
        component.removeLoginHandler(handler);
        return loggedIn && !dialogShown;
    }

    static QStringList messages()
    {
        QStringList texts;
        for (const ui::Messages::Shown &shown : ui::Messages::shown())
            texts.append(shown.text);
        return texts;
    }

    // Opens the user administration, runs the steps on it and closes it; false when it did not open.
    bool administer(const ModalDriver::Action &steps)
    {
        bool opened = false;
        ModalDriver::next([&](QDialog *dialog) {
            opened = true;
            steps(dialog);
            if (dialog->isVisible())
                ModalDriver::click(dialog, "btnClose");
        });
        users->showUsersAdministration();
        return opened;
    }

    // Selects a user in the administration's list.
    static void selectUser(QDialog *dialog, const QString &name)
    {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstUsers"));
        QVERIFY(list);
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        list->setCurrentItem(found.first());
    }

    int userId(const QString &name) const
    {
        return data::SqlCommand::scalar(
                   *db, QStringLiteral("SELECT USER_ID FROM Ucs_users WHERE USERCS_NAME = ?"), {name})
            .toInt();
    }

    TestEnvironment env;
    std::unique_ptr<security::UserSecurity> users;
    std::unique_ptr<data::Database> db;
    security::PasswordHasher hasher{security::PasswordHasher::Cost::Minimum};
    std::unique_ptr<security::UserStore> store;
};

} // namespace kodal::test
