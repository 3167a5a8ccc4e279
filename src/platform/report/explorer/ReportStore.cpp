#include "platform/report/explorer/ReportStore.h"

namespace kodal::report {

ReportStore::ReportStore(data::Database &database, QObject *parent) : QObject(parent), m_database(database) {}

} // namespace kodal::report
