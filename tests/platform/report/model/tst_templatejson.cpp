// The stored form of a report: a template holding every kind of component, band, view and criterion with
// nothing at its default reads back equal and writes the same bytes again; missing keys take the defaults;
// and each kind of damage is refused with a message that names it.
#include "platform/report/model/EnumNames.h"
#include "platform/report/model/TemplateJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <limits>

using namespace kodal::report;

namespace {

Component everything(ComponentKind kind, const QString &name)
{
    Component c;
    c.kind = kind;
    c.name = name;
    // The fractional millimetre values, such as the width of 40.125, must come back exactly; the
    // writtenDocument row for geometry width reads this very number from the JSON.
    c.geometry = QRectF(12.5, 3.25, 40.125, 6.35);
    c.font = FontSpec{QStringLiteral("Liberation Serif"), 11.5, true, true, true, true};
    // Written as "#1F4E79": the red, green and blue bytes 0x1F, 0x4E and 0x79 in hex, with no
    // alpha byte because the colour is opaque.
    c.textColor = QColor(0x1F, 0x4E, 0x79);
    c.backColor = QColor(255, 250, 240);
    c.alignment = TextAlignment::Right;
    c.wordWrap = true;
    c.stretch = true;
    c.visible = false;
    // Quotes, a backslash, a line break, accented letters and a character outside the Basic
    // Multilingual Plane, all of which the JSON writer must escape or encode so the text reads
    // back unchanged.
    c.text = QStringLiteral("Total \"net\" \\ pay\nsecond line, \u00e9t\u00e9 \U0001F600");
    c.dataView = QStringLiteral("Employee");
    c.dataField = QStringLiteral("Salary");
    c.displayFormat = QStringLiteral("$#,##0.00");
    c.calcFunction = CalcFunction::Average;
    c.resetScope = ResetScope::Group;
    c.resetGroup = QStringLiteral("Department");
    c.systemVariable = SystemVariableKind::PageNofM;
    // The explicit length of 11 keeps the bytes that follow the embedded zero bytes; without it
    // the array would stop at the first zero.
    c.picture = QByteArray("\x89PNG\r\n\x1a\n\0\xff\x00", 11);
    c.keepAspect = false;
    c.shape = ShapeKind::Ellipse;
    c.lineOrientation = LineOrientation::Vertical;
    // An alpha of 128 is written first, giving "#800A141E": 0x80, then 0x0A, 0x14 and 0x1E for 10,
    // 20 and 30.
    c.penColor = QColor(10, 20, 30, 128);
    c.penWidth = 0.5;
    c.brushColor = QColor(0, 255, 0);
    c.barcodeType = QStringLiteral("QRCode");
    c.barcodeShowText = false;
    c.chartKind = ChartKind::Pie;
    c.chartCategoryField = QStringLiteral("Department");
    c.chartValueField = QStringLiteral("Salary");
    c.chartTitle = QStringLiteral("Pay by department");
    c.frame = true;
    return c;
}

// Builds a band of the given kind with every flag set away from what a default Band holds, so the
// round trip proves each flag is written and read.
Band band(BandKind kind)
{
    Band b;
    b.kind = kind;
    b.group = QStringLiteral("Department");
    b.height = 20.5;
    b.stretch = true;
    b.keepTogether = true;
    b.newPageBefore = true;
    b.visible = false;
    return b;
}

// Builds a query view that uses every member of DataView. It has two join fields on each side, a
// field alias, a sort, a master-detail link and a filter.
DataView queryView()
{
    DataView v;
    v.name = QStringLiteral("Employee");
    v.tables = {QStringLiteral("Employee"), QStringLiteral("Department")};
    v.joins = {ViewJoin{QStringLiteral("Employee"),
                        QStringLiteral("Department"),
                        JoinKind::LeftOuter,
                        {QStringLiteral("DeptCode"), QStringLiteral("Site")},
                        {QStringLiteral("Code"), QStringLiteral("Site")}}};
    v.fields = {ViewField{QStringLiteral("Employee"), QStringLiteral("LastName"), QStringLiteral("Surname")}};
    // One criterion for each operator, in the order enumNames gives them; so criteria[8] in the
    // written document is the ninth operator, which the "operator" row expects to be "Between".
    for (const auto &[name, op] : enumNames<CriterionOperator>()) {
        v.criteria.append(SearchCriterion{QStringLiteral("Employee"), QStringLiteral("HireDate"), op,
                                          QStringLiteral("1/1/2020"), QStringLiteral("12/31/2020"), true,
                                          true, false, QStringLiteral("Date")});
    }
    v.sort = {SortField{QStringLiteral("Employee"), QStringLiteral("HireDate"), true}};
    v.sql = QStringLiteral("SELECT 1");
    v.masterView = QStringLiteral("Company");
    v.masterFields = {QStringLiteral("Code")};
    v.detailFields = {QStringLiteral("CompanyCode")};
    v.filter = QStringLiteral("Status = 'A'");
    v.filterCaseInsensitive = true;
    return v;
}

// Every band kind, every component kind (a region with children, a sub-report with its own bands), every
// criterion operator, two kinds of view, and nothing left at its default.
ReportTemplate fullTemplate()
{
    ReportTemplate t;
    t.name = QStringLiteral("Roster");
    t.page = PageSetup{
        QStringLiteral("A4"),     QSizeF(210, 297),         PageOrientation::Landscape, 10, 12.5, 7.25, 20,
        QStringLiteral("Roster"), QStringLiteral("Office"), QStringLiteral("Tray 2")};
    t.mainView = QStringLiteral("Employee");
    DataView sql;
    sql.name = QStringLiteral("Wages");
    sql.kind = DataViewKind::Sql;
    sql.sql = QStringLiteral("SELECT SSN, Rate FROM Wages WHERE Rate > 0");
    t.dataViews = {queryView(), sql};
    t.groups = {
        Group{QStringLiteral("Department"), QStringLiteral("Employee"), QStringLiteral("DeptCode"), true,
              true},
        Group{QStringLiteral("Site"), QStringLiteral("Employee"), QStringLiteral("Site"), true, true}};
    // One band per BandKind in enumNames order, so bands[i] has the i-th kind; the "band kind" row
    // expects bands[2] to be "GroupHeader".
    for (const auto &[name, kind] : enumNames<BandKind>())
        t.bands.push_back(band(kind));
    // The fourth band, at index 3, whatever kind enumNames puts there, holds one component of
    // every kind; the writtenDocument and writingRefuses rows address components through this
    // index.
    Band &detail = t.bands[3];
    // Each component is named after its kind name plus '1', so names stay unique across the
    // template; readTemplate refuses two components of one name.
    for (const auto &[name, kind] : componentKinds())
        detail.components.push_back(everything(kind, name + QLatin1Char('1')));
    for (Component &c : detail.components) {
        // Only a Region gets children and only a SubReport gets sub-bands. Every other kind keeps
        // both lists empty, which is the default the writer leaves out.
        if (c.kind == ComponentKind::Region) {
            c.children = {everything(ComponentKind::Label, QStringLiteral("RegionLabel")),
                          everything(ComponentKind::Shape, QStringLiteral("RegionShape"))};
        } else if (c.kind == ComponentKind::SubReport) {
            // The sub-report's components have their own names, "WageRate" and "WageTotal", so
            // they clash with no component in the main bands.
            c.subBands = {band(BandKind::Detail), band(BandKind::Summary)};
            c.subBands[0].components = {everything(ComponentKind::DataText, QStringLiteral("WageRate"))};
            c.subBands[1].components = {everything(ComponentKind::Calculation, QStringLiteral("WageTotal"))};
        }
    }
    t.noDataText = QStringLiteral("Nobody here.");
    return t;
}

// The members whose empty value is not their default: written, they must come back empty.
ReportTemplate emptiedTemplate()
{
    ReportTemplate t;
    t.page.paperName.clear();
    t.page.paperSize = QSizeF(0, 0);
    t.page.documentName.clear();
    t.noDataText.clear();
    Band b;
    b.height = 0;
    Component c;
    c.name = QStringLiteral("Plain");
    c.font.family.clear();
    c.font.pointSize = 0;
    c.textColor = QColor();
    c.penColor = QColor();
    c.penWidth = 0;
    c.barcodeType.clear();
    b.components.push_back(c);
    t.bands.push_back(b);
    DataView v;
    v.criteria.append(SearchCriterion{});
    // Set to false so that a criterion which otherwise has only default members still carries one
    // value that must be written.
    v.criteria.last().caseSensitive = false;
    t.dataViews.append(v);
    return t;
}

// Wraps extra members in the shortest header readTemplate accepts. document(R"("name": 5)") gives
// {"format": "kodal-report", "version": 1, "name": 5}, while the default empty text gives just the
// header.
QByteArray document(const char *members = "")
{
    QByteArray text = R"({"format": "kodal-report", "version": 1)";
    // Tests the first character, so an empty C string adds no comma and the result stays valid
    // JSON.
    if (*members)
        text += ", " + QByteArray(members);
    return text + '}';
}

// The value at a path such as "bands[3].components[1].kind".
QJsonValue valueAt(const QJsonObject &root, const QString &path)
{
    QJsonValue value = root;
    // Each step is a key of letters and digits, optionally followed by an index in brackets:
    // "components[1]" captures "components" and 1.
    static const QRegularExpression part(QStringLiteral(R"(([A-Za-z0-9]+)(?:\[(\d+)\])?)"));
    for (const QString &step : path.split(QLatin1Char('.'))) {
        const QRegularExpressionMatch m = part.match(step);
        // A missing key gives QJsonValue::Undefined, and toObject on a non-object gives an empty
        // object. A path that runs off the document therefore ends as Undefined, the value the
        // "default left out" row expects.
        value = value.toObject().value(m.captured(1));
        if (m.hasCaptured(2))
            value = value.toArray().at(m.captured(2).toInt());
    }
    return value;
}

} // namespace

// Exercises writeTemplate and readTemplate together: round trips, the exact shape of the written
// JSON, defaults for absent keys, and the messages of TemplateError thrown on reading or writing.
class TestTemplateJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void writtenDocument_data();
    void writtenDocument();
    void missingKeysTakeDefaults_data();
    void missingKeysTakeDefaults();
    void refusal_data();
    void refusal();
    void writingRefuses_data();
    void writingRefuses();
};

void TestTemplateJson::roundTrip_data()
{
    QTest::addColumn<ReportTemplate>("report");
    QTest::newRow("every kind, nothing at its default") << fullTemplate();
    QTest::newRow("all defaults") << ReportTemplate{};
    QTest::newRow("emptied where empty is not the default") << emptiedTemplate();
}

void TestTemplateJson::roundTrip()
{
    QFETCH(ReportTemplate, report);
    // The test writes, reads back, then writes again. The byte comparison that follows catches any
    // member the reader drops or the writer orders differently.
    const QByteArray written = writeTemplate(report);
    const ReportTemplate back = readTemplate(written);
    // The same template gives the same bytes, so a stored size and a comparison of stored texts hold.
    QCOMPARE(QString::fromUtf8(writeTemplate(back)), QString::fromUtf8(written));
    // The parts are compared one at a time before the whole, so a failure names the page, the
    // views, the groups or the component that differs.
    QVERIFY2(back.page == report.page, "page set-up");
    QVERIFY2(back.dataViews == report.dataViews, "data views");
    QVERIFY2(back.groups == report.groups, "groups");
    QCOMPARE(back.bands.size(), report.bands.size());
    for (size_t b = 0; b < report.bands.size(); ++b) {
        const std::vector<Component> &components = report.bands[b].components;
        QCOMPARE(back.bands[b].components.size(), components.size());
        for (size_t c = 0; c < components.size(); ++c)
            QVERIFY2(back.bands[b].components[c] == components[c], qPrintable(components[c].name));
    }
    // The final comparison also covers members the checks above skip, such as the name, the main
    // view and the no-data text.
    QVERIFY2(back == report, "the template read back differs from the one written");
}

void TestTemplateJson::writtenDocument_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonValue>("expected");
    QTest::newRow("format") << "format" << QJsonValue(QStringLiteral("kodal-report"));
    QTest::newRow("version") << "version" << QJsonValue(1);
    QTest::newRow("band kind") << "bands[2].kind" << QJsonValue(QStringLiteral("GroupHeader"));
    QTest::newRow("component kind") << "bands[3].components[1].kind"
                                    << QJsonValue(QStringLiteral("DataText"));
    QTest::newRow("calculation") << "bands[3].components[6].calcFunction"
                                 << QJsonValue(QStringLiteral("Average"));
    QTest::newRow("operator") << "dataViews[0].criteria[8].operator" << QJsonValue(QStringLiteral("Between"));
    QTest::newRow("colour") << "bands[3].components[0].textColor" << QJsonValue(QStringLiteral("#1F4E79"));
    QTest::newRow("translucent colour")
        << "bands[3].components[0].penColor" << QJsonValue(QStringLiteral("#800A141E"));
    QTest::newRow("geometry in mm") << "bands[3].components[0].geometry.width" << QJsonValue(40.125);
    QTest::newRow("paper in mm") << "page.paperSize.height" << QJsonValue(297);
    // The expected text is computed from the same bytes everything() stores, encoded with
    // QByteArray's base64, rather than typed out by hand.
    QTest::newRow("picture in base64")
        << "bands[3].components[9].picture"
        << QJsonValue(QString::fromLatin1(everything({}, {}).picture.toBase64()));
    // Component 0 is not a Region, so its children list is empty, the default, and the key must be
    // absent from the JSON instead of holding an empty list.
    QTest::newRow("default left out")
        << "bands[3].components[0].children" << QJsonValue(QJsonValue::Undefined);
}

void TestTemplateJson::writtenDocument()
{
    QFETCH(QString, path);
    QFETCH(QJsonValue, expected);
    QJsonParseError error;
    // The test parses the written bytes with Qt's own JSON reader, so the checks look at the
    // document itself and not at what readTemplate makes of it.
    const QJsonDocument written = QJsonDocument::fromJson(writeTemplate(fullTemplate()), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(valueAt(written.object(), path), expected);
}

void TestTemplateJson::missingKeysTakeDefaults_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<ReportTemplate>("expected");

    // A document with only the two required keys must equal a default-constructed template in
    // every member.
    QTest::newRow("format and version only") << document() << ReportTemplate{};

    ReportTemplate memo;
    memo.bands.emplace_back();
    memo.bands[0].components.push_back(Component{});
    memo.bands[0].components[0].kind = ComponentKind::Memo;
    memo.bands[0].components[0].name = QStringLiteral("Memo1");
    QTest::newRow("component with kind and name")
        << document(R"("bands": [{"components": [{"kind": "Memo", "name": "Memo1"}]}])") << memo;

    ReportTemplate page;
    page.page.marginLeft = 10;
    // Only the width is given, so the expected height is whatever a default PageSetup holds.
    page.page.paperSize.setWidth(200);
    QTest::newRow("page in part") << document(R"("page": {"marginLeft": 10, "paperSize": {"width": 200}})")
                                  << page;

    ReportTemplate criterion;
    criterion.dataViews.append(DataView{});
    criterion.dataViews[0].name = QStringLiteral("E");
    criterion.dataViews[0].criteria.append(SearchCriterion{});
    criterion.dataViews[0].criteria[0].field = QStringLiteral("Salary");
    QTest::newRow("criterion in part")
        << document(R"("dataViews": [{"name": "E", "criteria": [{"field": "Salary"}]}])") << criterion;

    ReportTemplate title;
    title.bands.emplace_back();
    title.bands[0].kind = BandKind::Title;
    // Unknown keys are skipped at the top level and inside a band alike, with no error.
    QTest::newRow("unknown keys ignored")
        << document(R"("later": {"a": [1, 2]}, "bands": [{"kind": "Title", "shadow": true}])") << title;
}

void TestTemplateJson::missingKeysTakeDefaults()
{
    QFETCH(QByteArray, json);
    QFETCH(ReportTemplate, expected);
    QVERIFY2(readTemplate(json) == expected, json.constData());
}

void TestTemplateJson::refusal_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("words");

    // The text stops after a trailing comma. It is 40 bytes long, so the parse error is reported
    // at offset 40, the end of the input.
    QTest::newRow("not JSON") << QByteArray(R"({"format": "kodal-report", "version": 1,)")
                              << QStringList{"not valid JSON", "offset 40"};
    QTest::newRow("empty") << QByteArray() << QStringList{"not valid JSON", "offset 0"};
    QTest::newRow("a list") << QByteArray("[1, 2]") << QStringList{"not a Kodal report template"};
    QTest::newRow("no format") << QByteArray(R"({"version": 1})") << QStringList{"no \"format\""};
    QTest::newRow("other format") << QByteArray(R"({"format": "spreadsheet", "version": 1})")
                                  << QStringList{"not a Kodal report template", "\"spreadsheet\""};
    QTest::newRow("no version") << QByteArray(R"({"format": "kodal-report"})")
                                << QStringList{"no \"version\""};
    QTest::newRow("newer version") << QByteArray(R"({"format": "kodal-report", "version": 2})")
                                   << QStringList{"version 2", "newer", "up to version 1"};
    // Zero, a fraction and a quoted number each get their own message, so the version must be a
    // positive whole JSON number.
    QTest::newRow("version zero") << QByteArray(R"({"format": "kodal-report", "version": 0})")
                                  << QStringList{"\"version\" (0)", "not a version number"};
    QTest::newRow("version in part") << QByteArray(R"({"format": "kodal-report", "version": 1.5})")
                                     << QStringList{"\"version\" (1.5)"};
    QTest::newRow("version as text") << QByteArray(R"({"format": "kodal-report", "version": "1"})")
                                     << QStringList{"\"version\" (not a number)"};
    QTest::newRow("text expected") << document(R"("name": 5)") << QStringList{"name should be text"};
    QTest::newRow("number expected") << document(R"("page": {"marginLeft": "wide"})")
                                     << QStringList{"page.marginLeft should be a number"};
    // Error paths count list positions from zero, including entries that are empty objects: the
    // second band is bands[1].
    QTest::newRow("true or false expected") << document(R"("bands": [{}, {"stretch": "yes"}])")
                                            << QStringList{"bands[1].stretch should be true or false"};
    QTest::newRow("list expected") << document(R"("bands": {"kind": "Title"})")
                                   << QStringList{"bands should be a list"};
    QTest::newRow("object expected") << document(R"("bands": [7])")
                                     << QStringList{"bands[0] should be an object"};
    QTest::newRow("list item of the wrong type") << document(R"("dataViews": [{"tables": ["Employee", 3]}])")
                                                 << QStringList{"dataViews[0].tables[1] should be text"};
    QTest::newRow("unknown component kind")
        << document(R"("bands": [{}, {}, {"components": [{"kind": "Labl"}]}])")
        << QStringList{"bands[2].components[0].kind", "\"Labl\"", "not a known value"};
    QTest::newRow("unknown operator") << document(R"("dataViews": [{"criteria": [{"operator": "Like"}]}])")
                                      << QStringList{"dataViews[0].criteria[0].operator", "\"Like\""};
    // Kind names are matched in their exact letter case, so "detail" is refused.
    QTest::newRow("name in the wrong case")
        << document(R"("bands": [{"kind": "detail"}])") << QStringList{"bands[0].kind", "\"detail\""};
    // The path in the message follows every level of nesting down into the sub-report's band and
    // component.
    QTest::newRow("deep in a sub-report")
        << document(R"("bands": [{"components": [{"kind": "SubReport", "subBands": [{"components": [{}, )"
                    R"({"kind": "Label", "calcFunction": "Median"}]}]}]}])")
        << QStringList{"bands[0].components[0].subBands[0].components[1].calcFunction", "\"Median\""};
    QTest::newRow("not a colour") << document(R"("bands": [{"components": [{"textColor": "#12345G"}]}])")
                                  << QStringList{"bands[0].components[0].textColor", "\"#12345G\"", "colour"};
    QTest::newRow("colour by name") << document(R"("bands": [{"components": [{"backColor": "red"}]}])")
                                    << QStringList{"bands[0].components[0].backColor", "\"red\""};
    QTest::newRow("not base64") << document(R"("bands": [{"components": [{"picture": "a*b"}]}])")
                                << QStringList{"bands[0].components[0].picture", "base64"};
    // When a name appears twice, the message names both places where it occurs, the first and the
    // repeat, even across bands.
    QTest::newRow("two of one name")
        << document(R"("bands": [{"components": [{"name": "Label1"}]}, {"components": [{"name": "Label2"}, )"
                    R"({"name": "Label1"}]}])")
        << QStringList{"\"Label1\"", "bands[0].components[0]", "bands[1].components[1]"};
    // Names clash whatever their letter case, and a Region's children share one namespace with the
    // components outside it.
    QTest::newRow("one name in a region and outside, in two cases")
        << document(R"("bands": [{"components": [{"kind": "Region", "name": "Box", "children": )"
                    R"([{"name": "Total"}]}, {"name": "TOTAL"}]}])")
        << QStringList{"\"TOTAL\"", "bands[0].components[0].children[0]", "bands[0].components[1]"};
    QTest::newRow("a page of 20 m a side")
        << document(R"("name": "Wall Chart", "page": {"paperName": "Custom", "paperSize": )"
                    R"({"width": 20000, "height": 20000}})")
        << QStringList{"\"Wall Chart\"", "20000 × 20000 mm", "at most 2000 mm a side"};
    // Only the height of 2500 exceeds the bound; the width of 2000 sits at "at most 2000 mm".
    QTest::newRow("a page of 2 m wide and 2.5 m high")
        << document(R"("page": {"paperName": "Custom", "paperSize": {"width": 2000, "height": 2500}})")
        << QStringList{"2000 × 2500 mm", "at most 2000 mm"};
}

void TestTemplateJson::refusal()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, words);
    try {
        readTemplate(json);
        QFAIL("the template was read");
    } catch (const TemplateError &error) {
        for (const QString &word : words)
            QVERIFY2(error.message().contains(word), qPrintable(error.message()));
    }
}

void TestTemplateJson::writingRefuses_data()
{
    QTest::addColumn<ReportTemplate>("report");
    QTest::addColumn<QStringList>("words");

    ReportTemplate twice = fullTemplate();
    // In fullTemplate the component at index 17 has children, and renaming its second child to
    // "wagetotal" clashes, case aside, with "WageTotal" in the sub-report's second sub-band.
    twice.bands[3].components[17].children[1].name = QStringLiteral("wagetotal");
    QTest::newRow("a region's child named like a sub-report's")
        << twice << QStringList{"\"WageTotal\"", "bands[3].components[17].children[1]", "subBands[1]"};

    ReportTemplate infinite;
    infinite.bands.emplace_back();
    infinite.bands[0].components.emplace_back();
    // JSON has no value for infinity, so the writer must refuse the template instead of writing
    // it.
    infinite.bands[0].components[0].penWidth = std::numeric_limits<double>::infinity();
    QTest::newRow("a width without end")
        << infinite << QStringList{"bands[0].components[0].penWidth", "finite"};

    ReportTemplate nan;
    nan.page.marginTop = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("a margin that is no number") << nan << QStringList{"page.marginTop", "finite"};

    ReportTemplate huge;
    huge.name = QStringLiteral("Banner");
    // Writing checks the page bound too, with 3000 mm over the 2000 mm limit, so a template that
    // could not be read back is never written.
    huge.page.paperSize = QSizeF(3000, 200);
    QTest::newRow("a page of 3 m") << huge << QStringList{"\"Banner\"", "3000 × 200 mm", "2000 mm"};
}

void TestTemplateJson::writingRefuses()
{
    QFETCH(ReportTemplate, report);
    QFETCH(QStringList, words);
    // QFAIL runs only if writeTemplate returns, which marks a template that should have been
    // refused as a failure.
    try {
        writeTemplate(report);
        QFAIL("the template was written");
    } catch (const TemplateError &error) {
        for (const QString &word : words)
            QVERIFY2(error.message().contains(word), qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(TestTemplateJson)
#include "tst_templatejson.moc"
