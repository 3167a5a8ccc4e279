#pragma once

class QWidget;

namespace kodal::reports {

// Placeholder for the report holder (the Reports command); its own work replaces it.
class ReportHolder
{
public:
    explicit ReportHolder(QWidget *owner) : m_owner(owner) {}

private:
    QWidget *m_owner;
};

} // namespace kodal::reports
