#pragma once

// What every test program of the employee record editor sets up the same way: a program directory of its
// own, the test seams of the messages and the desktop, a fixed clock, the employees Ames and Bell, the
// employee data module open on every dataset, and the editor shown on a tab and sub-page.
#include "TestEnvironment.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/EmployeeEditor.h"
#include "forms/MainCommands.h"
#include "platform/data/SqlCommand.h"
#include "platform/system/Clock.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/PageControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

namespace kodal::test {

// The main window's commands as the editor sees them: every command available but those taken away.
class EditorCommands : public forms::MainCommands
{
public:
    security::UserSecurity *userSecurity() const override { return nullptr; }
    void userLabelsChanged() override {}
    bool isCommandAvailable(const QString &name) const override { return !unavailable.contains(name); }
    void runCommand(const QString &name) override { ran.append(name); }
    bool hireApplicant(applicants::ApplicantDataModule &) override { return false; }

    QSet<QString> unavailable;
    QStringList ran;
};

// A base of the editor's test classes; their init() calls startHarness() and their cleanup() stopHarness().
class EditorHarness
{
protected:
    static inline const QString kAmes = QStringLiteral("111-11-1111"); // first in name order
    static inline const QString kBell = QStringLiteral("222-22-2222");

    using Seed = std::function<void(data::Database &)>;

    // seed writes the rows of the calling test program after the two employees, before the module opens.
    void startHarness(const Seed &seed = {})
    {
        m_env = std::make_unique<TestEnvironment>();
        ui::Messages::setTestMode(true);
        ui::Messages::clearShown();
        ui::Desktop::setTestMode(true);
        system::Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(14, 25, 30)));
        {
            auto db = m_env->openDatabase();
            data::SqlCommand::exec(
                *db,
                QStringLiteral("INSERT INTO Employee (SSN, LastName, FirstName, LastFirstName) "
                               "VALUES (?, 'Ames', 'Ann', 'Ames, Ann'), "
                               "(?, 'Bell', 'Bo', 'Bell, Bo')"),
                {kAmes, kBell});
            if (seed)
                seed(*db);
        }
        m_module = std::make_unique<employees::EmployeeDataModule>();
        m_module->openAllDatasets();
        m_commands = EditorCommands();
    }

    void stopHarness()
    {
        // A row a case left in edit is dropped, not stored, as the module closes.
        if (m_module) {
            for (data::Dataset *ds : m_module->datasets()) {
                if (ds->isEditing())
                    ds->cancel();
            }
        }
        m_editor.reset();
        m_module.reset();
        m_env.reset();
        system::Clock::setFixed(QDateTime());
        ui::Desktop::setTestMode(false);
        ui::Messages::setTestMode(false);
    }

    // The editor on the employee ssn (the current one when empty), opened on tab and subPage (its first page
    // when tab is empty), shown and active. commands is null for an editor opened without a main window.
    void showEditor(const QString &ssn, const QString &tab, const QString &subPage,
                    forms::MainCommands *commands)
    {
        if (!ssn.isEmpty())
            QVERIFY(m_module->qEmployee->locate(QStringLiteral("SSN"), {ssn}));
        m_editor = std::make_unique<employees::EmployeeEditor>(*m_module, commands);
        if (!tab.isEmpty())
            m_editor->openOn(tab, subPage);
        m_editor->show();
        QApplication::setActiveWindow(m_editor.get());
        QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    }

    template <typename T = QWidget> T *widget(const QString &name) const
    {
        auto *w = m_editor->findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    QAbstractButton *button(const char *name) const { return widget<QAbstractButton>(QLatin1String(name)); }
    void clickAdd() const { QTest::mouseClick(button("btnAdd"), Qt::LeftButton); }
    void clickApply() const { QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton); }

    widgets::PageControl *pages(const QString &name) const
    {
        return m_editor->findChild<widgets::PageControl *>(name);
    }
    QString currentPageOf(const QString &pagesName) const
    {
        const widgets::PageControl *p = pages(pagesName);
        return p && p->currentPage() ? p->currentPage()->objectName() : QString();
    }
    void selectPage(const QString &pagesName, const QString &page)
    {
        widgets::PageControl *p = pages(pagesName);
        p->selectPage(p->indexOf(widget(page)));
    }

    QVariant stored(const QString &sql, const QVariantList &values = {}) const
    {
        return data::SqlCommand::scalar(*m_module->Database1, sql, values);
    }
    void exec(const QString &sql, const QVariantList &values = {}) const
    {
        data::SqlCommand::exec(*m_module->Database1, sql, values);
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<employees::EmployeeDataModule> m_module;
    EditorCommands m_commands;
    std::unique_ptr<employees::EmployeeEditor> m_editor;
};

} // namespace kodal::test
