#include "platform/report/designer/DataViewsEditor.h"

namespace kodal::report {

// A first shell; the data tab's own work builds it.
DataViewsEditor::DataViewsEditor(TemplateDocument &document, QWidget *parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("DataTab"));
}

} // namespace kodal::report
