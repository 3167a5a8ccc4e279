#pragma once

#include "platform/report/data/DataDictionary.h"
#include "platform/report/designer/TemplateDocument.h"

#include <QWidget>

namespace kodal::report {

// The Data tab: the template's data views; new query views built from the dictionary (tables, joins,
// fields, criteria with search flags, sort), SQL views, and master-detail links. Every edit goes through the
// document.
class DataViewsEditor : public QWidget
{
    Q_OBJECT
public:
    DataViewsEditor(TemplateDocument &document, QWidget *parent = nullptr);

    void setDictionary(const DataDictionary &dictionary) { m_dictionary = dictionary; }

protected:
    TemplateDocument &m_document;
    DataDictionary m_dictionary;
};

} // namespace kodal::report
