#pragma once

#include "platform/report/model/ReportTemplate.h"

#include <QByteArray>
#include <stdexcept>

namespace kodal::report {

// A stored template that cannot be read. The message is written for the user and names what is wrong
// (the JSON position, the key, or the value).
class TemplateError : public std::runtime_error
{
public:
    explicit TemplateError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The template as one UTF-8 JSON document ("format": "kodal-report", "version": 1). Reading upgrades older
// versions step by step and throws TemplateError for a document that is not a template; it never changes the
// stored text.
QByteArray writeTemplate(const ReportTemplate &report);
ReportTemplate readTemplate(const QByteArray &json);

} // namespace kodal::report
