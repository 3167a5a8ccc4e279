#include "employees/editor/pages/InsStatusPage.h"

#include "ui_InsStatusPage.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/editor/pages/EmployeeRowPost.h"
#include "employees/rules/SsnCascade.h"
#include "forms/FormRoutines.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/data/Table.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/ReportErrors.h"

namespace kodal::employees {

InsStatusPage::InsStatusPage(EmployeeDataModule &module, QWidget *parent)
    : EmployeePage(module, parent), m_ui(std::make_unique<Ui::InsStatusPage>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("tsINS_Status"));
}

InsStatusPage::~InsStatusPage() = default;

bool InsStatusPage::applyStep()
{
    if (forms::missingRequiredField(this))
        return false;
    data::Query &employee = *module().qEmployee;
    // A change that waits in the cache (its apply failed and was rolled back, cascade and all) is checked
    // and carried again: the key memory still holds the stored keys.
    if (!employee.isEditing() && !employee.updatesPending())
        return true;
    // A new row has no keys of its own yet: whatever the memory holds belongs to another employee.
    const bool inserting = employee.state() == data::Dataset::State::Insert;
    const QString oldSsn = inserting ? QString() : module().keyMemory().ssn;
    const QString oldEmployeeId = inserting ? QString() : module().keyMemory().employeeId;
    if (refusesKeys(oldSsn, oldEmployeeId))
        return false;

    const QString newSsn = m_ui->SSN->text();
    const bool carry = !inserting && newSsn != oldSsn;
    widgets::ErrorTelling telling;
    telling.afterwards = [this](const data::DatabaseError &) { m_ui->SSN->setFocus(Qt::OtherFocusReason); };
    bool posted = false;
    const bool completed = widgets::reportErrors(
        this, [&] { posted = postCarryingSsn(oldSsn, newSsn, carry); }, telling);
    return completed && posted;
}

bool InsStatusPage::postCarryingSsn(const QString &oldSsn, const QString &newSsn, bool carry)
{
    // The detail rows move with the employee row or not at all: the editor's transaction, when it runs
    // one, takes both and the employee's cached update.
    data::Database &db = *module().Database1;
    data::Transaction transaction(db);
    if (carry) {
        const ui::WaitCursor wait;
        cascadeSsn(db, oldSsn, newSsn);
    }
    if (!postEmployeeRow(module(), this, m_ui->SSN))
        return false;
    if (carry)
        refreshDetails();
    transaction.commit();
    return true;
}

bool InsStatusPage::refusesKeys(const QString &oldSsn, const QString &oldEmployeeId)
{
    data::Database &db = *module().Database1;
    const QString ssn = m_ui->SSN->text();
    const QString employeeId = m_ui->EmployeeID->text();
    const auto refuse = [](QWidget *entry) {
        entry->setFocus(Qt::OtherFocusReason);
        return true;
    };
    if (ssn != oldSsn) {
        if (forms::checkDuplicateSsn(db, ssn))
            return refuse(m_ui->SSN);
        const QString table = tableHoldingSsn(db, ssn);
        if (!table.isEmpty()) {
            ui::Messages::show(QStringLiteral("The SSN number \"%1\" is already used by rows of the table "
                                              "%2 \r\nthat belong to no employee; it cannot be given to "
                                              "this employee.")
                                   .arg(ssn, table),
                               ui::MessageType::Error, ui::MessageButton::Ok, nullptr, true);
            return refuse(m_ui->SSN);
        }
    }
    if (!employeeId.isEmpty() && employeeId != oldEmployeeId &&
        forms::checkDuplicateEmployeeId(db, employeeId))
        return refuse(m_ui->EmployeeID);
    return false;
}

void InsStatusPage::refreshDetails()
{
    // The detail tables follow the employee row, which now carries the new SSN.
    const QStringList moved = ssnCascadeTables();
    for (data::Dataset *dataset : module().datasets()) {
        auto *table = qobject_cast<data::Table *>(dataset);
        if (!table || !table->isActive())
            continue;
        const data::TableDef *def = data::SchemaCatalog::instance().table(table->tableName());
        if (def && moved.contains(def->name))
            table->refresh();
    }
}

} // namespace kodal::employees
