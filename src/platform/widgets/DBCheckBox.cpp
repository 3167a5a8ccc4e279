#include "platform/widgets/DBCheckBox.h"

#include "platform/data/Field.h"
#include "platform/widgets/FieldLink.h"

#include <QApplication>

namespace kodal::widgets {

DBCheckBox::DBCheckBox(QWidget *parent) : DBCheckBox(QString(), parent) {}

DBCheckBox::DBCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent), BoundControl(this)
{
    connect(link(), &FieldLink::dataChanged, this, &DBCheckBox::showFieldValue);
}

void DBCheckBox::showFieldValue()
{
    const data::Field *f = link()->field();
    setChecked(f && f->asBoolean());
}

void DBCheckBox::nextCheckState()
{
    // Asked by a click or the space bar before the box changes: the change must reach the field or not
    // happen.
    if (!link()->setValue(!isChecked())) {
        QApplication::beep();
        return;
    }
    QCheckBox::nextCheckState();
}

} // namespace kodal::widgets
