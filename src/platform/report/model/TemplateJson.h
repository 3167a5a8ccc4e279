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

// The template as one UTF-8 JSON document ("format": "kodal-report", "version": 1): enumerations by their
// names (EnumNames.h), colours as "#RRGGBB", geometry in mm, pictures in base64; members that hold their
// default are left out. Writing is deterministic (the same template gives the same bytes), and refuses with
// TemplateError what reading would refuse (two components of one name, a number that is not finite, a page
// larger than 2 m a side), so a stored template always reads back. Reading upgrades older versions step by step, ignores keys it does not
// know, gives missing ones their defaults, and throws TemplateError naming the fault (the JSON offset, the
// format, the version, or the path of the key, e.g. "bands[2].components[0].kind"); it never changes the
// stored text.
QByteArray writeTemplate(const ReportTemplate &report);
ReportTemplate readTemplate(const QByteArray &json);

} // namespace kodal::report
