#pragma once

// Starts the main window as the program does, over a test's own program directory with a few known rows:
// shared by the main window's tests.
#include "Fixture.h"
#include "TestEnvironment.h"

#include "app/ApplicationContext.h"
#include "app/MainWindow.h"
#include "platform/data/SqlCommand.h"
#include "platform/security/PasswordHasher.h"
#include "platform/security/UserSecurity.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsStore.h"

#include <QPair>
#include <QTest>

#include <memory>

namespace kodal::test {

using Rights = QList<QPair<QString, int>>; // component, RIGHT_STATE (0 enabled, 1 disabled, 2 invisible)

// The welcome prompt already ticked away; five employees, a benefit plan, a property item and a training
// type, so that every command has what it needs.
inline void fillMainWindowData(const TestEnvironment &env)
{
    system::IniFile ini(env.path(QStringLiteral("MyKodal.Ini")));
    ini.writeBool(QStringLiteral("TLoginHelp"), QStringLiteral("LoginMsgChecked"), true);
    ini.save();
    auto db = env.openDatabase();
    Fixture::addStaff(*db);
    data::SqlCommand::exec(
        *db, QStringLiteral("INSERT INTO Benefits (PlanName, PlanType) VALUES ('Basic', 'Medical')"));
    data::SqlCommand::exec(
        *db, QStringLiteral("INSERT INTO Property (PropertyID, PropertyDescription) VALUES ('1', 'Laptop')"));
    data::SqlCommand::exec(
        *db, QStringLiteral("INSERT INTO Training (GroupName, TrainingName) VALUES ('Safety', 'Forklift')"));
}

// A user who is not an administrator, password "secret", with these rights.
inline void addMainWindowUser(const TestEnvironment &env, const QString &name, const Rights &rights)
{
    auto db = env.openDatabase();
    security::PasswordHasher hasher(security::PasswordHasher::Cost::Minimum);
    data::SqlCommand::exec(
        *db,
        QStringLiteral("INSERT INTO Ucs_users (USERCS_NAME, PASSWORD_HASH, IS_ADMIN, IS_BUILTIN) "
                       "VALUES (?, ?, 0, 0)"),
        {name, hasher.hash(QStringLiteral("secret"))});
    const QVariant id = data::SqlCommand::scalar(
        *db, QStringLiteral("SELECT USER_ID FROM Ucs_users WHERE USERCS_NAME = ?"), {name});
    for (const auto &[component, state] : rights)
        data::SqlCommand::exec(
            *db,
            QStringLiteral("INSERT INTO Ucs_rights (USER_ID, APP_KEY, COMPONENT, RIGHT_STATE) "
                           "VALUES (?, 'Kodal Users', ?, ?)"),
            {id, component, state});
}

// A main window over its own session context, which goes with the window.
inline std::unique_ptr<app::MainWindow> makeMainWindow()
{
    auto *context = new app::ApplicationContext;
    auto w = std::make_unique<app::MainWindow>(*context);
    context->setParent(w.get());
    return w;
}

// How long a start or an activation may take before a test gives up: an upper bound, not a speed figure.
constexpr int kStartTimeoutMs = 30000;

// Logs `user` in, creates, restores and shows the window on the user's database or the samples; null when
// the login or the creation failed. The window's context closes the data module.
// A logged-in main window, shown; `counted`: once its employees are counted (after the list's first paint).
inline std::unique_ptr<app::MainWindow> startMainWindow(const QString &user = QStringLiteral("gadwil"),
                                                        bool samples = false, bool counted = true)
{
    {
        auto settings = system::SettingsStore::open();
        settings->setValue(QStringLiteral("TMainfrm/mnuMyDatabase.Checked"), !samples);
        settings->setValue(QStringLiteral("TMainfrm/mnuSamples.Checked"), samples);
    }
    auto w = makeMainWindow();
    w->userSecurity()->setPasswordCost(security::PasswordHasher::Cost::Minimum);
    w->userSecurity()->addLoginHandler([user] {
        return std::optional(security::LoginAnswer{
            user, user == QLatin1String("gadwil") ? QStringLiteral("gadwil") : QStringLiteral("secret")});
    });
    if (!w->userSecurity()->login(w.get()) || !w->initialize())
        return nullptr;
    w->restoreSettings();
    w->show();
    // The bound is generous: a loaded machine (a parallel build, CI) may take seconds to paint the list.
    if (counted && !QTest::qWaitFor([&w] { return w->context().employeeCount() >= 0; }, kStartTimeoutMs))
        return nullptr;
    w->updateMenuStates();
    return w;
}

// Makes the window the active one, as the one a user works in, so that a click gives the focus.
inline bool activateWindow(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, kStartTimeoutMs);
}

} // namespace kodal::test
