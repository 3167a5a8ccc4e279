#include "platform/report/designer/QueryViewDialog.h"

#include "platform/report/model/EnumNames.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kodal::report {

namespace {

enum CriterionColumn { CField, COperator, CValue, CValue2, CSearch, CMandatory, CCase, CColumns };
enum JoinColumn { JLeft, JRight, JKind, JLeftFields, JRightFields, JColumns };

QTableWidget *table(const char *objectName, const QStringList &headers, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(objectName));
    t->setHorizontalHeaderLabels(headers);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    return t;
}

QTableWidgetItem *textItem(const QString &text, bool editable = true)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QTableWidgetItem *checkItem(bool on)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

QComboBox *combo(const QStringList &items, const QString &current, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(items);
    box->setCurrentIndex(qMax(0, box->findText(current)));
    return box;
}

QString qualified(const QString &table, const QString &field)
{
    return table + u'.' + field;
}

QPair<QString, QString> split(const QString &qualifiedName)
{
    const qsizetype dot = qualifiedName.indexOf(u'.');
    return {qualifiedName.left(dot), qualifiedName.mid(dot + 1)};
}

QStringList names(const auto &list)
{
    QStringList result;
    for (const auto &[name, value] : list)
        result.append(name);
    return result;
}

QPushButton *button(const QString &text, const char *objectName, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAutoDefault(false);
    return b;
}

// A table with Add and Remove buttons under it.
QWidget *withButtons(QTableWidget *t, QPushButton *add, const char *removeName, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(t);
    auto *row = new QHBoxLayout;
    QPushButton *remove = button(QObject::tr("&Remove"), removeName, page);
    QObject::connect(remove, &QPushButton::clicked, t, [t] {
        if (t->currentRow() >= 0)
            t->removeRow(t->currentRow());
    });
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
    return page;
}

} // namespace

QueryViewDialog::QueryViewDialog(const DataDictionary &dictionary, const DataView &view,
                                 const QStringList &taken, QWidget *parent)
    : QDialog(parent), m_dictionary(dictionary), m_original(view), m_taken(taken)
{
    setObjectName(QStringLiteral("QueryViewDialog"));
    setWindowTitle(tr("Query View"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(view.name, this);
    m_name->setObjectName(QStringLiteral("ViewName"));
    form->addRow(tr("&Name:"), m_name);
    layout->addLayout(form);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("QueryPages"));
    layout->addWidget(pages);

    m_tables = new QListWidget(this);
    m_tables->setObjectName(QStringLiteral("TableList"));
    pages->addTab(m_tables, tr("Tables"));
    m_joins = table("JoinTable",
                    {tr("Table"), tr("Joined table"), tr("Type"), tr("Fields"), tr("Joined fields")}, this);
    pages->addTab(m_joins, tr("Joins"));
    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("FieldList"));
    pages->addTab(m_fields, tr("Fields"));
    m_criteria = table("CriteriaTable",
                       {tr("Field"), tr("Operator"), tr("Value"), tr("Second value"), tr("Search"),
                        tr("Mandatory"), tr("Case-sensitive")},
                       this);
    QPushButton *addCriterion = button(tr("&Add"), "AddCriterionBtn", this);
    connect(addCriterion, &QPushButton::clicked, this, [this] { addCriterionRow({}); });
    pages->addTab(withButtons(m_criteria, addCriterion, "RemoveCriterionBtn", this), tr("Search"));
    m_sort = table("SortTable", {tr("Field"), tr("Descending")}, this);
    QPushButton *addSort = button(tr("&Add"), "AddSortBtn", this);
    connect(addSort, &QPushButton::clicked, this, [this] { addSortRow({}); });
    pages->addTab(withButtons(m_sort, addSort, "RemoveSortBtn", this), tr("Sort"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    buildTables(view);
    for (const ViewJoin &join : view.joins)
        addJoinRow(join);
    fillFields(view);
    for (const SearchCriterion &criterion : view.criteria)
        addCriterionRow(criterion);
    for (const SortField &sort : view.sort)
        addSortRow(sort);
    connect(m_tables, &QListWidget::itemChanged, this, &QueryViewDialog::tableToggled);
}

void QueryViewDialog::buildTables(const DataView &view)
{
    for (const QString &name : m_dictionary.tableNames()) {
        auto *item = new QListWidgetItem(m_dictionary.tableAlias(name), m_tables);
        item->setData(Qt::UserRole, name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(view.tables.contains(name, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
    m_shownTables = checkedTables();
}

QStringList QueryViewDialog::checkedTables() const
{
    QStringList tables;
    for (int i = 0; i < m_tables->count(); ++i) {
        if (m_tables->item(i)->checkState() == Qt::Checked)
            tables.append(m_tables->item(i)->data(Qt::UserRole).toString());
    }
    return tables;
}

// A table ticked is joined to the first table already there that the dictionary joins it to; a table
// unticked takes its joins, fields, criteria and sort with it.
void QueryViewDialog::tableToggled()
{
    const QStringList tables = checkedTables();
    for (const QString &added : tables) {
        if (m_shownTables.contains(added))
            continue;
        for (const QString &existing : m_shownTables) {
            if (const DictionaryJoin *join = m_dictionary.join(existing, added)) {
                ViewJoin proposed;
                const bool sameOrder = join->table1.compare(existing, Qt::CaseInsensitive) == 0;
                proposed.leftTable = existing;
                proposed.rightTable = added;
                proposed.kind = join->joinType.startsWith(u'L', Qt::CaseInsensitive) ? JoinKind::LeftOuter
                                                                                     : JoinKind::Inner;
                proposed.leftFields = sameOrder ? join->fields1 : join->fields2;
                proposed.rightFields = sameOrder ? join->fields2 : join->fields1;
                addJoinRow(proposed);
                break;
            }
        }
        m_shownTables.append(added);
    }
    for (int row = m_joins->rowCount() - 1; row >= 0; --row) {
        if (!tables.contains(m_joins->item(row, JLeft)->text()) ||
            !tables.contains(m_joins->item(row, JRight)->text()))
            m_joins->removeRow(row);
    }
    for (QTableWidget *rows : {m_criteria, m_sort}) {
        for (int row = rows->rowCount() - 1; row >= 0; --row) {
            const QString table =
                split(qobject_cast<QComboBox *>(rows->cellWidget(row, 0))->currentText()).first;
            if (!tables.contains(table))
                rows->removeRow(row);
        }
    }
    m_shownTables = tables;
    fillFields(view());
}

void QueryViewDialog::addJoinRow(const ViewJoin &join)
{
    const int row = m_joins->rowCount();
    m_joins->insertRow(row);
    m_joins->setItem(row, JLeft, textItem(join.leftTable, false));
    m_joins->setItem(row, JRight, textItem(join.rightTable, false));
    m_joins->setCellWidget(row, JKind, combo(names(enumNames<JoinKind>()), enumName(join.kind), m_joins));
    m_joins->setItem(row, JLeftFields, textItem(join.leftFields.join(u',')));
    m_joins->setItem(row, JRightFields, textItem(join.rightFields.join(u',')));
}

// The fields of the ticked tables the dictionary lets users select, ticked as the view has them.
void QueryViewDialog::fillFields(const DataView &view)
{
    m_fields->clear();
    for (const QString &table : checkedTables()) {
        for (const DictionaryField &field : m_dictionary.fields(table)) {
            if (!field.selectable)
                continue;
            auto *item = new QListWidgetItem(
                QStringLiteral("%1.%2").arg(m_dictionary.tableAlias(table), field.alias), m_fields);
            item->setData(Qt::UserRole, qualified(table, field.field));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            const bool shown = std::any_of(view.fields.begin(), view.fields.end(), [&](const ViewField &f) {
                return f.table.compare(table, Qt::CaseInsensitive) == 0 &&
                       f.field.compare(field.field, Qt::CaseInsensitive) == 0;
            });
            item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        }
    }
}

QStringList QueryViewDialog::fieldChoices() const
{
    QStringList choices;
    for (const QString &table : checkedTables()) {
        for (const DictionaryField &field : m_dictionary.fields(table))
            choices.append(qualified(table, field.field));
    }
    return choices;
}

void QueryViewDialog::addCriterionRow(const SearchCriterion &criterion)
{
    const int row = m_criteria->rowCount();
    m_criteria->insertRow(row);
    auto *field = combo(fieldChoices(), qualified(criterion.table, criterion.field), m_criteria);
    field->setObjectName(QStringLiteral("CriterionField%1").arg(row));
    m_criteria->setCellWidget(row, CField, field);
    auto *op = combo(names(enumNames<CriterionOperator>()), enumName(criterion.op), m_criteria);
    op->setObjectName(QStringLiteral("CriterionOperator%1").arg(row));
    m_criteria->setCellWidget(row, COperator, op);
    m_criteria->setItem(row, CValue, textItem(criterion.value));
    m_criteria->setItem(row, CValue2, textItem(criterion.value2));
    m_criteria->setItem(row, CSearch, checkItem(criterion.searchField));
    m_criteria->setItem(row, CMandatory, checkItem(criterion.mandatory));
    m_criteria->setItem(row, CCase, checkItem(criterion.caseSensitive));
    m_criteria->setCurrentCell(row, CValue);
}

void QueryViewDialog::addSortRow(const SortField &sort)
{
    const int row = m_sort->rowCount();
    m_sort->insertRow(row);
    auto *field = combo(fieldChoices(), qualified(sort.table, sort.field), m_sort);
    field->setObjectName(QStringLiteral("SortField%1").arg(row));
    m_sort->setCellWidget(row, 0, field);
    m_sort->setItem(row, 1, checkItem(sort.descending));
    m_sort->setCurrentCell(row, 1);
}

DataView QueryViewDialog::view() const
{
    DataView view = m_original;
    view.kind = DataViewKind::Query;
    view.joins.clear();
    view.fields.clear();
    view.criteria.clear();
    view.sort.clear();
    view.sql.clear();
    view.name = m_name->text().trimmed();
    view.tables = checkedTables();
    const auto fieldsOf = [](const QString &text) {
        QStringList fields;
        for (const QString &f : text.split(u',', Qt::SkipEmptyParts))
            fields.append(f.trimmed());
        return fields;
    };
    for (int row = 0; row < m_joins->rowCount(); ++row) {
        ViewJoin join;
        join.leftTable = m_joins->item(row, JLeft)->text();
        join.rightTable = m_joins->item(row, JRight)->text();
        join.kind =
            enumFromName<JoinKind>(qobject_cast<QComboBox *>(m_joins->cellWidget(row, JKind))->currentText())
                .value_or(JoinKind::Inner);
        join.leftFields = fieldsOf(m_joins->item(row, JLeftFields)->text());
        join.rightFields = fieldsOf(m_joins->item(row, JRightFields)->text());
        view.joins.append(join);
    }
    for (int i = 0; i < m_fields->count(); ++i) {
        if (m_fields->item(i)->checkState() != Qt::Checked)
            continue;
        const auto [table, field] = split(m_fields->item(i)->data(Qt::UserRole).toString());
        QString alias;
        for (const ViewField &f : m_original.fields) {
            if (f.table == table && f.field == field)
                alias = f.alias;
        }
        view.fields.append({table, field, alias});
    }
    for (int row = 0; row < m_criteria->rowCount(); ++row) {
        SearchCriterion criterion;
        std::tie(criterion.table, criterion.field) =
            split(qobject_cast<QComboBox *>(m_criteria->cellWidget(row, CField))->currentText());
        criterion.op = enumFromName<CriterionOperator>(
                           qobject_cast<QComboBox *>(m_criteria->cellWidget(row, COperator))->currentText())
                           .value_or(CriterionOperator::Equal);
        criterion.value = m_criteria->item(row, CValue)->text();
        criterion.value2 = m_criteria->item(row, CValue2)->text();
        criterion.searchField = m_criteria->item(row, CSearch)->checkState() == Qt::Checked;
        criterion.mandatory = m_criteria->item(row, CMandatory)->checkState() == Qt::Checked;
        criterion.caseSensitive = m_criteria->item(row, CCase)->checkState() == Qt::Checked;
        if (const DictionaryField *f = m_dictionary.field(criterion.table, criterion.field))
            criterion.dataType = f->dataType;
        view.criteria.append(criterion);
    }
    for (int row = 0; row < m_sort->rowCount(); ++row) {
        SortField sort;
        std::tie(sort.table, sort.field) =
            split(qobject_cast<QComboBox *>(m_sort->cellWidget(row, 0))->currentText());
        sort.descending = m_sort->item(row, 1)->checkState() == Qt::Checked;
        view.sort.append(sort);
    }
    return view;
}

void QueryViewDialog::accept()
{
    const DataView v = view();
    QString fault;
    if (v.name.isEmpty())
        fault = tr("The view needs a name.");
    else if (m_taken.contains(v.name, Qt::CaseInsensitive))
        fault = tr("A data view named %1 already exists.").arg(v.name);
    else if (v.tables.isEmpty())
        fault = tr("Choose at least one table.");
    if (!fault.isEmpty()) {
        ui::Messages::show(fault, ui::MessageType::Error, ui::MessageButton::Ok, this);
        return;
    }
    QDialog::accept();
}

} // namespace kodal::report
