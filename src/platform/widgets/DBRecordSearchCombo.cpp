#include "platform/widgets/DBRecordSearchCombo.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/widgets/DatasetListModel.h"
#include "platform/widgets/FieldLink.h"

#include <QScopedValueRollback>

namespace kodal::widgets {

DBRecordSearchCombo::DBRecordSearchCombo(QWidget *parent)
    : DBComboBox(parent), m_list(new DatasetListModel(this))
{
    useModel(m_list);
}

QString DBRecordSearchCombo::detailFields() const
{
    return m_list->detailFields().join(QLatin1Char(';'));
}

void DBRecordSearchCombo::setDetailFields(const QString &names)
{
    m_list->setDetailFields(names.split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

void DBRecordSearchCombo::bindingChanged()
{
    m_list->setDataSource(link()->dataSource());
    m_list->setFieldName(link()->fieldName());
}

bool DBRecordSearchCombo::acceptsChanges() const
{
    return link()->field() != nullptr;
}

bool DBRecordSearchCombo::beginChange()
{
    // Moving to another record is not editing: nothing to prepare.
    return acceptsChanges();
}

QString DBRecordSearchCombo::completionFor(const QString &typed)
{
    data::Dataset *ds = link()->dataset();
    const data::Field *f = link()->field();
    if (!f)
        return {};
    bool found = false;
    {
        // The move must not put the current row's text over what the user is typing.
        const QScopedValueRollback<bool> moving(m_moving, true);
        link()->run([&] { found = ds->locate(f->fieldName(), {typed}, {true, true}); });
    }
    f = link()->field();
    return found && f ? f->asString() : QString();
}

bool DBRecordSearchCombo::isCurrentValue(int row) const
{
    // Two employees may share a name: only the current row is no move.
    const data::Dataset *ds = link()->dataset();
    return ds && row == ds->currentIndex();
}

void DBRecordSearchCombo::commitTyped(const QString &)
{
    showFieldValue();
}

void DBRecordSearchCombo::commitPicked(int row)
{
    data::Dataset *ds = link()->dataset();
    // The row already current is no move: the box announces its item again when it is left, and leaving the
    // row would write or drop what the detail tables hold in edit.
    if (ds && row != ds->currentIndex())
        link()->run([&] { ds->setRecNo(row + 1); });
    showFieldValue();
}

void DBRecordSearchCombo::showFieldValue()
{
    if (!m_moving)
        DBComboBox::showFieldValue();
}

void DBRecordSearchCombo::showPopup()
{
    const data::Dataset *ds = link()->dataset();
    if (!acceptsChanges() || !ds)
        return;
    // Rows down to a list's height past the current one, so the list opens full around it; scrolling reads
    // on from there.
    const int current = ds->currentIndex();
    m_list->fetchRows(current + 1 + maxVisibleItems());
    if (current >= 0) {
        if (current < count() && current != currentIndex())
            setCurrentIndex(current);
    }
    QComboBox::showPopup();
}

} // namespace kodal::widgets
