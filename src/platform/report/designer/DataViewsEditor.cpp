/*
 * A widget lists the template's data views and runs the commands that create, edit, rename,
 * delete, link and filter them. Each command opens a dialog on a copy of the chosen view. When the
 * dialog is accepted, the command hands the result to storeView() or calls m_document.change()
 * itself, so the template is changed only through the document, with a description of the edit.
 * fillList() rebuilds the list after each change, keeps the chosen view by name and shows which
 * view each sub-report reads. The database and dictionary set from outside decide what fieldsOf(),
 * fieldCaption() and fieldDisplayChars() can find.
 */
#include "platform/report/designer/DataViewsEditor.h"

#include "platform/data/SchemaCatalog.h"
#include "platform/report/designer/DataViewDialogs.h"
#include "platform/report/designer/DesignEdits.h"
#include "platform/report/designer/QueryViewDialog.h"
#include "platform/report/designer/ViewFields.h"
#include "platform/report/engine/RowSource.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/InputBox.h"
#include "ui_DataViewsEditor.h"

namespace kodal::report {

namespace {

// Everything in the template that names a view by its name follows it to the new one.
void renameReferences(ReportTemplate &report, const QString &from, const QString &to)
{
    // A generic lambda cannot name itself, so it takes itself as its first argument in order to
    // recurse into children and sub-report bands. Names are compared exactly, with case.
    const auto renameIn = [&](auto &self, std::vector<Component> &components) -> void {
        for (Component &c : components) {
            if (c.dataView == from)
                c.dataView = to;
            self(self, c.children);
            for (Band &band : c.subBands)
                self(self, band.components);
        }
    };
    // The main view, every master link and every group follow the new name too. Master and detail
    // field names stay as they are, since only the view's name changed.
    if (report.mainView == from)
        report.mainView = to;
    for (DataView &view : report.dataViews) {
        if (view.masterView == from)
            view.masterView = to;
    }
    for (Group &group : report.groups) {
        if (group.dataView == from)
            group.dataView = to;
    }
    // Components are reached only from the template's bands, and through them every nested one.
    for (Band &band : report.bands)
        renameIn(renameIn, band.components);
}

// Each sub-report of the template, inner ones too, with the view it reads, one line each.
void describeSubReports(const std::vector<Component> &components, QStringList &lines)
{
    for (const Component &c : components) {
        if (c.kind == ComponentKind::SubReport) {
            lines.append(c.dataView.isEmpty()
                             ? DataViewsEditor::tr("%1 reads no view: its bands print once.").arg(c.name)
                             : DataViewsEditor::tr("%1 reads the view %2.").arg(c.name, c.dataView));
        }
        // Children and sub-report bands are searched too, so a sub-report inside another one is
        // listed after it.
        describeSubReports(c.children, lines);
        for (const Band &band : c.subBands)
            describeSubReports(band.components, lines);
    }
}

} // namespace

DataViewsEditor::DataViewsEditor(TemplateDocument &document, QWidget *parent)
    : QWidget(parent), m_document(document), m_ui(std::make_unique<Ui::DataViewsEditor>())
{
    m_ui->setupUi(this);
    // Each button is tied to its command through this table of member pointers; all eight commands
    // take no arguments.
    const std::pair<QPushButton *, void (DataViewsEditor::*)()> commands[] = {
        {m_ui->NewQueryBtn, &DataViewsEditor::newQueryView}, {m_ui->NewSqlBtn, &DataViewsEditor::newSqlView},
        {m_ui->EditBtn, &DataViewsEditor::editView},         {m_ui->RenameBtn, &DataViewsEditor::renameView},
        {m_ui->DeleteBtn, &DataViewsEditor::deleteView},     {m_ui->MainBtn, &DataViewsEditor::setMainView},
        {m_ui->LinkBtn, &DataViewsEditor::editLink},         {m_ui->FilterBtn, &DataViewsEditor::editFilter}};
    for (const auto &[button, command] : commands)
        connect(button, &QPushButton::clicked, this, command);
    // The commands below the two New ones work on the view chosen in the list.
    m_viewButtons = {m_ui->EditBtn, m_ui->RenameBtn, m_ui->DeleteBtn,
                     m_ui->MainBtn, m_ui->LinkBtn,   m_ui->FilterBtn};
    // Choosing another view, or none, enables or disables the view buttons.
    connect(m_ui->ViewList, &QListWidget::currentRowChanged, this, &DataViewsEditor::updateButtons);
    connect(m_ui->ViewList, &QListWidget::itemDoubleClicked, this, &DataViewsEditor::editView);
    // Every change of the document, whether made here or elsewhere, refills the list.
    connect(&m_document, &TemplateDocument::changed, this, &DataViewsEditor::fillList);
    fillList();
}

DataViewsEditor::~DataViewsEditor() = default;

QListWidget *DataViewsEditor::viewList() const
{
    return m_ui->ViewList;
}

void DataViewsEditor::fillList()
{
    // The chosen name is read before clear() drops the items, so the same view is chosen again
    // after the refill.
    const QString chosen = currentView();
    m_ui->ViewList->clear();
    const ReportTemplate &report = m_document.report();
    for (const DataView &view : report.dataViews) {
        // For example, "Orders (query), main, detail of Customers".
        QString text = view.name + (view.kind == DataViewKind::Sql ? tr(" (SQL)") : tr(" (query)"));
        if (view.name == report.mainView)
            text += tr(", main");
        if (!view.masterView.isEmpty())
            text += tr(", detail of %1").arg(view.masterView);
        auto *item = new QListWidgetItem(text, m_ui->ViewList);
        // The plain name is kept in UserRole because the shown text also carries the kind and the
        // links; currentView() and storeView() read the name back from there.
        item->setData(Qt::UserRole, view.name);
        if (view.name == chosen)
            m_ui->ViewList->setCurrentItem(item);
    }
    // When the chosen view is gone, for example after a delete, the first view is chosen instead.
    // An empty list leaves nothing chosen and the buttons disabled.
    if (!m_ui->ViewList->currentItem() && m_ui->ViewList->count() > 0)
        m_ui->ViewList->setCurrentRow(0);
    // A sub-report's view is chosen in its properties on the Design tab; here the user sees them all.
    QStringList subReports;
    for (const Band &band : report.bands)
        describeSubReports(band.components, subReports);
    m_ui->SubReportViews->setText(subReports.join(u'\n'));
    // The label is hidden when the template has no sub-report.
    m_ui->SubReportViews->setVisible(!subReports.isEmpty());
    updateButtons();
}

void DataViewsEditor::updateButtons()
{
    // All six view buttons follow one condition: whether a view is chosen.
    for (QPushButton *b : m_viewButtons)
        b->setEnabled(m_ui->ViewList->currentItem() != nullptr);
}

QString DataViewsEditor::currentView() const
{
    const QListWidgetItem *item = m_ui->ViewList->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QStringList DataViewsEditor::otherViewNames(const QString &except) const
{
    QStringList names;
    for (const DataView &view : m_document.report().dataViews) {
        if (view.name.compare(except, Qt::CaseInsensitive) != 0)
            names.append(view.name);
    }
    return names;
}

QStringList DataViewsEditor::fieldsOf(const DataView &view) const
{
    // Without a database no view's fields can be found, so every field list is empty and the link
    // dialog offers no names.
    if (!m_database)
        return {};
    try {
        return viewFieldNames(*m_database, m_dictionary, view);
    } catch (const DataError &) {
        return {}; // a view that does not run offers no fields; its own check says why
    }
}

QString DataViewsEditor::fieldCaption(const DataView &view, const QString &field) const
{
    // A field shown in the view matches by its alias when it has one, else by its own name,
    // ignoring case. The first match decides, and its dictionary alias is used when one is set.
    for (const ViewField &shown : view.fields) {
        const QString name = shown.alias.isEmpty() ? shown.field : shown.alias;
        if (name.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        const DictionaryField *known = m_dictionary.field(shown.table, shown.field);
        return known && !known->alias.isEmpty() ? known->alias : field;
    }
    // Otherwise the dictionary is searched for the name across all tables. An alias is used only
    // when exactly one distinct non-empty alias turns up. Two "Name" fields both aliased "Customer
    // Name" give that alias, while two different aliases give the field's own name.
    QStringList aliases;
    for (const DictionaryField &known : m_dictionary.fieldsNamed(field)) {
        if (!known.alias.isEmpty() && !aliases.contains(known.alias))
            aliases.append(known.alias);
    }
    return aliases.size() == 1 ? aliases.front() : field;
}

int DataViewsEditor::fieldDisplayChars(const DataView &view, const QString &field) const
{
    const DictionaryField *known = nullptr;
    // Unlike the loop in fieldCaption, this loop does not stop early, so the last shown field that
    // matches the name decides.
    for (const ViewField &shown : view.fields) {
        const QString name = shown.alias.isEmpty() ? shown.field : shown.alias;
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            known = m_dictionary.field(shown.table, shown.field);
    }
    // known may point into named, so named has to stay alive until the end of the function.
    const QList<DictionaryField> named = m_dictionary.fieldsNamed(field);
    // When no shown field matches, the first dictionary field of that name stands in.
    if (!known && !named.isEmpty())
        known = &named.front();
    if (!known)
        return 0;
    // The catalog is optional. Without it, or without the table or column, a size of 0 lets the
    // data type decide: a date gives 10 characters and an unknown type gives 30.
    const data::SchemaCatalog *catalog = data::SchemaCatalog::installed();
    const data::TableDef *table = catalog ? catalog->table(known->table) : nullptr;
    const data::ColumnDef *column = table ? table->column(known->field) : nullptr;
    return report::fieldDisplayChars(known->dataType, column ? column->size : 0);
}

// A new view (oldName empty) is added, made the main view when it is the first; an edited one replaces the
// old and, renamed, takes the references to it along.
void DataViewsEditor::storeView(const QString &oldName, const DataView &view, const QString &description)
{
    // One change holds the whole edit, so the append or replace and the renaming of references go
    // in under one description.
    m_document.change(description, [&](ReportTemplate &report) {
        if (oldName.isEmpty()) {
            report.dataViews.append(view);
            // The first view added becomes the main view; later views leave the main view as it
            // is.
            if (report.mainView.isEmpty())
                report.mainView = view.name;
            return;
        }
        for (DataView &v : report.dataViews) {
            // The old view is found by its old name, compared with case.
            if (v.name == oldName)
                v = view;
        }
        if (oldName != view.name)
            renameReferences(report, oldName, view.name);
    });
    // The list is refilled at once and the stored view is chosen by its new name, so a renamed
    // view stays chosen.
    fillList();
    for (int i = 0; i < m_ui->ViewList->count(); ++i) {
        if (m_ui->ViewList->item(i)->data(Qt::UserRole).toString() == view.name)
            m_ui->ViewList->setCurrentRow(i);
    }
}

void DataViewsEditor::newQueryView()
{
    // A query view is built from dictionary tables, so with no tables the user is told to make an
    // SQL view instead.
    if (m_dictionary.tableNames().isEmpty()) {
        ui::Messages::show(tr("The data dictionary lists no tables; make an SQL view instead."),
                           ui::MessageType::Information, ui::MessageButton::Ok, this);
        return;
    }
    DataView view;
    int number = 1;
    // This picks the lowest free number, ignoring case: with View1 and view2 taken, the new view
    // is View3. The dialog gets every existing name as taken, because the new view has none of its
    // own yet.
    while (otherViewNames({}).contains(QStringLiteral("View%1").arg(number), Qt::CaseInsensitive))
        ++number;
    view.name = QStringLiteral("View%1").arg(number);
    QueryViewDialog dialog(m_dictionary, view, otherViewNames({}), this);
    if (dialog.exec() == QDialog::Accepted)
        storeView({}, dialog.view(), tr("New Query View"));
}

void DataViewsEditor::newSqlView()
{
    // An SQL view cannot be checked without a database, so the command then does nothing.
    if (!m_database)
        return;
    DataView view;
    view.kind = DataViewKind::Sql;
    int number = 1;
    while (otherViewNames({}).contains(QStringLiteral("SQL%1").arg(number), Qt::CaseInsensitive))
        ++number;
    view.name = QStringLiteral("SQL%1").arg(number);
    SqlViewDialog dialog(*m_database, m_dictionary, view, otherViewNames({}), this);
    if (dialog.exec() == QDialog::Accepted)
        storeView({}, dialog.view(), tr("New SQL View"));
}

void DataViewsEditor::editView()
{
    const DataView *view = m_document.report().view(currentView());
    if (!view)
        return;
    // The pointer points into the template that storeView changes, so the view is copied before
    // the dialog opens.
    const DataView original = *view;
    if (original.kind == DataViewKind::Query) {
        // The view's own name is left out of the taken names, so keeping it is allowed.
        QueryViewDialog dialog(m_dictionary, original, otherViewNames(original.name), this);
        if (dialog.exec() == QDialog::Accepted)
            storeView(original.name, dialog.view(), tr("Edit Data View"));
    } else if (m_database) {
        SqlViewDialog dialog(*m_database, m_dictionary, original, otherViewNames(original.name), this);
        if (dialog.exec() == QDialog::Accepted)
            storeView(original.name, dialog.view(), tr("Edit Data View"));
    }
}

// The components that showed the view keep its name, so putting a view of that name back mends them.
void DataViewsEditor::deleteView()
{
    const QString name = currentView();
    if (name.isEmpty())
        return;
    // Nothing changes unless the user answers Yes.
    if (ui::Messages::show(tr("Delete the data view %1?").arg(name), ui::MessageType::Confirmation,
                           ui::MessageButton::Yes | ui::MessageButton::No, this) != ui::MessageButton::Yes)
        return;
    m_document.change(tr("Delete Data View"), [&name](ReportTemplate &report) {
        report.dataViews.removeIf([&name](const DataView &v) { return v.name == name; });
        if (report.mainView == name)
            report.mainView.clear();
        // Detail views of the deleted view lose the whole link, their pair fields included, so no
        // link is left naming a missing master.
        for (DataView &view : report.dataViews) {
            if (view.masterView == name) {
                view.masterView.clear();
                view.masterFields.clear();
                view.detailFields.clear();
            }
        }
    });
}

void DataViewsEditor::renameView()
{
    const DataView *view = m_document.report().view(currentView());
    if (!view)
        return;
    DataView renamed = *view;
    widgets::InputBox dialog(tr("Rename Data View"), tr("&New name:"), renamed.name, 255, this);
    dialog.setObjectName(QStringLiteral("RenameViewDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.value().trimmed();
    // An empty or unchanged name is ignored. The test is exact, so a change of case only, such as
    // "sales" to "Sales", goes through: otherViewNames leaves the view's own name out without
    // regard to case and finds no clash.
    if (name.isEmpty() || name == renamed.name)
        return;
    if (otherViewNames(renamed.name).contains(name, Qt::CaseInsensitive)) {
        ui::Messages::show(tr("A data view named %1 already exists.").arg(name), ui::MessageType::Error,
                           ui::MessageButton::Ok, this);
        return;
    }
    const QString oldName = renamed.name;
    renamed.name = name;
    // storeView carries every reference along to the new name.
    storeView(oldName, renamed, tr("Rename Data View"));
}

void DataViewsEditor::setMainView()
{
    const QString name = currentView();
    if (!name.isEmpty())
        m_document.change(tr("Main View"), [&name](ReportTemplate &report) { report.mainView = name; });
}

void DataViewsEditor::editLink()
{
    const DataView *view = m_document.report().view(currentView());
    if (!view)
        return;
    const DataView original = *view;
    // The dialog asks this editor for field names, so the database set here decides which names
    // the dialog offers.
    LinkDialog dialog(
        m_document.report(), original, [this](const DataView &v) { return fieldsOf(v); }, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only the link parts come from the dialog; the rest of the view stays as it was.
    DataView linked = original;
    linked.masterView = dialog.masterView();
    linked.masterFields = dialog.masterFields();
    linked.detailFields = dialog.detailFields();
    storeView(original.name, linked, tr("Master Link"));
}

void DataViewsEditor::editFilter()
{
    const DataView *view = m_document.report().view(currentView());
    // The filter is validated against the database, so without one the command does nothing.
    if (!view || !m_database)
        return;
    const DataView original = *view;
    FilterDialog dialog(*m_database, m_dictionary, original, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    DataView filtered = original;
    filtered.filter = dialog.filter();
    filtered.filterCaseInsensitive = dialog.caseInsensitive();
    // The view is stored under the same name, so no references are renamed.
    storeView(original.name, filtered, tr("Filter"));
}

} // namespace kodal::report
