#pragma once

#include "platform/widgets/SourceConnections.h"

#include <QAbstractListModel>
#include <QStringList>

namespace kodal::data {
class DataSource;
class Dataset;
} // namespace kodal::data

namespace kodal::widgets {

// The values of one field over the rows of a data source's dataset, as a list for a combo box. Rows are read
// as the list is scrolled (fetchMore), so a list over a large dataset opens quickly; the list is rebuilt when
// the dataset's rows change (opened, closed, filtered, a row written).
class DatasetListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DatasetListModel)

public:
    explicit DatasetListModel(QObject *parent = nullptr);

    data::DataSource *dataSource() const;
    // The source whose rows are listed; none lists nothing.
    void setDataSource(data::DataSource *source);
    QString fieldName() const { return m_fieldName; }
    // The field whose display text each row shows.
    void setFieldName(const QString &name);
    // Fields shown in the list after the field, so rows that share its text can be told apart ("Ames, Ann
    // - Medical, Blue Cross"). The edit text (EditRole) stays the field's own.
    QStringList detailFields() const { return m_detailFields; }
    void setDetailFields(const QStringList &names);

    // Reads rows into the list until it holds `count` rows or every row of the dataset.
    void fetchRows(int count);
    // Reads every row of the dataset into the list (for short lists that are searched as a whole).
    void fetchAll();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    data::Dataset *dataset() const;
    int fieldIndex() const;
    void rebuild();

    SourceConnections m_source;
    QString valueText(data::Dataset &ds, int row, const QString &fieldName) const;

    QString m_fieldName;
    QStringList m_detailFields;
    int m_rows = 0;
};

} // namespace kodal::widgets
