#pragma once

#include "Fixture.h"
#include "TestEnvironment.h"

#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace kodal::test {

// What the control tests share: a data directory with the five staff employees, the employee table in name
// order (Abbot, Baker, Cole, Drake, O'Neil) behind a data source, and a window for the controls, shown and
// active so that focus changes happen as they do for a user. Message boxes are answered by the seam.
struct ControlFixture
{
    ControlFixture() : db(env.openDatabase())
    {
        ui::Messages::setTestMode(true);
        ui::Messages::clearShown();
        Fixture::addStaff(*db);
        employees.setObjectName(QStringLiteral("tEmployee"));
        employees.setDatabase(db.get());
        employees.setTableName(QStringLiteral("Employee"));
        employees.setIndexName(QStringLiteral("LastFirstName"));
        employees.open();
        source.setDataset(&employees);
        window.setObjectName(QStringLiteral("frmControls"));
        new QVBoxLayout(&window);
    }

    // A control of the window, named as a window names it.
    template <class Control> Control *add(const QString &name)
    {
        auto *control = new Control(&window);
        control->setObjectName(name);
        window.layout()->addWidget(control);
        return control;
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // The user leaves the focused control for another; checks the control runs once the focus has settled
    // are let run.
    static void leaveFor(QWidget *next)
    {
        next->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    TestEnvironment env;
    std::unique_ptr<data::Database> db;
    data::Table employees;
    data::DataSource source;
    QWidget window;
};

} // namespace kodal::test
