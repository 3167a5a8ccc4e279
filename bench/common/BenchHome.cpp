/*
 * Gives the benchmark a throwaway program directory by pointing KODAL_HOME, which child processes
 * inherit, at a temporary directory, and writes the Kodal alias there.
 */
#include "BenchHome.h"

#include "platform/data/AliasRegistry.h"

#include <QFile>

#include <stdexcept>

namespace kodal::bench {

BenchHome::BenchHome()
{
    if (!m_dir.isValid())
        throw std::runtime_error("Cannot create a temporary program directory.");
    qputenv("KODAL_HOME", QFile::encodeName(m_dir.path()));
}

void BenchHome::setKodalAlias(const QString &dataDirectory)
{
    if (!data::AliasRegistry::setPath(QStringLiteral("Kodal"), dataDirectory))
        throw std::runtime_error("Cannot write Aliases.ini.");
}

} // namespace kodal::bench
