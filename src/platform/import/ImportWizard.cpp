/*
 * Runs the source page of the import wizard: choosing the delimited file, guessing its encoding,
 * reading the format from the controls, previewing the first rows and checking the source before
 * mapping. Any change of file, delimiter, qualifier, encoding or header runs updatePreview again.
 * That call rereads the file from its start and refreshes m_columns, the source column names that
 * the mapping page and the saved settings index into. Applying a saved setting fills the same
 * controls, then keeps its mapping in m_savedMapping until the mapping page is built.
 */
#include "platform/import/ImportWizard.h"

#include "ui_ImportWizard.h"

#include "platform/ui/Messages.h"

#include <QFile>
#include <QFileDialog>
#include <QStringDecoder>

namespace kodal::import {

using ui::MessageButton;
using ui::Messages;
using ui::MessageType;

namespace {

// Only this many records are read for the preview, so even a large file is shown without reading
// it all.
constexpr int kPreviewRows = 20;

// UTF-8 when the file starts with its mark or its first block is valid UTF-8, else Windows-1252.
TextEncoding guessEncoding(const QString &path)
{
    // A file that cannot be opened is taken as UTF-8; checkSource reports the open error when the
    // page is left.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TextEncoding::Utf8;
    // Only the first 64 KiB are looked at, so a non-UTF-8 byte further on still leaves the guess
    // at UTF-8.
    const QByteArray head = file.read(64 * 1024);
    if (head.startsWith("\xEF\xBB\xBF"))
        return TextEncoding::Utf8;
    // A block may end inside a character; only an error before the last three bytes counts.
    QStringDecoder trimmed(QStringDecoder::Utf8);
    (void)trimmed(head.left(head.size() - 3));
    return trimmed.hasError() ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

} // namespace

// m_fields is built from m_target.table, which works because m_target is declared before m_fields
// and so is initialized first; the hooks' hideField is therefore asked only here.
ImportWizard::ImportWizard(data::Database &database, ImportHooks &hooks, ImportTarget target,
                           const QString &settingsPath, QWidget *parent)
    : QWizard(parent), m_ui(std::make_unique<Ui::ImportWizard>()), m_database(database), m_hooks(hooks),
      m_target(std::move(target)), m_settings(settingsPath), m_fields(mappableFields(m_target.table, hooks))
{
    m_ui->setupUi(this);
    setOption(QWizard::HaveHelpButton, false);
    m_ui->cbFormat->addItem(QStringLiteral("Variable length records (delimited fields)"));
    m_ui->lblTargetTable->setText(m_target.table);
    m_ui->cbSetting->addItems(m_settings.names());
    connect(m_ui->btnBrowse, &QPushButton::clicked, this, &ImportWizard::chooseFile);
    connect(m_ui->edFile, &QLineEdit::editingFinished, this, &ImportWizard::fileChanged);
    // Moving the choice from one button to another fires toggled on both, so one delimiter change
    // rebuilds the preview twice.
    for (QRadioButton *b : {m_ui->rbComma, m_ui->rbTab, m_ui->rbSemicolon, m_ui->rbOther})
        connect(b, &QRadioButton::toggled, this, &ImportWizard::updatePreview);
    connect(m_ui->edOther, &QLineEdit::textChanged, this, &ImportWizard::updatePreview);
    connect(m_ui->cbQualifier, &QComboBox::currentIndexChanged, this, &ImportWizard::updatePreview);
    connect(m_ui->cbEncoding, &QComboBox::currentIndexChanged, this, &ImportWizard::updatePreview);
    connect(m_ui->chkHeader, &QCheckBox::toggled, this, &ImportWizard::updatePreview);
    // activated fires only when the user picks an entry, not on setCurrentText, which is why the
    // constructor calls applySetting itself below.
    connect(m_ui->cbSetting, &QComboBox::activated, this,
            [this](int index) { applySetting(m_ui->cbSetting->itemText(index)); });
    connect(m_ui->btnAutoMap, &QPushButton::clicked, this,
            [this] { fillMapping(automaticMapping(m_columns, m_fields)); });
    connect(m_ui->btnClearMap, &QPushButton::clicked, this, [this] { fillMapping({}); });
    // m_stop is read by the progress callback of a run, whose processEvents call is what lets this
    // click be handled mid-import.
    connect(m_ui->btnStop, &QPushButton::clicked, this, [this] { m_stop = true; });
    const QString last = m_settings.lastName();
    // The last setting is applied only if its section still exists; otherwise the box shows
    // "Default", the same name saveSettingIfWanted falls back to.
    if (m_settings.names().contains(last)) {
        m_ui->cbSetting->setCurrentText(last);
        applySetting(last);
    } else {
        m_ui->cbSetting->setCurrentText(QStringLiteral("Default"));
    }
}

ImportWizard::~ImportWizard() = default;

DelimitedFormat ImportWizard::format() const
{
    // The delimiter stays a comma unless another button is checked; an empty "other" box gives
    // '\0', which updatePreview and checkSource treat as no delimiter chosen.
    DelimitedFormat f;
    if (m_ui->rbTab->isChecked())
        f.delimiter = '\t';
    else if (m_ui->rbSemicolon->isChecked())
        f.delimiter = ';';
    else if (m_ui->rbOther->isChecked())
        f.delimiter = m_ui->edOther->text().isEmpty() ? '\0' : m_ui->edOther->text().at(0).toLatin1();
    const char qualifiers[] = {'"', '\'', '\0'};
    // qBound keeps the index inside the three entries, so a combo with no selection (index -1)
    // yields the double quote.
    f.qualifier = qualifiers[qBound(0, m_ui->cbQualifier->currentIndex(), 2)];
    f.header = m_ui->chkHeader->isChecked();
    // The encoding combo's entries must be in TextEncoding's order, since the index is cast
    // straight to the enum and back.
    f.encoding = TextEncoding(qBound(0, m_ui->cbEncoding->currentIndex(), 2));
    return f;
}

void ImportWizard::chooseFile()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open"), m_ui->edFile->text(),
                                     QStringLiteral("Delimited text (*.csv *.txt *.tab);;All files (*)"),
                                     nullptr, QFileDialog::DontUseNativeDialog);
    // A cancelled dialog returns an empty path and leaves the file field as it was.
    if (path.isEmpty())
        return;
    m_ui->edFile->setText(path);
    fileChanged();
}

void ImportWizard::fileChanged()
{
    // Choosing a file guesses its encoding anew, over whatever a setting chose; a changed index
    // already rebuilds the preview, and the call below covers the case where the index stays the
    // same.
    m_ui->cbEncoding->setCurrentIndex(int(guessEncoding(m_ui->edFile->text())));
    updatePreview();
}

void ImportWizard::applySetting(const QString &name)
{
    ImportSetting s;
    // An unknown name leaves every control as it is.
    if (!m_settings.load(name, s))
        return;
    m_ui->edFile->setText(s.file);
    // Exactly one of the four buttons ends up checked, since other is true just when none of the
    // three fixed delimiters matched.
    m_ui->rbComma->setChecked(s.format.delimiter == ',');
    m_ui->rbTab->setChecked(s.format.delimiter == '\t');
    m_ui->rbSemicolon->setChecked(s.format.delimiter == ';');
    const bool other = s.format.delimiter != ',' && s.format.delimiter != '\t' && s.format.delimiter != ';';
    m_ui->rbOther->setChecked(other);
    m_ui->edOther->setText(other ? QString(QLatin1Char(s.format.delimiter)) : QString());
    // Maps the qualifier back to the combo order that format() reads: double quote 0, single quote
    // 1, anything else (including '\0') 2.
    m_ui->cbQualifier->setCurrentIndex(s.format.qualifier == '"' ? 0 : s.format.qualifier == '\'' ? 1 : 2);
    m_ui->chkHeader->setChecked(s.format.header);
    m_ui->cbEncoding->setCurrentIndex(int(s.format.encoding));
    // Kept until initializePage builds the mapping page, because only then are the file's columns
    // known; the preview below fills m_columns from the setting's file.
    m_savedMapping = s.mapping;
    updatePreview();
}

void ImportWizard::updatePreview()
{
    QTableWidget *grid = m_ui->grdPreview;
    // Clearing first means any early return below leaves an empty grid and empty m_columns, which
    // checkSource reports as a file with no rows.
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(0);
    m_columns.clear();
    QFile file(m_ui->edFile->text());
    const DelimitedFormat f = format();
    if (f.delimiter == '\0' || !file.open(QIODevice::ReadOnly))
        return;
    DelimitedReader reader(file, f);
    // A non-empty text from start() is a refusal; the preview stays empty and only checkSource
    // shows the reason.
    if (!reader.start().isEmpty())
        return;
    QList<SourceRecord> records;
    SourceRecord record;
    while (records.size() < kPreviewRows && reader.next(record))
        records.append(record);
    m_columns = reader.columns();
    // One extra leading column shows each record's line in the file, so source column c lands in
    // grid column c + 1.
    grid->setColumnCount(int(m_columns.size()) + 1);
    grid->setHorizontalHeaderLabels(QStringList{QStringLiteral("Line")} + m_columns);
    grid->setRowCount(int(records.size()));
    for (int r = 0; r < records.size(); ++r) {
        const SourceRecord &rec = records.at(r);
        grid->setItem(r, 0, new QTableWidgetItem(QString::number(rec.line)));
        // A record the reader could not parse shows its error in the first data column, which the
        // loop below overwrites if the record also has fields.
        if (!rec.error.isEmpty())
            grid->setItem(r, 1, new QTableWidgetItem(rec.error));
        // Fields beyond the known columns are not shown.
        for (int c = 0; c < rec.fields.size() && c < m_columns.size(); ++c)
            grid->setItem(r, c + 1, new QTableWidgetItem(rec.fields.at(c)));
    }
    grid->resizeColumnsToContents();
}

bool ImportWizard::checkSource()
{
    const DelimitedFormat f = format();
    // Besides a missing delimiter, a line break, the qualifier itself and any byte of 0x80 or more
    // are refused, as none could split fields unambiguously.
    if (f.delimiter == '\0' || f.delimiter == '\n' || f.delimiter == '\r' || f.delimiter == f.qualifier ||
        static_cast<unsigned char>(f.delimiter) >= 0x80) {
        Messages::show(QStringLiteral("Choose a delimiter: one character, neither the text qualifier nor a "
                                      "letter outside ASCII."),
                       MessageType::Error, MessageButton::Ok, this);
        return false;
    }
    QFile file(m_ui->edFile->text());
    if (!file.open(QIODevice::ReadOnly)) {
        Messages::show(QStringLiteral("The file \"%1\" cannot be opened: %2")
                           .arg(m_ui->edFile->text(), file.errorString()),
                       MessageType::Error, MessageButton::Ok, this);
        return false;
    }
    DelimitedReader reader(file, f);
    // The file is opened here just to get start()'s refusal for the message; updatePreview then
    // reads it again with the same format.
    const QString refusal = reader.start();
    if (!refusal.isEmpty()) {
        Messages::show(refusal + QStringLiteral("\r\nNothing was imported."), MessageType::Error,
                       MessageButton::Ok, this);
        return false;
    }
    // Rebuilding the preview makes m_columns match the chosen format before the mapping page is
    // built from it.
    updatePreview();
    if (m_columns.isEmpty()) {
        Messages::show(QStringLiteral("The file holds no rows to import."), MessageType::Error,
                       MessageButton::Ok, this);
        return false;
    }
    return true;
}

} // namespace kodal::import
