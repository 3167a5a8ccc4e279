#pragma once

#include "platform/report/data/DataDictionary.h"
#include "platform/report/designer/TemplateDocument.h"

#include <QWidget>

#include <memory>

class QListWidget;
class QPushButton;

namespace kodal::data {
class Database;
}

namespace kodal::report {

namespace Ui {
class DataViewsEditor;
}

// The Data tab: the template's data views; new query views built from the dictionary (tables, joins,
// fields, criteria with search flags, sort), SQL views, and master-detail links. Every edit goes through the
// document.
class DataViewsEditor : public QWidget
{
    Q_OBJECT
public:
    DataViewsEditor(TemplateDocument &document, QWidget *parent = nullptr);
    ~DataViewsEditor() override;

    void setDictionary(const DataDictionary &dictionary) { m_dictionary = dictionary; }
    // The database SQL views are checked on and views' fields are found in; without one, only query views
    // can be built and nothing is checked.
    void setDatabase(data::Database *database) { m_database = database; }

    // The names a view's rows give their fields (empty when they cannot be found).
    QStringList fieldsOf(const DataView &view) const;
    // A field of the view as users read it: the dictionary's name for the field it shows ("Last Name"), or
    // the field's own name when the dictionary has none or several.
    QString fieldCaption(const DataView &view, const QString &field) const;
    // How many characters the field shows: its column's entry limit in the catalog, else by its data type
    // (0 when the dictionary does not know it).
    int fieldDisplayChars(const DataView &view, const QString &field) const;

    // The commands of the tab's buttons, on the view chosen in the list.
    void newQueryView();
    void newSqlView();
    void editView();
    void deleteView();
    void renameView();
    void setMainView();
    void editLink();
    void editFilter();

    QListWidget *viewList() const;
    // The name of the view chosen in the list; empty when none is.
    QString currentView() const;

protected:
    TemplateDocument &m_document;
    DataDictionary m_dictionary;

private:
    void fillList();
    void updateButtons();
    QStringList otherViewNames(const QString &except) const;
    void storeView(const QString &oldName, const DataView &view, const QString &description);

    std::unique_ptr<Ui::DataViewsEditor> m_ui;
    data::Database *m_database = nullptr;
    QList<QPushButton *> m_viewButtons; // the ones that need a chosen view
};

} // namespace kodal::report
