/*
 * Forwards the binding accessors to the control's FieldLink. Each setter then calls the
 * bindingChanged hook, so a subclass reacts once the link already holds the new source or field.
 */
#include "platform/widgets/BoundControl.h"

#include "platform/widgets/FieldLink.h"

namespace kodal::widgets {

BoundControl::BoundControl(QWidget *control) : m_link(new FieldLink(control)) {}

data::DataSource *BoundControl::dataSource() const
{
    return m_link->dataSource();
}

void BoundControl::setDataSource(data::DataSource *source)
{
    m_link->setDataSource(source);
    bindingChanged();
}

QString BoundControl::dataField() const
{
    return m_link->fieldName();
}

void BoundControl::setDataField(const QString &fieldName)
{
    m_link->setFieldName(fieldName);
    bindingChanged();
}

} // namespace kodal::widgets
