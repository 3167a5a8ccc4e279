#include "datatools/empty/EmptyTablesDialog.h"

#include "datatools/empty/TableEmptier.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/ReportErrors.h"

#include "ui_EmptyTablesDialog.h"

namespace kodal::datatools {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

EmptyTablesDialog::EmptyTablesDialog(data::Database &database, std::function<void()> clearFilter,
                                     QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::EmptyTablesDialog>()), m_database(database),
      m_clearFilter(std::move(clearFilter))
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    for (const EmptyChoice &c : emptyChoices())
        m_ui->TableList->addItem(c.item);
    m_ui->TableList->setCurrentIndex(-1);
    connect(m_ui->TableList, &QComboBox::currentIndexChanged, this, &EmptyTablesDialog::updateStates);
    connect(m_ui->EmptyBtn, &QPushButton::clicked, this, &EmptyTablesDialog::emptySelected);
    connect(m_ui->CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    updateStates();
    // Opened with the focus shown on the first thing to do: choosing the table (the tab bar above it is
    // the first stop but does nothing on a page of one tab).
    widgets::FormNavigator::showFocusFromTheStart(this);
    m_ui->TableList->setFocus(Qt::ActiveWindowFocusReason);
}

EmptyTablesDialog::~EmptyTablesDialog() = default;

void EmptyTablesDialog::updateStates()
{
    const int i = m_ui->TableList->currentIndex();
    m_ui->EmptyBtn->setEnabled(i >= 0);
    const QString lookup = i >= 0 ? emptyChoices().at(i).lookupText() : QString();
    m_ui->lblLookup->setText(lookup);
    m_ui->lblLookup->setVisible(!lookup.isEmpty());
}

void EmptyTablesDialog::emptySelected()
{
    const int i = m_ui->TableList->currentIndex();
    if (i < 0)
        return;
    const EmptyChoice &choice = emptyChoices().at(i);
    // The list loses its filter before anything is asked, so that it never filters an employee table that
    // was emptied and filled again.
    if (choice.table == QLatin1String("Employee.db") && m_clearFilter)
        m_clearFilter();
    if (Messages::show(QStringLiteral("All data in the %1 table will be deleted.\r\nDo you wish to continue?")
                           .arg(choice.table),
                       MessageType::Confirmation, MessageButton::Ok | MessageButton::Cancel,
                       this) != MessageButton::Ok)
        return;
    QStringList tables{choice.table};
    if (!choice.detail.isEmpty())
        tables.append(choice.detail);
    const bool emptied = widgets::reportErrors(this, [&] {
        ui::WaitCursor wait;
        emptyTables(m_database, tables);
    });
    if (!emptied)
        return;
    m_dataChanged = true;
    Messages::show(QStringLiteral("\r\n%1 successfully emptied.").arg(choice.table), MessageType::Information,
                   MessageButton::Ok, this);
}

} // namespace kodal::datatools
