/*
 * Runs the employee filter dialog: a sample query built from the employee list's own SQL and bound
 * values, a condition panel whose filter text is tried on that sample, and buttons that save, open
 * and apply conditions. Set Filter, Clear, Save and Apply are enabled according to whether the
 * panel's text is the one the sample accepted. m_loading keeps panel changes made by code from
 * resetting that state. Apply copies the sample's accepted filter onto the list query and stores
 * the panel's conditions in LastSettings.flt, which the constructor reloads when the list is still
 * filtered. Closing while Apply is enabled asks first.
 */
#include "datatools/filter/FilterWindow.h"
#include "forms/HelpContexts.h"

#include "platform/data/DataSource.h"
#include "platform/data/FilterParser.h"
#include "platform/data/Query.h"
#include "platform/query/ConditionPanel.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/ReportErrors.h"
#include "platform/widgets/StyleIcons.h"

#include "ui_FilterWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace kodal::datatools {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

constexpr int kHelpContext = forms::help::Filter;
const QString kFileFilter = QStringLiteral("Filter files (*.flt)");

// The employee columns the sample reads and the conditions may name.
const char *const kSampleColumns[] = {"Addr1",          "Addr2",
                                      "BirthMonth",     "Citizenship",
                                      "City",           "ConfirmationDate",
                                      "Country",        "CurrentStatus",
                                      "Department",     "DOB",
                                      "EEOClass",       "EmployeeID",
                                      "EmployeeType",   "EthnicOrigin",
                                      "Exemptions",     "Gender",
                                      "HireDate",       "HireMonth",
                                      "JobTitle",       "LastFirstName",
                                      "LastName",       "LastPayReview",
                                      "LastReview",     "LeaveActualReturn",
                                      "LeaveDate",      "LeaveExpectedReturn",
                                      "LeaveType",      "Location",
                                      "MaritalStatus",  "NextPayReview",
                                      "NextReview",     "PayPeriod",
                                      "PayRate",        "PayType",
                                      "PostalCode",     "ReverifyI9",
                                      "SeniorityDate",  "SSN",
                                      "StartLeaveDate", "State",
                                      "Supervisor",     "TermDate",
                                      "TermReason",     "TermType",
                                      "UserFld1",       "UserFld2",
                                      "UserFld3",       "UserFld4",
                                      "UserFld5",       "UserFld6",
                                      "UserFld7",       "UserFld8",
                                      "VerifiedI9",     "VisaExp",
                                      "VisaType"};

const widgets::GridColumn kGridColumns[] = {{"LastFirstName", "Employee Name", 140},
                                            {"EmployeeID", "Employee ID", 70},
                                            {"SSN", "SSN", 95},
                                            {"DOB", "DOB", 80},
                                            {"HireDate", "Hire Date", 80},
                                            {"CurrentStatus", "Current Status", 100},
                                            {"EmployeeType", "Employee Type", 120},
                                            {"Department", "Department", 160},
                                            {"JobTitle", "Job Title", 140}};

// The dialogs list filter files only, so the list leaves out the file type and gives size and date the
// width their values need once the folder is read; the name takes the rest.
void showFileColumnsWhole(QFileDialog &dialog)
{
    // Relies on the child objects of the non-native dialog the callers request; if the tree view
    // or the model is not found, the dialog keeps its default columns.
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *files = dialog.findChild<QFileSystemModel *>();
    if (!list || !files)
        return;
    // Column 2 of the file system model is the file type.
    constexpr int kType = 2;
    list->setColumnHidden(kType, true);
    // Sizes are fitted after each folder load, since only then do the columns hold values to
    // measure.
    QObject::connect(files, &QFileSystemModel::directoryLoaded, list, [list] {
        QHeaderView *header = list->header();
        for (int column = 1; column < header->count(); ++column) {
            if (!header->isSectionHidden(column))
                header->resizeSection(column,
                                      static_cast<QAbstractItemView *>(list)->sizeHintForColumn(column));
        }
        // The name column takes the width the viewport leaves after the others, but never less
        // than its contents need: with a viewport of 600 and others of 250, the name gets 350
        // unless its longest entry needs more.
        const int others = header->length() - header->sectionSize(0);
        header->resizeSection(0, std::max(list->viewport()->width() - others,
                                          static_cast<QAbstractItemView *>(list)->sizeHintForColumn(0)));
    });
}

} // namespace

FilterWindow::FilterWindow(data::Query &employees, std::function<void()> clearFilter,
                           const QString &filtersFolder, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FilterWindow>()), m_employees(employees),
      m_clearFilter(std::move(clearFilter)), m_filtersFolder(filtersFolder), m_sample(new data::Query(this)),
      m_source(new data::DataSource(m_sample, this))
{
    m_ui->setupUi(this);
    showButtonImages();
    m_sample->setObjectName(QStringLiteral("Table1"));
    m_source->setObjectName(QStringLiteral("DataSource1"));
    connect(m_ui->tbSetFilter, &QToolButton::clicked, this, &FilterWindow::setFilter);
    connect(m_ui->tbClearFilter, &QToolButton::clicked, this, &FilterWindow::clearFilter);
    connect(m_ui->tbSaveFilter, &QToolButton::clicked, this, &FilterWindow::saveFilter);
    connect(m_ui->tbOpenFilter, &QToolButton::clicked, this, &FilterWindow::openFilter);
    connect(m_ui->tbApply, &QToolButton::clicked, this, &FilterWindow::apply);
    connect(m_ui->tbHelp, &QToolButton::clicked, this, [this] { ui::Desktop::showHelp(kHelpContext, this); });
    connect(m_ui->tbClose, &QToolButton::clicked, this, &FilterWindow::close);
    connect(m_ui->FilterPanel, &query::ConditionPanel::conditionChanged, this,
            &FilterWindow::conditionChanged);

    m_ui->Splitter1->setSizes({230, 170});
    // m_loading is raised while the sample is built and the last settings are loaded, so
    // conditionChanged does not reset the buttons while the panel is filled.
    m_loading = true;
    buildSample(employees);
    loadLastSettings();
    m_loading = false;
    // Opened with the focus shown on the first thing to do: adding a condition.
    widgets::FormNavigator::showFocusFromTheStart(this);
    // The add button is looked up by object name inside the panel; if it is not found, no focus is
    // set here.
    if (auto *add = m_ui->FilterPanel->findChild<QWidget *>(QStringLiteral("AddConditionBtn")))
        add->setFocus(Qt::ActiveWindowFocusReason);
}

FilterWindow::~FilterWindow() = default;

void FilterWindow::showButtonImages()
{
    // The style's own pictures: the buttons show their caption under a picture, and an empty one leaves a gap.
    const std::pair<QToolButton *, QStyle::StandardPixmap> images[] = {
        {m_ui->tbSetFilter, QStyle::SP_DialogOkButton},   {m_ui->tbClearFilter, QStyle::SP_DialogResetButton},
        {m_ui->tbSaveFilter, QStyle::SP_DialogSaveButton}, {m_ui->tbOpenFilter, QStyle::SP_DialogOpenButton},
        {m_ui->tbApply, QStyle::SP_DialogApplyButton},     {m_ui->tbHelp, QStyle::SP_DialogHelpButton},
        {m_ui->tbClose, QStyle::SP_DialogCloseButton}};
    for (const auto &[button, image] : images)
        button->setIcon(widgets::standardIcon(*button, image));
}

void FilterWindow::buildSample(data::Query &employees)
{
    // The SELECT is built as separate lines, each column followed by a comma that chop removes
    // from the last one. The lines are: SELECT, the columns, FROM, the list's condition line
    // (possibly empty), ORDER BY.
    QStringList sql{QStringLiteral("SELECT")};
    for (const char *c : kSampleColumns)
        sql.append(QLatin1String(c) + QLatin1Char(','));
    sql.last().chop(1);
    sql.append(QStringLiteral("FROM Employee"));
    // The list's own condition line carries the user's record restriction, with its bound values.
    const QStringList listSql = employees.sql();
    // The list's condition is taken from the third line of its SQL (index 2); with two lines or
    // fewer, no condition is added.
    const QString where = listSql.size() > 2 ? listSql.at(2) : QString();
    sql.append(where);
    sql.append(QStringLiteral("ORDER BY LastFirstName"));
    m_sample->setDatabase(employees.database());
    m_sample->setSql(sql);
    // Each :name placeholder in the condition line gets the list query's value for the same name;
    // a condition with :Dept, for example, binds Dept from employees.
    static const QRegularExpression placeholder(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (const QRegularExpressionMatch &m : placeholder.globalMatch(where))
        m_sample->setParamValue(m.captured(1), employees.paramValue(m.captured(1)));
    m_sample->setFilterCaseInsensitive(true);
    // A failed open is reported to the user, and construction goes on.
    widgets::reportErrors(this, [this] { m_sample->open(); });

    QList<query::QueryField> fields;
    // Only visible fields are offered to the condition panel.
    for (const auto &f : m_sample->fields()) {
        if (f->isVisible())
            fields.append({f->fieldName(), f->dataType()});
    }
    m_ui->FilterPanel->setFields(fields);
    m_ui->grdFilterList->setDataSource(m_source);
    QList<widgets::GridColumn> columns;
    for (const widgets::GridColumn &c : kGridColumns)
        columns.append(c);
    m_ui->grdFilterList->setColumns(columns);
}

void FilterWindow::loadLastSettings()
{
    // The last settings are reloaded only when the list is still filtered and the file exists;
    // otherwise the panel starts empty.
    const QString last = QDir(m_filtersFolder).filePath(LastSettingsFile);
    if (!m_employees.isFiltered() || !QFile::exists(last))
        return;
    try {
        m_ui->FilterPanel->setConditions(query::loadFilterFile(last));
    } catch (const query::FilterFileError &e) {
        // An unreadable file is reported, and the sample filter and buttons are left untouched.
        Messages::show(e.message(), MessageType::Error, MessageButton::Ok, this);
        return;
    }
    setSampleFilter();
    m_ui->tbClearFilter->setEnabled(true);
    showFilterResult();
}

bool FilterWindow::setSampleFilter()
{
    const QString text = m_ui->FilterPanel->filterText();
    try {
        // Filtering is switched off before the text changes, so the new text only takes effect
        // when it is switched back on; an empty text leaves the sample unfiltered.
        m_sample->setFiltered(false);
        m_sample->setFilter(text);
        m_sample->setFiltered(!text.isEmpty());
        return true;
    } catch (const data::FilterError &e) {
        // The previous filter stays on the sample; the user is told what in the conditions cannot be used.
        m_sample->setFiltered(!m_sample->filter().isEmpty());
        showRefusal(e.message());
        Messages::show(e.message(), MessageType::Warning, MessageButton::Ok, this);
    } catch (const data::DatabaseError &e) {
        showRefusal(e.message());
        Messages::show(e.message(), MessageType::Error, MessageButton::Ok, this);
    }
    // Returns false on either error, so callers keep Set Filter enabled and Apply and Save
    // disabled.
    return false;
}

void FilterWindow::showRefusal(const QString &message)
{
    // The result shown before belongs to other conditions than those in the panel now.
    m_ui->Memo1->setPlainText(
        QStringLiteral("The conditions were not set.\n\n%1\n\nFilter condition = %2")
            .arg(message, m_ui->FilterPanel->filterText()));
}

bool FilterWindow::sampleUsable() const
{
    // Save and Apply are offered only for a nonempty filter that matches at least one record.
    return m_sample->isFiltered() && !m_sample->filter().isEmpty() && m_sample->recordCount() > 0;
}

void FilterWindow::showFilterResult()
{
    // With the sample closed the count shows 0, and with filtering off the condition shows empty.
    m_ui->Memo1->setPlainText(QStringLiteral("Result = %1 record(s) found.\n\nFilter condition = %2")
                                  .arg(m_sample->isActive() ? m_sample->recordCount() : 0)
                                  .arg(m_sample->isFiltered() ? m_sample->filter() : QString()));
}

void FilterWindow::conditionChanged()
{
    // Panel changes made by code while m_loading is set leave the buttons alone.
    if (m_loading)
        return;
    // Apply and Save act on the text Set Filter accepted; after a change that is no longer what is shown.
    m_ui->tbSetFilter->setEnabled(true);
    m_ui->tbClearFilter->setEnabled(true);
    m_ui->tbApply->setEnabled(false);
    m_ui->tbSaveFilter->setEnabled(false);
}

void FilterWindow::setFilter()
{
    const bool accepted = setSampleFilter();
    // Set Filter disables itself once accepted, until the conditions change again; on refusal it
    // stays enabled so the user can edit and retry.
    m_ui->tbSetFilter->setEnabled(!accepted);
    m_ui->tbClearFilter->setEnabled(true);
    const bool usable = accepted && sampleUsable();
    m_ui->tbSaveFilter->setEnabled(usable);
    m_ui->tbApply->setEnabled(usable);
    if (accepted)
        showFilterResult();
}

void FilterWindow::clearFilter()
{
    // The panel is cleared under m_loading so conditionChanged does not re-enable Set Filter and
    // Clear.
    m_loading = true;
    m_ui->FilterPanel->clear();
    m_loading = false;
    // With the panel empty, this normally leaves the sample unfiltered.
    setSampleFilter();
    m_ui->Memo1->clear();
    m_ui->tbClearFilter->setEnabled(false);
    m_ui->tbSetFilter->setEnabled(false);
    m_ui->tbSaveFilter->setEnabled(false);
    // Apply stays available while the list is filtered, so the empty filter can be applied to
    // clear it; apply then calls m_clearFilter.
    m_ui->tbApply->setEnabled(m_employees.isFiltered());
}

void FilterWindow::saveFilter()
{
    // The folder is created first so the dialog can open in it.
    QDir().mkpath(m_filtersFolder);
    QFileDialog dialog(this, QStringLiteral("Save Filter As"), m_filtersFolder, kFileFilter);
    dialog.setObjectName(QStringLiteral("SaveDlg"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("flt"));
    showFileColumnsWhole(dialog);
    // A cancel or an empty selection leaves everything as it is.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        query::saveFilterFile(dialog.selectedFiles().constFirst(), m_ui->FilterPanel->conditions());
        // Save stays disabled until the conditions are set again.
        m_ui->tbSaveFilter->setEnabled(false);
    } catch (const query::FilterFileError &e) {
        Messages::show(e.message(), MessageType::Error, MessageButton::Ok, this);
    }
}

void FilterWindow::openFilter()
{
    QFileDialog dialog(this, QStringLiteral("Open a Saved Filter File"), m_filtersFolder, kFileFilter);
    dialog.setObjectName(QStringLiteral("OpenDlg"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("flt"));
    showFileColumnsWhole(dialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        try {
            // m_loading is reset in both branches, because loadFilterFile or setConditions may
            // throw before the first reset is reached.
            m_loading = true;
            m_ui->FilterPanel->setConditions(query::loadFilterFile(dialog.selectedFiles().constFirst()));
            m_loading = false;
        } catch (const query::FilterFileError &e) {
            m_loading = false;
            Messages::show(e.message(), MessageType::Error, MessageButton::Ok, this);
            // A failed load returns before the sample filter is touched.
            return;
        }
    }
    // Also after a cancel: the conditions already in the panel become the sample's filter.
    const bool accepted = setSampleFilter();
    m_ui->tbSetFilter->setEnabled(!accepted);
    m_ui->tbClearFilter->setEnabled(true);
    m_ui->tbApply->setEnabled(accepted && sampleUsable());
    if (!accepted)
        m_ui->tbSaveFilter->setEnabled(false);
    else
        showFilterResult();
}

void FilterWindow::apply()
{
    // Only the text the sample accepted is applied, not the panel's current text; an empty text
    // takes the clear path.
    const QString text = m_sample->isFiltered() ? m_sample->filter() : QString();
    if (!text.isEmpty()) {
        // If setting the list's filter fails, the error is reported and the method returns with
        // Apply still enabled and no signal emitted.
        const bool applied = widgets::reportErrors(this, [&] {
            m_employees.setFiltered(false);
            m_employees.setFilter(text);
            m_employees.setFiltered(true);
        });
        if (!applied)
            return;
        QDir().mkpath(m_filtersFolder);
        try {
            // A failure to store the last settings is reported but does not undo the applied
            // filter.
            query::saveFilterFile(QDir(m_filtersFolder).filePath(LastSettingsFile),
                                  m_ui->FilterPanel->conditions());
        } catch (const query::FilterFileError &e) {
            Messages::show(e.message(), MessageType::Error, MessageButton::Ok, this);
        }
    } else if (m_clearFilter) {
        m_clearFilter();
    }
    m_ui->tbApply->setEnabled(false);
    // Emitted when the filter is set, when it is cleared, and also when no m_clearFilter was
    // given.
    Q_EMIT filterApplied();
}

bool FilterWindow::mayClose()
{
    // With nothing pending to apply, the window closes without a question.
    if (!m_ui->tbApply->isEnabled())
        return true;
    switch (Messages::show(QStringLiteral("Would you like to Apply this filter to the Employee table?"),
                           MessageType::Confirmation,
                           MessageButton::Yes | MessageButton::No | MessageButton::Cancel, this)) {
    case MessageButton::Yes:
        // Yes applies and then closes, No closes without applying, and Cancel or dismissing the
        // box keeps the window open.
        apply();
        return true;
    case MessageButton::No:
        return true;
    default:
        return false;
    }
}

void FilterWindow::reject()
{
    if (mayClose())
        QDialog::reject();
}

} // namespace kodal::datatools
