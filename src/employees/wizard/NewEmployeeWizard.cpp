/*
 * Creates a new employee in the employee query's cache, optionally from an applicant being hired,
 * and saves it together with its first organization and wage history rows. createRecord inserts
 * the row and fills in the defaults, the entries remembered from the previous employee and, on a
 * hire, the applicant's columns. saveRecord derives the computed columns and posts the row. It
 * then writes the cached row, the detail rows and the applicant's education in one transaction,
 * and commits the cache only after that. An event filter and a fieldChanged handler keep the
 * nickname, caption and seniority date in step with what the user enters.
 */
#include "employees/wizard/NewEmployeeWizard.h"

#include "ui_NewEmployeeWizard.h"

#include "applicants/data/ApplicantDataModule.h"
#include "employees/data/EmployeeDataModule.h"
#include "employees/rules/DerivedNames.h"
#include "employees/rules/EmployeeRules.h"
#include "forms/FormRoutines.h"
#include "platform/data/Database.h"
#include "platform/system/Clock.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/ReportErrors.h"

#include <QEvent>

#include <array>
#include <utility>

namespace kodal::employees {

using data::Dataset;
using data::Field;

namespace {

// The entries a further new employee starts with when the user adds another: box and field, in the order
// they are remembered.
constexpr std::array<std::pair<const char *, const char *>, 10> kRememberedEntries{{
    {"City", "City"},
    {"States", "State"},
    {"Country", "Country"},
    {"Postal_Code", "PostalCode"},
    {"PayType", "PayType"},
    {"Wages_Pay_Period", "PayPeriod"},
    {"Location", "Location"},
    {"Supervisor", "Supervisor"},
    {"Ethnic_Origin", "EthnicOrigin"},
    {"Citizenship", "Citizenship"},
}};

// What a hire takes from the applicant: applicant column, employee column.
constexpr std::array<std::pair<const char *, const char *>, 23> kApplicantColumns{{
    {"SSN", "SSN"},
    {"LastName", "LastName"},
    {"FirstName", "FirstName"},
    {"Init", "Init"},
    {"DOB", "DOB"},
    {"Gender", "Gender"},
    {"Addr1", "Addr1"},
    {"Addr2", "Addr2"},
    {"City", "City"},
    {"State", "State"},
    {"Country", "Country"},
    {"PostalCode", "PostalCode"},
    {"Phone1", "HomePhone"},
    {"Phone1Ext", "HomePhExt"},
    {"Phone2", "BusinessPhone"},
    {"Phone2Ext", "BusinessPhExt"},
    {"FaxNo", "FaxNo"},
    {"MobilePhone", "MobilePhone"},
    {"Pager", "Pager"},
    {"EmailAddr1", "EmailAddr1"},
    {"EmailAddr2", "EmailAddr2"},
    {"Citizenship", "Citizenship"},
    {"EthnicOrigin", "EthnicOrigin"},
}};

// The education columns are copied under the same name from the applicant's table to the
// employee's.
constexpr std::array kEducationColumns{"DegreeType", "CourseName", "InstitutionName", "GraduationDate",
                                       "Comments"};

// The field pointer is dereferenced without a check, so every name passed here must be a field of
// the dataset.
Field &field(const Dataset &dataset, const char *name)
{
    return *dataset.fieldByName(QString::fromLatin1(name));
}

// Opens only a closed dataset, so an open one keeps its current row and state.
void openIfClosed(Dataset &dataset)
{
    if (!dataset.isActive())
        dataset.open();
}

} // namespace

// Binds the form's boxes to the module, then watches the four name boxes through eventFilter and
// HireDate through fieldChanged. The connection has this wizard as its context, so it ends when
// the wizard is destroyed.
NewEmployeeWizard::NewEmployeeWizard(EmployeeDataModule &module, forms::MainCommands *commands,
                                     applicants::ApplicantDataModule *hireFrom, QWidget *parent)
    : forms::WizardBase(parent), m_module(module), m_hireFrom(hireFrom),
      m_ui(std::make_unique<Ui::NewEmployeeWizard>())
{
    m_ui->setupUi(this);
    widgets::FormBinder(module).bind(*this);
    setFocusNextAfterBack(false);
    setUpWizard(commands);
    for (QWidget *name : {static_cast<QWidget *>(m_ui->LastName), static_cast<QWidget *>(m_ui->FirstName),
                          static_cast<QWidget *>(m_ui->Init), static_cast<QWidget *>(m_ui->Nickname)})
        name->installEventFilter(this);
    // The hire date edit stores its date as the user leaves it.
    connect(module.qEmployee, &Dataset::fieldChanged, this, [this](Field *changed) {
        // The signal can carry a null field, and only HireDate changes are acted on.
        if (changed && changed->fieldName() == QLatin1String("HireDate"))
            hireDateChanged();
    });
}

NewEmployeeWizard::~NewEmployeeWizard() = default;

data::Dataset &NewEmployeeWizard::dataset() const
{
    return *m_module.qEmployee;
}

QWidget *NewEmployeeWizard::keyEntry() const
{
    return m_ui->SSN;
}

data::Dataset *NewEmployeeWizard::lookupTable() const
{
    return m_module.tLookups;
}

QLabel *NewEmployeeWizard::nameLabel() const
{
    return m_ui->lblEmployeeName;
}

QString NewEmployeeWizard::recordName() const
{
    // Reads the boxes' current text rather than the stored fields.
    return firstLastName(m_ui->FirstName->text(), m_ui->Init->text(), m_ui->LastName->text());
}

// The order of steps matters. The insert must come first so the defaults land on the new row. The
// defaults go before fillRemembered, which only fills empty entries. The applicant copy comes last
// and overwrites City, State, Country, PostalCode, Citizenship and EthnicOrigin.
void NewEmployeeWizard::createRecord()
{
    data::Query &employees = *m_module.qEmployee;
    openIfClosed(employees);
    employees.insert();
    writeDefaults();
    fillRemembered();
    if (m_hireFrom)
        copyApplicant();
}

void NewEmployeeWizard::writeDefaults()
{
    const Dataset &row = *m_module.qEmployee;
    field(row, "Country").setValue(QStringLiteral("United States"));
    field(row, "Citizenship").setValue(QStringLiteral("United States"));
    field(row, "EthnicOrigin").setValue(QStringLiteral("Caucasian"));
    field(row, "HireDate").setValue(system::Clock::today());
    field(row, "SeniorityDate").setValue(system::Clock::today());
}

void NewEmployeeWizard::fillRemembered()
{
    // Only entries the defaults left empty take the previous employee's values.
    const Dataset &row = *m_module.qEmployee;
    // m_remembered is empty until the first save, so the first employee gets only the defaults.
    // Index i pairs each value with kRememberedEntries by position. Country, Citizenship and
    // EthnicOrigin already hold defaults here, so only the other seven entries can take remembered
    // values.
    for (qsizetype i = 0; i < m_remembered.size(); ++i) {
        Field &f = field(row, kRememberedEntries.at(std::size_t(i)).second);
        if (f.asString().isEmpty() && !m_remembered.at(i).isEmpty())
            f.setValue(m_remembered.at(i));
    }
}

void NewEmployeeWizard::rememberEntries()
{
    // One string per entry, in kRememberedEntries order. The box names in the table are not used
    // here.
    m_remembered.clear();
    for (const auto &[box, name] : kRememberedEntries)
        m_remembered.append(field(*m_module.qEmployee, name).asString());
}

void NewEmployeeWizard::copyApplicant()
{
    // The applicant is the one the tracker shows: a closed table has none.
    const Dataset &applicant = *m_hireFrom->tApplicants;
    // With no applicant current, the new employee keeps the defaults and the remembered entries.
    if (!applicant.isActive() || applicant.isEmpty())
        return;
    // Every column is set unconditionally, so an applicant's empty value clears a default such as
    // Country.
    for (const auto &[from, to] : kApplicantColumns)
        field(*m_module.qEmployee, to).setValue(field(applicant, from).value());
}

void NewEmployeeWizard::hireDateChanged()
{
    if (isLoading())
        return;
    const Dataset &row = *m_module.qEmployee;
    // A date that is empty or invalid, or a row that is not in edit, leaves SeniorityDate alone.
    const QDate hired = field(row, "HireDate").value().toDate();
    // A hire date of today leaves the seniority date as it was last set.
    if (hired.isValid() && hired != system::Clock::today() && row.isEditing())
        field(row, "SeniorityDate").setValue(hired);
}

void NewEmployeeWizard::nameEntryLeft()
{
    const Dataset &row = *m_module.qEmployee;
    // The nickname is copied from the first name only while it is empty, so a nickname the user
    // typed is kept. The caption is refreshed each time a name box loses focus.
    if (row.isEditing() && field(row, "Nickname").asString().isEmpty() && !m_ui->FirstName->text().isEmpty())
        field(row, "Nickname").setValue(m_ui->FirstName->text());
    updateCaption();
}

bool NewEmployeeWizard::checkPage(QWidget *page)
{
    // Only the page that holds EmployeeID is checked, and an empty ID passes.
    if (page != m_ui->tsINSInfo)
        return true;
    const QString id = m_ui->EmployeeID->text().trimmed();
    if (id.isEmpty())
        return true;
    // taken starts true, so an error raised by the duplicate check (reported, not thrown) also
    // keeps the user on the page.
    bool taken = true;
    widgets::reportErrors(this, [&] { taken = forms::checkDuplicateEmployeeId(*m_module.Database1, id); });
    if (taken)
        m_ui->EmployeeID->setFocus();
    return !taken;
}

// On a hire the add-another box is disabled on the last page, and startAnother refuses as well.
void NewEmployeeWizard::pageEntered(QWidget *page)
{
    // A hire ends with the one employee.
    if (page == m_ui->tsFinished)
        m_ui->chkAddAnotherRecord->setEnabled(!m_hireFrom);
}

// HireMonth and BirthMonth are written only when the month is not 0, so an empty date leaves them
// as they were. CityStateZip is written only for a non-null result. Both review dates start at the
// hire date.
void NewEmployeeWizard::deriveFields()
{
    const Dataset &row = *m_module.qEmployee;
    const QVariant first = field(row, "FirstName").value();
    const QVariant init = field(row, "Init").value();
    const QVariant last = field(row, "LastName").value();
    field(row, "FirstLastName").setValue(firstLastName(first, init, last));
    field(row, "LastFirstName").setValue(lastFirstName(first, init, last));
    if (const int month = hireMonthOf(m_module))
        field(row, "HireMonth").setValue(month);
    if (const int month = birthMonthOf(m_module))
        field(row, "BirthMonth").setValue(month);
    const QString place = cityStateZip(field(row, "City").asString(), field(row, "State").asString(),
                                       field(row, "PostalCode").asString());
    if (!place.isNull())
        field(row, "CityStateZip").setValue(place);
    const QVariant hired = field(row, "HireDate").value();
    field(row, "LastReview").setValue(hired);
    field(row, "LastPayReview").setValue(hired);
    field(row, "CurrentStatus").setValue(QStringLiteral("Active"));
}

// Appends one Organization row and one Wages row, each dated with the hire date. The Organization
// row copies five employee columns and the memo, and the Wages row copies four and sets AdjReason.
// Each row is posted inside saveRecord's transaction.
void NewEmployeeWizard::writeDetails()
{
    const Dataset &employee = *m_module.qEmployee;
    const QVariant hired = field(employee, "HireDate").value();
    // The time is read once so that both detail rows carry the same time.
    const QTime now = system::Clock::now().time();

    // The detail tables take the new employee's SSN from their link.
    data::Table &organization = *m_module.tOrganization;
    openIfClosed(organization);
    organization.append();
    field(organization, "ChangeDate").setValue(hired);
    field(organization, "ChangeTime").setValue(now);
    for (const char *name : {"Department", "Location", "Supervisor", "JobTitle", "EEOClass"})
        field(organization, name).setValue(field(employee, name).value());
    field(organization, "Comments").setValue(m_ui->Memo->toPlainText());
    organization.post();

    data::Table &wages = *m_module.tWages;
    openIfClosed(wages);
    wages.append();
    field(wages, "WageChangeDate").setValue(hired);
    field(wages, "WageChangeTime").setValue(now);
    for (const char *name : {"PayRate", "PayType", "PayPeriod", "Supervisor"})
        field(wages, name).setValue(field(employee, name).value());
    field(wages, "AdjReason").setValue(QStringLiteral("Hired"));
    wages.post();
}

// Appends one employee education row for each applicant row from first to eof, which leaves the
// applicant table positioned at its end. The throw for a closed table aborts the enclosing
// transaction.
void NewEmployeeWizard::copyEducation()
{
    Dataset &from = *m_hireFrom->tEducation;
    data::Table &to = *m_module.tEducation;
    // Closed, the table would show no applicant's rows at all: the hire is not done without them.
    if (!from.isActive())
        throw data::DatabaseError(data::DatabaseError::Kind::General,
                                  QStringLiteral("The applicant's education cannot be read."));
    openIfClosed(to);
    for (from.first(); !from.eof(); from.next()) {
        to.append();
        for (const char *name : kEducationColumns)
            field(to, name).setValue(field(from, name).value());
        to.post();
    }
}

forms::WizardBase::SaveResult NewEmployeeWizard::saveRecord()
{
    data::Query &employees = *m_module.qEmployee;
    // Remembered before the post, so even a refused save leaves these entries for the next record.
    rememberEntries();
    // After a failed save the row waits in the cache: it is edited again for the derived fields.
    const bool posted = widgets::reportErrors(this, [&] {
        if (!employees.isEditing())
            employees.edit();
        deriveFields();
        employees.post();
    });
    if (!posted)
        return SaveResult::Refused;

    // The employee, its first Organization and Wages rows and a hire's education: all or nothing.
    bool employeeRefused = false;
    // employeeRefused is true only while applyCachedUpdates runs. If that call throws, the result
    // is KeyRefused. A failure in the detail rows or the education copy leaves the flag false and
    // gives Refused.
    const bool saved = widgets::reportErrors(this, [&] {
        data::Transaction transaction(*m_module.Database1);
        employeeRefused = true;
        employees.applyCachedUpdates();
        employeeRefused = false;
        writeDetails();
        if (m_hireFrom)
            copyEducation();
        transaction.commit();
    });
    if (!saved) {
        // Rolled back: the detail tables show what is stored, and the employee row stays in the cache
        // with every entry, to be saved again.
        for (Dataset *detail :
             {static_cast<Dataset *>(m_module.tOrganization), static_cast<Dataset *>(m_module.tWages),
              static_cast<Dataset *>(m_module.tEducation)})
            data::showStoredRows(detail);
        return employeeRefused ? SaveResult::KeyRefused : SaveResult::Refused;
    }
    // The SSN is read once the transaction has committed.
    m_savedSsn = field(employees, "SSN").asString();
    // Stored: reading the list again may fail without taking anything back.
    widgets::reportErrors(this, [&] { employees.commitCachedUpdates(); });
    m_ui->Memo->clear();
    // m_hireCompleted is set only for a hire.
    m_hireCompleted = m_hireFrom != nullptr;
    return SaveResult::Saved;
}

bool NewEmployeeWizard::startAnother() const
{
    // A hire never starts another record, whatever the base class decides.
    return !m_hireFrom && WizardBase::startAnother();
}

bool NewEmployeeWizard::hasUnsavedRecord() const
{
    // The record counts as unsaved while it is in edit or while cached updates have not been
    // applied.
    return m_module.qEmployee->isEditing() || m_module.qEmployee->updatesPending();
}

// Cancels an open edit first, then drops the cached updates. An error from that second step is
// reported rather than thrown.
void NewEmployeeWizard::discardRecord()
{
    data::Query &employees = *m_module.qEmployee;
    if (employees.isEditing())
        employees.cancel();
    widgets::reportErrors(this, [&] { employees.cancelUpdates(); });
}

bool NewEmployeeWizard::eventFilter(QObject *watched, QEvent *event)
{
    // Any of the four name boxes losing focus runs nameEntryLeft. Every event still goes on to the
    // base class.
    if (event->type() == QEvent::FocusOut && (watched == m_ui->LastName || watched == m_ui->FirstName ||
                                              watched == m_ui->Init || watched == m_ui->Nickname))
        nameEntryLeft();
    return WizardBase::eventFilter(watched, event);
}

} // namespace kodal::employees
