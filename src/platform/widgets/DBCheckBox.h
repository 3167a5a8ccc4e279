#pragma once

#include "platform/widgets/BoundControl.h"

#include <QCheckBox>

namespace kodal::widgets {

// A check box bound to a logical field: checked for True, unchecked for False and NULL. A click or the
// space bar puts the dataset into edit and stores True or False; a dataset that cannot be edited refuses it.
class DBCheckBox : public QCheckBox, public BoundControl
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBCheckBox)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    DBCheckBox(const QString &text, QWidget *parent = nullptr);

protected:
    void nextCheckState() override;

private:
    void showFieldValue();
};

} // namespace kodal::widgets
