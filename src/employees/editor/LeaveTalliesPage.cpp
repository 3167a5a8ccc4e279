#include "employees/editor/LeaveTalliesPage.h"

#include "ui_LeaveTalliesPage.h"

#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/DetailRows.h"
#include "forms/FormRoutines.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/widgets/FieldLink.h"
#include "platform/widgets/ReportErrors.h"

namespace kodal::employees {

LeaveTalliesPage::LeaveTalliesPage(EmployeeDataModule &module, QWidget *parent)
    : DetailPage(module, {module.tLeaveDetails}, parent)
{
    setObjectName(QStringLiteral("tsLeaveTallies"));
    setWindowTitle(QStringLiteral("Leave Tallies"));
}

LeaveTalliesPage::~LeaveTalliesPage() = default;

void LeaveTalliesPage::buildUi()
{
    m_ui = std::make_unique<Ui::LeaveTalliesPage>();
    m_ui->setupUi(this);
    // The page control takes its pages in code: the form only creates them inside it.
    for (QWidget *page : {m_ui->tsLeave_General, m_ui->tsBalances})
        m_ui->nbkLeaveTallies->addPage(page, page->windowTitle());
    setColumns(*m_ui->grdLeaveDetails, {{"LeaveDate", "Begin Date", 80},
                                        {"ReturnDate", "End Date", 80},
                                        {"LeaveType", "Leave Type", 140},
                                        {"LeaveDescription", "Description", 140},
                                        {"Amount", "Amount", 64},
                                        {"Excused", "Excused", 64}});
    setColumns(*m_ui->grdLeaveBalances, {{"LeaveDate", "Begin Date", 80},
                                         {"ReturnDate", "Return Date", 80},
                                         {"LeaveType", "Leave Type", 140},
                                         {"LeaveDescription", "Description", 140},
                                         {"Amount", "Amount", 64},
                                         {"Excused", "Excused", 64}});
    addSection({module().tLeaveDetails,
                {m_ui->grpLeaveDetails},
                {m_ui->grdLeaveDetails, m_ui->grdLeaveBalances},
                QStringLiteral("Leave_BeginDate")});
    bindTallies();
}

void LeaveTalliesPage::bindTallies()
{
    // The figures are read-only texts: each label follows its column of the employee's Tallies row, shown
    // with the module's two decimals, and is empty while the employee has no such row.
    for (QLabel *label : m_ui->fshEnableGroup1->findChildren<QLabel *>()) {
        const QString field = label->property("dataField").toString();
        if (field.isEmpty())
            continue;
        auto *link = new widgets::FieldLink(label);
        link->setFieldName(field);
        connect(link, &widgets::FieldLink::dataChanged, label, [label, link] {
            const data::Dataset *tallies = link->dataset();
            const data::Field *f = link->field();
            const bool shown = f && tallies && !tallies->isEmpty() && !f->isNull();
            label->setText(shown ? f->displayText() : QString());
        });
        link->setDataSource(module().tsTallies);
    }
}

bool LeaveTalliesPage::applyStep(data::Table &table)
{
    build();
    if (forms::missingRequiredField(m_ui->tsLeave_General))
        return false;
    widgets::ErrorTelling telling;
    // The table has no key of its own, so a key violation is rare; any other refusal is told as it is.
    telling.text = [](const data::DatabaseError &e) {
        return e.isKeyViolation() ? QStringLiteral("\r\nThis record already exists and cannot be applied.")
                                  : QString();
    };
    telling.beep = true;
    telling.afterwards = [this, &table](const data::DatabaseError &) {
        // A row still in edit was refused: the user mends it on the General page. When the balances could
        // not be written, the row was taken back with them and there is nothing to mend.
        if (!table.isEditing())
            return;
        m_ui->nbkLeaveTallies->setCurrentPage(m_ui->tsLeave_General);
        m_ui->Leave_BeginDate->setFocus(Qt::OtherFocusReason);
    };
    return widgets::reportErrors(
        this, [this] { applyLeaveRow(module()); }, telling);
}

void LeaveTalliesPage::showEntryPage(const Section &)
{
    m_ui->nbkLeaveTallies->setCurrentIndex(0);
}

QAbstractButton *LeaveTalliesPage::adjustButton() const
{
    return m_ui ? m_ui->LeaveAdjustBtn : nullptr;
}

} // namespace kodal::employees
