/*
 * Turns a ReportTemplate into compact JSON text and back. The describe functions give each
 * structure's keys to the generic codec, which walks them with a Writer or a Reader. writeTemplate
 * checks component names and page size, encodes the template, then adds the "format" and "version"
 * keys. readTemplate parses the text, checks the format marker and version, runs any upgrade steps
 * on the raw JSON, decodes into a default-constructed template, and repeats the same name and page
 * checks. Writing and reading therefore reject the same templates.
 */
#include "platform/report/model/TemplateJson.h"

#include "platform/report/model/JsonCodec.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <array>
#include <cmath>

namespace kodal::report {

namespace json {

// ---- The keys of each structure ---------------------------------------------------------------------------
// A key once stored keeps its spelling; a new member takes a new key, and older documents simply lack it.

template <typename Io> void describe(Io &io, FontSpec *)
{
    // No key here is Always, and Component's font is written only when changed. A default font
    // produces no "font" key at all, and a font differing only in boldness writes {"bold": true}.
    io("family", &FontSpec::family);
    io("pointSize", &FontSpec::pointSize);
    io("bold", &FontSpec::bold);
    io("italic", &FontSpec::italic);
    io("underline", &FontSpec::underline);
    io("strikeOut", &FontSpec::strikeOut);
}

template <typename Io> void describe(Io &io, Component *)
{
    using C = Component;
    // Kind, name and geometry are always written, so each component object shows what it is and
    // where it sits. Other keys appear only when they differ from a default-constructed Component.
    // A Label whose only change is its text "Total" writes just kind, name, geometry and text.
    io("kind", &C::kind, Presence::Always);
    io("name", &C::name, Presence::Always);
    io("geometry", &C::geometry, Presence::Always);
    io("font", &C::font);
    io("textColor", &C::textColor);
    io("backColor", &C::backColor);
    io("alignment", &C::alignment);
    io("wordWrap", &C::wordWrap);
    io("stretch", &C::stretch);
    io("visible", &C::visible);
    io("text", &C::text);
    io("dataView", &C::dataView);
    io("dataField", &C::dataField);
    io("displayFormat", &C::displayFormat);
    io("calcFunction", &C::calcFunction);
    io("resetScope", &C::resetScope);
    io("resetGroup", &C::resetGroup);
    io("systemVariable", &C::systemVariable);
    io("picture", &C::picture);
    io("keepAspect", &C::keepAspect);
    io("shape", &C::shape);
    io("lineOrientation", &C::lineOrientation);
    io("penColor", &C::penColor);
    io("penWidth", &C::penWidth);
    io("brushColor", &C::brushColor);
    io("barcodeType", &C::barcodeType);
    io("barcodeShowText", &C::barcodeShowText);
    io("chartKind", &C::chartKind);
    io("chartCategoryField", &C::chartCategoryField);
    io("chartValueField", &C::chartValueField);
    io("chartTitle", &C::chartTitle);
    io("frame", &C::frame);
    // Regions and sub-reports recurse through the same codec. An empty vector equals the default,
    // so leaf components carry neither key.
    io("children", &C::children);
    io("subBands", &C::subBands);
}

template <typename Io> void describe(Io &io, Band *)
{
    // Height is always written, so a stored band keeps its height even if the default of 13.229 mm
    // later changes.
    io("kind", &Band::kind, Presence::Always);
    io("group", &Band::group);
    io("height", &Band::height, Presence::Always);
    io("stretch", &Band::stretch);
    io("keepTogether", &Band::keepTogether);
    io("newPageBefore", &Band::newPageBefore);
    io("visible", &Band::visible);
    io("components", &Band::components);
}

template <typename Io> void describe(Io &io, Group *)
{
    io("name", &Group::name, Presence::Always);
    io("dataView", &Group::dataView);
    io("breakField", &Group::breakField);
    io("newPage", &Group::newPage);
    io("keepTogether", &Group::keepTogether);
}

template <typename Io> void describe(Io &io, PageSetup *)
{
    using P = PageSetup;
    // Paper and margins are always written, so every document states its page and does not depend
    // on the defaults. The names are left out while they stay "Report" and "Default".
    io("paperName", &P::paperName, Presence::Always);
    io("paperSize", &P::paperSize, Presence::Always);
    io("orientation", &P::orientation, Presence::Always);
    io("marginLeft", &P::marginLeft, Presence::Always);
    io("marginTop", &P::marginTop, Presence::Always);
    io("marginRight", &P::marginRight, Presence::Always);
    io("marginBottom", &P::marginBottom, Presence::Always);
    io("documentName", &P::documentName);
    io("printerName", &P::printerName);
    io("binName", &P::binName);
}

template <typename Io> void describe(Io &io, ViewJoin *)
{
    io("leftTable", &ViewJoin::leftTable);
    io("rightTable", &ViewJoin::rightTable);
    io("kind", &ViewJoin::kind, Presence::Always);
    io("leftFields", &ViewJoin::leftFields);
    io("rightFields", &ViewJoin::rightFields);
}

template <typename Io> void describe(Io &io, ViewField *)
{
    io("table", &ViewField::table);
    io("field", &ViewField::field);
    io("alias", &ViewField::alias);
}

template <typename Io> void describe(Io &io, SearchCriterion *)
{
    using S = SearchCriterion;
    io("table", &S::table);
    io("field", &S::field);
    // The stored key is "operator" although the member is op. The key's spelling is what documents
    // depend on.
    io("operator", &S::op, Presence::Always);
    io("value", &S::value);
    io("value2", &S::value2);
    io("searchField", &S::searchField);
    io("mandatory", &S::mandatory);
    io("caseSensitive", &S::caseSensitive);
    io("dataType", &S::dataType);
}

template <typename Io> void describe(Io &io, SortField *)
{
    io("table", &SortField::table);
    io("field", &SortField::field);
    io("descending", &SortField::descending);
}

template <typename Io> void describe(Io &io, DataView *)
{
    using V = DataView;
    io("name", &V::name, Presence::Always);
    io("kind", &V::kind, Presence::Always);
    io("tables", &V::tables);
    io("joins", &V::joins);
    io("fields", &V::fields);
    io("criteria", &V::criteria);
    io("sort", &V::sort);
    io("sql", &V::sql);
    io("masterView", &V::masterView);
    io("masterFields", &V::masterFields);
    io("detailFields", &V::detailFields);
    io("filter", &V::filter);
    io("filterCaseInsensitive", &V::filterCaseInsensitive);
}

template <typename Io> void describe(Io &io, ReportTemplate *)
{
    using R = ReportTemplate;
    io("name", &R::name);
    // Always, together with PageSetup's own Always keys, means even a default page is written as a
    // full object.
    io("page", &R::page, Presence::Always);
    io("mainView", &R::mainView);
    io("dataViews", &R::dataViews);
    io("groups", &R::groups);
    io("bands", &R::bands);
    io("noDataText", &R::noDataText);
}

} // namespace json

namespace {

// writeTemplate inserts these keys after encoding. Reading ignores them because no structure
// describes them.
const QLatin1String formatKey("format");
const QLatin1String versionKey("version");
const QLatin1String formatName("kodal-report");

// ---- Older versions ---------------------------------------------------------------------------------------
// Each step brings a document from its version to the next before it is read, changing the JSON only (a
// renamed key, the old value of a changed default), so the reading knows the current version alone. Version
// 1 is the first; a change in the meaning of stored keys raises ReportTemplate::currentVersion and adds the
// step from the version before.

struct UpgradeStep
{
    // The version the document has before run is applied. upgrade looks a step up by this value.
    int fromVersion;
    // Edits the document's JSON in place to the next version's keys.
    void (*run)(QJsonObject &document);
};

// Empty while currentVersion is 1. versionOf accepts no version below 1, so upgrade's loop never
// runs.
constexpr std::array<UpgradeStep, 0> upgradeSteps{};

// Runs one step per version from the document's version up to currentVersion. With currentVersion
// 3, a version-1 document would run the step from 1, then the step from 2. A missing step stops
// the read with an error naming that version. The "version" key itself is not updated, since the
// codec never reads it.
void upgrade(QJsonObject &document, int version)
{
    for (int from = version; from < ReportTemplate::currentVersion; ++from) {
        const auto step = std::find_if(upgradeSteps.begin(), upgradeSteps.end(),
                                       [from](const UpgradeStep &s) { return s.fromVersion == from; });
        if (step == upgradeSteps.end()) {
            throw TemplateError(
                QStringLiteral("Report templates of version %1 can no longer be read.").arg(from));
        }
        step->run(document);
    }
}

// A missing key and a wrong value get separate messages. A format stored as a non-string reads as
// an empty string, so it fails the comparison and is shown as "not text".
void checkFormat(const QJsonObject &document)
{
    const QJsonValue format = document.value(formatKey);
    if (format.isUndefined())
        throw TemplateError(
            QStringLiteral("The document is not a Kodal report template: it has no \"format\"."));
    if (format.toString() != formatName) {
        const QString shown = format.isString() ? format.toString() : QStringLiteral("not text");
        throw TemplateError(
            QStringLiteral("The document is not a Kodal report template: its \"format\" is \"%1\".")
                .arg(shown));
    }
}

// Accepts only whole numbers from 1 to currentVersion. For example, 1.5 fails the floor test, "1"
// as a string fails isDouble and is shown as "not a number", and 2 gets the newer-version message.
// The int cast happens only after these checks.
int versionOf(const QJsonObject &document)
{
    const QJsonValue value = document.value(versionKey);
    if (value.isUndefined())
        throw TemplateError(QStringLiteral("The report template has no \"version\"."));
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 1 || number != std::floor(number)) {
        const QString shown = value.isDouble() ? QString::number(number) : QStringLiteral("not a number");
        throw TemplateError(
            QStringLiteral("The report template's \"version\" (%1) is not a version number.").arg(shown));
    }
    if (number > ReportTemplate::currentVersion) {
        throw TemplateError(
            QStringLiteral("The report template has version %1, written by a newer Kodal; this "
                           "version reads report templates up to version %2.")
                .arg(QString::number(number))
                .arg(ReportTemplate::currentVersion));
    }
    return int(number);
}

// ---- Component names --------------------------------------------------------------------------------------
// Expressions and calculations name components, so a name (ignoring case) may stand once in the whole
// template, regions and sub-reports included. Unnamed components are not named by anything.

using NameIndex = QHash<QString, QString>; // folded name -> path of its first holder

// Declared ahead because the component and band overloads call each other.
void checkNames(const std::vector<Band> &bands, const QString &path, NameIndex &seen);

// Walks depth first in stored order, so the path kept for a name is that of its first holder, e.g.
// "bands[0].components[2].children[1]". Names are case-folded, so "Label1" and "LABEL1" collide.
void checkNames(const std::vector<Component> &components, const QString &path, NameIndex &seen)
{
    for (qsizetype i = 0; i < qsizetype(components.size()); ++i) {
        const Component &component = components[size_t(i)];
        const QString here = json::elementPath(path, i);
        // Unnamed components are skipped, so any number of them may exist.
        if (!component.name.isEmpty()) {
            const QString key = component.name.toCaseFolded();
            const auto first = seen.constFind(key);
            if (first != seen.constEnd()) {
                throw TemplateError(
                    QStringLiteral("Two components of the report are named \"%1\" (%2 and %3).")
                        .arg(component.name, *first, here));
            }
            seen.insert(key, here);
        }
        // Descends into children and sub-bands for every component, whatever its kind, sharing one
        // index, so a nested name clashes with a top-level one.
        checkNames(component.children, json::memberPath(here, "children"), seen);
        checkNames(component.subBands, json::memberPath(here, "subBands"), seen);
    }
}

void checkNames(const std::vector<Band> &bands, const QString &path, NameIndex &seen)
{
    for (qsizetype i = 0; i < qsizetype(bands.size()); ++i)
        checkNames(bands[size_t(i)].components, json::memberPath(json::elementPath(path, i), "components"),
                   seen);
}

// One index covers every band, so the rule holds across the whole template.
void checkNames(const ReportTemplate &report)
{
    NameIndex seen;
    checkNames(report.bands, QStringLiteral("bands"), seen);
}

// No printer or screen takes a page larger than this; a picture of a larger one would not fit in memory.
constexpr double largestPageSide = 2000; // mm

// Both sides are compared with the limit, so orientation does not matter: 215.9 × 2500 mm fails
// either way. The template's name appears in the message only when it has one.
void checkPage(const ReportTemplate &report)
{
    const QSizeF size = report.page.paperSize;
    if (size.width() > largestPageSide || size.height() > largestPageSide) {
        const QString name = report.name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(report.name);
        throw TemplateError(QStringLiteral("The page of the report template%1 (%2 × %3 mm) is larger than "
                                           "any printer or screen can use: at most %4 mm a side.")
                                .arg(name)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(largestPageSide));
    }
}

} // namespace

// The checks run before encoding, so an invalid template throws and produces no text. The empty
// path makes top-level keys appear bare in messages.
QByteArray writeTemplate(const ReportTemplate &report)
{
    checkNames(report);
    checkPage(report);
    QJsonObject document = json::Codec<ReportTemplate>::write(report, {}).toObject();
    document.insert(formatKey, formatName);
    document.insert(versionKey, ReportTemplate::currentVersion);
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

// The format is checked before the version, so foreign JSON is reported as not a template rather
// than as lacking a version. Upgrading comes before decoding so the codec sees current keys only.
// report starts default-constructed because the Reader leaves absent keys at their defaults. The
// final checks then cover those defaults too.
ReportTemplate readTemplate(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        throw TemplateError(QStringLiteral("The report template is not valid JSON: %1 at offset %2.")
                                .arg(error.errorString())
                                .arg(error.offset));
    }
    if (!parsed.isObject())
        throw TemplateError(
            QStringLiteral("The document is not a Kodal report template: it is not a JSON object."));
    QJsonObject document = parsed.object();
    checkFormat(document);
    upgrade(document, versionOf(document));
    ReportTemplate report;
    json::Codec<ReportTemplate>::read(document, report, {});
    checkNames(report);
    checkPage(report);
    return report;
}

} // namespace kodal::report
