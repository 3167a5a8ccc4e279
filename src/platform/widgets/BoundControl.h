#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace kodal::data {
class DataSource;
} // namespace kodal::data

namespace kodal::widgets {

class FieldLink;

// What every data-aware control offers for its binding: a data source and the name of the field it shows,
// both kept by the control's FieldLink. A control derives from its Qt widget first and from this second.
// In a Designer form the field is the control's dataField property and the source is named by the dynamic
// property "dataSource", which FormBinder resolves after setupUi.
class BoundControl
{
    Q_DISABLE_COPY_MOVE(BoundControl)

public:
    data::DataSource *dataSource() const;
    // Binds the control to a data source (none unbinds); it shows the field of the current row and follows
    // the source.
    void setDataSource(data::DataSource *source);
    QString dataField() const;
    void setDataField(const QString &fieldName);

protected:
    // `control` is the control itself; the link is its child.
    explicit BoundControl(QWidget *control);
    ~BoundControl() = default;

    FieldLink *link() const { return m_link; }
    // The data source or field was set, after the control was told to show its value again.
    virtual void bindingChanged() {}

private:
    FieldLink *m_link;
};

} // namespace kodal::widgets
