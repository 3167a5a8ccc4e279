#include "RosterFloor.h"

#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include <QDate>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace kodal::bench {

namespace {

// The roster's layout in mm, as its template has it.
constexpr double kLeft = 6.35;
constexpr double kTop = 6.35;
constexpr double kBodyTop = kTop + 25;             // below the page header
constexpr double kBodyBottom = 279.401 - 6.35 - 8; // above the page footer
constexpr double kRow = 4.8;
constexpr double kGroupHeader = 8;
constexpr double kGroupFooter = 8;
const double kColumns[][2] = {{0, 52}, {54, 18}, {74, 46}, {122, 20}, {144, 26}, {172, 31.2}};
const char *const kHeadings[] = {"Employee", "ID", "Job Title", "Hired", "Business Phone", "Status"};

struct Text
{
    QRectF rect;
    QString text;
    bool bold = false;
};

// Collects a page's texts and hands each finished page to the painter (when there is one).
class Pages
{
public:
    Pages(QPainter *painter, QPdfWriter *writer) : m_painter(painter), m_writer(writer)
    {
        if (m_painter) {
            m_plain = QFont(QStringLiteral("Arial"));
            m_plain.setPointSizeF(8.5);
            m_bold = m_plain;
            m_bold.setBold(true);
        }
    }

    void add(double x, double y, double w, const QString &text, bool bold = false)
    {
        m_texts.push_back({QRectF(kLeft + x, y, w, 4.5), text, bold});
    }

    void finish(int number, int count)
    {
        add(0, kTop, 100, QStringLiteral("Kodal Human Resources"), true);
        add(0, kTop + 4, 150, QStringLiteral("Employee Roster"), true);
        add(0, kTop + 12.2, 150, QStringLiteral("Current staff by department"));
        for (int i = 0; i < 6; ++i)
            add(kColumns[i][0], kTop + 19, kColumns[i][1], QLatin1String(kHeadings[i]), true);
        add(0, kBodyBottom + 2.5, 80, QStringLiteral("Printed December 12, 2026 9:30 AM"));
        add(80, kBodyBottom + 2.5, 43, QStringLiteral("Employee Roster"));
        add(153, kBodyBottom + 2.5, 50, QStringLiteral("Page %1 of %2").arg(number).arg(count));
        if (m_painter) {
            if (number > 1)
                m_writer->newPage();
            const double dotsPerMm = m_writer->resolution() / 25.4;
            for (const Text &t : m_texts) {
                m_painter->setFont(t.bold ? m_bold : m_plain);
                const QRectF r(t.rect.x() * dotsPerMm, t.rect.y() * dotsPerMm, t.rect.width() * dotsPerMm,
                               t.rect.height() * dotsPerMm);
                m_painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, t.text);
            }
        }
        m_texts.clear();
    }

private:
    QPainter *m_painter;
    QPdfWriter *m_writer;
    QFont m_plain;
    QFont m_bold;
    std::vector<Text> m_texts;
};

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

void bind(SqliteStatement &statement, const report::BuiltQuery &query)
{
    for (const auto &[name, value] : query.bindings) {
        const int index = sqlite3_bind_parameter_index(statement.handle(), name.toUtf8().constData());
        if (index > 0)
            statement.bindText(index, value.toString());
    }
}

// Where the roster's columns are in the statement's rows.
struct RowColumns
{
    int department = -1;
    std::vector<int> shown; // in the order of kColumns
    static constexpr int hired = 3;
};

// A row of the roster as the layout takes it: its department, then the texts of the shown columns.
using RosterRow = QStringList;

// Every row of the roster, read in one run of the statement.
std::vector<RosterRow> readRows(SqliteStatement &stepped, const RowColumns &columns)
{
    std::vector<RosterRow> rows;
    sqlite3_stmt *statement = stepped.handle();
    while (stepped.step()) {
        RosterRow row;
        row.reserve(qsizetype(columns.shown.size()) + 1);
        row.append(columnText(statement, columns.department));
        for (const int column : columns.shown)
            row.append(columnText(statement, column));
        rows.push_back(std::move(row));
    }
    return rows;
}

// One pass over the rows, laying them out in pages: the counting pass without texts, then the one that
// draws (`pages` set) and knows the page count.
class RosterPass
{
public:
    RosterPass(Pages *pages, int pageCount) : m_pages(pages), m_pageCount(pageCount) {}

    void add(const RosterRow &row)
    {
        const QString &department = row.constFirst();
        if (m_rows == 0 || department != m_group) {
            if (m_rows > 0)
                closeGroup();
            room(kGroupHeader);
            if (m_pages)
                m_pages->add(1.5, m_y + 1.8, 120, department, true);
            m_y += kGroupHeader;
            m_group = department;
            m_inGroup = 0;
        }
        room(kRow);
        for (qsizetype i = 0; m_pages && i + 1 < row.size(); ++i) {
            QString text = row.at(i + 1);
            if (i == RowColumns::hired)
                text = QDate::fromString(text, Qt::ISODate).toString(QStringLiteral("MM/dd/yyyy"));
            m_pages->add(kColumns[i][0], m_y + 0.4, kColumns[i][1], text);
        }
        m_y += kRow;
        ++m_inGroup;
        ++m_rows;
    }

    // Closes the last group and adds the total; returns the number of pages.
    int finish()
    {
        if (m_rows > 0)
            closeGroup();
        room(12);
        if (m_pages) {
            m_pages->add(100, m_y + 3.6, 81, QStringLiteral("Total employees"), true);
            m_pages->add(183, m_y + 3.6, 20, QString::number(m_rows), true);
            m_pages->finish(m_page, m_pageCount);
        }
        return m_page;
    }

    qint64 rows() const { return m_rows; }

private:
    void room(double height)
    {
        if (m_y + height <= kBodyBottom)
            return;
        if (m_pages)
            m_pages->finish(m_page, m_pageCount);
        ++m_page;
        m_y = kBodyTop;
    }

    void closeGroup()
    {
        room(kGroupFooter);
        if (m_pages) {
            m_pages->add(110, m_y + 1.6, 71, QStringLiteral("Employees in the department"));
            m_pages->add(183, m_y + 1.6, 20, QString::number(m_inGroup), true);
        }
        m_y += kGroupFooter;
    }

    Pages *m_pages;
    int m_pageCount;
    double m_y = kBodyTop;
    int m_page = 1;
    int m_inGroup = 0;
    qint64 m_rows = 0;
    QString m_group;
};

} // namespace

RosterFloor::RosterFloor(const QString &databaseFile, report::BuiltQuery query)
    : m_file(databaseFile), m_query(std::move(query))
{
}

TaskResult RosterFloor::run(bool pdf, const QString &pdfPath) const
{
    QElapsedTimer timer;
    timer.start();
    SqliteConnection connection(m_file);
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    if (pdf) {
        writer = std::make_unique<QPdfWriter>(pdfPath);
        writer->setResolution(300);
        writer->setPageSize(QPageSize(QPageSize::Letter));
        writer->setPageMargins(QMarginsF(0, 0, 0, 0));
        painter = std::make_unique<QPainter>(writer.get());
    }
    RowColumns columns;
    columns.department = int(m_query.fieldNames.indexOf(QStringLiteral("Department")));
    for (const char *field :
         {"LastFirstName", "EmployeeID", "JobTitle", "HireDate", "BusinessPhone", "CurrentStatus"})
        columns.shown.push_back(int(m_query.fieldNames.indexOf(QLatin1String(field))));
    // "Page n of m" needs the count first: the rows are read once, laid out once to count the pages and
    // once more to draw them.
    SqliteStatement statement(connection, m_query.sql);
    bind(statement, m_query);
    const std::vector<RosterRow> read = readRows(statement, columns);
    int pageCount = 0;
    qint64 rows = 0;
    for (int pass = 0; pass < 2; ++pass) {
        Pages pages(painter.get(), writer.get());
        RosterPass layout(pass == 1 ? &pages : nullptr, pageCount);
        for (const RosterRow &row : read)
            layout.add(row);
        pageCount = layout.finish();
        rows = layout.rows();
    }
    painter.reset();
    writer.reset();
    return {elapsedMs(timer), rows};
}

} // namespace kodal::bench
