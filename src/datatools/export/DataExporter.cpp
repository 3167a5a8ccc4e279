#include "datatools/export/DataExporter.h"

#include "datatools/export/CsvText.h"
#include "datatools/export/ExportProgressDialog.h"
#include "datatools/export/ExportRows.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/system/PrivateSaveFile.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace kodal::datatools {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

// How often a running export lets the window repaint and the Cancel button answer: after every row would
// cost more than the writing itself on a large table.
constexpr int kYieldMs = 50;

bool isLargeObject(data::FieldType type)
{
    return type == data::FieldType::Memo || type == data::FieldType::Blob;
}

// Gathers lines as UTF-8 and writes them in large pieces: a write per line would cost more than the values
// themselves on a large table.
class LineBuffer
{
public:
    explicit LineBuffer(QFile &file) : m_file(file) { m_bytes.reserve(kChunk + 4096); }
    QByteArray &bytes() { return m_bytes; }
    void beginLine() { m_lineStart = m_bytes.size(); }
    void append(const QString &text) { m_bytes += text.toUtf8(); }
    // A row whose only value is empty still counts as a row: an empty pair of quotes keeps its line.
    bool endLine()
    {
        if (m_bytes.size() == m_lineStart)
            m_bytes += "\"\"";
        m_bytes += "\r\n";
        return m_bytes.size() < kChunk || flush();
    }
    bool flush()
    {
        const bool written = m_bytes.isEmpty() || m_file.write(m_bytes) == m_bytes.size();
        m_bytes.resize(0); // keeps the room for the next piece
        return written;
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    QFile &m_file;
    QByteArray m_bytes;
    qsizetype m_lineStart = 0;
};

void refuse(const QString &text, QWidget *parent)
{
    Messages::show(text, MessageType::Error, MessageButton::Ok, parent);
}

// Holds a dataset's controls back for the run and closes a dataset the run opened, once it completed.
class DatasetRun
{
public:
    DatasetRun(data::Dataset &dataset, bool mayOpen) : m_dataset(dataset)
    {
        if (mayOpen && !dataset.isActive()) {
            dataset.open();
            m_opened = true;
        }
        dataset.disableControls();
    }
    ~DatasetRun()
    {
        m_dataset.enableControls();
        if (m_opened && m_complete)
            m_dataset.close();
    }
    void setComplete() { m_complete = true; }
    Q_DISABLE_COPY_MOVE(DatasetRun)

private:
    data::Dataset &m_dataset;
    bool m_opened = false;
    bool m_complete = false;
};

} // namespace

DataExporter::DataExporter(QObject *parent) : QObject(parent) {}

DataExporter::~DataExporter() = default;

QString DataExporter::quoteValue(const QString &text, QChar delimiter)
{
    QString out;
    csv::appendQuoted(out, text, delimiter);
    return out;
}

QString DataExporter::formatValue(const QVariant &value, int type, QChar delimiter)
{
    QString out;
    csv::appendValue(out, value, data::FieldType(type), delimiter);
    return out;
}

DataExporter::Outcome DataExporter::execute(QWidget *parent)
{
    if (m_running)
        return Outcome::Refused;
    if (!m_dataset) {
        Q_EMIT executing();
        refuse(QStringLiteral("Invalid dataset"), parent);
        return Outcome::Refused;
    }
    std::optional<DatasetRun> hold;
    try {
        hold.emplace(*m_dataset, m_options.testFlag(Option::OpenDataset));
    } catch (const data::DatabaseError &e) {
        refuse(e.message(), parent);
        return Outcome::Failed;
    }
    DatasetRows rows(*m_dataset);
    const Outcome outcome = execute(rows, parent);
    if (outcome == Outcome::Completed)
        hold->setComplete();
    return outcome;
}

DataExporter::Outcome DataExporter::execute(ExportRows &rows, QWidget *parent)
{
    // A run started from inside a run (an event handler of the first) would write over the same file.
    if (m_running)
        return Outcome::Refused;
    m_running = true;
    m_rowsWritten = 0;
    Outcome outcome = Outcome::Refused;
    try {
        outcome = run(rows, parent);
    } catch (...) {
        m_running = false;
        throw;
    }
    m_running = false;
    return outcome;
}

bool DataExporter::refused(ExportRows &rows, QWidget *parent)
{
    if (m_delimiter.isNull()) {
        refuse(QStringLiteral("No delimiter defined"), parent);
        return true;
    }
    QStringList names;
    for (const ExportRows::Column &c : rows.columns())
        names.append(c.name.toLower());
    for (const QString &n : std::as_const(m_exportFields)) {
        if (!names.contains(n.trimmed().toLower())) {
            refuse(QStringLiteral("Invalid fieldname(s) specified\r\nin ExportFields"), parent);
            return true;
        }
    }
    return false;
}

bool DataExporter::chooseFileName(QWidget *parent)
{
    if (!m_fileName.trimmed().isEmpty())
        return true;
    QFileDialog dialog(parent, QStringLiteral("Save As"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setNameFilters({QStringLiteral("Comma delimited file (*.csv)"),
                           QStringLiteral("Text file (*.txt)"), QStringLiteral("Any file (*.*)")});
    // The exporter puts its own question about an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_fileName = dialog.selectedFiles().constFirst();
    return true;
}

bool DataExporter::mayWriteFile(QWidget *parent)
{
    if (!QFileInfo::exists(m_fileName))
        return true;
    const QString exists = QStringLiteral("File ") + m_fileName + QStringLiteral(" already exists.\r\n");
    switch (m_fileMode) {
    case ExistingFile::Overwrite:
        return true;
    case ExistingFile::Abort:
        Messages::show(exists + QStringLiteral("Aborting data export."), MessageType::Information,
                       MessageButton::Ok, parent);
        return false;
    case ExistingFile::Prompt:
        return Messages::show(exists + QStringLiteral("Overwrite ?"), MessageType::Confirmation,
                              MessageButton::Yes | MessageButton::No, parent) == MessageButton::Yes;
    }
    return false;
}

QList<int> DataExporter::exportedColumns(ExportRows &rows) const
{
    QStringList wanted;
    for (const QString &n : m_exportFields)
        wanted.append(n.trimmed().toLower());
    QList<int> columns;
    const QList<ExportRows::Column> all = rows.columns();
    for (int i = 0; i < all.size(); ++i) {
        if (!isLargeObject(all[i].type) && (wanted.isEmpty() || wanted.contains(all[i].name.toLower())))
            columns.append(i);
    }
    return columns;
}

DataExporter::Outcome DataExporter::run(ExportRows &rows, QWidget *parent)
{
    Q_EMIT executing();
    if (refused(rows, parent) || !chooseFileName(parent))
        return Outcome::Refused;
    if (!mayWriteFile(parent))
        return Outcome::Refused;
    // The rows go to a temporary file that takes the target's name only when the run ends, so a run that
    // fails or is killed leaves any older file whole.
    system::PrivateSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        refuse(QStringLiteral("The file %1 cannot be created.\r\n%2").arg(m_fileName, file.errorString()),
               parent);
        return Outcome::Failed;
    }
    std::unique_ptr<ExportProgressDialog> progress;
    if (m_options.testFlag(Option::ShowProgress)) {
        progress = std::make_unique<ExportProgressDialog>(parent);
        progress->setStatus(QStringLiteral("Initializing..."));
        progress->setCancelVisible(m_options.testFlag(Option::CancelExport));
        progress->show();
        progress->repaint();
    }
    Outcome outcome = Outcome::Failed;
    try {
        outcome = writeRows(rows, file, progress.get());
    } catch (const data::DatabaseError &e) {
        file.cancelWriting();
        Q_EMIT completed(false);
        refuse(e.message(), parent);
        return Outcome::Failed;
    }
    // A cancelled run keeps the rows written so far, as a file of its own. A full disk may show only when
    // the file's own buffer is written out.
    if (outcome != Outcome::Failed && !file.commit())
        outcome = Outcome::Failed;
    const QString error = file.errorString();
    file.cancelWriting();
    Q_EMIT completed(outcome == Outcome::Completed);
    progress.reset();
    if (outcome == Outcome::Failed)
        refuse(QStringLiteral("The file %1 could not be written.\r\n%2").arg(m_fileName, error), parent);
    return outcome;
}

DataExporter::Outcome DataExporter::writeRows(ExportRows &rows, QFile &file, ExportProgressDialog *progress)
{
    const QList<int> columns = exportedColumns(rows);
    if (columns.isEmpty())
        return Outcome::Completed; // nothing of the rows can be written as text
    const QList<ExportRows::Column> all = rows.columns();
    const QChar d = m_delimiter;
    LineBuffer out(file);
    if (m_header != Header::None) {
        QString header;
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                header += d;
            const ExportRows::Column &c = all[columns[i]];
            csv::appendQuoted(header, m_header == Header::FieldName ? c.name : c.label, d);
        }
        out.beginLine();
        out.append(header);
        if (!out.endLine())
            return Outcome::Failed;
    }
    if (progress) {
        progress->setProgressRange(0, rows.rowCount());
        progress->setStatus(QStringLiteral("Exporting to ") + m_fileName);
    }
    QElapsedTimer sinceYield;
    sinceYield.start();
    const QByteArray delimiter = QString(d).toUtf8();
    while (rows.next()) {
        out.beginLine();
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                out.bytes() += delimiter;
            const int c = columns[i];
            rows.appendText(c, all[c].type, out.bytes(), d);
        }
        if (!out.endLine())
            return Outcome::Failed;
        ++m_rowsWritten;
        if (progress) {
            progress->stepProgress();
            if (sinceYield.elapsed() >= kYieldMs) {
                QApplication::processEvents();
                sinceYield.restart();
            }
            if (m_options.testFlag(Option::CancelExport) && progress->cancelPressed())
                return out.flush() ? Outcome::Cancelled : Outcome::Failed;
        }
    }
    return out.flush() ? Outcome::Completed : Outcome::Failed;
}

} // namespace kodal::datatools
