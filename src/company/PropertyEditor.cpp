/*
 * Binds the property editor to the employee data module: it opens the property, location and
 * lookup tables, binds the widgets, and on Apply checks the required fields, then stores the
 * edited item together with its copies in assignments through storeWithCascade. The two user
 * labels are watched for clicks so they can be renamed, and their captions are saved when the
 * dialog closes.
 */
#include "company/PropertyEditor.h"

#include "ui_PropertyEditor.h"

#include "company/ReferenceApply.h"
#include "company/rules/PropertyItems.h"
#include "employees/data/EmployeeDataModule.h"
#include "forms/FormRoutines.h"
#include "forms/MainCommands.h"
#include "forms/UserLabels.h"
#include "platform/widgets/FormBinder.h"
#include "platform/widgets/ReportErrors.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

#include <QAbstractButton>

namespace kodal::company {

namespace {

constexpr QSize kWindowSize{544, 375};

} // namespace

PropertyEditor::PropertyEditor(employees::EmployeeDataModule &module, forms::MainCommands *commands,
                               QWidget *parent)
    : forms::EditFormBase(parent), m_ui(std::make_unique<Ui::PropertyEditor>()), m_module(module),
      m_commands(commands)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmCompanyProperty"));
    // The notebook gets its single page at run time, titled from the page's own window title.
    m_ui->nbkMain->addPage(m_ui->tsGeneral, m_ui->tsGeneral->windowTitle());
    setFixedSize(kWindowSize);
    for (data::Dataset *ds :
         QList<data::Dataset *>{m_module.tProperty, m_module.tLocations, m_module.tLookups}) {
        if (!ds->isActive())
            ds->open();
    }
    widgets::FormBinder(m_module).bind(*this);
    setUpForm();
    forms::loadLabelCaptions(this);
    // The filter must be installed for eventFilter to see clicks on these two labels.
    for (QLabel *label : {m_ui->lblProp_User1, m_ui->lblProp_User2})
        label->installEventFilter(this);
}

PropertyEditor::~PropertyEditor() = default;

QList<data::Dataset *> PropertyEditor::editDatasets() const
{
    return {m_module.tProperty};
}

data::Database *PropertyEditor::database() const
{
    return m_module.Database1;
}

data::Dataset *PropertyEditor::lookupTable() const
{
    return m_module.tLookups;
}

QWidget *PropertyEditor::keyControl(data::Dataset &) const
{
    return m_ui->PropertyID;
}

void PropertyEditor::apply()
{
    // Cleared first, so each early return below leaves the form not applied.
    setApplied(false);
    if (forms::missingRequiredField(m_ui->tsGeneral))
        return;
    // With no edit in progress there is nothing to store, and Apply still counts as done.
    if (m_module.tProperty->isEditing() && !carryItem())
        return;
    setApplied(true);
    updateStates();
}

bool PropertyEditor::carryItem()
{
    data::Table &item = *m_module.tProperty;
    data::Database &db = *m_module.Database1;
    // The assignments belong to the item by the key it had when its edit began, whatever changed since.
    const QString oldId = item.fieldByName(u"PropertyID")->oldValue().toString();
    // The old location goes with the old ID so the assignments made under both are found.
    const QString oldLocation = item.fieldByName(u"Location")->oldValue().toString();
    PropertyValues now{item.fieldByName(u"PropertyID")->asString(),
                       item.fieldByName(u"PropertyDescription")->asString(),
                       item.fieldByName(u"Location")->asString(),
                       {}};
    // Built once, so the item and every assignment get exactly the same full name.
    now.fullName = propertyFullName(now.propertyId, now.description, now.location);
    const bool stored = storeWithCascade(
        this, db, item,
        [&] {
            item.fieldByName(u"FullName")->setValue(now.fullName);
            carryIntoAssignments(db, oldId, oldLocation, now);
        },
        m_ui->PropertyID);
    // The open details view is refreshed to show the carried values, but left alone while it is
    // itself in edit.
    if (stored && m_module.tPropertyDetails->isActive() && !m_module.tPropertyDetails->isEditing())
        widgets::reportErrors(this, [this] { m_module.tPropertyDetails->refresh(); });
    return stored;
}

void PropertyEditor::done(int result)
{
    // The label captions are saved before the base closes the dialog.
    forms::saveLabelCaptions(this, m_commands);
    EditFormBase::done(result);
}

bool PropertyEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == m_ui->lblProp_User1 || watched == m_ui->lblProp_User2)) {
        QString text;
        forms::editFieldLabel(static_cast<QLabel *>(watched), text,
                              m_commands ? m_commands->userSecurity() : nullptr);
        // Returning true keeps the release from reaching the label's other handlers.
        return true;
    }
    return EditFormBase::eventFilter(watched, event);
}

} // namespace kodal::company
