#include "leave/LeaveSettingsWindow.h"

#include "ui_LeaveSettingsWindow.h"

#include "employees/data/EmployeeDataModule.h"
#include "forms/FormRoutines.h"
#include "leave/LeaveRecalculation.h"
#include "leave/LeaveRules.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/ReportErrors.h"

#include <QShowEvent>
#include <QStyle>

#include <algorithm>

namespace kodal::leave {

namespace {

constexpr QSize kWindowSize{544, 375};

// Whether a value of the row in edit differs from what it was when the edit began.
bool changesAValue(const data::Dataset &rows)
{
    const auto &fields = rows.fields();
    return std::any_of(fields.cbegin(), fields.cend(),
                       [](const auto &f) { return f->value() != f->oldValue(); });
}

} // namespace

LeaveSettingsWindow::LeaveSettingsWindow(employees::EmployeeDataModule &module, RecalculateAll recalculateAll,
                                         QWidget *parent)
    : forms::EditFormBase(parent), m_ui(std::make_unique<Ui::LeaveSettingsWindow>()), m_module(module),
      m_recalculateAll(std::move(recalculateAll))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmAdjustLeave"));
    // The page control takes its pages in code: the form only creates them inside it.
    for (QWidget *page : {m_ui->TabSheet1, m_ui->TabSheet2})
        m_ui->nbkAdjustLeave->addPage(page, page->windowTitle());
    setFixedSize(kWindowSize);
    setUpNavigator();
    for (data::Dataset *ds : editDatasets()) {
        if (!ds->isActive())
            ds->open();
    }
    // The rules' hours show two decimals, as the balances do.
    m_module.setDisplayFormats(*m_module.tLeaveRules);
    widgets::FormBinder(m_module).bind(*this);
    // Another employee, or none, changes what the General page may edit.
    connect(&m_module, &employees::EmployeeDataModule::employeeStateChanged, this,
            [this] { updateStates(); });
    connect(m_module.qEmployee, &data::Dataset::dataSetChanged, this, [this] { updateStates(); });
    setUpForm();
    // The window opens on the first entry of its tab order (Vacation's beginning hours) with the focus shown,
    // not on the row of tabs.
    widgets::FormNavigator::showFocusFromTheStart(this);
    m_ui->OvcDbNumericField1->setFocus(Qt::ActiveWindowFocusReason);
}

LeaveSettingsWindow::~LeaveSettingsWindow() = default;

void LeaveSettingsWindow::setUpNavigator()
{
    const struct
    {
        QToolButton *button;
        QStyle::StandardPixmap icon;
    } buttons[] = {{m_ui->nbFirst, QStyle::SP_MediaSkipBackward},
                   {m_ui->nbPrior, QStyle::SP_MediaSeekBackward},
                   {m_ui->nbNext, QStyle::SP_MediaSeekForward},
                   {m_ui->nbLast, QStyle::SP_MediaSkipForward},
                   {m_ui->nbRefresh, QStyle::SP_BrowserReload}};
    for (const auto &b : buttons)
        b.button->setIcon(style()->standardIcon(b.icon));
    data::Dataset *employees = m_module.qEmployee;
    const auto on = [this](QToolButton *button, std::function<void()> move) {
        connect(button, &QToolButton::clicked, this, [this, move] { widgets::reportErrors(this, move); });
    };
    on(m_ui->nbFirst, [employees] { employees->first(); });
    on(m_ui->nbPrior, [employees] { employees->prior(); });
    on(m_ui->nbNext, [employees] { employees->next(); });
    on(m_ui->nbLast, [employees] { employees->last(); });
    on(m_ui->nbRefresh, [employees] { employees->refresh(); });
}

QList<data::Dataset *> LeaveSettingsWindow::editDatasets() const
{
    return {m_module.tTallies, m_module.tLeaveRules};
}

data::Database *LeaveSettingsWindow::database() const
{
    return m_module.Database1;
}

void LeaveSettingsWindow::updateStates(QObject *sender)
{
    EditFormBase::updateStates(sender);
    if (!m_ui)
        return;
    const bool editing = isEditing();
    m_ui->EmployeeList->setEnabled(!editing);
    m_ui->Navigator->setEnabled(!editing);
    data::Dataset *employees = m_module.qEmployee;
    m_ui->pnlBalances->setEnabled(employees->isActive() && !employees->isEmpty());
}

void LeaveSettingsWindow::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        m_ui->nbkAdjustLeave->setCurrentIndex(0);
    EditFormBase::showEvent(event);
}

void LeaveSettingsWindow::apply()
{
    setApplied(false);
    if (m_module.tTallies->isEditing() && !applyBalances())
        return;
    if (m_module.tLeaveRules->isEditing() && !applyRules())
        return;
    setApplied(true);
    updateStates();
}

bool LeaveSettingsWindow::applyBalances()
{
    if (!applyDataset(*m_module.tTallies))
        return false;
    const bool done = widgets::reportErrors(this, [this] { forms::recalculateLeaveBalances(m_module); });
    updateStates();
    return done;
}

bool LeaveSettingsWindow::applyRules()
{
    data::Dataset &rules = *m_module.tLeaveRules;
    // Rebuilding wipes everyone's carry-over: only a rule that really changed is worth it.
    if (!changesAValue(rules)) {
        rules.cancel();
        return true;
    }
    bool anyone = false;
    if (!widgets::reportErrors(this, [&] {
            setEligibilityFlags(rules);
            anyone = admitsAnyone(*m_module.Database1, rules);
        }))
        return false;
    // Told before the work starts, so that no other copy of Kodal waits on a note left open.
    if (anyone)
        ui::Messages::note(QStringLiteral("Kodal will now update your changes."), this);
    const QVariantList typed = rowValues(rules);
    if (!widgets::reportErrors(this, [this] { storeRules(); })) {
        // Nothing was stored: the balances show what they were and the rules are still being edited, as
        // typed, so the user can correct them, try again or cancel.
        data::showStoredRows(m_module.tTallies);
        data::showStoredRows(&rules);
        widgets::reportErrors(this, [&] { editAgain(rules, typed); });
        updateStates();
        return false;
    }
    updateStates();
    return true;
}

void LeaveSettingsWindow::storeRules()
{
    // The rules, the balances rebuilt from them and their recalculation land together or not at all: a
    // half-done rebuild would leave every balance at 0 while the leave taken says otherwise.
    const ui::WaitCursor wait;
    data::Transaction transaction(*m_module.Database1);
    m_module.tLeaveRules->post();
    if (rebuildLeaveBalances(m_module) > 0) {
        if (m_recalculateAll)
            m_recalculateAll();
        else
            recalculateLeaveTallies(m_module);
    }
    transaction.commit();
}

QVariantList LeaveSettingsWindow::rowValues(const data::Dataset &rows)
{
    QVariantList values;
    for (const auto &f : rows.fields())
        values.append(f->value());
    return values;
}

void LeaveSettingsWindow::editAgain(data::Dataset &rows, const QVariantList &values)
{
    rows.edit();
    const auto &fields = rows.fields();
    for (qsizetype i = 0; i < values.size() && i < qsizetype(fields.size()); ++i) {
        if (fields[i]->value() != values.at(i))
            fields[i]->setValue(values.at(i));
    }
}

} // namespace kodal::leave
