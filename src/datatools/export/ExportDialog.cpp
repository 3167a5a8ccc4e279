/*
 * Lets the user pick a table from a fixed list and move its columns between an available list
 * (List1) and a chosen list (List2). Export then opens TableRows over the chosen fields and
 * streams them through a DataExporter owned by the dialog. Choosing a table refills both lists
 * from the schema catalog, and every move ends in updateButtons, which keeps each side's controls
 * enabled only while that side has items.
 */
#include "datatools/export/ExportDialog.h"

#include "datatools/export/DataExporter.h"
#include "datatools/export/ExportRows.h"
#include "forms/HelpContexts.h"
#include "platform/data/SchemaCatalog.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/FormNavigator.h"
#include "platform/widgets/ReportErrors.h"

#include "ui_ExportDialog.h"

#include <memory>
#include <optional>

namespace kodal::datatools {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

constexpr int kHelpContext = forms::help::Export;

} // namespace

// The exporter is parented to the dialog, so it is destroyed along with it.
ExportDialog::ExportDialog(data::Database &database, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::ExportDialog>()), m_database(database),
      m_exporter(new DataExporter(this))
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    m_exporter->setObjectName(QStringLiteral("dlgDataExport"));
    m_exporter->setHeader(DataExporter::Header::FieldName);
    // When the chosen file already exists, the user is asked before it is overwritten.
    m_exporter->setFileMode(DataExporter::ExistingFile::Prompt);
    m_ui->TableList->addItems(tableNames());
    // Starts with no table chosen, so both lists stay empty and the buttons disabled until the
    // user picks one; that pick then fires tableChanged.
    m_ui->TableList->setCurrentIndex(-1);

    connect(m_ui->TableList, &QComboBox::currentIndexChanged, this, &ExportDialog::tableChanged);
    connect(m_ui->RightBtn, &QPushButton::clicked, this, [this] { moveSelected(m_ui->List1, m_ui->List2); });
    // A double-click moves the selection the same way the arrow button does.
    connect(m_ui->List1, &QListWidget::itemDoubleClicked, this,
            [this] { moveSelected(m_ui->List1, m_ui->List2); });
    connect(m_ui->LeftBtn, &QPushButton::clicked, this, [this] { moveSelected(m_ui->List2, m_ui->List1); });
    connect(m_ui->List2, &QListWidget::itemDoubleClicked, this,
            [this] { moveSelected(m_ui->List2, m_ui->List1); });
    connect(m_ui->AllRightBtn, &QPushButton::clicked, this, [this] {
        moveAll(m_ui->List1, m_ui->List2);
        m_ui->ExportBtn->setFocus();
    });
    connect(m_ui->AllLeftBtn, &QPushButton::clicked, this, [this] {
        moveAll(m_ui->List2, m_ui->List1);
        // Only the first field is chosen then: one left selected from before would go with the next ">".
        m_ui->List1->clearSelection();
        m_ui->List1->setCurrentRow(0);
        m_ui->List1->setFocus();
    });
    connect(m_ui->ExportBtn, &QPushButton::clicked, this, &ExportDialog::exportTable);
    connect(m_ui->ElPopupButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->ElPopupButton2, &QPushButton::clicked, this,
            [this] { ui::Desktop::showHelp(kHelpContext, this); });
    updateButtons();
    // Opened with the focus shown on the first thing to do: choosing the table (the tab bar above it is
    // the first stop but does nothing on a page of one tab).
    widgets::FormNavigator::showFocusFromTheStart(this);
    m_ui->TableList->setFocus(Qt::ActiveWindowFocusReason);
}

ExportDialog::~ExportDialog() = default;

QStringList ExportDialog::tableNames()
{
    // Only the name trimmed of spaces is used for the catalog lookup.
    return {"ApplicantsEducation",
            "ApplicantsExperience",
            "ApplicantsJobInterest",
            "ApplicantsPerInfo",
            "ApplicantsReferences",
            "ApplicantsTraining",
            "BenefitDetails ",
            "Benefits",
            "Contacts",
            "Education",
            "Employee",
            "LeaveDetails",
            "Licenses",
            "Locations",
            "Organization",
            "Property",
            "PropertyDetails",
            "Reporting",
            "Reviews",
            "Training",
            "TrainingDetails",
            "Wages"};
}

// Any columns already chosen are discarded whenever the table changes.
void ExportDialog::tableChanged()
{
    m_ui->List1->clear();
    m_ui->List2->clear();
    // When the catalog does not know the name, both lists stay empty.
    const data::TableDef *def =
        data::SchemaCatalog::instance().table(m_ui->TableList->currentText().trimmed());
    if (def) {
        for (const data::ColumnDef &c : def->columns) {
            // Memo and binary columns are never offered, matching the exporter, which never writes
            // them.
            if (c.type != data::FieldType::Memo && c.type != data::FieldType::Blob)
                m_ui->List1->addItem(c.name);
        }
    }
    updateButtons();
}

void ExportDialog::moveSelected(QListWidget *from, QListWidget *to)
{
    // From the bottom up, so that taking one item leaves the rows of the others in place.
    for (int row = from->count() - 1; row >= 0; --row) {
        if (from->item(row)->isSelected()) {
            // A taken item belongs to the caller.
            const std::unique_ptr<QListWidgetItem> taken(from->takeItem(row));
            // Only the text moves; the target list gets a new item, and the taken one is deleted
            // at the end of the scope.
            to->addItem(taken->text());
        }
    }
    if (from->count() > 0) {
        // The clamp keeps the current row between 0 and count - 1 after items were taken, so the
        // next move acts on an existing row.
        from->setCurrentRow(std::clamp(from->currentRow(), 0, from->count() - 1));
        from->setFocus();
    }
    updateButtons();
}

void ExportDialog::moveAll(QListWidget *from, QListWidget *to)
{
    while (from->count() > 0) {
        // Always taking row 0 appends the items to the target in their original order.
        const std::unique_ptr<QListWidgetItem> taken(from->takeItem(0));
        to->addItem(taken->text());
    }
    updateButtons();
}

void ExportDialog::updateButtons()
{
    // Export stays disabled until at least one field has been chosen.
    const bool available = m_ui->List1->count() > 0;
    const bool chosen = m_ui->List2->count() > 0;
    for (QWidget *w : std::initializer_list<QWidget *>{m_ui->List1, m_ui->RightBtn, m_ui->AllRightBtn})
        w->setEnabled(available);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_ui->List2, m_ui->LeftBtn, m_ui->AllLeftBtn, m_ui->ExportBtn})
        w->setEnabled(chosen);
}

void ExportDialog::exportTable()
{
    const QString table = m_ui->TableList->currentText();
    QStringList fields;
    // The fields are exported in the order they appear in List2.
    for (int i = 0; i < m_ui->List2->count(); ++i)
        fields.append(m_ui->List2->item(i)->text());
    std::optional<TableRows> rows;
    int count = 0;
    // If opening the rows or counting them throws, reportErrors returns false and the export stops
    // there.
    if (!widgets::reportErrors(this, [&] {
            rows.emplace(m_database, table, fields);
            count = rows->rowCount();
        }))
        return;
    // An empty table is reported before any file dialog appears.
    if (count == 0) {
        Messages::show(QStringLiteral("\r\nThe %1 table does not have any records to export.").arg(table),
                       MessageType::Information, MessageButton::Ok, this);
        return;
    }
    // Clearing the name makes the exporter show its Save As dialog on every run.
    m_exporter->setFileName(QString());
    // The chosen names also pass the exporter's own check against the columns of the rows.
    m_exporter->setExportFields(fields);
    // The count told is that of the rows in the file, which is the table's when nothing went wrong.
    if (m_exporter->execute(*rows, this) == DataExporter::Outcome::Completed)
        Messages::show(
            QStringLiteral("\r\n%1 record(s) successfully exported.").arg(m_exporter->rowsWritten()),
            MessageType::Information, MessageButton::Ok, this);
}

} // namespace kodal::datatools
