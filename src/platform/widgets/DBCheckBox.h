#pragma once

#include <QCheckBox>

namespace kodal::data {
class DataSource;
} // namespace kodal::data

namespace kodal::widgets {

class FieldLink;

// A check box bound to a logical field: checked for True, unchecked for False and NULL. A click or the
// space bar puts the dataset into edit and stores True or False; a dataset that cannot be edited refuses it.
class DBCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DBCheckBox)

public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    DBCheckBox(const QString &text, QWidget *parent = nullptr);

    data::DataSource *dataSource() const;
    // Binds the box to a data source; it shows the field of the current row and follows the source.
    void setDataSource(data::DataSource *source);
    QString dataField() const;
    void setDataField(const QString &fieldName);

protected:
    void nextCheckState() override;

private:
    void showFieldValue();

    FieldLink *m_link;
};

} // namespace kodal::widgets
