#include "platform/widgets/DBCheckBox.h"

#include "platform/data/Field.h"
#include "platform/widgets/FieldLink.h"

#include <QApplication>

namespace kodal::widgets {

DBCheckBox::DBCheckBox(QWidget *parent) : DBCheckBox(QString(), parent) {}

DBCheckBox::DBCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::dataChanged, this, &DBCheckBox::showFieldValue);
}

data::DataSource *DBCheckBox::dataSource() const
{
    return m_link->dataSource();
}

void DBCheckBox::setDataSource(data::DataSource *source)
{
    m_link->setDataSource(source);
}

QString DBCheckBox::dataField() const
{
    return m_link->fieldName();
}

void DBCheckBox::setDataField(const QString &fieldName)
{
    m_link->setFieldName(fieldName);
}

void DBCheckBox::showFieldValue()
{
    const data::Field *f = m_link->field();
    setChecked(f && f->asBoolean());
}

void DBCheckBox::nextCheckState()
{
    // Asked by a click or the space bar before the box changes: the change must reach the field or not
    // happen.
    if (!m_link->setValue(!isChecked())) {
        QApplication::beep();
        return;
    }
    QCheckBox::nextCheckState();
}

} // namespace kodal::widgets
