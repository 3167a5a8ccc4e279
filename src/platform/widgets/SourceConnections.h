#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>

namespace kodal::data {
class DataSource;
} // namespace kodal::data

namespace kodal::widgets {

// The data source a listener follows, and the listener's connections to it. Switching sources drops every
// connection to the one before, so the listener never hears from a source it has left; a source that is
// destroyed reads as none.
class SourceConnections
{
    Q_DISABLE_COPY_MOVE(SourceConnections)

public:
    SourceConnections() = default;

    data::DataSource *source() const;
    // Follows `source` (none follows nothing) after dropping the connections kept for the source before.
    // Returns false, with nothing changed, when `source` is the one followed already.
    bool follow(data::DataSource *source);
    // Keeps a connection to the followed source until the listener follows another.
    void keep(const QMetaObject::Connection &connection) { m_connections.append(connection); }

private:
    QPointer<data::DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace kodal::widgets
