/*
 * Tracks the data source a listener follows, and drops the kept connections when that source
 * changes.
 */
#include "platform/widgets/SourceConnections.h"

#include "platform/data/DataSource.h"

namespace kodal::widgets {

data::DataSource *SourceConnections::source() const
{
    return m_source;
}

bool SourceConnections::follow(data::DataSource *source)
{
    // The same source again, null twice included, leaves the connections in place.
    if (source == m_source)
        return false;
    for (const auto &c : std::as_const(m_connections))
        QObject::disconnect(c);
    m_connections.clear();
    m_source = source;
    return true;
}

} // namespace kodal::widgets
