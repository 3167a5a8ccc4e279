#pragma once

#include "platform/import/DelimitedReader.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kodal::import {

// One saved import setting: the file, how it is read and which source column (by name) goes to which field.
struct ImportSetting
{
    QString name;
    QString file;
    DelimitedFormat format;
    QList<QPair<QString, QString>> mapping; // target field, source column name
};

// The settings file of the import wizard ("DBImport.Ini"): one section per setting, "[Setting <name>]",
// and the name of the one saved last in "[General] LastSetting".
class ImportSettings
{
public:
    explicit ImportSettings(QString path);

    QStringList names() const;
    QString lastName() const;
    // The setting of that name; false when there is none.
    bool load(const QString &name, ImportSetting &setting) const;
    // Saves (or replaces) the setting and makes it the last one. Returns why it failed, or an empty text.
    QString save(const ImportSetting &setting) const;

private:
    QString m_path;
};

} // namespace kodal::import
