#include "employees/editor/pages/EmployeeRowPost.h"

#include "employees/data/EmployeeDataModule.h"
#include "platform/data/DatabaseError.h"
#include "platform/widgets/ReportErrors.h"

#include <QWidget>

namespace kodal::employees {

namespace {
const QString kDuplicate = QStringLiteral("\r\nThis record already exists and cannot be applied.");
} // namespace

bool postEmployeeRow(EmployeeDataModule &module, QWidget *page, QWidget *focus)
{
    data::Query &employee = *module.qEmployee;
    if (!employee.isEditing())
        return true;
    widgets::ErrorTelling telling;
    // Only a taken key is the user's duplicate; any other refusal is told in the database's own words.
    telling.text = [](const data::DatabaseError &e) { return e.isKeyViolation() ? kDuplicate : QString(); };
    telling.beep = true;
    telling.afterwards = [focus](const data::DatabaseError &) {
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    };
    return widgets::reportErrors(
        page, [&employee] { employee.post(); }, telling);
}

} // namespace kodal::employees
