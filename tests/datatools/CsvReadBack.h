/*
 * Parses a delimited file by running python3's csv module in strict mode on it and returns its
 * rows as string lists, or an empty list when Python can't start, times out or fails.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

// Reads a delimited file with Python's csv module, a reader independent of ours; nothing when it fails.
inline QList<QStringList> readCsv(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, strict=True))))"),
                  path});
    // Waits up to 30 seconds; a nonzero exit covers strict-mode parse errors and unreadable files.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList values;
        for (const QJsonValue &v : row.toArray())
            values.append(v.toString());
        rows.append(values);
    }
    return rows;
}
