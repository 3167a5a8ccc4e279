// The import wizard's mapping, run, summary and settings.
#include "platform/import/ImportWizard.h"

#include "ui_ImportWizard.h"

#include "platform/data/Database.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QFile>

namespace kodal::import {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

const QString kNone = QStringLiteral("(none)");

} // namespace

void ImportWizard::initializePage(int id)
{
    // Only the mapping page needs preparing; it is rebuilt each time Next reaches it, so after
    // going back a hand-made mapping is replaced by the automatic one.
    if (id != MappingPage)
        return;
    QList<FieldMapping> mapping = automaticMapping(m_columns, m_fields);
    // A loaded setting's mapping wins over the automatic one, and only once since it is cleared;
    // saved columns not found by exact name among the file's columns are dropped, leaving their
    // fields on "(none)".
    if (!m_savedMapping.isEmpty()) {
        mapping.clear();
        for (const auto &[field, column] : m_savedMapping) {
            const qsizetype index = m_columns.indexOf(column);
            if (index >= 0)
                mapping.append({field, int(index)});
        }
        m_savedMapping.clear();
    }
    fillMapping(mapping);
}

void ImportWizard::fillMapping(const QList<FieldMapping> &mapping)
{
    QTableWidget *grid = m_ui->grdMapping;
    // One row per mappable field; the cell shows the label when there is one, so the field's name
    // is kept in UserRole for mapping() to read back.
    grid->setRowCount(int(m_fields.size()));
    for (int r = 0; r < m_fields.size(); ++r) {
        auto *field =
            new QTableWidgetItem(m_fields.at(r).label.isEmpty() ? m_fields.at(r).name : m_fields.at(r).label);
        field->setData(Qt::UserRole, m_fields.at(r).name);
        // Enabled only, so the field name cannot be selected or edited.
        field->setFlags(Qt::ItemIsEnabled);
        grid->setItem(r, 0, field);
        auto *combo = new QComboBox(grid);
        combo->addItem(kNone);
        combo->addItems(m_columns);
        for (const FieldMapping &m : mapping) {
            if (m.field == m_fields.at(r).name)
                combo->setCurrentIndex(m.column + 1);
        }
        grid->setCellWidget(r, 1, combo);
    }
    grid->resizeColumnToContents(0);
    grid->horizontalHeader()->setStretchLastSection(true);
}

QList<FieldMapping> ImportWizard::mapping() const
{
    QList<FieldMapping> out;
    const QTableWidget *grid = m_ui->grdMapping;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const auto *combo = qobject_cast<const QComboBox *>(grid->cellWidget(r, 1));
        // Fields left on "(none)" are not returned, so checkMapping sees only the mapped fields.
        if (combo && combo->currentIndex() > 0)
            out.append({grid->item(r, 0)->data(Qt::UserRole).toString(), combo->currentIndex() - 1});
    }
    return out;
}

bool ImportWizard::validateCurrentPage()
{
    switch (currentId()) {
    case SourcePage:
        return checkSource();
    case MappingPage: {
        const QString why = checkMapping(mapping(), m_target);
        if (!why.isEmpty())
            Messages::show(why, MessageType::Error, MessageButton::Ok, this);
        return why.isEmpty();
    }
    case RunPage:
        // m_ran lets Next leave the run page without importing again; runImport returns true even
        // after a database error, so the summary page is always reached from here.
        return m_ran || runImport();
    default:
        return true;
    }
}

bool ImportWizard::runImport()
{
    QFile file(m_ui->edFile->text());
    if (!file.open(QIODevice::ReadOnly)) {
        Messages::show(file.errorString(), MessageType::Error, MessageButton::Ok, this);
        return false;
    }
    DelimitedReader reader(file, format());
    if (const QString refusal = reader.start(); !refusal.isEmpty()) {
        Messages::show(refusal, MessageType::Error, MessageButton::Ok, this);
        return false;
    }
    // At least 1 so an empty file does not divide by zero; the bar runs from 0 to 1000, e.g. 250
    // bytes read of 1000 shows 250.
    const qint64 size = qMax<qint64>(file.size(), 1);
    m_ui->pbImport->setRange(0, 1000);
    m_running = true;
    m_stop = false;
    m_ui->btnStop->setEnabled(true);
    // With navigation disabled during the run, the only way out is reject, which just sets m_stop
    // while m_running holds.
    button(QWizard::NextButton)->setEnabled(false);
    button(QWizard::BackButton)->setEnabled(false);
    button(QWizard::CancelButton)->setEnabled(false);
    const auto progress = [this, size](qint64 position) {
        m_ui->pbImport->setValue(int(position * 1000 / size));
        QApplication::processEvents(); // lets Cancel import be clicked
        return !m_stop;
    };
    try {
        m_summary = import::runImport(m_database, reader, m_target, mapping(), m_hooks, progress);
    } catch (const data::DatabaseError &e) {
        m_summary = ImportSummary{};
        m_summary.failures.append(
            {0, QStringLiteral("The database refused the import; nothing was imported: ") + e.message()});
    }
    m_running = false;
    m_ran = true;
    m_ui->btnStop->setEnabled(false);
    m_ui->pbImport->setValue(1000);
    showSummary();
    return true;
}

void ImportWizard::showSummary()
{
    m_ui->lblSummary->setText(
        QStringLiteral("Rows read: %1\nRows written: %2\nRows skipped: %3\nRows failed: %4%5")
            .arg(m_summary.read)
            .arg(m_summary.written)
            .arg(m_summary.skipped)
            .arg(m_summary.failed)
            .arg(m_summary.cancelled ? QStringLiteral("\nThe import was cancelled.") : QString()));
    QStringList lines;
    for (const RowFailure &f : m_summary.failures)
        lines.append(f.line > 0 ? QStringLiteral("Line %1: %2").arg(f.line).arg(f.reason) : f.reason);
    // failures keeps at most maxFailures entries, so the trace ends with how many more failed,
    // e.g. 10500 failed gives "... and 500 more".
    if (m_summary.failed > m_summary.failures.size())
        lines.append(QStringLiteral("... and %1 more").arg(m_summary.failed - m_summary.failures.size()));
    m_ui->memTrace->setPlainText(lines.join(QLatin1Char('\n')));
}

void ImportWizard::saveSettingIfWanted()
{
    QString name = m_ui->cbSetting->currentText().trimmed();
    // Brackets and '=' are removed because they would break the INI section name or its keys.
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('='));
    if (name.isEmpty())
        name = QStringLiteral("Default");
    if (Messages::show(QStringLiteral("Save the import setting \"%1\"?").arg(name), MessageType::Confirmation,
                       MessageButton::Yes | MessageButton::No, this) != MessageButton::Yes)
        return;
    ImportSetting s;
    s.name = name;
    s.file = m_ui->edFile->text();
    s.format = format();
    for (const FieldMapping &m : mapping())
        s.mapping.append({m.field, m_columns.value(m.column)});
    if (const QString error = m_settings.save(s); !error.isEmpty())
        Messages::show(error, MessageType::Error, MessageButton::Ok, this);
}

void ImportWizard::accept()
{
    // Finish offers to save the setting before closing, whatever the run's outcome.
    saveSettingIfWanted();
    QWizard::accept();
}

void ImportWizard::reject()
{
    // During a run, Cancel or closing the window only asks to stop: the progress callback then
    // returns false and runImport ends by itself.
    if (m_running) {
        m_stop = true;
        return;
    }
    QWizard::reject();
}

} // namespace kodal::import
