/*
 * Shows the given columns as checkable list items, each carrying its field name, lets the user
 * reorder them with four move buttons and tick all or none, then reads the list back in its final
 * order. fillList runs once from the constructor, and each move, tick or row change ends in
 * updateButtons, which matches the buttons to the current row and the tick count.
 */
#include "app/ColumnChooserDialog.h"

#include "ui_ColumnChooserDialog.h"

#include <QListWidget>
#include <QPushButton>

namespace kodal::app {

namespace {

// The role that holds the field name beside the shown heading, so columns() can return each field
// even when two headings are equal.
constexpr int kFieldRole = Qt::UserRole + 1;

} // namespace

ColumnChooserDialog::ColumnChooserDialog(const QList<Column> &columns, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ColumnChooserDialog>()), m_columns(columns)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The four move buttons share one slot; the button pointer tells moveCurrent which move was
    // asked for.
    for (QPushButton *b : {m_ui->MoveUpBtn, m_ui->MoveDownBtn, m_ui->MoveFirstBtn, m_ui->MoveLastBtn})
        connect(b, &QPushButton::clicked, this, [this, b] { moveCurrent(b); });
    connect(m_ui->ShowAllBtn, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(m_ui->HideAllBtn, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    connect(m_ui->ColumnsTree, &QListWidget::currentRowChanged, this, &ColumnChooserDialog::updateButtons);
    connect(m_ui->ColumnsTree, &QListWidget::itemChanged, this, &ColumnChooserDialog::updateButtons);
    fillList();
}

ColumnChooserDialog::~ColumnChooserDialog() = default;

void ColumnChooserDialog::fillList()
{
    for (const Column &c : std::as_const(m_columns)) {
        auto *item = new QListWidgetItem(c.heading, m_ui->ColumnsTree);
        item->setData(kFieldRole, c.fieldName);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // itemChanged is already connected here, so each setCheckState calls updateButtons; those
        // calls return early because no row is current yet.
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    }
    if (m_ui->ColumnsTree->count() > 0)
        m_ui->ColumnsTree->setCurrentRow(0);
    updateButtons();
}

void ColumnChooserDialog::updateButtons()
{
    const int i = m_ui->ColumnsTree->currentRow();
    if (i < 0)
        return;
    const int n = m_ui->ColumnsTree->count();
    int ticked = 0;
    for (int r = 0; r < n; ++r)
        ticked += m_ui->ColumnsTree->item(r)->checkState() == Qt::Checked ? 1 : 0;
    m_ui->MoveUpBtn->setEnabled(i > 0);
    m_ui->MoveFirstBtn->setEnabled(i > 0);
    m_ui->MoveDownBtn->setEnabled(i < n - 1);
    m_ui->MoveLastBtn->setEnabled(i < n - 1);
    m_ui->ShowAllBtn->setEnabled(ticked < n);
    m_ui->HideAllBtn->setEnabled(ticked > 0);
}

void ColumnChooserDialog::moveCurrent(QPushButton *button)
{
    const int i = m_ui->ColumnsTree->currentRow();
    const int n = m_ui->ColumnsTree->count();
    if (i < 0)
        return;
    int target = i;
    if (button == m_ui->MoveUpBtn)
        target = i - 1;
    else if (button == m_ui->MoveDownBtn)
        target = i + 1;
    else if (button == m_ui->MoveFirstBtn)
        target = 0;
    else if (button == m_ui->MoveLastBtn)
        target = n - 1;
    // For example, with n = 5 and the first row current, Up gives -1, which is clamped to 0; that
    // equals i, so nothing moves.
    target = std::clamp(target, 0, n - 1); // never out of the list
    if (target != i) {
        // target indexes the list after removal: moving row 1 down in four items takes it out,
        // then inserts it at 2, after the former row 2.
        QListWidgetItem *item = m_ui->ColumnsTree->takeItem(i);
        m_ui->ColumnsTree->insertItem(target, item);
        // takeItem moves the current row elsewhere, so it is set back to the moved item.
        m_ui->ColumnsTree->setCurrentRow(target);
        m_ui->ColumnsTree->scrollToItem(item);
    }
    updateButtons();
}

void ColumnChooserDialog::setAllChecked(bool checked)
{
    for (int r = 0; r < m_ui->ColumnsTree->count(); ++r)
        m_ui->ColumnsTree->item(r)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_ui->ColumnsTree->scrollToTop();
    if (m_ui->ColumnsTree->count() > 0)
        m_ui->ColumnsTree->setCurrentRow(0);
    updateButtons();
}

QList<ColumnChooserDialog::Column> ColumnChooserDialog::columns() const
{
    QList<Column> result;
    for (int r = 0; r < m_ui->ColumnsTree->count(); ++r) {
        const QListWidgetItem *item = m_ui->ColumnsTree->item(r);
        // Rows are read in their present order, with the field name taken from the role rather
        // than from the heading text.
        result.append({item->data(kFieldRole).toString(), item->text(), item->checkState() == Qt::Checked});
    }
    return result;
}

} // namespace kodal::app
