#pragma once

#include <QChar>
#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/data/Dataset.h"

#include <memory>

class QFile;
class QWidget;

namespace kodal::datatools {

class ExportProgressDialog;
class ExportRows;

// Writes rows as delimited text (component TDataExporter): an optional header line, then one line per row,
// lines ended by CR LF, UTF-8 without a byte-order mark. Memo and binary columns are never written.
class DataExporter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataExporter)

public:
    enum class Header { None, FieldName, DisplayName };
    enum class ExistingFile { Abort, Overwrite, Prompt };
    enum class Option { OpenDataset = 0x1, CancelExport = 0x2, ShowProgress = 0x4 };
    Q_DECLARE_FLAGS(Options, Option)
    enum class Outcome { Completed, Refused, Cancelled, Failed };

    explicit DataExporter(QObject *parent = nullptr);
    ~DataExporter() override;

    data::Dataset *dataset() const { return m_dataset; }
    void setDataset(data::Dataset *dataset) { m_dataset = dataset; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    Header header() const { return m_header; }
    void setHeader(Header header) { m_header = header; }
    Options options() const { return m_options; }
    void setOptions(Options options) { m_options = options; }
    ExistingFile fileMode() const { return m_fileMode; }
    void setFileMode(ExistingFile mode) { m_fileMode = mode; }
    // Names of the fields to write (any case, any order); empty: all. The rows keep their own column order.
    QStringList exportFields() const { return m_exportFields; }
    void setExportFields(const QStringList &names) { m_exportFields = names; }
    // Written after every field; a null character means none.
    QChar delimiter() const { return m_delimiter; }
    void setDelimiter(QChar delimiter) { m_delimiter = delimiter; }

    // Runs the export of the dataset. Refusals, a declined question and write errors are told through the
    // message routine (over `parent`); a cancel is silent. Only a run that wrote every row completes.
    Outcome execute(QWidget *parent = nullptr);
    // The same over any rows (the export dialog streams a whole table this way).
    Outcome execute(ExportRows &rows, QWidget *parent = nullptr);
    // Rows written by the last run.
    qint64 rowsWritten() const { return m_rowsWritten; }

    // The quoting rule: a text holding the delimiter, a double quote, CR or LF is enclosed in double
    // quotes, with inner double quotes doubled; any other text is written as it is.
    static QString quoteValue(const QString &text, QChar delimiter);
    // A value as written: numbers with "." whatever the locale, dates M/d/yyyy with four-digit years,
    // logical values True or False, an empty value as nothing. Every value goes through the quoting rule.
    static QString formatValue(const QVariant &value, int type, QChar delimiter);

Q_SIGNALS:
    // At the start of every run that is not refused as a nested one.
    void executing();
    // At the end of every run that opened its file; `complete` when every row was written.
    void completed(bool complete);

private:
    Outcome run(ExportRows &rows, QWidget *parent);
    bool refused(ExportRows &rows, QWidget *parent);
    bool chooseFileName(QWidget *parent);
    bool mayWriteFile(QWidget *parent);
    Outcome writeRows(ExportRows &rows, QFile &file, ExportProgressDialog *progress);
    QList<int> exportedColumns(ExportRows &rows) const;

    QPointer<data::Dataset> m_dataset;
    QString m_fileName;
    Header m_header = Header::FieldName;
    Options m_options = Options(Option::OpenDataset) | Option::CancelExport | Option::ShowProgress;
    ExistingFile m_fileMode = ExistingFile::Overwrite;
    QStringList m_exportFields;
    QChar m_delimiter = QLatin1Char(',');
    bool m_running = false;
    qint64 m_rowsWritten = 0;
};

} // namespace kodal::datatools

Q_DECLARE_OPERATORS_FOR_FLAGS(kodal::datatools::DataExporter::Options)
