#pragma once

#include "platform/report/designer/TemplateDocument.h"

#include <QWidget>

namespace kodal::report {

class DataDictionary;

// The Design tab: the template's bands on a scene with rulers (mm or inches) and a snap grid, the palette of
// component kinds, the property inspector and the data tree. Every edit goes through the document.
class DesignSurface : public QWidget
{
    Q_OBJECT
public:
    explicit DesignSurface(TemplateDocument &document, QWidget *parent = nullptr);

    // The fields offered in the data tree (the template's views as the data layer names their fields).
    void setDataFields(const QList<QPair<QString, QStringList>> &viewsAndFields);

protected:
    TemplateDocument &m_document;
};

} // namespace kodal::report
