/*
 * Makes the report holder over the employee module's database and a callback that reads its
 * employee list's filter, runs the holder's explorer, and notes any failure to the user; the
 * holder is destroyed when the function returns.
 */
#include "reports/ReportWindows.h"

#include "reports/ReportHolder.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/report/explorer/ReportExplorer.h"
#include "platform/ui/Messages.h"

#include <memory>

namespace kodal::reports {

void showReports(employees::EmployeeDataModule &module, QWidget *owner)
{
    std::unique_ptr<ReportHolder> holder;
    try {
        // Read when a report runs, as the list has it then.
        holder = std::make_unique<ReportHolder>(
            *module.Database1,
            [&module] { return module.qEmployee ? module.qEmployee->filter() : QString(); }, owner);
    } catch (const data::DatabaseError &error) {
        // When the user's database cannot be opened, no holder exists, so the explorer is never
        // reached.
        ui::Messages::note(error.message(), owner);
        return;
    }
    report::ReportExplorer &explorer = holder->explorer();
    if (!explorer.run(owner))
        ui::Messages::note(explorer.errorMessage(), owner);
}

} // namespace kodal::reports
