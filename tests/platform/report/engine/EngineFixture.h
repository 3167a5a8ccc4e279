/*
 * Serves report data from memory and records what the engine prints. MemoryData keeps one table
 * per view, keyed by lower-cased name. Each open() copies that table, drops the rows that don't
 * match the master values, and returns a MemoryRows cursor that can throw DataError part-way.
 * RecordingSink copies every page it is handed, so a test reads the result from its fields after
 * generate() returns. The builders fill Component and Band values, and smallReport() gives an 80 x
 * 80 mm printable area.
 */
#pragma once

// Report data from memory for the engine's tests: views as tables of rows, detail views filtered by their
// master's values, a view that fails part-way, and a sink that records what it was handed.
#include "platform/report/engine/ReportEngine.h"
#include "platform/report/engine/RowSource.h"
#include "platform/report/render/DisplayList.h"

#include <QHash>
#include <QList>
#include <QVariantList>

namespace kodal::report::test {

struct MemoryTable
{
    QStringList fields;
    QList<QVariantList> rows;
    int failAfter = -1; // rows read before the view fails; -1 = never
};

class MemoryRows : public RowSource
{
public:
    MemoryRows(MemoryTable table) : m_table(std::move(table)) {}
    QStringList fieldNames() const override { return m_table.fields; }
    bool next() override
    {
        // With failAfter = 2, the first two calls move to rows 0 and 1 and the third throws. With
        // 0, the first call throws. A table shorter than failAfter still throws once next() has
        // been called enough times.
        if (m_table.failAfter >= 0 && m_pos + 1 >= m_table.failAfter)
            throw DataError(QStringLiteral("disk I/O error"));
        return ++m_pos < m_table.rows.size();
    }
    // Valid only after next() returned true; a column past the row's end yields an invalid
    // QVariant from QList::value.
    QVariant value(int column) const override { return m_table.rows.at(m_pos).value(column); }

private:
    MemoryTable m_table;
    // Starts before the first row, so the first next() moves to row 0.
    qsizetype m_pos = -1;
};

class MemoryData : public DataProvider
{
public:
    // Lower-casing makes view lookups ignore case; adding a view twice replaces its table.
    void add(const QString &view, MemoryTable table) { m_tables.insert(view.toLower(), std::move(table)); }

    std::unique_ptr<RowSource> open(const DataView &view, const QVariantMap &masterValues) override
    {
        // Counted and recorded before the lookup, so an open that throws still shows up here.
        ++opens;
        lastMasterValues = masterValues;
        // A copy, so filtering never changes the stored table; an unknown view yields a default
        // table with no fields, which the next line rejects.
        MemoryTable table = m_tables.value(view.name.toLower());
        if (table.fields.isEmpty())
            throw DataError(QStringLiteral("no such view: %1").arg(view.name));
        QList<QVariantList> kept;
        for (const QVariantList &row : table.rows) {
            bool match = true;
            // Every master value must match. A key missing from the fields gives index -1 and an
            // invalid value, which drops the row. No master values keeps every row. Field names
            // are matched with case.
            for (auto it = masterValues.begin(); it != masterValues.end(); ++it)
                match = match && row.value(table.fields.indexOf(it.key())) == it.value();
            if (match)
                kept.append(row);
        }
        table.rows = kept;
        return std::make_unique<MemoryRows>(std::move(table));
    }

    int opens = 0;
    QVariantMap lastMasterValues;

private:
    QHash<QString, MemoryTable> m_tables;
};

class RecordingSink : public PageSink
{
public:
    void begin(const QString &name, int count) override
    {
        ++begins;
        documentName = name;
        announcedPages = count;
    }
    // The page is copied; its resources are ignored.
    void addPage(const Page &page, const PageResources &) override { pages.push_back(page); }
    void end() override { ++ends; }

    // Every text of the pages in print order, as "page:text".
    QStringList texts() const
    {
        QStringList out;
        for (const Page &page : pages) {
            for (const DisplayItem &item : page.items) {
                if (item.kind == ItemKind::Text)
                    out.append(QStringLiteral("%1:%2").arg(page.number).arg(item.text));
            }
        }
        return out;
    }
    // The first text item reading `text`, or null.
    const DisplayItem *find(const QString &text, int *pageNumber = nullptr) const
    {
        for (const Page &page : pages) {
            for (const DisplayItem &item : page.items) {
                if (item.kind == ItemKind::Text && item.text == text) {
                    if (pageNumber)
                        *pageNumber = page.number;
                    // Points into pages and stays valid only while pages is not appended to.
                    return &item;
                }
            }
        }
        return nullptr;
    }

    int begins = 0;
    int ends = 0;
    // Stays -1 until begin() is called.
    int announcedPages = -1;
    QString documentName;
    std::vector<Page> pages;
};

// Small builders for templates: components at (x, y) mm in a band, 5 mm high by default.
inline Component textOf(ComponentKind kind, const QString &name, double x, double y, double w = 40,
                        double h = 5)
{
    Component c;
    c.kind = kind;
    c.name = name;
    c.geometry = QRectF(x, y, w, h);
    return c;
}

inline Component label(const QString &text, double x = 0, double y = 0)
{
    Component c = textOf(ComponentKind::Label, QStringLiteral("Label") + text, x, y);
    c.text = text;
    return c;
}

inline Component dataText(const QString &field, double x = 0, double y = 0)
{
    Component c = textOf(ComponentKind::DataText, QStringLiteral("DB") + field, x, y);
    c.dataField = field;
    return c;
}

inline Component calc(CalcFunction function, const QString &field, ResetScope scope,
                      const QString &group = {}, double x = 0)
{
    // Named from the function's number and x, so two calcs share a name when both are the same.
    Component c =
        textOf(ComponentKind::Calculation, QStringLiteral("Calc%1%2").arg(int(function)).arg(x), x, 0);
    c.calcFunction = function;
    c.dataField = field;
    c.resetScope = scope;
    c.resetGroup = group;
    return c;
}

inline Component systemVariable(SystemVariableKind kind, double x = 0)
{
    Component c = textOf(ComponentKind::SystemVariable, QStringLiteral("Sys%1").arg(int(kind)), x, 0);
    c.systemVariable = kind;
    return c;
}

inline Band band(BandKind kind, double height, std::vector<Component> components, const QString &group = {})
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.group = group;
    b.components = std::move(components);
    return b;
}

// A report over the view "Main" with no bands yet; margins of 10 mm on a 100 x 100 mm page.
inline ReportTemplate smallReport()
{
    ReportTemplate report;
    report.page.paperSize = QSizeF(100, 100);
    // The printable area runs from 10 to 90 mm both across and down.
    report.page.marginLeft = report.page.marginTop = report.page.marginRight = report.page.marginBottom = 10;
    DataView view;
    view.name = QStringLiteral("Main");
    report.dataViews.append(view);
    report.mainView = view.name;
    return report;
}

} // namespace kodal::report::test
