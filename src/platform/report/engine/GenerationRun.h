#pragma once

#include "platform/report/engine/BandLayout.h"
#include "platform/report/engine/Calculations.h"
#include "platform/report/engine/Expression.h"
#include "platform/report/engine/PageFlow.h"
#include "platform/report/engine/RowSource.h"
#include "platform/report/engine/TextMeasure.h"

#include <QDateTime>
#include <QHash>
#include <QPair>

#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// One pass of generation over the data: the main rows with their groups, the sub-reports' rows inline, and
// the values the components show. The engine runs one pass, or two when the pages show their count.
namespace kodal::report {

class GenerationRun : private ContentSource
{
public:
    // `sink` null: count pages only. `pageCount` is what page-count variables show (0 when not known).
    GenerationRun(const ReportTemplate &report, DataProvider &data, const QDateTime &printTime,
                  PageSink *sink, int pageCount);
    ~GenerationRun() override;

    // Generates every page; returns how many. Throws DataError or ExpressionError.
    int run();

    // Whether any component shows the page count (then the engine runs a counting pass first).
    static bool needsPageCount(const ReportTemplate &report);

private:
    // The rows being read at one level: the main view, or a sub-report's view for one master row.
    struct Stream
    {
        const DataView *view = nullptr;
        std::unique_ptr<RowSource> source;
        QHash<QString, int> columns; // name as spelt and lower-cased -> column
        int columnCount = 0;
        void setColumns(const QStringList &names);
        std::vector<QVariant> row;
        std::vector<QVariant> next;
        Calculations calcs;
        double x = 0; // left edge of the stream's bands on the page
        bool read();  // next row into `next`; false after the last
        void advance() { row.swap(next); }
        QVariant value(const QString &field, bool *found = nullptr) const;
        int column(const QString &field) const; // -1 when the rows have no such field
        // A component's column, found on its first row and kept for the stream's rows: by its field alone
        // (a calculation's), or only when it reads this stream's view (what a data component shows).
        static constexpr int otherView = -2;
        int fieldColumn(const Component &c);
        int shownColumn(const Component &c);
        QVariant calcInput(const Component &calc); // the row's value of a calculation's field
        QHash<const Component *, int> fieldColumns;
        QHash<const Component *, int> shownColumns;
    };
    // A band cut around its sub-reports, worked out once per run: the components printed above and beside
    // each sub-report (parts[i] before subs[i]), and those below the last (parts.back()).
    struct BandPlan
    {
        std::vector<const Component *> subs; // by their tops
        std::vector<std::vector<const Component *>> parts;
    };
    struct GroupBands
    {
        const Group *group = nullptr;
        std::vector<const Band *> headers;
        std::vector<const Band *> footers;
    };

    void prepare();
    void parseExpressions(const std::vector<Component> &components);
    void registerCalcs(Stream &stream, const std::vector<Band> &bands);
    void registerCalcs(Stream &stream, const std::vector<Component> &components, int level, bool groupBand);
    void registerAggregates(Stream &stream, const Component &variable, int groupLevel);
    int groupLevel(const QString &name) const;

    void runMain();
    void runNoData();
    int breakLevel(const Stream &main) const;
    void printFooters(int fromLevel);
    void printHeaders(int fromLevel);
    void printBands(const std::vector<const Band *> &bands, double keepWithNext = 0);
    void printBand(const Band &band, double keepWithNext = 0, bool newPage = false);
    void printTitle(const Band &band);
    BandImage layoutPageBand(const Band &band, double top, bool stretch);
    const BandPlan &planOf(const Band &band);
    double printedHeight(const Band &band);
    void printPart(const Band &band, const std::vector<const Component *> &parts, double top, double bottom,
                   double keepWithNext, bool newPage);
    bool openSubReport(const Component &sub, Stream &stream);
    void runSubReport(const Component &sub);
    std::vector<const Band *> bandsOf(const std::vector<Band> &bands, BandKind kind) const;

    // ContentSource
    QString text(const Component &c) override;
    QByteArray pictureBytes(const Component &c) override;
    void chart(const Component &c, const QRectF &rect, std::vector<DisplayItem> &out) override;
    BandImage subReport(const Component &sub, QPointF topLeft, double limit) override;

    // While the title, summary and page bands print, the streams open then have no current row for a
    // linked sub-report to follow: it prints its whole view.
    class RowlessScope
    {
    public:
        explicit RowlessScope(GenerationRun &run);
        ~RowlessScope();
        RowlessScope(const RowlessScope &) = delete;
        RowlessScope &operator=(const RowlessScope &) = delete;

    private:
        GenerationRun &m_run;
        size_t m_saved;
    };

    QVariant fieldValue(const Component &c);
    QVariant lookupField(const QString &name) const;
    QString systemText(const Component &c) const;
    QString variableText(const Component &c) const;
    QString calculationText(const Component &c) const;
    QVariantMap masterValues(const DataView &detail) const;

    const ReportTemplate &m_report;
    DataProvider &m_data;
    QDateTime m_printTime;
    PageSink *m_sink;
    int m_pageCount;
    PageResources m_resources;
    TextMeasure m_measure;
    BandLayout m_layout;
    std::unique_ptr<PageFlow> m_flow;
    std::vector<Stream *> m_streams; // innermost last
    std::vector<GroupBands> m_groups;
    std::vector<int> m_breakColumns; // each group's break field in the main rows, -1 when missing
    // Node-based, so a band's plan stays put while the sub-reports it prints add theirs.
    std::unordered_map<const Band *, BandPlan> m_plans;
    QHash<const Component *, std::shared_ptr<Expression>> m_expressions;
    // An expression's aggregates run as calculations of their own, by variable and "function|field".
    std::deque<Component> m_aggregateCalcs;
    QHash<QPair<const Component *, QString>, const Component *> m_aggregates;
    size_t m_rowlessLevels = 0; // the outermost streams that have no row to follow (see RowlessScope)
    bool m_inPageFooter = false;
    int m_keepLevel = -1; // the group being kept on one page, -1 for none
    int m_rowsPage = 0;   // the page the main rows (detail or group footer bands) printed on last
};

} // namespace kodal::report
