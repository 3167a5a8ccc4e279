#include "platform/report/designer/DataViewDialogs.h"

#include "platform/data/FilterParser.h"
#include "platform/report/data/DatabaseDataProvider.h"
#include "platform/report/designer/ViewFields.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kodal::report {

namespace {

QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void refuse(const QString &message, QWidget *parent)
{
    ui::Messages::show(message, ui::MessageType::Error, ui::MessageButton::Ok, parent);
}

} // namespace

SqlViewDialog::SqlViewDialog(data::Database &database, const DataDictionary &dictionary, const DataView &view,
                             const QStringList &taken, QWidget *parent)
    : QDialog(parent), m_database(database), m_dictionary(dictionary), m_original(view), m_taken(taken)
{
    setObjectName(QStringLiteral("SqlViewDialog"));
    setWindowTitle(tr("SQL View"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(view.name, this);
    m_name->setObjectName(QStringLiteral("ViewName"));
    form->addRow(tr("&Name:"), m_name);
    layout->addLayout(form);
    m_sql = new QPlainTextEdit(view.sql, this);
    m_sql->setObjectName(QStringLiteral("SqlEdit"));
    layout->addWidget(m_sql, 3);
    auto *check = new QPushButton(tr("&Check"), this);
    check->setObjectName(QStringLiteral("CheckBtn"));
    check->setAutoDefault(false);
    connect(check, &QPushButton::clicked, this, &SqlViewDialog::check);
    layout->addWidget(check, 0, Qt::AlignLeft);
    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("FieldList"));
    layout->addWidget(m_fields, 1);
    layout->addWidget(okCancel(this));
}

DataView SqlViewDialog::view() const
{
    DataView view = m_original;
    view.kind = DataViewKind::Sql;
    view.name = m_name->text().trimmed();
    view.sql = m_sql->toPlainText();
    view.tables.clear();
    view.joins.clear();
    view.fields.clear();
    view.criteria.clear();
    view.sort.clear();
    return view;
}

bool SqlViewDialog::check()
{
    m_fields->clear();
    try {
        m_fields->addItems(checkSqlView(m_database, m_dictionary, view()));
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
    if (v.name.isEmpty())
        refuse(tr("The view needs a name."), this);
    else if (m_taken.contains(v.name, Qt::CaseInsensitive))
        refuse(tr("A data view named %1 already exists.").arg(v.name), this);
    else if (check())
        QDialog::accept();
}

FilterDialog::FilterDialog(data::Database &database, const DataDictionary &dictionary, const DataView &view,
                           QWidget *parent)
    : QDialog(parent), m_database(database), m_dictionary(dictionary), m_view(view)
{
    setObjectName(QStringLiteral("FilterDialog"));
    setWindowTitle(tr("Filter of %1").arg(view.name));
    auto *form = new QFormLayout(this);
    m_filter = new QLineEdit(view.filter, this);
    m_filter->setObjectName(QStringLiteral("FilterEdit"));
    form->addRow(tr("&Filter:"), m_filter);
    m_caseInsensitive = new QCheckBox(tr("&Ignore the case of letters"), this);
    m_caseInsensitive->setObjectName(QStringLiteral("CaseInsensitiveCheck"));
    m_caseInsensitive->setChecked(view.filterCaseInsensitive);
    form->addRow(m_caseInsensitive);
    form->addRow(okCancel(this));
}

QString FilterDialog::filter() const
{
    return m_filter->text().trimmed();
}

bool FilterDialog::caseInsensitive() const
{
    return m_caseInsensitive->isChecked();
}

void FilterDialog::accept()
{
    try {
        QList<data::FilterField> fields;
        if (!filter().isEmpty())
            fields = DatabaseDataProvider(m_database, m_dictionary).filterFields(m_view);
        const auto resolve = [&fields](const QString &name) -> std::optional<data::FilterField> {
            for (const data::FilterField &field : fields) {
                if (field.column.compare(name, Qt::CaseInsensitive) == 0)
                    return field;
            }
            return std::nullopt;
        };
        data::FilterParser::toSql(filter(), resolve);
    } catch (const data::FilterError &error) {
        // The parser names the position of a fault in the grammar, not always of an unknown field.
        const QString text = error.message().contains(QLatin1String("position"))
                                 ? error.message()
                                 : tr("%1 (at position %2)").arg(error.message()).arg(error.position());
        refuse(text, this);
        m_filter->setFocus();
        m_filter->setCursorPosition(qMax(0, error.position() - 1));
        return;
    } catch (const DataError &error) {
        refuse(error.message(), this);
        return;
    }
    QDialog::accept();
}

LinkDialog::LinkDialog(const ReportTemplate &report, const DataView &detail,
                       const std::function<QStringList(const DataView &)> &fieldsOf, QWidget *parent)
    : QDialog(parent), m_report(report), m_fieldsOf(fieldsOf), m_detailChoices(fieldsOf(detail))
{
    setObjectName(QStringLiteral("LinkDialog"));
    setWindowTitle(tr("Link %1 to a master view").arg(detail.name));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_master = new QComboBox(this);
    m_master->setObjectName(QStringLiteral("MasterCombo"));
    m_master->addItem(tr("(none)"), QString());
    for (const DataView &view : report.dataViews) {
        if (view.name != detail.name)
            m_master->addItem(view.name, view.name);
    }
    form->addRow(tr("&Master view:"), m_master);
    layout->addLayout(form);
    m_pairs = new QTableWidget(0, 2, this);
    m_pairs->setObjectName(QStringLiteral("PairTable"));
    m_pairs->setHorizontalHeaderLabels({tr("Master field"), tr("Detail field")});
    m_pairs->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_pairs);
    auto *add = new QPushButton(tr("&Add Pair"), this);
    add->setObjectName(QStringLiteral("AddPairBtn"));
    add->setAutoDefault(false);
    auto *remove = new QPushButton(tr("&Remove Pair"), this);
    remove->setObjectName(QStringLiteral("RemovePairBtn"));
    remove->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { addPair({}, {}); });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_pairs->currentRow() >= 0)
            m_pairs->removeRow(m_pairs->currentRow());
    });
    auto *row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(okCancel(this));

    m_master->setCurrentIndex(qMax(0, m_master->findData(detail.masterView)));
    for (int i = 0; i < qMin(detail.masterFields.size(), detail.detailFields.size()); ++i)
        addPair(detail.masterFields.at(i), detail.detailFields.at(i));
    connect(m_master, &QComboBox::currentIndexChanged, this, &LinkDialog::masterChosen);
}

// Pairs name the fields of one master; another master starts them over.
void LinkDialog::masterChosen()
{
    m_pairs->setRowCount(0);
}

void LinkDialog::addPair(const QString &master, const QString &detail)
{
    const DataView *view = m_report.view(m_master->currentData().toString());
    const QStringList masterChoices = view ? m_fieldsOf(*view) : QStringList();
    const int row = m_pairs->rowCount();
    m_pairs->insertRow(row);
    auto *masterBox = new QComboBox(m_pairs);
    masterBox->setEditable(true);
    masterBox->addItems(masterChoices);
    masterBox->setCurrentText(master);
    auto *detailBox = new QComboBox(m_pairs);
    detailBox->setEditable(true);
    detailBox->addItems(m_detailChoices);
    detailBox->setCurrentText(detail);
    m_pairs->setCellWidget(row, 0, masterBox);
    m_pairs->setCellWidget(row, 1, detailBox);
}

QString LinkDialog::masterView() const
{
    return m_master->currentData().toString();
}

QStringList LinkDialog::masterFields() const
{
    QStringList fields;
    for (int row = 0; row < m_pairs->rowCount(); ++row)
        fields.append(qobject_cast<QComboBox *>(m_pairs->cellWidget(row, 0))->currentText());
    return masterView().isEmpty() ? QStringList() : fields;
}

QStringList LinkDialog::detailFields() const
{
    QStringList fields;
    for (int row = 0; row < m_pairs->rowCount(); ++row)
        fields.append(qobject_cast<QComboBox *>(m_pairs->cellWidget(row, 1))->currentText());
    return masterView().isEmpty() ? QStringList() : fields;
}

} // namespace kodal::report
