#include "datatools/export/DataExporter.h"

#include "datatools/export/ExportProgressDialog.h"
#include "datatools/export/ExportRows.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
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

// Gathers lines and writes them in large pieces: a write and a conversion per line would cost more than
// the values themselves on a large table.
class LineBuffer
{
public:
    explicit LineBuffer(QFile &file) : m_file(file) { m_text.reserve(kChunk + 4096); }
    QString &text() { return m_text; }
    void beginLine() { m_lineStart = m_text.size(); }
    // A row whose only value is empty still counts as a row: an empty pair of quotes keeps its line.
    bool endLine()
    {
        if (m_text.size() == m_lineStart)
            m_text += QLatin1String("\"\"");
        m_text += QLatin1String("\r\n");
        return m_text.size() < kChunk || flush();
    }
    bool flush()
    {
        const QByteArray bytes = m_text.toUtf8();
        m_text.resize(0); // keeps the room for the next piece
        return bytes.isEmpty() || m_file.write(bytes) == bytes.size();
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    QFile &m_file;
    QString m_text;
    qsizetype m_lineStart = 0;
};

void appendQuoted(QString &out, const QString &text, QChar delimiter)
{
    const bool quote = std::any_of(text.cbegin(), text.cend(), [delimiter](QChar c) {
        return c == delimiter || c == u'"' || c == u'\r' || c == u'\n';
    });
    if (!quote) {
        out += text;
        return;
    }
    out += u'"';
    for (QChar c : text) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

// The common types written straight into the line; the others as the field shows them.
void appendValue(QString &out, const QVariant &value, data::FieldType type, QChar delimiter)
{
    if (value.isNull())
        return;
    switch (type) {
    case data::FieldType::Text:
        appendQuoted(out, value.toString(), delimiter);
        return;
    case data::FieldType::Integer:
    case data::FieldType::SmallInt:
    case data::FieldType::AutoInc:
        out += QString::number(value.toLongLong());
        return;
    case data::FieldType::Date: {
        const QDate date = value.toDate();
        out += QString::number(date.month());
        out += u'/';
        out += QString::number(date.day());
        out += u'/';
        const QString year = QString::number(std::abs(date.year()));
        if (date.year() < 0)
            out += u'-';
        out += QString(std::max<qsizetype>(0, 4 - year.size()), u'0'); // four digits, also before 1000
        out += year;
        return;
    }
    default:
        appendQuoted(out, data::Field::formatValue(type, value), delimiter);
    }
}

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
    appendQuoted(out, text, delimiter);
    return out;
}

QString DataExporter::formatValue(const QVariant &value, int type, QChar delimiter)
{
    QString out;
    appendValue(out, value, data::FieldType(type), delimiter);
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
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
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
        file.close();
        Q_EMIT completed(false);
        refuse(e.message(), parent);
        return Outcome::Failed;
    }
    // A full disk may show only when the file's own buffer is written out.
    if (outcome == Outcome::Completed && !file.flush())
        outcome = Outcome::Failed;
    const QString error = file.errorString();
    file.close();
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
        out.beginLine();
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                out.text() += d;
            const ExportRows::Column &c = all[columns[i]];
            appendQuoted(out.text(), m_header == Header::FieldName ? c.name : c.label, d);
        }
        if (!out.endLine())
            return Outcome::Failed;
    }
    if (progress) {
        progress->setProgressRange(0, rows.rowCount());
        progress->setStatus(QStringLiteral("Exporting to ") + m_fileName);
    }
    QElapsedTimer sinceYield;
    sinceYield.start();
    while (rows.next()) {
        out.beginLine();
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                out.text() += d;
            const int c = columns[i];
            appendValue(out.text(), rows.value(c), all[c].type, d);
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
