/*
 * Edits a query data view against the data dictionary: which tables are ticked, the joins between
 * them, the fields selected, search criteria and sort order. The constructor fills the widgets
 * from the given view in that order and connects table ticking last, so filling triggers no
 * reaction. Ticking a table proposes a join from the dictionary; unticking drops the joins and
 * rows that use it and rebuilds the field list. Rows show the aliases users see and keep the real
 * names, table or "table.field", as item or combo data. view() reads all of it back onto a copy of
 * the original, and accept() checks it before closing.
 */
#include "platform/report/designer/QueryViewDialog.h"

#include "platform/report/data/SearchValuesDialog.h"
#include "platform/report/model/EnumNames.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/FormNavigator.h"
#include "ui_QueryViewDialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>

namespace kodal::report {

namespace {

// Column indices of the criteria and join tables; the last member of each counts the columns.
enum CriterionColumn { CField, COperator, CValue, CValue2, CSearch, CMandatory, CCase, CColumns };
enum JoinColumn { JLeft, JRight, JKind, JLeftFields, JRightFields, JColumns };

// Non-editable items are used for the join's table names, which come only from ticking tables.
QTableWidgetItem *textItem(const QString &text, bool editable = true)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The flags replace the defaults, so the cell can be ticked but not typed into.
QTableWidgetItem *checkItem(bool on)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

// A choice among the values of an enumeration, worded for users, holding the value.
template <typename E> QComboBox *enumCombo(QString (*text)(E), E current, QWidget *parent)
{
    // Each entry's data is the enumerator as an int. A current value not found (findData gives -1)
    // falls back to the first entry.
    auto *box = new QComboBox(parent);
    for (const auto &[name, value] : enumNames<E>())
        box->addItem(text(value), int(value));
    box->setCurrentIndex(qMax(0, box->findData(int(current))));
    return box;
}

// The cell must hold a combo built by enumCombo; its int data is cast back to the enumeration.
template <typename E> E enumChosen(const QTableWidget *table, int row, int column)
{
    return E(qobject_cast<QComboBox *>(table->cellWidget(row, column))->currentData().toInt());
}

// The search rows fit the dialog's width, with nothing to scroll sideways to: the ticks keep their
// headings' width, the operator the width its usual words need, and the field takes the room left (its
// list opens as wide as its longest name).
void fitCriteriaColumns(QTableWidget *criteria)
{
    QHeaderView *header = criteria->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(CField, QHeaderView::Stretch);
    for (const int flag : {CSearch, CMandatory, CCase})
        header->setSectionResizeMode(flag, QHeaderView::ResizeToContents);
    // This combo is never shown. It holds one representative operator text only so its size hint
    // can size the operator column.
    QComboBox usual;
    usual.addItem(SearchValuesDialog::operatorText(CriterionOperator::GreaterOrEqual));
    header->resizeSection(COperator, usual.sizeHint().width());
}

QString joinText(JoinKind kind)
{
    // Every kind other than LeftOuter is shown as Inner.
    return kind == JoinKind::LeftOuter ? QObject::tr("Left outer") : QObject::tr("Inner");
}

// The fields offered in a search or sort row: shown by their aliases, holding "table.field". A field the
// row names that is not offered (no longer searchable, say) is kept as it is rather than changed unseen. A
// new row starts on the first field; one that had none keeps none until the user chooses.
void fillFieldCombo(QComboBox *box, const QList<QPair<QString, QString>> &choices, const QString &current,
                    bool newRow = false)
{
    box->clear();
    for (const auto &[text, name] : choices)
        box->addItem(text, name);
    // The row's own field is added with its qualified name as both text and data, so it stays
    // selected.
    if (!current.isEmpty() && box->findData(current) < 0)
        box->addItem(current, current);
    // A new row with no field starts on the first choice, or on none (-1) when there are no
    // choices. Otherwise findData(current) is used, which is -1 for a row with no field, leaving
    // the combo blank.
    box->setCurrentIndex(newRow && current.isEmpty() ? qMin(0, box->count() - 1) : box->findData(current));
}

QString fieldOf(const QTableWidget *table, int row)
{
    // Column 0 holds the field combo in both the criteria table (CField) and the sort table. A
    // blank combo gives an empty string.
    return qobject_cast<QComboBox *>(table->cellWidget(row, 0))->currentData().toString();
}

QString qualified(const QString &table, const QString &field)
{
    return table + u'.' + field;
}

QPair<QString, QString> split(const QString &qualifiedName)
{
    // Splits at the first dot: "orders.total" gives {"orders", "total"}. An empty name gives two
    // empty parts, which is how a row with no field shows an empty field in rowFault.
    const qsizetype dot = qualifiedName.indexOf(u'.');
    return {qualifiedName.left(dot), qualifiedName.mid(dot + 1)};
}

void removeCurrentRow(QTableWidget *table)
{
    // Does nothing when no row is current.
    if (table->currentRow() >= 0)
        table->removeRow(table->currentRow());
}

} // namespace

QueryViewDialog::QueryViewDialog(const DataDictionary &dictionary, const DataView &view,
                                 const QStringList &taken, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::QueryViewDialog>()), m_dictionary(dictionary),
      m_original(view), m_taken(taken)
{
    m_ui->setupUi(this);
    widgets::FormNavigator::install(this);
    m_ui->ViewName->setText(view.name);
    // Room in the field columns for the longest name the dictionary could offer, within reason.
    int fieldWidth = 0;
    for (const QString &table : m_dictionary.tableNames()) {
        for (const DictionaryField &field : m_dictionary.fields(table))
            fieldWidth = qMax(fieldWidth, fontMetrics().horizontalAdvance(m_dictionary.tableAlias(table) +
                                                                          u'.' + field.alias));
    }
    // 40 pixels of padding, bounded to 120–320: a longest name of 350 pixels gives 320. Only the
    // sort table's field column is set here, since the criteria field column stretches.
    fieldWidth = qBound(120, fieldWidth + 40, 320);
    m_ui->SortTable->horizontalHeader()->resizeSection(0, fieldWidth);
    fitCriteriaColumns(m_ui->CriteriaTable);
    connect(m_ui->AddCriterionBtn, &QPushButton::clicked, this, [this] { addCriterionRow({}); });
    connect(m_ui->RemoveCriterionBtn, &QPushButton::clicked, this,
            [this] { removeCurrentRow(m_ui->CriteriaTable); });
    connect(m_ui->AddSortBtn, &QPushButton::clicked, this, [this] { addSortRow({}); });
    connect(m_ui->RemoveSortBtn, &QPushButton::clicked, this, [this] { removeCurrentRow(m_ui->SortTable); });
    connect(m_ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Tables are ticked before joins, fields, criteria and sort are filled, because fieldChoices
    // and fillFields read the ticked tables.
    buildTables(view);
    for (const ViewJoin &join : view.joins)
        addJoinRow(join);
    fillFields(view);
    for (const SearchCriterion &criterion : view.criteria)
        addCriterionRow(criterion);
    for (const SortField &sort : view.sort)
        addSortRow(sort);
    // Connected after filling, so ticking tables in buildTables does not call tableToggled.
    connect(m_ui->TableList, &QListWidget::itemChanged, this, &QueryViewDialog::tableToggled);
}

QueryViewDialog::~QueryViewDialog() = default;

void QueryViewDialog::buildTables(const DataView &view)
{
    for (const QString &name : m_dictionary.tableNames()) {
        // Each item shows the alias and keeps the table's own name in UserRole. It is ticked when
        // the view lists the table, ignoring case.
        auto *item = new QListWidgetItem(m_dictionary.tableAlias(name), m_ui->TableList);
        item->setData(Qt::UserRole, name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(view.tables.contains(name, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
    // This snapshot is what tableToggled compares against to find tables newly ticked.
    m_shownTables = checkedTables();
}

QStringList QueryViewDialog::checkedTables() const
{
    // The tables come in list order, which is dictionary order; view() saves them in this order
    // whatever order the original view had.
    QStringList tables;
    for (int i = 0; i < m_ui->TableList->count(); ++i) {
        if (m_ui->TableList->item(i)->checkState() == Qt::Checked)
            tables.append(m_ui->TableList->item(i)->data(Qt::UserRole).toString());
    }
    return tables;
}

// A table ticked is joined to the first table already there that the dictionary joins it to; a table
// unticked takes its joins, fields, criteria and sort with it.
void QueryViewDialog::tableToggled()
{
    const QStringList tables = checkedTables();
    for (const QString &added : tables) {
        // m_shownTables is compared case-sensitively against names read from the same list items.
        if (m_shownTables.contains(added))
            continue;
        // Only the first existing table the dictionary joins to the new one gets a join. The new
        // table is appended afterwards, so a second table ticked in the same pass can join to it.
        for (const QString &existing : m_shownTables) {
            if (const DictionaryJoin *join = m_dictionary.join(existing, added)) {
                ViewJoin proposed;
                // The dictionary may store the join the other way round. For a dictionary join
                // Orders→Customers with Customers already shown and Orders added, sameOrder is
                // false, so the left fields are fields2.
                const bool sameOrder = join->table1.compare(existing, Qt::CaseInsensitive) == 0;
                proposed.leftTable = existing;
                proposed.rightTable = added;
                // A dictionary join type starting with "L" (any case) becomes left outer; anything
                // else becomes inner.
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
    // Goes from the bottom so removing a row does not shift rows yet to be checked.
    for (int row = m_ui->JoinTable->rowCount() - 1; row >= 0; --row) {
        if (!tables.contains(joinedTable(row, JLeft)) || !tables.contains(joinedTable(row, JRight)))
            m_ui->JoinTable->removeRow(row);
    }
    m_shownTables = tables;
    refreshRows(tables);
    // view() is taken before fillFields clears the list, so ticks survive for fields of tables
    // still ticked. Fields of an unticked table vanish, and a newly ticked table's fields start
    // unticked.
    fillFields(view());
}

// The search and sort rows that stay (those of tables still ticked, and those with no field yet) choose
// among the fields of the tables ticked now.
void QueryViewDialog::refreshRows(const QStringList &tables)
{
    for (QTableWidget *rows : {m_ui->CriteriaTable, m_ui->SortTable}) {
        // Choices are recomputed from the tables ticked now: sortable fields for sort rows,
        // searchable fields for search rows.
        const auto choices =
            fieldChoices(rows == m_ui->SortTable ? &DictionaryField::sortable : &DictionaryField::searchable);
        for (int row = rows->rowCount() - 1; row >= 0; --row) {
            const QString current = fieldOf(rows, row);
            // Rows with no field yet are kept; rows whose table is no longer ticked are removed.
            if (!current.isEmpty() && !tables.contains(split(current).first)) {
                rows->removeRow(row);
                continue;
            }
            auto *field = qobject_cast<QComboBox *>(rows->cellWidget(row, 0));
            // Blocked so refilling the combo emits no index-change signals.
            const QSignalBlocker blocker(field);
            // newRow is false here, so a field no longer offered stays as it was, and a blank row
            // stays blank.
            fillFieldCombo(field, choices, current);
        }
    }
}

QString QueryViewDialog::joinedTable(int row, int column) const
{
    // Reads the table's own name from UserRole, not the alias shown.
    return m_ui->JoinTable->item(row, column)->data(Qt::UserRole).toString();
}

void QueryViewDialog::addJoinRow(const ViewJoin &join)
{
    const int row = m_ui->JoinTable->rowCount();
    m_ui->JoinTable->insertRow(row);
    // The tables by the names users see, holding their own.
    for (const auto &[column, table] :
         {std::pair{JLeft, join.leftTable}, std::pair{JRight, join.rightTable}}) {
        QTableWidgetItem *item = textItem(m_dictionary.tableAlias(table), false);
        item->setData(Qt::UserRole, table);
        m_ui->JoinTable->setItem(row, column, item);
    }
    m_ui->JoinTable->setCellWidget(row, JKind, enumCombo(&joinText, join.kind, m_ui->JoinTable));
    // Field lists are shown comma-joined: {"Id","Region"} shows as "Id,Region". view() splits them
    // back.
    m_ui->JoinTable->setItem(row, JLeftFields, textItem(join.leftFields.join(u',')));
    m_ui->JoinTable->setItem(row, JRightFields, textItem(join.rightFields.join(u',')));
}

// The fields of the ticked tables the dictionary lets users select, ticked as the view has them.
void QueryViewDialog::fillFields(const DataView &view)
{
    // The whole list is rebuilt; each item shows "alias.alias" and keeps "table.field" with the
    // dictionary's names.
    m_ui->FieldList->clear();
    for (const QString &table : checkedTables()) {
        for (const DictionaryField &field : m_dictionary.fields(table)) {
            if (!field.selectable)
                continue;
            auto *item = new QListWidgetItem(
                QStringLiteral("%1.%2").arg(m_dictionary.tableAlias(table), field.alias), m_ui->FieldList);
            item->setData(Qt::UserRole, qualified(table, field.field));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // Ticked when the view lists the field, comparing table and field without regard to
            // case.
            const bool shown = std::any_of(view.fields.begin(), view.fields.end(), [&](const ViewField &f) {
                return f.table.compare(table, Qt::CaseInsensitive) == 0 &&
                       f.field.compare(field.field, Qt::CaseInsensitive) == 0;
            });
            item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        }
    }
}

// The member pointer chooses which flag filters the fields (searchable or sortable). Each choice
// pairs the alias text shown with the qualified name kept.
QList<QPair<QString, QString>> QueryViewDialog::fieldChoices(bool DictionaryField::*allowed) const
{
    QList<QPair<QString, QString>> choices;
    for (const QString &table : checkedTables()) {
        for (const DictionaryField &field : m_dictionary.fields(table)) {
            if (field.*allowed)
                choices.append({QStringLiteral("%1.%2").arg(m_dictionary.tableAlias(table), field.alias),
                                qualified(table, field.field)});
        }
    }
    return choices;
}

void QueryViewDialog::addCriterionRow(const SearchCriterion &criterion)
{
    const int row = m_ui->CriteriaTable->rowCount();
    m_ui->CriteriaTable->insertRow(row);
    auto *field = new QComboBox(m_ui->CriteriaTable);
    // A criterion without a field, such as one added by the Add button, is a new row and so starts
    // on the first searchable field.
    fillFieldCombo(field, fieldChoices(&DictionaryField::searchable),
                   criterion.field.isEmpty() ? QString() : qualified(criterion.table, criterion.field), true);
    // Names carry the row index at insertion; they are not renumbered when rows are removed.
    field->setObjectName(QStringLiteral("CriterionField%1").arg(row));
    m_ui->CriteriaTable->setCellWidget(row, CField, field);
    auto *op = enumCombo(&SearchValuesDialog::operatorText, criterion.op, m_ui->CriteriaTable);
    op->setObjectName(QStringLiteral("CriterionOperator%1").arg(row));
    m_ui->CriteriaTable->setCellWidget(row, COperator, op);
    m_ui->CriteriaTable->setItem(row, CValue, textItem(criterion.value));
    m_ui->CriteriaTable->setItem(row, CValue2, textItem(criterion.value2));
    m_ui->CriteriaTable->setItem(row, CSearch, checkItem(criterion.searchField));
    m_ui->CriteriaTable->setItem(row, CMandatory, checkItem(criterion.mandatory));
    m_ui->CriteriaTable->setItem(row, CCase, checkItem(criterion.caseSensitive));
    // Puts the cursor on the value cell so the user can type the value straight away.
    m_ui->CriteriaTable->setCurrentCell(row, CValue);
}

void QueryViewDialog::addSortRow(const SortField &sort)
{
    const int row = m_ui->SortTable->rowCount();
    m_ui->SortTable->insertRow(row);
    auto *field = new QComboBox(m_ui->SortTable);
    fillFieldCombo(field, fieldChoices(&DictionaryField::sortable),
                   sort.field.isEmpty() ? QString() : qualified(sort.table, sort.field), true);
    field->setObjectName(QStringLiteral("SortField%1").arg(row));
    m_ui->SortTable->setCellWidget(row, 0, field);
    // Column 1 holds the descending tick.
    m_ui->SortTable->setItem(row, 1, checkItem(sort.descending));
    m_ui->SortTable->setCurrentCell(row, 1);
}

SearchCriterion QueryViewDialog::criterionAt(int row) const
{
    const QTableWidget *rows = m_ui->CriteriaTable;
    const auto ticked = [rows, row](int column) {
        return rows->item(row, column)->checkState() == Qt::Checked;
    };
    SearchCriterion criterion;
    std::tie(criterion.table, criterion.field) = split(fieldOf(rows, row));
    criterion.op = enumChosen<CriterionOperator>(rows, row, COperator);
    criterion.value = rows->item(row, CValue)->text();
    criterion.value2 = rows->item(row, CValue2)->text();
    criterion.searchField = ticked(CSearch);
    criterion.mandatory = ticked(CMandatory);
    criterion.caseSensitive = ticked(CCase);
    // The data type comes from the dictionary and stays at its default when the field is unknown
    // there, as for a row with no field.
    if (const DictionaryField *f = m_dictionary.field(criterion.table, criterion.field))
        criterion.dataType = f->dataType;
    return criterion;
}

DataView QueryViewDialog::view() const
{
    // Starts from the original so members this dialog does not edit are kept. The rebuilt lists
    // and the SQL are cleared, and the kind is set to Query.
    DataView view = m_original;
    view.kind = DataViewKind::Query;
    view.joins.clear();
    view.fields.clear();
    view.criteria.clear();
    view.sort.clear();
    view.sql.clear();
    view.name = m_ui->ViewName->text().trimmed();
    view.tables = checkedTables();
    // Splits on commas, drops empty parts and trims each: " Id , Region,," gives {"Id", "Region"}.
    const auto fieldsOf = [](const QString &text) {
        QStringList fields;
        for (const QString &f : text.split(u',', Qt::SkipEmptyParts))
            fields.append(f.trimmed());
        return fields;
    };
    for (int row = 0; row < m_ui->JoinTable->rowCount(); ++row) {
        ViewJoin join;
        join.leftTable = joinedTable(row, JLeft);
        join.rightTable = joinedTable(row, JRight);
        join.kind = enumChosen<JoinKind>(m_ui->JoinTable, row, JKind);
        join.leftFields = fieldsOf(m_ui->JoinTable->item(row, JLeftFields)->text());
        join.rightFields = fieldsOf(m_ui->JoinTable->item(row, JRightFields)->text());
        view.joins.append(join);
    }
    for (int i = 0; i < m_ui->FieldList->count(); ++i) {
        if (m_ui->FieldList->item(i)->checkState() != Qt::Checked)
            continue;
        const auto [table, field] = split(m_ui->FieldList->item(i)->data(Qt::UserRole).toString());
        QString alias;
        // Each selected field keeps the alias the original view gave it. Table and field must
        // match exactly, including case, and the last match wins; a newly ticked field gets an
        // empty alias.
        for (const ViewField &f : m_original.fields) {
            if (f.table == table && f.field == field)
                alias = f.alias;
        }
        view.fields.append({table, field, alias});
    }
    for (int row = 0; row < m_ui->CriteriaTable->rowCount(); ++row)
        view.criteria.append(criterionAt(row));
    for (int row = 0; row < m_ui->SortTable->rowCount(); ++row) {
        SortField sort;
        std::tie(sort.table, sort.field) = split(fieldOf(m_ui->SortTable, row));
        sort.descending = m_ui->SortTable->item(row, 1)->checkState() == Qt::Checked;
        view.sort.append(sort);
    }
    return view;
}

// A join must pair its fields one to one, and a search or sort row must name a field: the query built from
// anything else fails only when the report runs.
QString QueryViewDialog::rowFault(const DataView &v, QWidget *&mend) const
{
    // The first fault found wins, checked in this order: joins, search rows, sort rows. mend is
    // pointed at the table and its current cell moved to the offending row. Left "Id,Region" with
    // right "Id" is refused (2 against 1), and so is a join with no fields on either side.
    for (int row = 0; row < v.joins.size(); ++row) {
        const ViewJoin &join = v.joins.at(row);
        if (join.leftFields.isEmpty() || join.leftFields.size() != join.rightFields.size()) {
            mend = m_ui->JoinTable;
            m_ui->JoinTable->setCurrentCell(row, JLeftFields);
            return tr("The join of %1 and %2 needs the same number of fields on each side, at least one.")
                .arg(m_dictionary.tableAlias(join.leftTable), m_dictionary.tableAlias(join.rightTable));
        }
    }
    for (int row = 0; row < v.criteria.size(); ++row) {
        if (v.criteria.at(row).field.isEmpty()) {
            mend = m_ui->CriteriaTable;
            m_ui->CriteriaTable->setCurrentCell(row, CField);
            // Rows are numbered from 1 in the message.
            return tr("Search row %1 names no field. Choose its field, or remove the row.").arg(row + 1);
        }
    }
    for (int row = 0; row < v.sort.size(); ++row) {
        if (v.sort.at(row).field.isEmpty()) {
            mend = m_ui->SortTable;
            m_ui->SortTable->setCurrentCell(row, 0);
            return tr("Sort row %1 names no field. Choose its field, or remove the row.").arg(row + 1);
        }
    }
    return {};
}

void QueryViewDialog::accept()
{
    const DataView v = view();
    QString fault;
    // The name box is the widget to correct unless a later check chooses another.
    QWidget *mend = m_ui->ViewName;
    if (v.name.isEmpty()) {
        fault = tr("The view needs a name.");
    } else if (m_taken.contains(v.name, Qt::CaseInsensitive)) {
        fault = tr("A data view named %1 already exists.").arg(v.name);
    } else if (v.tables.isEmpty()) {
        fault = tr("Choose at least one table.");
        mend = m_ui->TableList;
    } else {
        fault = rowFault(v, mend);
    }
    if (!fault.isEmpty()) {
        ui::Messages::show(fault, ui::MessageType::Error, ui::MessageButton::Ok, this);
        // Switches page only when the widget's direct parent is one of QueryPages' pages.
        if (QWidget *page = mend->parentWidget(); page && m_ui->QueryPages->indexOf(page) >= 0)
            m_ui->QueryPages->setCurrentWidget(page);
        mend->setFocus();
        // Returns without closing, so the dialog stays open for the correction.
        return;
    }
    QDialog::accept();
}

} // namespace kodal::report
