#include "platform/report/data/SearchValuesDialog.h"

#include "platform/ui/Messages.h"
#include "ui_SearchValuesDialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace kodal::report {

using data::FieldType;

namespace {

// A date entry shows its earliest date as a blank: no date chosen yet.
const QDate noDate(1752, 9, 14);

// A date entry that may be left blank (its earliest date, shown as nothing). Typing a digit into a blank or
// wholly selected entry starts again at the month, so "3152020" gives 3/15/2020; Delete or Backspace on the
// whole text blanks it again.
class BlankableDateEdit : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool blank = date() == minimumDate();
        const bool whole = lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text();
        const bool digit = !event->text().isEmpty() && event->text().at(0).isDigit();
        if (digit && (blank || whole)) {
            if (blank)
                setDate(QDate(QDate::currentDate().year(), 1, 1));
            setSelectedSection(QDateTimeEdit::MonthSection);
        } else if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && whole) {
            setDate(minimumDate());
            return;
        }
        QDateEdit::keyPressEvent(event);
    }
};

bool needsValue(CriterionOperator op)
{
    return op != CriterionOperator::Blank && op != CriterionOperator::NotBlank;
}

QDate typedDate(const QString &text)
{
    for (const char *format : {"yyyy-MM-dd", "M/d/yyyy"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

bool typedFlag(const QString &text, bool &flag)
{
    const QString t = text.trimmed();
    for (const char *yes : {"True", "T", "Yes", "Y", "1"}) {
        if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return flag = true;
    }
    for (const char *no : {"False", "F", "No", "N", "0"}) {
        if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0) {
            flag = false;
            return true;
        }
    }
    return false;
}

} // namespace

SearchValuesDialog::SearchValuesDialog(const QList<SearchEntry> &entries, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::SearchValuesDialog>()), m_entries(entries)
{
    m_ui->setupUi(this);
    for (int i = 0; i < m_entries.size(); ++i)
        addRow(i, m_entries.at(i));
    connect(m_ui->btnOK, &QPushButton::clicked, this, &SearchValuesDialog::confirm);
    // The entries are made after the buttons; Tab still goes down the rows first.
    QWidget *previous = nullptr;
    for (const auto &[first, second] : m_editors) {
        for (QWidget *entry : {first, second}) {
            if (!entry)
                continue;
            if (previous)
                setTabOrder(previous, entry);
            else
                entry->setFocus();
            previous = entry;
        }
    }
    if (previous)
        setTabOrder(previous, m_ui->btnOK);
    setTabOrder(m_ui->btnOK, m_ui->btnCancel);
    adjustSize();
}

SearchValuesDialog::~SearchValuesDialog() = default;

QString SearchValuesDialog::operatorText(CriterionOperator op)
{
    switch (op) {
    case CriterionOperator::Equal:
        return tr("equals");
    case CriterionOperator::NotEqual:
        return tr("is not");
    case CriterionOperator::Less:
        return tr("is less than");
    case CriterionOperator::LessOrEqual:
        return tr("is at most");
    case CriterionOperator::Greater:
        return tr("is greater than");
    case CriterionOperator::GreaterOrEqual:
        return tr("is at least");
    case CriterionOperator::BeginsWith:
        return tr("begins with");
    case CriterionOperator::Contains:
        return tr("contains");
    case CriterionOperator::Between:
        return tr("is between");
    case CriterionOperator::InList:
        return tr("is one of (separate with commas)");
    case CriterionOperator::Blank:
        return tr("is blank");
    case CriterionOperator::NotBlank:
        return tr("is not blank");
    }
    return {};
}

void SearchValuesDialog::addRow(int row, const SearchEntry &entry)
{
    auto *field = new QLabel(entry.mandatory ? entry.label + QStringLiteral(" *") : entry.label, this);
    field->setObjectName(QStringLiteral("lblField%1").arg(row));
    if (entry.mandatory) {
        QFont bold = field->font();
        bold.setBold(true);
        field->setFont(bold);
    }
    auto *op = new QLabel(operatorText(entry.op), this);
    op->setObjectName(QStringLiteral("lblOperator%1").arg(row));
    m_ui->layCriteria->addWidget(field, row, 0);
    m_ui->layCriteria->addWidget(op, row, 1);

    QWidget *first = nullptr;
    QWidget *second = nullptr;
    if (needsValue(entry.op)) {
        first = createEditor(entry, QString::number(row), entry.value);
        m_ui->layCriteria->addWidget(first, row, 2);
        field->setBuddy(first);
    }
    if (entry.op == CriterionOperator::Between) {
        auto *andLabel = new QLabel(tr("and"), this);
        second = createEditor(entry, QString::number(row) + QStringLiteral("To"), entry.value2);
        m_ui->layCriteria->addWidget(andLabel, row, 3);
        m_ui->layCriteria->addWidget(second, row, 4);
    }
    m_editors.append(qMakePair(first, second));
}

QWidget *SearchValuesDialog::createEditor(const SearchEntry &entry, const QString &name, const QString &value)
{
    // A list of values is typed as text whatever the field's type; the query converts each item.
    const FieldType type = entry.op == CriterionOperator::InList ? FieldType::Text : entry.type;
    if (type == FieldType::Date) {
        auto *edit = new BlankableDateEdit(this);
        edit->setObjectName(QStringLiteral("edtValue") + name);
        edit->setDisplayFormat(QStringLiteral("M/d/yyyy"));
        edit->setCalendarPopup(true);
        edit->setMinimumDate(noDate);
        edit->setSpecialValueText(QStringLiteral(" "));
        const QDate d = typedDate(value);
        edit->setDate(d.isValid() ? d : noDate);
        return edit;
    }
    if (type == FieldType::Boolean) {
        auto *check = new QCheckBox(this);
        check->setObjectName(QStringLiteral("chkValue") + name);
        // Not filled in is a third state, unless the field must be answered.
        check->setTristate(!entry.mandatory);
        bool flag = false;
        if (typedFlag(value, flag))
            check->setCheckState(flag ? Qt::Checked : Qt::Unchecked);
        else
            check->setCheckState(entry.mandatory ? Qt::Unchecked : Qt::PartiallyChecked);
        return check;
    }
    auto *edit = new QLineEdit(value, this);
    edit->setObjectName(QStringLiteral("edtValue") + name);
    if (type == FieldType::Integer || type == FieldType::SmallInt || type == FieldType::AutoInc) {
        auto *validator = new QIntValidator(edit);
        validator->setLocale(QLocale::c());
        edit->setValidator(validator);
    } else if (type == FieldType::Float || type == FieldType::Currency) {
        auto *validator = new QDoubleValidator(edit);
        validator->setLocale(QLocale::c());
        validator->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(validator);
    }
    return edit;
}

QString SearchValuesDialog::editorValue(const QWidget *editor)
{
    if (const auto *date = qobject_cast<const QDateEdit *>(editor))
        return date->date() == noDate ? QString() : date->date().toString(Qt::ISODate);
    if (const auto *check = qobject_cast<const QCheckBox *>(editor)) {
        if (check->checkState() == Qt::PartiallyChecked)
            return {};
        return check->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(editor))
        return edit->text();
    return {};
}

QList<QPair<QString, QString>> SearchValuesDialog::values() const
{
    QList<QPair<QString, QString>> result;
    for (const auto &[first, second] : m_editors)
        result.append({editorValue(first), editorValue(second)});
    return result;
}

void SearchValuesDialog::confirm()
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const SearchEntry &entry = m_entries.at(i);
        const auto &[first, second] = m_editors.at(i);
        if (!entry.mandatory || !first)
            continue;
        QWidget *blank = editorValue(first).trimmed().isEmpty()              ? first
                         : second && editorValue(second).trimmed().isEmpty() ? second
                                                                             : nullptr;
        if (blank) {
            ui::Messages::show(tr("Enter a value for %1.").arg(entry.label), ui::MessageType::Warning,
                               ui::MessageButton::Ok, this);
            blank->setFocus();
            return;
        }
    }
    accept();
}

} // namespace kodal::report
