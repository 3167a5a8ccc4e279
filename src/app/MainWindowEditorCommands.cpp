// The main window's employee editor commands, and what the editor may ask of the main window's commands.
#include "app/MainWindow.h"

#include "app/ApplicationContext.h"
#include "app/MenuStates.h"
#include "employees/editor/EmployeeEditor.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>

#include <memory>

namespace kodal::app {

namespace {

// The editor items of File > Events and the main tab and sub-page each opens the editor on. The pop-up
// items and the explorer nodes run these items.
struct EditorItem
{
    const char *item;
    const char *tab;
    const char *subPage;
};
constexpr EditorItem kEditorItems[] = {
    {"smnuCompensation", "tsAssessments", "tsCompensation"},
    {"smnuReporting", "tsAssessments", "tsReporting"},
    {"smnuReviews", "tsAssessments", "tsReviews"},
    {"smnuINS_Status", "tsEEOCData", "tsINS_Status"},
    {"smnuOrganization", "tsEEOCData", "tsOrganization"},
    {"smnuContacts", "tsEmployeeData", "tsEmergencyContacts"},
    {"smnuPersonalInfo", "tsEmployeeData", "tsPersonalInfo"},
    {"smnuEducation", "tsKnowledgeBase", "tsEducation"},
    {"smnuLicenses", "tsKnowledgeBase", "tsLicenses"},
    {"smnuTraining", "tsKnowledgeBase", "tsTraining"},
    {"mnuLeaveTallies", "tsLeaveTallies", ""},
    {"mnuPropertyAssignments", "tsProperty", ""},
};

} // namespace

void MainWindow::bindEditorCommands()
{
    for (const EditorItem &e : kEditorItems) {
        if (QAction *item = action(QLatin1String(e.item)))
            connect(item, &QAction::triggered, this,
                    [this, e] { openEmployeeEditor(QLatin1String(e.tab), QLatin1String(e.subPage)); });
    }
}

void MainWindow::openEmployeeEditor(const QString &tab, const QString &subPage)
{
    employees::EmployeeDataModule *dm = m_context.dataModule();
    if (!dm)
        return;
    // The tabs follow the commands the user can reach now.
    updateMenuStates();
    std::unique_ptr<employees::EmployeeEditor> editor;
    {
        ui::WaitCursor wait;
        editor = std::make_unique<employees::EmployeeEditor>(*dm, this, this);
    }
    editor->openOn(tab, subPage);
    editor->exec();
    editor.reset();
    updateStates();
}

bool MainWindow::isCommandAvailable(const QString &name) const
{
    const QAction *item = action(name);
    return item && m_menuStates->isAvailable(item);
}

void MainWindow::runCommand(const QString &name)
{
    if (isCommandAvailable(name))
        action(name)->trigger();
}

} // namespace kodal::app
