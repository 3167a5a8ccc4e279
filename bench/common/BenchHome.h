#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kodal::bench {

// A program directory of the benchmark's own (KODAL_HOME, which the child processes inherit), so that the
// user's own aliases and settings are never read or written. It is removed with the object.
class BenchHome
{
public:
    // Throws std::runtime_error when the directory cannot be made.
    BenchHome();
    Q_DISABLE_COPY_MOVE(BenchHome)

    QString path() const { return m_dir.path(); }
    // Points the alias "Kodal" at the data directory to measure. Throws std::runtime_error when Aliases.ini
    // cannot be written.
    void setKodalAlias(const QString &dataDirectory);

private:
    QTemporaryDir m_dir;
};

} // namespace kodal::bench
