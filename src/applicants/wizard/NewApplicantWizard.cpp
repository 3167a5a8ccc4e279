/*
 * Runs the new-applicant wizard over the applicant data module's tApplicants table. createRecord
 * opens the table, starts an insert row and fills its start values. saveRecord derives the name
 * fields, then posts the applicant and a first job-interest row in one transaction. If that fails
 * after the applicant was posted, it puts the typed row back into insert state. City, State,
 * Country, PostalCode, EthnicOrigin and Citizenship are remembered at each save and fill the same
 * empty fields of the next row. The Country, Citizenship and EthnicOrigin defaults are written
 * only for the window's first row.
 */
#include "applicants/wizard/NewApplicantWizard.h"

#include "ui_NewApplicantWizard.h"

#include "applicants/data/ApplicantDataModule.h"
#include "applicants/data/ApplicantLookups.h"
#include "employees/rules/DerivedNames.h"
#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldType.h"
#include "platform/data/Table.h"
#include "platform/system/Clock.h"
#include "platform/widgets/DBNumericEdit.h"
#include "platform/ui/Desktop.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace kodal::applicants {

using data::Dataset;
using data::Field;
using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

// Shown when the applicant post is refused as a key violation, that is, an SSN already stored.
const QString kDuplicate = QStringLiteral("\r\nThis record already exists and cannot be applied.");
// Shown when a write fails after the applicant row was already posted.
const QString kWriteFailed =
    QStringLiteral("A problem occurred attempting to Open or Write to this Table. \r\n"
                   "Please alert the system administrator or Vog support.");

// What the next applicant starts with when the user adds another, in the order they are remembered.
constexpr std::array<const char *, 6> kRememberedFields{"City",       "State",        "Country",
                                                        "PostalCode", "EthnicOrigin", "Citizenship"};

Field &field(const Dataset &dataset, const char *name)
{
    return *dataset.fieldByName(QString::fromLatin1(name));
}

// The edit's value goes to the field as it is, with no conversion.
QVariant money(const widgets::DBNumericEdit *box)
{
    return box->value();
}

} // namespace

NewApplicantWizard::NewApplicantWizard(ApplicantDataModule &module, forms::MainCommands *commands,
                                       QWidget *parent)
    : forms::WizardBase(parent), m_module(module), m_ui(std::make_unique<Ui::NewApplicantWizard>())
{
    m_ui->setupUi(this);
    // The pick lists of the lookup boxes, read while the wizard is open.
    m_lookups = new ApplicantLookups(module, this);
    // Ties the lookup boxes of this form to the pick lists of m_lookups.
    m_lookups->binder().bind(*this);
    setUpWizard(commands);
    // The lists start without a choice; the primary status gets its first one as a row starts.
    for (QComboBox *box : {m_ui->Position1Status, m_ui->Position2Status, m_ui->Available})
        box->setCurrentIndex(-1);
    // The help button shows the wizard's own help context.
    connect(m_ui->SpeedButton1, &QAbstractButton::clicked, this,
            [this] { ui::Desktop::showHelp(helpContext(), this); });
    for (QLineEdit *name : {static_cast<QLineEdit *>(m_ui->FirstName), static_cast<QLineEdit *>(m_ui->Init),
                            static_cast<QLineEdit *>(m_ui->LastName)})
        connect(name, &QLineEdit::textChanged, this, [this] {
            // Skipped while isLoading() is true; otherwise the caption follows each keystroke in
            // the three name boxes.
            if (!isLoading())
                updateCaption();
        });
}

NewApplicantWizard::~NewApplicantWizard() = default;

data::Dataset &NewApplicantWizard::dataset() const
{
    return *m_module.tApplicants;
}

data::Dataset *NewApplicantWizard::lookupTable() const
{
    return m_lookups ? m_lookups->table() : nullptr;
}

QWidget *NewApplicantWizard::keyEntry() const
{
    // The SSN box is the entry that holds the row's key.
    return m_ui->SSN;
}

QLabel *NewApplicantWizard::nameLabel() const
{
    return m_ui->lblApplicantName;
}

QString NewApplicantWizard::recordName() const
{
    // Built from the boxes' text rather than the fields, so the name reflects what is typed before
    // it is stored.
    return employees::firstLastName(m_ui->FirstName->text(), m_ui->Init->text(), m_ui->LastName->text());
}

void NewApplicantWizard::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close this wizard: only Cancel does, after asking.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event keeps the base class from seeing Esc, while every other key goes on
        // to it.
        event->accept();
        return;
    }
    forms::WizardBase::keyPressEvent(event);
}

void NewApplicantWizard::createRecord()
{
    Dataset &applicants = *m_module.tApplicants;
    if (!applicants.isActive())
        applicants.open();
    // A row still in insert state is reused, as after a refused save, so a second row is not
    // appended.
    if (applicants.state() != Dataset::State::Insert)
        applicants.append();
    // Written once per window: a further applicant keeps what the previous one was given.
    if (!m_defaultsWritten) {
        field(applicants, "Country").setValue(QStringLiteral("United States"));
        field(applicants, "Citizenship").setValue(QStringLiteral("United States"));
        field(applicants, "EthnicOrigin").setValue(QStringLiteral("Caucasian"));
        m_defaultsWritten = true;
    }
    // Runs for every row, after the one-time defaults; it only touches numeric, boolean and empty
    // fields, so those text defaults survive.
    writeStartValues();
}

void NewApplicantWizard::writeStartValues()
{
    const Dataset &row = *m_module.tApplicants;
    for (const auto &f : row.fields()) {
        // AutoInc fields are left alone, so the database still numbers them.
        if (data::isNumeric(f->dataType()) && f->dataType() != data::FieldType::AutoInc)
            f->setValue(0);
        else if (f->dataType() == data::FieldType::Boolean)
            f->setValue(false);
    }
    // The apply date falls back to today only when nothing is set yet.
    if (field(row, "ApplyDate").isNull())
        field(row, "ApplyDate").setValue(system::Clock::today());
    if (m_ui->Position1Status->currentIndex() < 0)
        m_ui->Position1Status->setCurrentIndex(0);
    // The available date is set in the box, not in a field; writeJobInterest reads it from there.
    if (m_ui->AvailableDate->text().trimmed().isEmpty())
        m_ui->AvailableDate->setText(widgets::DBDateEdit::formatDate(system::Clock::today()));
    // m_remembered is empty until the first save, so the first row gets nothing from here. Later,
    // a City of "Boston" on the previous applicant fills an empty City on the next one.
    for (qsizetype i = 0; i < m_remembered.size(); ++i) {
        Field &f = field(row, kRememberedFields.at(std::size_t(i)));
        if (f.asString().isEmpty() && !m_remembered.at(i).isEmpty())
            f.setValue(m_remembered.at(i));
    }
}

void NewApplicantWizard::rememberEntries()
{
    // Rebuilt in kRememberedFields order, so index i here matches kRememberedFields[i] in
    // writeStartValues.
    m_remembered.clear();
    for (const char *name : kRememberedFields)
        m_remembered.append(field(*m_module.tApplicants, name).asString());
}

void NewApplicantWizard::deriveFields()
{
    const Dataset &row = *m_module.tApplicants;
    const QVariant first = field(row, "FirstName").value();
    const QVariant init = field(row, "Init").value();
    const QVariant last = field(row, "LastName").value();
    // The two name orders are stored from the field values, and every new applicant starts with
    // HireStatus "Active".
    field(row, "FirstLastName").setValue(employees::firstLastName(first, init, last));
    field(row, "LastFirstName").setValue(employees::lastFirstName(first, init, last));
    field(row, "HireStatus").setValue(QStringLiteral("Active"));
}

void NewApplicantWizard::writeJobInterest()
{
    // The detail takes the new applicant's SSN from its link.
    data::Table &interest = *m_module.tJobInterest;
    if (!interest.isActive())
        interest.open();
    // Every save appends its own job-interest row.
    interest.append();
    field(interest, "Position1").setValue(m_ui->Applicants_Primary_Position->currentText());
    field(interest, "Position1Status").setValue(m_ui->Position1Status->currentText());
    field(interest, "Salary1Expected").setValue(money(m_ui->Salary1Expected));
    field(interest, "Salary1RangeFrom").setValue(money(m_ui->Salary1RangeFrom));
    field(interest, "Salary1RangeTo").setValue(money(m_ui->Salary1RangeTo));
    field(interest, "Position2").setValue(m_ui->Applicants_Secondary_Position->currentText());
    field(interest, "Position2Status").setValue(m_ui->Position2Status->currentText());
    field(interest, "Salary2Expected").setValue(money(m_ui->Salary2Expected));
    field(interest, "Salary2RangeFrom").setValue(money(m_ui->Salary2RangeFrom));
    field(interest, "Salary2RangeTo").setValue(money(m_ui->Salary2RangeTo));
    field(interest, "Available").setValue(m_ui->Available->currentText());
    const QDate available = m_ui->AvailableDate->date();
    // An invalid date leaves AvailableDate unset instead of storing it.
    if (available.isValid())
        field(interest, "AvailableDate").setValue(available);
    interest.post();
}

forms::WizardBase::SaveResult NewApplicantWizard::saveRecord()
{
    Dataset &applicants = *m_module.tApplicants;
    // Remembered before the post, so even a refused save carries its entries forward.
    rememberEntries();
    QVariantList entries;
    // A snapshot in field order, which restoreUnsavedRow writes back by index after a rollback.
    for (const auto &f : applicants.fields())
        entries.append(f->value());
    // Separates a refused applicant post, where the row is still typed in, from a failure in the
    // job-interest write.
    bool applicantPosted = false;
    try {
        data::Transaction transaction(*applicants.database());
        // Derived before the post, so the stored row carries the name fields and the status.
        deriveFields();
        applicants.post();
        applicantPosted = true;
        writeJobInterest();
        transaction.commit();
        return SaveResult::Saved;
    } catch (const data::Abort &) {
    } catch (const data::DatabaseError &error) {
        // For example, a duplicate SSN shows kDuplicate and returns KeyRefused; any other refused
        // post shows the database message and returns Refused.
        if (!applicantPosted) {
            // The row was not written and still waits in insert state, every entry as typed.
            Messages::show(error.isKeyViolation() ? kDuplicate : error.message(), MessageType::Error,
                           MessageButton::Ok, this);
            return error.isKeyViolation() ? SaveResult::KeyRefused : SaveResult::Refused;
        }
        Messages::show(kWriteFailed, MessageType::Error, MessageButton::Ok, this);
    }
    // Rolled back after the applicant was posted: the tables show what is stored again, and the controls,
    // bound to the applicant table, get the unsaved applicant back instead of standing on another one.
    if (m_module.tJobInterest->isEditing())
        m_module.tJobInterest->cancel();
    // Reached after an Abort, or after a failure once the applicant was posted; both end as
    // Refused.
    restoreUnsavedRow(entries);
    return SaveResult::Refused;
}

void NewApplicantWizard::restoreUnsavedRow(const QVariantList &values)
{
    Dataset &applicants = *m_module.tApplicants;
    try {
        // The table is first shown as stored, then a fresh insert row takes the snapshot. The copy
        // stops at whichever is shorter, the fields or the values.
        data::showStoredRows(&applicants);
        applicants.append();
        const auto &fields = applicants.fields();
        for (std::size_t i = 0; i < fields.size() && qsizetype(i) < values.size(); ++i)
            fields[i]->setValue(values.at(qsizetype(i)));
    } catch (const data::DatabaseError &error) {
        // A failure here is only reported; saveRecord still returns Refused.
        Messages::show(error.message(), MessageType::Error, MessageButton::Ok, this);
    }
}

} // namespace kodal::applicants
