/*
 * Three modal dialogs edit parts of one data view: an SQL view's name and statement, a view's
 * filter, and its master link with its pairs of fields. Each one builds its widgets from a form
 * and wires OK and Cancel through wire(). Each overrides accept(), so OK closes the dialog only
 * after its own check passes; every refusal goes through refuse() and leaves the dialog open. The
 * SQL and filter dialogs test their text against the database before accepting, while the link
 * dialog only looks at the pairs typed. Callers read the results through the getters after exec()
 * returns Accepted.
 */
#include "platform/report/designer/DataViewDialogs.h"

#include "platform/data/FilterParser.h"
#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/designer/ViewFields.h"
#include "platform/ui/Messages.h"
#include "platform/widgets/FormNavigator.h"
#include "ui_FilterDialog.h"
#include "ui_LinkDialog.h"
#include "ui_SqlViewDialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>

namespace kodal::report {

namespace {

// The OK and Cancel buttons of a dialog made from a form, and the keys every such dialog shares.
void wire(QDialog *dialog, QPushButton *ok, QPushButton *cancel)
{
    widgets::FormNavigator::install(dialog);
    // accept and reject are virtual, so connecting to QDialog's slots still runs each dialog's own
    // accept() override when OK is pressed.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

// Every refusal in this file goes through here: an error box with only an OK button, over the
// given parent.
void refuse(const QString &message, QWidget *parent)
{
    ui::Messages::show(message, ui::MessageType::Error, ui::MessageButton::Ok, parent);
}

} // namespace

// m_taken holds the names that other views already use. The editor leaves the edited view's own
// name out of it, so keeping that name is not a clash.
SqlViewDialog::SqlViewDialog(data::Database &database, const DataDictionary &dictionary, const DataView &view,
                             const QStringList &taken, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SqlViewDialog>()), m_database(database),
      m_dictionary(dictionary), m_original(view), m_taken(taken)
{
    m_ui->setupUi(this);
    wire(this, m_ui->OKBtn, m_ui->CancelBtn);
    m_ui->ViewName->setText(view.name);
    m_ui->SqlEdit->setPlainText(view.sql);
    // Check can be pressed at any time; it lists the statement's fields without closing the
    // dialog.
    connect(m_ui->CheckBtn, &QPushButton::clicked, this, &SqlViewDialog::check);
}

SqlViewDialog::~SqlViewDialog() = default;

DataView SqlViewDialog::view() const
{
    // Starting from the original keeps what the dialog does not show, such as the master link and
    // the filter. The query parts are cleared because an SQL view is defined by its statement
    // alone.
    DataView view = m_original;
    view.kind = DataViewKind::Sql;
    // Only the name is trimmed; the statement is kept exactly as typed.
    view.name = m_ui->ViewName->text().trimmed();
    view.sql = m_ui->SqlEdit->toPlainText();
    view.tables.clear();
    view.joins.clear();
    view.fields.clear();
    view.criteria.clear();
    view.sort.clear();
    return view;
}

bool SqlViewDialog::check()
{
    // The list is emptied first, so after a failed check it shows no fields rather than those of
    // an earlier statement.
    m_ui->FieldList->clear();
    try {
        // The view is checked exactly as it would be stored, with the trimmed name and the query
        // parts cleared. A DataError from the check becomes the message shown.
        m_ui->FieldList->addItems(checkSqlView(m_database, m_dictionary, view()));
        return true;
    } catch (const DataError &error) {
        refuse(error.message(), this);
        return false;
    }
}

// A statement that does not run is never stored: the report would only fail later, further from the cause.
void SqlViewDialog::accept()
{
    const DataView v = view();
    // The name and the clash are tested before the statement runs. The clash test ignores case, so
    // "sales" clashes with an existing "Sales".
    if (v.name.isEmpty())
        refuse(tr("The view needs a name."), this);
    else if (m_taken.contains(v.name, Qt::CaseInsensitive))
        refuse(tr("A data view named %1 already exists.").arg(v.name), this);
    else if (check())
        QDialog::accept();
}

FilterDialog::FilterDialog(data::Database &database, const DataDictionary &dictionary, const DataView &view,
                           QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FilterDialog>()), m_database(database),
      m_dictionary(dictionary), m_view(view)
{
    m_ui->setupUi(this);
    wire(this, m_ui->OKBtn, m_ui->CancelBtn);
    setWindowTitle(tr("Filter of %1").arg(view.name));
    m_ui->FilterEdit->setText(view.filter);
    m_ui->CaseInsensitiveCheck->setChecked(view.filterCaseInsensitive);
}

FilterDialog::~FilterDialog() = default;

QString FilterDialog::filter() const
{
    // Trimmed, so a filter of only spaces counts as empty and no fields are fetched for it.
    return m_ui->FilterEdit->text().trimmed();
}

bool FilterDialog::caseInsensitive() const
{
    return m_ui->CaseInsensitiveCheck->isChecked();
}

void FilterDialog::accept()
{
    try {
        QList<data::FilterField> fields;
        // Fetching the view's fields needs the database, so it is skipped for an empty filter; the
        // empty text is still passed to the parser below.
        if (!filter().isEmpty())
            fields = DatabaseDataProvider(m_database, m_dictionary).filterFields(m_view);
        // Maps a name in the filter to a field of the view, ignoring case, and gives nullopt for a
        // name the view does not have.
        const auto resolve = [&fields](const QString &name) -> std::optional<data::FilterField> {
            for (const data::FilterField &field : fields) {
                if (field.column.compare(name, Qt::CaseInsensitive) == 0)
                    return field;
            }
            return std::nullopt;
        };
        // The SQL is built only to validate the text and is then dropped; the getters give the
        // text itself.
        data::FilterParser::toSql(filter(), resolve);
    } catch (const data::FilterError &error) {
        // The parser names the position of a fault in the grammar, not always of an unknown field.
        const QString text = error.message().contains(QLatin1String("position"))
                                 ? error.message()
                                 : tr("%1 (at position %2)").arg(error.message()).arg(error.position());
        refuse(text, this);
        m_ui->FilterEdit->setFocus();
        // The cursor goes one before the reported position, clamped at 0: a position of 5 puts it
        // after the fourth character.
        m_ui->FilterEdit->setCursorPosition(qMax(0, error.position() - 1));
        return;
    } catch (const DataError &error) {
        refuse(error.message(), this);
        return;
    }
    QDialog::accept();
}

// The detail view's field names are taken once. The master's names are fetched for each pair,
// because they depend on the master chosen at that moment.
LinkDialog::LinkDialog(const ReportTemplate &report, const DataView &detail,
                       const std::function<QStringList(const DataView &)> &fieldsOf, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::LinkDialog>()), m_report(report), m_fieldsOf(fieldsOf),
      m_detailChoices(fieldsOf(detail))
{
    m_ui->setupUi(this);
    wire(this, m_ui->OKBtn, m_ui->CancelBtn);
    setWindowTitle(tr("Link %1 to a master view").arg(detail.name));
    m_ui->PairTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The first entry has empty data and stands for no master; masterView() returns empty for it.
    m_ui->MasterCombo->addItem(tr("(none)"), QString());
    for (const DataView &view : report.dataViews) {
        // The detail view itself is left out by exact name, so a view cannot be picked as its own
        // master.
        if (view.name != detail.name)
            m_ui->MasterCombo->addItem(view.name, view.name);
    }
    // A new pair starts with both sides blank; accept() refuses it until both sides are filled in.
    connect(m_ui->AddPairBtn, &QPushButton::clicked, this, [this] { addPair({}, {}); });
    connect(m_ui->RemovePairBtn, &QPushButton::clicked, this, [this] {
        if (m_ui->PairTable->currentRow() >= 0)
            m_ui->PairTable->removeRow(m_ui->PairTable->currentRow());
    });

    // A stored master that is no longer in the list gives -1 from findData, which is clamped to 0,
    // "(none)"; an empty stored master matches the "(none)" entry's data directly.
    m_ui->MasterCombo->setCurrentIndex(qMax(0, m_ui->MasterCombo->findData(detail.masterView)));
    // Only as many pairs as the shorter list holds are shown: three master fields and two detail
    // fields give two rows.
    for (int i = 0; i < qMin(detail.masterFields.size(), detail.detailFields.size()); ++i)
        addPair(detail.masterFields.at(i), detail.detailFields.at(i));
    // Connected after the stored master and pairs are in place; from here on, each change of
    // master empties the table.
    connect(m_ui->MasterCombo, &QComboBox::currentIndexChanged, this, &LinkDialog::masterChosen);
}

LinkDialog::~LinkDialog() = default;

// Pairs name the fields of one master; another master starts them over.
void LinkDialog::masterChosen()
{
    m_ui->PairTable->setRowCount(0);
}

void LinkDialog::addPair(const QString &master, const QString &detail)
{
    // The names come from the master chosen right now; when no view has that name, the master box
    // offers no names.
    const DataView *view = m_report.view(m_ui->MasterCombo->currentData().toString());
    const QStringList masterChoices = view ? m_fieldsOf(*view) : QStringList();
    const int row = m_ui->PairTable->rowCount();
    m_ui->PairTable->insertRow(row);
    auto *masterBox = new QComboBox(m_ui->PairTable);
    // Editable, so a field missing from the list can still be typed, for example when a view's
    // fields cannot be found.
    masterBox->setEditable(true);
    masterBox->addItems(masterChoices);
    masterBox->setCurrentText(master);
    auto *detailBox = new QComboBox(m_ui->PairTable);
    detailBox->setEditable(true);
    detailBox->addItems(m_detailChoices);
    detailBox->setCurrentText(detail);
    // The boxes are parented to the table. masterFields() and detailFields() read their current
    // text back from columns 0 and 1.
    m_ui->PairTable->setCellWidget(row, 0, masterBox);
    m_ui->PairTable->setCellWidget(row, 1, detailBox);
}

// A pair with a blank side links on a field that no row has: the sub-report would stop with an error.
void LinkDialog::accept()
{
    // With no master chosen both lists are empty, so no pair is checked and OK always closes the
    // dialog.
    const QStringList masters = masterFields();
    const QStringList details = detailFields();
    for (int row = 0; row < masters.size(); ++row) {
        const bool noMaster = masters.at(row).trimmed().isEmpty();
        if (noMaster || details.at(row).trimmed().isEmpty()) {
            refuse(tr("Pair %1 needs both a master field and a detail field.").arg(row + 1), this);
            // The cell of the blank side is selected; when both sides are blank, the master column
            // is chosen.
            m_ui->PairTable->setCurrentCell(row, noMaster ? 0 : 1);
            m_ui->PairTable->setFocus();
            return;
        }
    }
    QDialog::accept();
}

QString LinkDialog::masterView() const
{
    return m_ui->MasterCombo->currentData().toString();
}

QStringList LinkDialog::masterFields() const
{
    QStringList fields;
    for (int row = 0; row < m_ui->PairTable->rowCount(); ++row)
        fields.append(qobject_cast<QComboBox *>(m_ui->PairTable->cellWidget(row, 0))->currentText());
    // Without a master, rows left in the table do not count, so a link to "(none)" carries no
    // fields.
    return masterView().isEmpty() ? QStringList() : fields;
}

QStringList LinkDialog::detailFields() const
{
    QStringList fields;
    for (int row = 0; row < m_ui->PairTable->rowCount(); ++row)
        fields.append(qobject_cast<QComboBox *>(m_ui->PairTable->cellWidget(row, 1))->currentText());
    return masterView().isEmpty() ? QStringList() : fields;
}

} // namespace kodal::report
