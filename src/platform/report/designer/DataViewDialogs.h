#pragma once

#include "platform/report/data/DataDictionary.h"
#include "platform/report/model/ReportTemplate.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace kodal::data {
class Database;
}

namespace kodal::report {

namespace Ui {
class FilterDialog;
class LinkDialog;
class SqlViewDialog;
} // namespace Ui

// An SQL view: its name and statement. Check runs the statement on the read-only connection and lists its
// fields, or shows the database's message.
class SqlViewDialog : public QDialog
{
    Q_OBJECT
public:
    SqlViewDialog(data::Database &database, const DataDictionary &dictionary, const DataView &view,
                  const QStringList &taken, QWidget *parent = nullptr);
    ~SqlViewDialog() override;

    DataView view() const;
    bool check();
    void accept() override;

private:
    std::unique_ptr<Ui::SqlViewDialog> m_ui;
    data::Database &m_database;
    DataDictionary m_dictionary;
    DataView m_original;
    QStringList m_taken;
};

// The dataset filter of a view, in the filter grammar over the view's fields; a text that does not parse
// is refused with the place of the fault, and the dialog stays open.
class FilterDialog : public QDialog
{
    Q_OBJECT
public:
    FilterDialog(data::Database &database, const DataDictionary &dictionary, const DataView &view,
                 QWidget *parent = nullptr);
    ~FilterDialog() override;

    QString filter() const;
    bool caseInsensitive() const;
    void accept() override;

private:
    std::unique_ptr<Ui::FilterDialog> m_ui;
    data::Database &m_database;
    DataDictionary m_dictionary;
    DataView m_view;
};

// The master of a detail view (for a sub-report) and the pairs of fields that link them; a pair with a
// blank side is refused.
class LinkDialog : public QDialog
{
    Q_OBJECT
public:
    // `fieldsOf` gives a view's field names.
    LinkDialog(const ReportTemplate &report, const DataView &detail,
               const std::function<QStringList(const DataView &)> &fieldsOf, QWidget *parent = nullptr);
    ~LinkDialog() override;

    QString masterView() const;
    QStringList masterFields() const;
    QStringList detailFields() const;
    void accept() override;

private:
    void masterChosen();
    void addPair(const QString &master, const QString &detail);

    std::unique_ptr<Ui::LinkDialog> m_ui;
    const ReportTemplate &m_report;
    std::function<QStringList(const DataView &)> m_fieldsOf;
    QStringList m_detailChoices;
};

} // namespace kodal::report
