#pragma once

#include "platform/data/FieldType.h"
#include "platform/report/model/ReportTemplate.h"

#include <QDialog>
#include <QList>
#include <QPair>

#include <memory>

namespace kodal::report {

namespace Ui {
class SearchValuesDialog;
}

// One search field as the dialog asks it.
struct SearchEntry
{
    QString label; // the field's name as users see it
    CriterionOperator op = CriterionOperator::Equal;
    data::FieldType type = data::FieldType::Text;
    bool mandatory = false;
    QString value;  // the value so far, as the criterion holds it
    QString value2; // the upper bound of a range
};

// The search dialog ("SearchValuesDlg"): one row per search field with its name, its operator in words and
// an entry suited to its type (entries "edtValue<n>" and, for a range, "edtValue<n>To"; a check box
// "chkValue<n>" for yes/no fields). OK is refused, with a message naming the field, while a mandatory one is
// blank, and while a date entry holds a text that is not a date (M/d/yyyy or yyyy-MM-dd).
class SearchValuesDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchValuesDialog)

public:
    SearchValuesDialog(const QList<SearchEntry> &entries, QWidget *parent = nullptr);
    ~SearchValuesDialog() override;

    // The values entered, one pair (value, upper bound) per entry, as criteria hold them: dates as
    // 'YYYY-MM-DD', yes/no as "True" or "False", blank for none.
    QList<QPair<QString, QString>> values() const;

    // The operator as the dialog words it ("begins with").
    static QString operatorText(CriterionOperator op);

private:
    void addRow(int row, const SearchEntry &entry);
    QWidget *createEditor(const SearchEntry &entry, const QString &name, const QString &value);
    static QString editorValue(const QWidget *editor);
    bool datesValid();
    void confirm();

    std::unique_ptr<Ui::SearchValuesDialog> m_ui;
    QList<SearchEntry> m_entries;
    QList<QPair<QWidget *, QWidget *>> m_editors;
};

} // namespace kodal::report
