#include "platform/data/PreparedStatement.h"

#include "platform/data/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kodal::data {

PreparedStatement::PreparedStatement(const QSqlDatabase &connection, const QString &sql,
                                     const QString &context)
    : m_query(std::make_unique<QSqlQuery>(connection)), m_context(context)
{
    m_query->setForwardOnly(true);
    if (!m_query->prepare(sql))
        throw DatabaseError::fromSql(m_query->lastError(), m_context);
}

PreparedStatement::PreparedStatement(Database &database, const QString &sql, const QString &context)
    : PreparedStatement(database.connection(), sql, context)
{
}

PreparedStatement::~PreparedStatement() = default;

void PreparedStatement::bind(int position, const QVariant &value)
{
    m_query->bindValue(position, value);
}

void PreparedStatement::exec()
{
    if (!m_query->exec())
        throw DatabaseError::fromSql(m_query->lastError(), m_context);
}

bool PreparedStatement::execFindsRow()
{
    exec();
    const bool found = m_query->next();
    m_query->finish();
    return found;
}

qint64 PreparedStatement::lastInsertId() const
{
    return m_query->lastInsertId().toLongLong();
}

int PreparedStatement::rowsAffected() const
{
    return m_query->numRowsAffected();
}

} // namespace kodal::data
