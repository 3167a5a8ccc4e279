#include "app/ColumnChooserDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kodal::app {

namespace {

constexpr int kFieldRole = Qt::UserRole + 1;

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

ColumnChooserDialog::ColumnChooserDialog(const QList<Column> &columns, QWidget *parent)
    : QDialog(parent), m_columns(columns)
{
    setObjectName(QStringLiteral("frmMainColumns"));
    setWindowTitle(QStringLiteral("Columns..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *memo = new QLabel(QStringLiteral("Uncheck the columns you would like to Hide in the Employee "
                                           "List.  Use the Move Up and Move Down buttons to reorder the "
                                           "columns to your choosing."),
                            this);
    memo->setObjectName(QStringLiteral("ElAdvancedMemo1"));
    memo->setWordWrap(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ColumnsTree"));
    m_moveUp = button(this, "MoveUpBtn", QStringLiteral("Move &Up"));
    m_moveDown = button(this, "MoveDownBtn", QStringLiteral("Move &Down"));
    m_moveFirst = button(this, "MoveFirstBtn", QStringLiteral("Move &First"));
    m_moveLast = button(this, "MoveLastBtn", QStringLiteral("Move &Last"));
    m_showAll = button(this, "ShowAllBtn", QStringLiteral("&Show All"));
    m_hideAll = button(this, "HideAllBtn", QStringLiteral("&Hide All"));
    QPushButton *ok = button(this, "OKBtn", QStringLiteral("&OK"));
    QPushButton *cancel = button(this, "CancelBtn", QStringLiteral("&Cancel"));
    m_moveUp->setEnabled(false);
    m_moveDown->setEnabled(false);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_moveUp, m_moveDown, m_moveFirst, m_moveLast, m_showAll, m_hideAll})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QGridLayout(this);
    layout->addWidget(memo, 0, 0, 1, 2);
    layout->addWidget(m_list, 1, 0);
    layout->addLayout(buttons, 1, 1);
    setFixedSize(325, 322);

    for (QPushButton *b : {m_moveUp, m_moveDown, m_moveFirst, m_moveLast})
        connect(b, &QPushButton::clicked, this, [this, b] { MoveButtonsClick(b); });
    connect(m_showAll, &QPushButton::clicked, this, [this] { ShowHideBtnClick(true); });
    connect(m_hideAll, &QPushButton::clicked, this, [this] { ShowHideBtnClick(false); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, &ColumnChooserDialog::SetButtonState);
    connect(m_list, &QListWidget::itemChanged, this, &ColumnChooserDialog::SetButtonState);
    FormShow();
}

ColumnChooserDialog::~ColumnChooserDialog() = default;

void ColumnChooserDialog::FormShow()
{
    for (const Column &c : std::as_const(m_columns)) {
        auto *item = new QListWidgetItem(c.heading, m_list);
        item->setData(kFieldRole, c.fieldName);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    SetButtonState();
}

void ColumnChooserDialog::SetButtonState()
{
    const int i = m_list->currentRow();
    if (i < 0)
        return;
    const int n = m_list->count();
    int ticked = 0;
    for (int r = 0; r < n; ++r)
        ticked += m_list->item(r)->checkState() == Qt::Checked ? 1 : 0;
    m_moveUp->setEnabled(i > 0);
    m_moveFirst->setEnabled(i > 0);
    m_moveDown->setEnabled(i < n - 1);
    m_moveLast->setEnabled(i < n - 1);
    m_showAll->setEnabled(ticked < n);
    m_hideAll->setEnabled(ticked > 0);
}

void ColumnChooserDialog::MoveButtonsClick(QPushButton *button)
{
    const int i = m_list->currentRow();
    const int n = m_list->count();
    if (i < 0)
        return;
    int target = i;
    if (button == m_moveUp)
        target = i - 1;
    else if (button == m_moveDown)
        target = i + 1;
    else if (button == m_moveFirst)
        target = 0;
    else if (button == m_moveLast)
        target = n - 1;
    target = std::clamp(target, 0, n - 1); // never out of the list
    if (target != i) {
        QListWidgetItem *item = m_list->takeItem(i);
        m_list->insertItem(target, item);
        m_list->setCurrentRow(target);
        m_list->scrollToItem(item);
    }
    SetButtonState();
}

void ColumnChooserDialog::ShowHideBtnClick(bool show)
{
    for (int r = 0; r < m_list->count(); ++r)
        m_list->item(r)->setCheckState(show ? Qt::Checked : Qt::Unchecked);
    m_list->scrollToTop();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    SetButtonState();
}

QList<ColumnChooserDialog::Column> ColumnChooserDialog::columns() const
{
    QList<Column> result;
    for (int r = 0; r < m_list->count(); ++r) {
        const QListWidgetItem *item = m_list->item(r);
        result.append({item->data(kFieldRole).toString(), item->text(), item->checkState() == Qt::Checked});
    }
    return result;
}

} // namespace kodal::app
