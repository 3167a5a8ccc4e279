/*
 * Edits the current tLocations row on two pages, and the General page's required entries block
 * both leaving that page and Apply. Apply derives CityStateZip, then in one transaction tests that
 * the ID is free, carries a changed name into other tables, posts the row and commits. The tables
 * reported as changed are refreshed only after a commit. A failure is reported once the
 * transaction has ended, with the duplicate text when the ID test or the post failed on a key.
 */
#include "company/LocationEditor.h"

#include "ui_LocationEditor.h"

#include "company/LocationRules.h"
#include "company/rules/CompanyCascades.h"
#include "employees/data/EmployeeDataModule.h"
#include "forms/FormRoutines.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Field.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/ReportErrors.h"

#include <QMouseEvent>

#include <exception>

namespace kodal::company {

namespace {

// Both thrown when the ID is taken and shown in place of a key violation raised by the post.
const QString kDuplicate = QStringLiteral("\r\nThis record already exists and cannot be applied.");

} // namespace

LocationEditor::LocationEditor(employees::EmployeeDataModule &module, QWidget *parent)
    : forms::EditFormBase(parent), m_ui(std::make_unique<Ui::LocationEditor>()), m_module(module)
{
    m_ui->setupUi(this);
    // The form's name, not the base's: messages, tests and settings know the window by it.
    setObjectName(QStringLiteral("frmLocations"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    for (QWidget *page : {m_ui->tsGeneral, m_ui->ElTabSheet3})
        m_ui->nbkMain->addPage(page, page->windowTitle());
    widgets::FormBinder(module).bind(*this);
    // Only leaving General with a required entry empty is stopped; a change another handler
    // already refused stays refused.
    m_ui->nbkMain->changing().add([this](int from, int, bool &allow) {
        if (allow && m_ui->nbkMain->page(from) == m_ui->tsGeneral &&
            forms::missingRequiredField(m_ui->tsGeneral))
            allow = false;
    });
    // The two e-mail labels act as links, with a pointing cursor and this window filtering their
    // mouse events.
    for (QLabel *mail : {m_ui->lblLocationsEmail1, m_ui->lblLocationsEmail2}) {
        mail->setCursor(Qt::PointingHandCursor);
        mail->installEventFilter(this);
    }
    setUpForm();
}

LocationEditor::~LocationEditor() = default;

QList<data::Dataset *> LocationEditor::editDatasets() const
{
    return {m_module.tLocations};
}

data::Database *LocationEditor::database() const
{
    return m_module.Database1;
}

data::Dataset *LocationEditor::lookupTable() const
{
    return m_module.tLookups;
}

QWidget *LocationEditor::keyControl(data::Dataset &) const
{
    return m_ui->LocationID;
}

bool LocationEditor::asksOnPageChange(const widgets::PageControl &, int) const
{
    return false;
}

void LocationEditor::showEvent(QShowEvent *event)
{
    EditFormBase::showEvent(event);
    resize(544, 375);
    m_ui->nbkMain->setCurrentPage(m_ui->tsGeneral);
}

void LocationEditor::updateStates(QObject *sender)
{
    EditFormBase::updateStates(sender);
    const data::Table &row = *m_module.tLocations;
    // Both name labels read an empty text while the table is closed or has no rows.
    const QString name =
        row.isActive() && !row.isEmpty() ? row.fieldByName(u"LocationName")->asString() : QString();
    m_ui->txtLocationName1->setText(name);
    m_ui->txtLocationName2->setText(name);
}

bool LocationEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A release on either e-mail label opens its link and consumes the event; every other event
    // goes to the base.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == m_ui->lblLocationsEmail1 || watched == m_ui->lblLocationsEmail2)) {
        forms::openLinkLabel(static_cast<QLabel *>(watched));
        return true;
    }
    return EditFormBase::eventFilter(watched, event);
}

void LocationEditor::apply()
{
    setApplied(false);
    // Tested before anything touches the database.
    if (forms::missingRequiredField(m_ui->tsGeneral))
        return;
    data::Table &row = *m_module.tLocations;
    // With no pending edit nothing is stored, and the window counts as applied.
    if (row.isEditing()) {
        deriveLocationFields(row);
        // The old name comes from the module's key memory, not from the field, and is paired with
        // the typed name for the cascade.
        const QString oldName = m_module.keyMemory().locationName;
        const QString newName = row.fieldByName(u"LocationName")->asString();
        data::Database &db = *m_module.Database1;
        QStringList changed;
        std::exception_ptr failure;
        // Set just before the ID test throws and around the post. A failure in the cascade
        // therefore leaves it false, and that error keeps its own text.
        bool postFailed = false;
        {
            ui::WaitCursor wait;
            const data::ControlsDisabler quiet(m_module.qEmployee);
            // The rename reaches the other tables first, so that a refused row undoes it with the rest.
            try {
                data::Transaction transaction(db);
                // Tested inside the transaction that stores the row: no other copy of the program can
                // give a location the same ID in between.
                if (isLocationIdTaken(db, row)) {
                    postFailed = true;
                    throw data::DatabaseError(data::DatabaseError::Kind::KeyViolation, kDuplicate,
                                              QStringLiteral("LocationID"));
                }
                // The tables the rename touched are collected here, so they can be refreshed after
                // the commit.
                changed = cascadeLocationRename(db, oldName, newName);
                postFailed = true;
                row.post();
                postFailed = false;
                transaction.commit();
            } catch (const data::DatabaseError &) {
                // Only database errors are kept; the stored exception is rethrown inside
                // reportErrors once the wait cursor and the transaction have gone.
                failure = std::current_exception();
            }
            // On success, the datasets on the tables named by the cascade are reloaded so that
            // they show the new name.
            if (!failure)
                refreshDatasetsOn(db, changed, m_module.qEmployee);
        }
        if (failure) {
            // Told after the transaction has ended, so no box holds the database locked.
            widgets::ErrorTelling telling;
            telling.text = [postFailed](const data::DatabaseError &e) {
                // An empty text for any error other than a key violation from the ID test or the
                // post.
                return postFailed && e.isKeyViolation() ? kDuplicate : QString();
            };
            telling.beep = true;
            // After the report the user is sent back to the ID on General, the usual cause of a
            // refusal.
            telling.afterwards = [this](const data::DatabaseError &) {
                m_ui->nbkMain->setCurrentPage(m_ui->tsGeneral);
                m_ui->LocationID->setFocus();
            };
            widgets::reportErrors(
                this, [&failure] { std::rethrow_exception(failure); }, telling);
            if (!row.isEditing())
                row.refresh(); // stored but not committed: show what the table holds
            updateStates();
            return;
        }
    }
    setApplied(true);
    updateStates();
}

} // namespace kodal::company
