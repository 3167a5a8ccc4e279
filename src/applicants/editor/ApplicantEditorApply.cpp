// The applicant record editor's row commands: Apply by page (with the derived names, the positions copied
// from the job interest, the years of experience and a changed SSN carried into the detail tables), New and
// Cancel.
#include "applicants/editor/ApplicantEditor.h"

#include "ui_ApplicantEditor.h"

#include "applicants/data/ApplicantDataModule.h"
#include "applicants/data/ApplicantLookups.h"
#include "applicants/editor/ApplicantRules.h"
#include "employees/rules/DerivedNames.h"
#include "forms/FormRoutines.h"
#include "platform/data/Database.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Field.h"
#include "platform/data/FieldType.h"
#include "platform/data/Table.h"
#include "platform/system/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/ReportErrors.h"

namespace kodal::applicants {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

const QString kRowExists = QStringLiteral("\r\nThis record already exists and cannot be applied.");

widgets::ErrorTelling duplicateTelling(std::function<void()> afterwards)
{
    widgets::ErrorTelling telling;
    // Only a real key violation is a duplicate; any other refusal is told in the database's own words.
    telling.text = [](const data::DatabaseError &e) { return e.isKeyViolation() ? kRowExists : QString(); };
    telling.beep = true;
    telling.afterwards = [afterwards = std::move(afterwards)](const data::DatabaseError &) { afterwards(); };
    return telling;
}

} // namespace

data::Database *ApplicantEditor::database() const
{
    return m_module.tApplicants->database();
}

QList<data::Dataset *> ApplicantEditor::editDatasets() const
{
    return m_module.datasets();
}

data::Dataset *ApplicantEditor::lookupTable() const
{
    return m_lookups ? m_lookups->table() : nullptr;
}

data::Table *ApplicantEditor::pageTable(int page) const
{
    switch (page) {
    case General:
    case ContactInfo:
        return m_module.tApplicants;
    case JobInterest:
        return m_module.tJobInterest;
    case Experience:
        return m_module.tExperience;
    case Education:
        return m_module.tEducation;
    case Training:
        return m_module.tTraining;
    case References:
        return m_module.tReferences;
    case Interviews:
        return m_module.tInterviews;
    default:
        return nullptr;
    }
}

void ApplicantEditor::focusEntry(const char *name)
{
    auto *entry = findChild<QWidget *>(QLatin1String(name));
    if (!entry)
        return;
    for (int i = 0; i < m_ui->nbkApplicants->count(); ++i) {
        if (m_ui->nbkApplicants->page(i)->isAncestorOf(entry))
            m_ui->nbkApplicants->setCurrentIndex(i);
    }
    if (entry->isEnabled() && entry->focusPolicy() != Qt::NoFocus)
        entry->setFocus(Qt::OtherFocusReason);
}

void ApplicantEditor::apply()
{
    setApplied(false);
    const int page = m_ui->nbkApplicants->currentIndex();
    bool stored = applyPage(page);
    // A row left in edit elsewhere (not the page's own table) is posted as it is.
    for (data::Dataset *ds : m_module.datasets()) {
        if (stored && ds != pageTable(page) && ds->isEditing())
            stored = postRow(*ds, nullptr);
    }
    if (stored) {
        setApplied(true);
        m_saved = true;
    }
    updateStates();
}

bool ApplicantEditor::applyPage(int page)
{
    data::Table *table = pageTable(page);
    if (!table || !table->isEditing())
        return true;
    switch (page) {
    case General:
        return applyGeneral();
    case ContactInfo:
        return postRow(*table, nullptr);
    case JobInterest:
        return applyJobInterest();
    case Experience:
        return applyExperience();
    default:
        break;
    }
    static const char *const kKeyEntries[] = {
        "", "", "", "", "Education_Degree_Type", "TrainingBeginDate", "ReferenceName", "InterviewDate"};
    if (forms::missingRequiredField(m_ui->nbkApplicants->page(page)))
        return false;
    return postRow(*table, kKeyEntries[page]);
}

bool ApplicantEditor::postRow(data::Dataset &table, const char *focus)
{
    return widgets::reportErrors(
        this, [&table] { table.post(); }, duplicateTelling([this, focus] {
            if (focus)
                focusEntry(focus);
        }));
}

bool ApplicantEditor::applyGeneral()
{
    data::Table *applicants = m_module.tApplicants;
    if (forms::missingRequiredField(m_ui->tsGeneral))
        return false;
    const bool editingStored = applicants->state() == data::Dataset::State::Edit;
    const QString oldSsn = m_module.oldApplicantSsn();
    QString newSsn;
    QString usedIn;
    if (!widgets::reportErrors(this, [&] {
            newSsn = applicants->fieldByName(u"SSN")->asString();
            if (editingStored && newSsn != oldSsn)
                usedIn = applicantTableHoldingSsn(*database(), newSsn);
        }))
        return false;
    if (!usedIn.isEmpty()) {
        Messages::show(QStringLiteral("The SSN/NI \"%1\" is already used by another applicant.").arg(newSsn),
                       MessageType::Error, MessageButton::Ok, this, true);
        focusEntry("SSN");
        return false;
    }
    bool committed = false;
    // The row and the detail rows that follow a changed SSN are stored together or not at all; a refused
    // row stays in edit with what was typed.
    const bool ran = widgets::reportErrors(
        this,
        [&] {
            const ui::WaitCursor wait;
            data::Transaction transaction(*database());
            const auto value = [applicants](const char16_t *name) {
                return applicants->fieldByName(name)->value();
            };
            const QVariant first = value(u"FirstName"), init = value(u"Init"), last = value(u"LastName");
            applicants->fieldByName(u"FirstLastName")->setValue(employees::firstLastName(first, init, last));
            applicants->fieldByName(u"LastFirstName")->setValue(employees::lastFirstName(first, init, last));
            if (editingStored)
                moveApplicantDetails(*database(), oldSsn, newSsn);
            applicants->post();
            transaction.commit();
            committed = true;
        },
        duplicateTelling([this] { focusEntry("SSN"); }));
    if (committed && editingStored && newSsn != oldSsn) {
        // The detail tables show the rows that moved with the applicant.
        widgets::reportErrors(this, [this] {
            for (data::Dataset *ds : m_module.datasets().mid(1))
                ds->refresh();
        });
    } else if (!ran && !applicants->isEditing()) {
        // Stored and then rolled back: the lists show what the database holds.
        for (data::Dataset *ds : m_module.datasets())
            data::showStoredRows(ds);
    }
    return ran && committed;
}

bool ApplicantEditor::applyJobInterest()
{
    data::Table *interest = m_module.tJobInterest;
    data::Table *applicants = m_module.tApplicants;
    if (forms::missingRequiredField(m_ui->tsJobInterest))
        return false;
    bool committed = false;
    // The applicant row carries the positions the job interest names: both are stored or neither.
    const bool ran = widgets::reportErrors(
        this,
        [&] {
            data::Transaction transaction(*database());
            const QVariant primary = interest->fieldByName(u"Position1")->value();
            const QVariant alternate = interest->fieldByName(u"Position2")->value();
            interest->post();
            applicants->edit();
            applicants->fieldByName(u"Position1")->setValue(primary);
            applicants->fieldByName(u"Position2")->setValue(alternate);
            applicants->post();
            transaction.commit();
            committed = true;
        },
        duplicateTelling([this] { focusEntry("Applicants_Primary_Position"); }));
    if (!ran && !interest->isEditing()) {
        if (applicants->isEditing())
            applicants->cancel();
        data::showStoredRows(interest);
        data::showStoredRows(applicants);
    }
    return ran && committed;
}

bool ApplicantEditor::applyExperience()
{
    data::Table *experience = m_module.tExperience;
    if (forms::missingRequiredField(m_ui->tsExperience))
        return false;
    bool noJobTitle = false;
    if (!widgets::reportErrors(
            this, [&] { noJobTitle = experience->fieldByName(u"JobTitle")->asString().trimmed().isEmpty(); }))
        return false;
    // The job title carries no required mark, so it is asked for after the employer name.
    if (noJobTitle) {
        Messages::beep();
        Messages::note(QStringLiteral("Field value required - \"Job_Title\""), this);
        m_employerExpanded = false;
        updateStates();
        focusEntry("Job_Title");
        return false;
    }
    QDate begin;
    QDate end;
    if (!widgets::reportErrors(this, [&] {
            begin = experience->fieldByName(u"BeginDate")->asDate();
            end = experience->fieldByName(u"EndDate")->asDate();
        }))
        return false;
    if (begin.isValid() && end.isValid() && end < begin) {
        Messages::show(QStringLiteral("The employment cannot end before it began: the end date %1 lies "
                                      "before the begin date %2.")
                           .arg(QLocale().toString(end, QLocale::ShortFormat),
                                QLocale().toString(begin, QLocale::ShortFormat)),
                       MessageType::Error, MessageButton::Ok, this, true);
        focusEntry("EmployedToDate");
        return false;
    }
    // Stored with the dates it comes from: a row without both dates has no years.
    if (!widgets::reportErrors(this, [&] {
            const QString years = yearsOfExperience(begin, end);
            experience->fieldByName(u"YearsExperience")->setValue(years.isEmpty() ? QVariant() : years);
        }))
        return false;
    return postRow(*experience, "EmployerName");
}

void ApplicantEditor::addRecord()
{
    const int page = m_ui->nbkApplicants->currentIndex();
    if (page < Experience)
        return;
    static const char *const kFirstEntries[] = {"",
                                                "",
                                                "",
                                                "EmployerName",
                                                "Education_Degree_Type",
                                                "TrainingBeginDate",
                                                "ReferenceName",
                                                "InterviewDate"};
    data::Table *table = pageTable(page);
    widgets::reportErrors(this, [this, table, page] {
        if (!table->isActive())
            table->open();
        table->append();
        // Numbers start at 0 and logical columns unticked. For OKtoContact, False means the employer may
        // be contacted: the column holds True when "Do NOT Contact this employer" is ticked, the opposite of
        // what its name says, and stays so because stored rows and other readers rely on it.
        for (const auto &field : table->fields()) {
            if (data::isNumeric(field->dataType()))
                field->setValue(0);
            else if (field->dataType() == data::FieldType::Boolean)
                field->setValue(false);
        }
        if (page == Interviews)
            table->fieldByName(u"InterviewDate")->setValue(system::Clock::today());
    });
    updateStates();
    focusEntry(kFirstEntries[page]);
}

void ApplicantEditor::cancelEdits()
{
    EditFormBase::cancelEdits();
    m_ui->ApplicantsList->setFocus();
}

} // namespace kodal::applicants
