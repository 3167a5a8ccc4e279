#include "platform/report/designer/DesignSurface.h"

namespace kodal::report {

// A first shell; the design tab's own work builds it.
DesignSurface::DesignSurface(TemplateDocument &document, QWidget *parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("DesignTab"));
}

void DesignSurface::setDataFields(const QList<QPair<QString, QStringList>> &) {}

} // namespace kodal::report
