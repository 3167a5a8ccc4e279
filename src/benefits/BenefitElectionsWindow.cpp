/*
 * Edits the election of the eligibility list's current employee and plan and, for a COBRA
 * election, the premium payments received under it. Two tables are chained: the election table
 * follows the list's eligible source on the four link fields, and the payments table follows the
 * election's source on the same fields, so a move in the list reloads both. updateStates is the
 * hub that redraws the plan values, the eligible-row labels, enabling and the COBRA tab; the
 * checkbox, the coverage combo, the election's field and data-set changes, list moves and page
 * changes all call it. apply saves the dataset of the current main page: the election on the
 * coverage page, the payment on the COBRA page.
 */
#include "benefits/BenefitElectionsWindow.h"

#include "benefits/ElectionRules.h"
#include "benefits/EligibleBenefitsWindow.h"
#include "forms/FormRoutines.h"
#include "forms/MainCommands.h"
#include "forms/UserLabels.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/ReportErrors.h"

#include "ui_BenefitElectionsWindow.h"

#include <QEvent>
#include <QLabel>

namespace kodal::benefits {

namespace {

// Both tables link on this same set, so a payment carries its election's SSN, plan id, plan type
// and plan name, and an election carries the list row's.
const QString kLinkFields = QStringLiteral("SSN;PlanID;PlanType;PlanName");
// Indexes into nbkMain; they hold because the constructor adds the coverage sheet first and the
// COBRA sheet second.
const int kCoveragePage = 0;
const int kCobraPage = 1;
// The tag of the labels the user may rename.
const int kUserLabelTag = 10;

} // namespace

BenefitElectionsWindow::BenefitElectionsWindow(EligibleBenefitsWindow &list, data::Database &database,
                                               forms::MainCommands *commands, QWidget *parent)
    : forms::EditFormBase(parent), m_ui(std::make_unique<Ui::BenefitElectionsWindow>()), m_list(list),
      m_database(database), m_commands(commands)
{
    // The tables and their sources must exist before binding: the binder below finds the sources
    // among the window's direct children by object name.
    createTables();
    setObjectName(QStringLiteral("frmBenefitElections"));
    m_ui->setupUi(this);
    for (QWidget *page : {m_ui->ElTabSheet1, m_ui->tsCobra})
        m_ui->nbkMain->addPage(page, page->windowTitle());
    for (QWidget *page : {m_ui->tsBenefits_General, m_ui->tsAdditionalInfo})
        m_ui->nbkCoverageElections->addPage(page, page->windowTitle());
    // The list's eligible source belongs to the other window, so its name is matched first; any
    // other name resolves to one of this window's own sources, tsBenefitDetails or
    // tsCobraPayments, or to null.
    const widgets::FormBinder binder([this](const QString &name) -> data::DataSource * {
        if (name == m_list.eligibleSource().objectName())
            return &m_list.eligibleSource();
        return findChild<data::DataSource *>(name, Qt::FindDirectChildrenOnly);
    });
    binder.bind(*this);
    m_ui->grdCobraPayments->setColumns(
        {{QStringLiteral("Payment_Date"), QStringLiteral("Payment_Date"), 90, Qt::AlignLeft, true, {}},
         {QStringLiteral("Payment_Received"),
          QStringLiteral("Payment_Received"),
          120,
          Qt::AlignRight,
          true,
          {}},
         {QStringLiteral("Payment_Method"), QStringLiteral("Payment_Method"), 100, Qt::AlignLeft, true, {}},
         {QStringLiteral("Plan_Name"), QStringLiteral("Plan_Name"), 160, Qt::AlignLeft, true, {}},
         {QStringLiteral("Coverage_Type"), QStringLiteral("Coverage_Type"), 140, Qt::AlignLeft, true, {}}});
    // The first two columns, Payment_Date and Payment_Received, are set as the grid's fixed
    // columns.
    m_ui->grdCobraPayments->setFixedColumnCount(2);
    // The value lines keep their room while they are hidden, so that choosing a coverage type moves no
    // entry from under the user's pointer.
    for (QLabel *line : {m_ui->lblPlanValue, m_ui->lblBenefitValue}) {
        QSizePolicy policy = line->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        line->setSizePolicy(policy);
    }
    // The insert guards go in before the tables open, so no row can be inserted without them.
    guardNewRows();
    // An open failure is shown to the user instead of leaving the constructor as an exception; the
    // election table opens first because the payments table's master source is the election's.
    widgets::reportErrors(this, [this] {
        m_details->open();
        m_payments->open();
    });
    m_ui->nbkMain->setCurrentIndex(kCoveragePage);
    m_ui->nbkCoverageElections->setCurrentIndex(0);
    // Fills the coverage choices for the list row current at opening, before any signal below is
    // connected.
    fillCoverageTypes();
    connect(m_ui->chkCobra, &QCheckBox::clicked, this, [this] { updateStates(m_ui->chkCobra); });
    connect(m_ui->CoverageTypes, &QComboBox::currentTextChanged, this, [this] { updateStates(); });
    // A changed election field or a reloaded election row can change the premium, the COBRA tick
    // or the coverage text, so the states are redrawn.
    connect(m_detailsSource, &data::DataSource::fieldChanged, this, [this] { updateStates(); });
    connect(m_detailsSource, &data::DataSource::dataSetChanged, this, [this] { updateStates(); });
    // A move in the list brings another plan, whose offered coverages differ, so the choices are
    // refilled before the states are redrawn.
    connect(&m_list.eligibleSource(), &data::DataSource::currentChanged, this, [this] {
        fillCoverageTypes();
        updateStates();
    });
    connect(m_ui->nbkMain, &widgets::PageControl::currentChanged, this, [this](int page) {
        updateStates();
        if (page == kCobraPage)
            m_ui->PaymentDate->setFocus(Qt::OtherFocusReason);
    });
    // Captions load before the filter goes in; only labels tagged kUserLabelTag get the filter, so
    // only their clicks reach eventFilter.
    forms::loadLabelCaptions(this);
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->property("tag").toInt() == kUserLabelTag)
            label->installEventFilter(this);
    }
    setUpForm();
}

BenefitElectionsWindow::~BenefitElectionsWindow()
{
    // The window's own tables close here, while the window is whole: closed later, as children, their
    // notifications would reach a window already half gone.
    m_payments->close();
    m_details->close();
}

void BenefitElectionsWindow::done(int result)
{
    // Captions are saved before the base closes the form, passing the main commands, which may be
    // null.
    forms::saveLabelCaptions(this, m_commands);
    EditFormBase::done(result);
}

bool BenefitElectionsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a user label renames it, for the user who may.
    if (event->type() == QEvent::MouseButtonRelease && watched->property("tag").toInt() == kUserLabelTag) {
        if (auto *label = qobject_cast<QLabel *>(watched)) {
            QString text;
            // Without main commands a null user security reaches editFieldLabel; the text filled
            // in is not used here.
            forms::editFieldLabel(label, text, m_commands ? m_commands->userSecurity() : nullptr);
            // Returning true consumes the release, so the label's own handling never sees the
            // click that renamed it.
            return true;
        }
    }
    return EditFormBase::eventFilter(watched, event);
}

void BenefitElectionsWindow::createTables()
{
    m_details = new data::Table(this);
    m_details->setObjectName(QStringLiteral("tBenefitDetails"));
    m_details->setDatabase(&m_database);
    m_details->setTableName(QStringLiteral("BenefitDetails"));
    // The election table shows only rows whose link fields match the list's current row.
    m_details->setMasterSource(&m_list.eligibleSource());
    m_details->setMasterFields(kLinkFields);
    m_detailsSource = new data::DataSource(m_details, this);
    m_detailsSource->setObjectName(QStringLiteral("tsBenefitDetails"));

    m_payments = new data::Table(this);
    m_payments->setObjectName(QStringLiteral("tCobraPayments"));
    m_payments->setDatabase(&m_database);
    m_payments->setTableName(QStringLiteral("CobraPayments"));
    // The ByPaymentDate index orders the payments grid.
    m_payments->setIndexName(QStringLiteral("ByPaymentDate"));
    // Payments follow the current election, not the list row, so an empty election table leaves
    // the payments empty too.
    m_payments->setMasterSource(m_detailsSource);
    m_payments->setMasterFields(kLinkFields);
    m_paymentsSource = new data::DataSource(m_payments, this);
    m_paymentsSource->setObjectName(QStringLiteral("tsCobraPayments"));
}

// An election needs an employee and a plan, and a payment a stored election: without them the new row
// would carry empty link fields.
void BenefitElectionsWindow::guardNewRows()
{
    m_details->beforeInsert().add([this](data::Dataset &) {
        // An empty or closed list gives no row to copy link fields from, so the insert is aborted.
        if (!m_list.eligibleList().isActive() || m_list.eligibleList().recordCount() == 0)
            throw data::Abort();
    });
    m_payments->beforeInsert().add([this](data::Dataset &) {
        // A payment needs a stored election: while the election is being edited or inserted, or
        // none exists, the insert is aborted.
        if (m_details->state() != data::Dataset::State::Browse || m_details->recordCount() == 0)
            throw data::Abort();
    });
    // The payments list shows the plan of each payment.
    m_payments->newRecord().add([this](data::Dataset &payment) {
        // The Plan_Name column fills at once for a new payment, from the election's plan name.
        payment.fieldByName(u"Plan_Name")->setValue(m_details->fieldByName(u"PlanName")->value());
    });
}

QList<data::Dataset *> BenefitElectionsWindow::editDatasets() const
{
    // The base form gets both the election and the payments table as the datasets this window
    // edits.
    return {m_details, m_payments};
}

bool BenefitElectionsWindow::asksOnPageChange(const widgets::PageControl &pages, int to) const
{
    // General and Additional Info show one election side by side.
    return &pages == m_ui->nbkMain && EditFormBase::asksOnPageChange(pages, to);
}

QVariant BenefitElectionsWindow::eligibleValue(const QString &fieldName) const
{
    // A closed or empty list, or a field the list lacks, gives an invalid variant, so callers see
    // 0, an empty text or an invalid date.
    data::Query &list = m_list.eligibleList();
    if (!list.isActive() || list.recordCount() == 0)
        return {};
    const data::Field *field = list.findField(fieldName);
    return field ? field->value() : QVariant();
}

bool BenefitElectionsWindow::isCobraTicked() const
{
    return m_ui->chkCobra->isChecked();
}

void BenefitElectionsWindow::fillCoverageTypes()
{
    const QString current = m_ui->CoverageTypes->currentText();
    // The blocker keeps the refill from firing currentTextChanged and so updateStates half way;
    // the text chosen before is then set back.
    const QSignalBlocker block(m_ui->CoverageTypes);
    m_ui->CoverageTypes->setItems(coverageTypes([this](const QString &name) { return eligibleValue(name); }));
    m_ui->CoverageTypes->setCurrentText(current);
}

void BenefitElectionsWindow::showPlanValues()
{
    // The current coverage text picks the coverage; a text that is none hides both lines, which
    // keep their room.
    const PlanValues values = planValues([this](const QString &name) { return eligibleValue(name); },
                                         m_ui->CoverageTypes->currentText());
    m_ui->lblPlanValue->setVisible(values.shown);
    m_ui->lblBenefitValue->setVisible(values.shown);
    // For an employee who pays no share the plan names, the lines keep what they showed.
    if (values.priced) {
        m_ui->lblPlanValue->setText(values.planText);
        m_ui->lblBenefitValue->setText(values.benefitText);
    }
}

void BenefitElectionsWindow::showEligibleRow()
{
    const QString plan = eligibleValue(QStringLiteral("PlanName")).toString();
    for (QLabel *label : {m_ui->lblPlanName1, m_ui->lblPlanName2, m_ui->lblPlanName3})
        label->setText(plan);
    const QDate eligible = eligibleValue(QStringLiteral("Eligible")).toDate();
    // Month and day without leading zeros; an invalid or missing date leaves the label empty.
    m_ui->lblEligibleDate->setText(eligible.isValid() ? eligible.toString(QStringLiteral("M/d/yyyy"))
                                                      : QString());
    // With no election row loaded the premium shows as $0.00.
    m_ui->lblCobraPremium->setText(formatAmount(m_details->isActive() && m_details->recordCount() > 0
                                                    ? m_details->fieldByName(u"Premium")->value().toDouble()
                                                    : 0.0));
    m_ui->lblCobraCoverage->setText(m_ui->CoverageTypes->currentText());
    // The cost period shows only when the premium entry is not empty and the stored premium is
    // nonzero.
    const double premium =
        m_ui->Premium->text().isEmpty() ? 0 : m_details->fieldByName(u"Premium")->value().toDouble();
    m_ui->lblCostPeriod->setText(eligibleValue(QStringLiteral("Plan_CostPeriod")).toString());
    m_ui->lblCostPeriod->setVisible(premium != 0);
}

void BenefitElectionsWindow::updateStates(QObject *sender)
{
    EditFormBase::updateStates(sender);
    // Runs from setUpForm on, when every control is bound; the grid's own moves change nothing here.
    if (!m_details || sender == m_ui->grdCobraPayments)
        return;
    showPlanValues();
    showEligibleRow();
    // While an edit is open the list and the payments grid are locked, so the user cannot move off
    // an unsaved row.
    const bool editing = isEditing();
    const bool coveragePage = m_ui->nbkMain->currentIndex() == kCoveragePage;
    m_ui->EmployeeList->setEnabled(!editing && coveragePage);
    // New adds payments only, so it shows only on the COBRA page.
    m_ui->NewBtn->setVisible(!coveragePage);
    m_ui->NewBtn->setEnabled(!editing);
    m_ui->grdCobraPayments->setEnabled(!editing);
    // COBRA dates and premium are enabled only when COBRA is ticked, the waived date only when it
    // is not, matching what applyElection clears.
    const bool cobra = isCobraTicked();
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_ui->lblBeginDate, m_ui->lblEndDate, m_ui->lblPremium,
                                          m_ui->Premium, m_ui->CobraBeginDate, m_ui->CobraEndDate})
        w->setEnabled(cobra);
    m_ui->lblWaivedDate->setEnabled(!cobra);
    m_ui->WaivedDate->setEnabled(!cobra);
    // The COBRA tab's visibility changes only from the coverage page, so the tab never disappears
    // while the user is on it.
    if (coveragePage)
        m_ui->nbkMain->setTabVisible(kCobraPage, !editing && cobra);
}

void BenefitElectionsWindow::apply()
{
    // Applied is cleared first and stays false when a required field is missing or the save fails.
    setApplied(false);
    const bool coveragePage = m_ui->nbkMain->currentIndex() == kCoveragePage;
    const bool saved = coveragePage ? applyElection() : applyPayment();
    if (!saved)
        return;
    setApplied(true);
    updateStates();
    // After a save focus goes to the employee list on the coverage page and to Close on the COBRA
    // page.
    QWidget *next = coveragePage ? static_cast<QWidget *>(m_ui->EmployeeList) : m_ui->CloseBtn;
    next->setFocus(Qt::OtherFocusReason);
}

bool BenefitElectionsWindow::applyElection()
{
    // A missing required entry on the General tab brings the user to that tab and stops the save.
    if (forms::missingRequiredField(m_ui->tsBenefits_General)) {
        m_ui->nbkMain->setCurrentIndex(kCoveragePage);
        m_ui->nbkCoverageElections->setCurrentIndex(0);
        return false;
    }
    bool ready = false;
    // An error while entering edit or clearing fields is reported and leaves ready false, so
    // applyDataset is not reached.
    widgets::reportErrors(this, [&] {
        if (m_details->state() == data::Dataset::State::Browse)
            m_details->edit();
        // A COBRA election is not waived, and an election without COBRA keeps no COBRA dates.
        if (isCobraTicked()) {
            m_details->fieldByName(u"Waived")->clear();
        } else {
            m_details->fieldByName(u"Cobra_BeginDate")->clear();
            m_details->fieldByName(u"Cobra_EndDate")->clear();
        }
        // The eligible date is copied from the list row on every apply, so a changed hire date or
        // probation period reaches the stored election.
        m_details->fieldByName(u"Eligible")->setValue(eligibleValue(QStringLiteral("Eligible")));
        ready = true;
    });
    return ready && applyDataset(*m_details);
}

bool BenefitElectionsWindow::applyPayment()
{
    if (forms::missingRequiredField(m_ui->tsCobra)) {
        m_ui->nbkMain->setCurrentIndex(kCobraPage);
        return false;
    }
    // Only a new payment takes the election's coverage type and plan name; a stored payment keeps
    // its own.
    if (m_payments->state() == data::Dataset::State::Insert) {
        m_payments->fieldByName(u"Coverage_Type")->setValue(m_details->fieldByName(u"CoverageType")->value());
        m_payments->fieldByName(u"Plan_Name")->setValue(m_details->fieldByName(u"PlanName")->value());
    }
    return applyDataset(*m_payments);
}

void BenefitElectionsWindow::addRecord()
{
    // An append error is reported; focus and states are set either way.
    widgets::reportErrors(this, [this] { m_payments->append(); });
    m_ui->PaymentDate->setFocus(Qt::OtherFocusReason);
    updateStates();
}

void BenefitElectionsWindow::cancelEdits()
{
    const bool coveragePage = m_ui->nbkMain->currentIndex() == kCoveragePage;
    widgets::reportErrors(this, [&] {
        // The current main page decides which table is cancelled; a closed table or one in Browse
        // is left alone.
        data::Dataset &edited = coveragePage ? static_cast<data::Dataset &>(*m_details) : *m_payments;
        if (edited.state() != data::Dataset::State::Browse && edited.isActive())
            edited.cancel();
    });
    QWidget *focus = coveragePage ? static_cast<QWidget *>(m_ui->EffectiveDate) : m_ui->PaymentDate;
    // The entry may be disabled, for example the payment date while no election allows a payment,
    // so focus goes there only when it can.
    if (focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
    updateStates();
}

void BenefitElectionsWindow::deleteGridRows(widgets::DataGrid &grid)
{
    // With the payment gone the user goes on at the first payment entry, Received On; a deletion answered
    // with Cancel leaves the user in the list.
    if (!forms::deleteSelectedRows(&grid, nullptr))
        return;
    m_ui->PaymentDate->setFocus(Qt::OtherFocusReason);
    updateStates();
}

} // namespace kodal::benefits
