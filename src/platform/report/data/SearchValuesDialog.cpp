/*
 * Builds a search dialog whose rows are laid out once, in the constructor, with each editor chosen
 * by the entry's type and operator. m_editors stays parallel to m_entries, holding a pair per row
 * even when a row has no editor. On OK, confirm checks the dates and then the mandatory rows
 * before it accepts. values() reads each editor back into the text that criteria hold.
 * SearchDateEdit is a line edit that refuses non-date keys and can pop up a calendar.
 */
#include "platform/report/data/SearchValuesDialog.h"

#include "platform/ui/Messages.h"
#include "ui_SearchValuesDialog.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QRegularExpression>
#include <QStyle>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace kodal::report {

using data::FieldType;

namespace {

// M/d/yyyy with a four-digit year, or yyyy-MM-dd; anything else is no date.
QDate typedDate(const QString &text)
{
    // The patterns check only the shape: "1/5/2024" matches and "01/05/24" does not. fromString
    // then checks the value, so "2/30/2024" gives an invalid date.
    static const QRegularExpression us(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4}$"));
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString t = text.trimmed();
    if (us.match(t).hasMatch())
        return QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    if (iso.match(t).hasMatch())
        return QDate::fromString(t, Qt::ISODate);
    return {};
}

// A date is typed as every date box of the program takes it: M/d/yyyy (a four-digit year) or yyyy-MM-dd.
// A line edit, not a sectioned date box: sections fed digits one by one turned 12/31/2027 into 12/1/3120.
// Keys that cannot be part of a date are refused; the drop-down button (or Alt+Down) shows a calendar.
class SearchDateEdit : public QLineEdit
{
public:
    explicit SearchDateEdit(QWidget *parent) : QLineEdit(parent)
    {
        // M/d/yyyy at its widest and yyyy-MM-dd are both ten characters.
        setMaxLength(10);
        setPlaceholderText(QStringLiteral("M/d/yyyy"));
        QAction *drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
        drop->setToolTip(QObject::tr("Calendar"));
        QObject::connect(drop, &QAction::triggered, this, [this] { showCalendar(); });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Alt+Down opens the calendar instead of moving the cursor.
        if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
            showCalendar();
            return;
        }
        const QString typed = event->text();
        // Only a single printable key other than a digit, "/" or "-" is refused; editing keys and
        // keys that carry no printable text pass through.
        if (typed.size() == 1 && typed.at(0).isPrint() && !typed.at(0).isDigit() && typed != u"/" &&
            typed != u"-") {
            QApplication::beep();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    void showCalendar()
    {
        // A new popup is made on each call; WA_DeleteOnClose frees it when it closes.
        auto *calendar = new QCalendarWidget(this);
        calendar->setWindowFlags(Qt::Popup);
        calendar->setAttribute(Qt::WA_DeleteOnClose);
        const QDate current = typedDate(text());
        // The calendar opens on the typed date when it reads as one, else on today.
        calendar->setSelectedDate(current.isValid() ? current : QDate::currentDate());
        QObject::connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](QDate picked) {
            // A picked date is written in M/d/yyyy form, the form the date check accepts.
            setText(picked.toString(QStringLiteral("M/d/yyyy")));
            calendar->close();
        });
        calendar->move(mapToGlobal(QPoint(0, height())));
        calendar->show();
    }
};

bool needsValue(CriterionOperator op)
{
    // Blank and NotBlank take no value, so their rows get no editor.
    return op != CriterionOperator::Blank && op != CriterionOperator::NotBlank;
}

// Returns whether the text is a known flag word, in any case, and sets `flag` only then: "y" gives
// true, "0" gives false, and "maybe" returns false with `flag` untouched.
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
    // setupUi must come first, since addRow places its widgets in layCriteria.
    m_ui->setupUi(this);
    for (int i = 0; i < m_entries.size(); ++i)
        addRow(i, m_entries.at(i));
    connect(m_ui->btnOK, &QPushButton::clicked, this, &SearchValuesDialog::confirm);
    // The entries are made after the buttons; Tab still goes down the rows first.
    QWidget *previous = nullptr;
    // Tab moves row by row, the value before its upper bound, skipping rows without editors; the
    // first editor gets the focus.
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
    // A mandatory field is shown bold with " *" after its name.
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
    // A row without a value still appends a (nullptr, nullptr) pair, which keeps m_editors aligned
    // with m_entries.
    if (needsValue(entry.op)) {
        first = createEditor(entry, QString::number(row), entry.value);
        m_ui->layCriteria->addWidget(first, row, 2);
        // As the buddy, the editor takes the focus when the label's shortcut is used.
        field->setBuddy(first);
    }
    if (entry.op == CriterionOperator::Between) {
        auto *andLabel = new QLabel(tr("and"), this);
        // The upper bound's editor is named "<row>To", as in "edtValue3To".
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
        auto *edit = new SearchDateEdit(this);
        edit->setObjectName(QStringLiteral("edtValue") + name);
        const QDate d = typedDate(value);
        // A stored value that does not read as a date shows as empty.
        edit->setText(d.isValid() ? d.toString(QStringLiteral("M/d/yyyy")) : QString());
        return edit;
    }
    if (type == FieldType::Boolean) {
        auto *check = new QCheckBox(this);
        check->setObjectName(QStringLiteral("chkValue") + name);
        // Not filled in is a third state, unless the field must be answered.
        check->setTristate(!entry.mandatory);
        bool flag = false;
        // A stored flag word sets the box; otherwise a mandatory box starts unchecked and an
        // optional one starts partially checked, meaning no answer.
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
        // The C locale fixes "." as the decimal point and drops group separators, whatever the
        // user's locale.
        validator->setLocale(QLocale::c());
        edit->setValidator(validator);
    } else if (type == FieldType::Float || type == FieldType::Currency) {
        auto *validator = new QDoubleValidator(edit);
        validator->setLocale(QLocale::c());
        // Standard notation refuses exponents such as "1e3".
        validator->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(validator);
    }
    return edit;
}

QString SearchValuesDialog::editorValue(const QWidget *editor)
{
    // SearchDateEdit declares no Q_OBJECT, so qobject_cast would see it only as a QLineEdit. That
    // is why dynamic_cast is used here, before the QLineEdit branch. "3/7/2024" gives
    // "2024-03-07"; text that does not read as a date is returned trimmed.
    if (const auto *date = dynamic_cast<const SearchDateEdit *>(editor)) {
        const QDate d = typedDate(date->text());
        return d.isValid() ? d.toString(Qt::ISODate) : date->text().trimmed();
    }
    if (const auto *check = qobject_cast<const QCheckBox *>(editor)) {
        // A partial check means no answer and gives a blank value.
        if (check->checkState() == Qt::PartiallyChecked)
            return {};
        return check->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(editor))
        return edit->text();
    // A missing editor (nullptr) also gives a blank, as for the upper bound of every row that is
    // not a range.
    return {};
}

QList<QPair<QString, QString>> SearchValuesDialog::values() const
{
    QList<QPair<QString, QString>> result;
    // One pair per row, in entry order; askSearchValues depends on that order.
    for (const auto &[first, second] : m_editors)
        result.append({editorValue(first), editorValue(second)});
    return result;
}

// A typed text that is not a date is refused whether or not the field must be filled: run with another date,
// the report would print other rows without a word.
bool SearchValuesDialog::datesValid()
{
    for (const auto &[first, second] : std::as_const(m_editors)) {
        for (QWidget *entry : {first, second}) {
            const auto *date = dynamic_cast<SearchDateEdit *>(entry);
            // An empty date passes here; whether it may be empty is checked afterwards, by
            // confirm.
            if (!date || date->text().trimmed().isEmpty() || typedDate(date->text()).isValid())
                continue;
            ui::Messages::show(tr("%1 is not a valid date.").arg(date->text().trimmed()),
                               ui::MessageType::Error, ui::MessageButton::Ok, this);
            entry->setFocus();
            return false;
        }
    }
    return true;
}

void SearchValuesDialog::confirm()
{
    if (!datesValid())
        return;
    for (int i = 0; i < m_entries.size(); ++i) {
        const SearchEntry &entry = m_entries.at(i);
        const auto &[first, second] = m_editors.at(i);
        // Optional rows and rows without an editor (Blank, NotBlank) need no value.
        if (!entry.mandatory || !first)
            continue;
        // The first entry is checked before the upper bound, and the focus goes to whichever is
        // blank. A mandatory check box is never partial, so it always has a value.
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
