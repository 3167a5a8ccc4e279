/*
 * Builds the fixed list of component properties the inspector offers. Each definition pairs a name
 * and an editor kind with a test of which component kinds it applies to and with read and write
 * closures over a Component. The helpers member, choice, colour and number turn a member pointer
 * or getter/setter pair into those closures. Writes that can refuse a value (choices, numbers,
 * expressions, pictures) return an error text and leave the component unchanged. makeDefs
 * assembles the list once (common properties, then per-kind ones, then geometry), and propertyDefs
 * holds it for the rest of the program.
 */
#include "platform/report/designer/PropertyTable.h"

#include "platform/report/engine/Expression.h"
#include "platform/report/model/EnumNames.h"
#include "platform/report/render/BarCode.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kodal::report {

namespace {

using K = ComponentKind;

// The list is copied into a vector captured by value, because an initializer_list's array would
// not outlive this call. For example, kinds({K::Shape, K::Line}) answers true for Line and false
// for Label.
std::function<bool(ComponentKind)> kinds(std::initializer_list<ComponentKind> list)
{
    const std::vector<ComponentKind> held(list);
    return [held](ComponentKind k) { return std::find(held.begin(), held.end(), k) != held.end(); };
}

// Used for Name, the four geometry numbers and Visible, which every kind has.
bool any(ComponentKind)
{
    return true;
}

// Kinds that show text and so take font, colours, alignment and wrap. Both lists are
// initializer_lists living as long as the program, and each use is copied by kinds().
const auto textKinds = {K::Label,       K::DataText, K::Memo,          K::DataMemo,
                        K::Calculation, K::Variable, K::SystemVariable};
// Kinds bound to a data view; they take the DataView property.
const auto dataKinds = {K::DataText,  K::DataMemo,    K::DataRichText, K::Calculation,
                        K::DataImage, K::DataBarCode, K::DataChart,    K::SubReport};

// The names come in the order enumNames<E>() gives them, which becomes the order of a Choice
// editor's list.
template <typename E> QStringList namesOf()
{
    QStringList names;
    for (const auto &[name, value] : enumNames<E>())
        names.append(name);
    return names;
}

// A property held in a plain member: text, number or flag.
template <typename T>
PropertyDef member(const QString &name, PropertyEditor editor, std::function<bool(ComponentKind)> applies,
                   T Component::*field)
{
    // The read wraps the member in a QVariant. The write converts back with value<T>() and never
    // refuses, so a value that cannot convert is stored as T's default.
    return {name,
            editor,
            std::move(applies),
            [field](const Component &c) { return QVariant::fromValue(c.*field); },
            [field](Component &c, const QVariant &v) {
                c.*field = v.value<T>();
                return QString();
            },
            {}};
}

// The component holds the enumerator but the editor works in names. A name that enumFromName does
// not know is refused with a text naming the property and the value, and the member is left
// unchanged.
template <typename E>
PropertyDef choice(const QString &name, std::function<bool(ComponentKind)> applies, E Component::*field)
{
    return {name,
            PropertyEditor::Choice,
            std::move(applies),
            [field](const Component &c) { return QVariant(enumName(c.*field)); },
            [field, name](Component &c, const QVariant &v) {
                const auto value = enumFromName<E>(v.toString());
                if (!value)
                    return QStringLiteral("%1 cannot be \"%2\".").arg(name, v.toString());
                c.*field = *value;
                return QString();
            },
            namesOf<E>()};
}

// A plain QColor member shown with the colour editor.
PropertyDef colour(const QString &name, std::function<bool(ComponentKind)> applies, QColor Component::*field)
{
    return member(name, PropertyEditor::Colour, std::move(applies), field);
}

// Works through a getter and setter rather than a member, so geometry can move or resize a
// rectangle. A write refuses text that is not a number, NaN, infinity, or anything below minimum,
// without calling set. For example, Width (minimum 0.1) given "0.05" answers "Width must be a
// number of at least 0.1."
PropertyDef number(const QString &name, std::function<bool(ComponentKind)> applies,
                   std::function<double(const Component &)> get, std::function<void(Component &, double)> set,
                   double minimum)
{
    return {name,
            PropertyEditor::Number,
            std::move(applies),
            [get](const Component &c) { return QVariant(get(c)); },
            [set, name, minimum](Component &c, const QVariant &v) {
                bool ok = false;
                const double value = v.toDouble(&ok);
                if (!ok || !std::isfinite(value) || value < minimum)
                    return QStringLiteral("%1 must be a number of at least %2.").arg(name).arg(minimum);
                set(c, value);
                return QString();
            },
            {}};
}

// Parses only to check the text and throws the parse away. On success the raw text, not a parsed
// form, goes into c.text. On failure the returned text carries the error's position and message.
QString writeExpression(Component &c, const QVariant &v)
{
    try {
        (void)Expression::parse(v.toString());
    } catch (const ExpressionError &e) {
        return QStringLiteral("Position %1: %2").arg(e.position()).arg(e.message());
    }
    c.text = v.toString();
    return {};
}

// The bytes are copied to a local because QBuffer needs a non-const array. QImageReader sniffs the
// format from the content, not from a name. Empty or unrecognised bytes give an empty format and
// are refused like any other format.
QString writePicture(Component &c, const QVariant &v)
{
    QByteArray bytes = v.toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format != "png" && format != "jpeg")
        return QStringLiteral("The picture must be a JPEG or PNG image.");
    c.picture = bytes;
    return {};
}

// Declared here so makeDefs can call them before their definitions.
void addKindDefs(std::vector<PropertyDef> &defs);
void addGeometryDefs(std::vector<PropertyDef> &defs);

// The order of pushes is the order propertyDefs() gives.
std::vector<PropertyDef> makeDefs()
{
    std::vector<PropertyDef> defs;
    // Surrounding spaces are trimmed; an empty name is taken.
    defs.push_back({QStringLiteral("Name"),
                    PropertyEditor::Text,
                    any,
                    [](const Component &c) { return QVariant(c.name); },
                    [](Component &c, const QVariant &v) {
                        c.name = v.toString().trimmed();
                        return QString();
                    },
                    {}});
    // Text and Expression both read and write c.text. Their kind sets do not overlap, so a
    // Variable edits its text only through the checked Expression editor.
    defs.push_back(member(QStringLiteral("Text"), PropertyEditor::Text,
                          kinds({K::Label, K::Memo, K::RichText, K::BarCode}), &Component::text));
    defs.push_back({QStringLiteral("Expression"),
                    PropertyEditor::Expression,
                    kinds({K::Variable}),
                    [](const Component &c) { return QVariant(c.text); },
                    writeExpression,
                    {}});
    defs.push_back(
        member(QStringLiteral("DataView"), PropertyEditor::View, kinds(dataKinds), &Component::dataView));
    // A narrower set than dataKinds: DataChart and SubReport take a view but no single field.
    defs.push_back(member(
        QStringLiteral("DataField"), PropertyEditor::Field,
        kinds({K::DataText, K::DataMemo, K::DataRichText, K::Calculation, K::DataImage, K::DataBarCode}),
        &Component::dataField));
    defs.push_back(member(QStringLiteral("DisplayFormat"), PropertyEditor::Text,
                          kinds({K::DataText, K::Calculation, K::Variable, K::SystemVariable}),
                          &Component::displayFormat));
    // The component keeps a FontSpec. The read converts it to a QFont for the font button, and the
    // write converts the chosen QFont back.
    defs.push_back({QStringLiteral("Font"),
                    PropertyEditor::Font,
                    kinds(textKinds),
                    [](const Component &c) { return QVariant(qFontOf(c.font)); },
                    [](Component &c, const QVariant &v) {
                        c.font = fontSpecOf(v.value<QFont>());
                        return QString();
                    },
                    {}});
    defs.push_back(colour(QStringLiteral("TextColor"), kinds(textKinds), &Component::textColor));
    defs.push_back(colour(QStringLiteral("BackColor"), kinds(textKinds), &Component::backColor));
    defs.push_back(choice(QStringLiteral("Alignment"), kinds(textKinds), &Component::alignment));
    defs.push_back(
        member(QStringLiteral("WordWrap"), PropertyEditor::Bool, kinds(textKinds), &Component::wordWrap));
    defs.push_back(member(QStringLiteral("Stretch"), PropertyEditor::Bool,
                          kinds({K::Memo, K::DataMemo, K::RichText, K::DataRichText}), &Component::stretch));
    addKindDefs(defs);
    addGeometryDefs(defs);
    return defs;
}

// The properties of one or two kinds each: calculations, system variables, pictures, shapes, bar codes,
// charts and regions.
void addKindDefs(std::vector<PropertyDef> &defs)
{
    defs.push_back(choice(QStringLiteral("CalcFunction"), kinds({K::Calculation}), &Component::calcFunction));
    defs.push_back(choice(QStringLiteral("ResetScope"), kinds({K::Calculation}), &Component::resetScope));
    // A plain string shown as a choice with no fixed list. templateChoices supplies the template's
    // group names for it, and the write takes any text.
    defs.push_back(member(QStringLiteral("ResetGroup"), PropertyEditor::Choice, kinds({K::Calculation}),
                          &Component::resetGroup));
    defs.push_back(
        choice(QStringLiteral("SystemVariable"), kinds({K::SystemVariable}), &Component::systemVariable));
    defs.push_back({QStringLiteral("Picture"),
                    PropertyEditor::Picture,
                    kinds({K::Image}),
                    [](const Component &c) { return QVariant(c.picture); },
                    writePicture,
                    {}});
    defs.push_back(member(QStringLiteral("KeepAspect"), PropertyEditor::Bool, kinds({K::Image, K::DataImage}),
                          &Component::keepAspect));
    defs.push_back(choice(QStringLiteral("Shape"), kinds({K::Shape}), &Component::shape));
    defs.push_back(choice(QStringLiteral("LineOrientation"), kinds({K::Line}), &Component::lineOrientation));
    defs.push_back(colour(QStringLiteral("PenColor"), kinds({K::Shape, K::Line}), &Component::penColor));
    defs.push_back(number(
        QStringLiteral("PenWidth"), kinds({K::Shape, K::Line}), [](const Component &c) { return c.penWidth; },
        [](Component &c, double v) { c.penWidth = v; }, 0));
    defs.push_back(colour(QStringLiteral("BrushColor"), kinds({K::Shape}), &Component::brushColor));
    // The type is a plain string, so member leaves choices empty. The symbology names are filled
    // in afterwards, before the definition is pushed.
    PropertyDef barcode = member(QStringLiteral("BarCodeType"), PropertyEditor::Choice,
                                 kinds({K::BarCode, K::DataBarCode}), &Component::barcodeType);
    barcode.choices = BarCode::symbologyNames();
    defs.push_back(barcode);
    defs.push_back(member(QStringLiteral("ShowText"), PropertyEditor::Bool,
                          kinds({K::BarCode, K::DataBarCode}), &Component::barcodeShowText));
    defs.push_back(
        choice(QStringLiteral("ChartKind"), kinds({K::Chart, K::DataChart}), &Component::chartKind));
    defs.push_back(member(QStringLiteral("CategoryField"), PropertyEditor::Field,
                          kinds({K::Chart, K::DataChart}), &Component::chartCategoryField));
    defs.push_back(member(QStringLiteral("ValueField"), PropertyEditor::Field,
                          kinds({K::Chart, K::DataChart}), &Component::chartValueField));
    defs.push_back(member(QStringLiteral("ChartTitle"), PropertyEditor::Text, kinds({K::Chart, K::DataChart}),
                          &Component::chartTitle));
    defs.push_back(
        member(QStringLiteral("Frame"), PropertyEditor::Bool, kinds({K::Region}), &Component::frame));
}

// Positions may be 0 but sizes must be at least 0.1, so these writes never give a component a zero
// or negative size.
void addGeometryDefs(std::vector<PropertyDef> &defs)
{
    // Geometry in mm; moving keeps the size, sizing keeps the top-left corner.
    defs.push_back(number(
        QStringLiteral("Left"), any, [](const Component &c) { return c.geometry.left(); },
        [](Component &c, double v) { c.geometry.moveLeft(v); }, 0));
    defs.push_back(number(
        QStringLiteral("Top"), any, [](const Component &c) { return c.geometry.top(); },
        [](Component &c, double v) { c.geometry.moveTop(v); }, 0));
    // setWidth keeps the left edge. For example, left 10 and width 30 set to 50 moves the right
    // edge from 40 to 60.
    defs.push_back(number(
        QStringLiteral("Width"), any, [](const Component &c) { return c.geometry.width(); },
        [](Component &c, double v) { c.geometry.setWidth(v); }, 0.1));
    defs.push_back(number(
        QStringLiteral("Height"), any, [](const Component &c) { return c.geometry.height(); },
        [](Component &c, double v) { c.geometry.setHeight(v); }, 0.1));
    defs.push_back(member(QStringLiteral("Visible"), PropertyEditor::Bool, any, &Component::visible));
}

} // namespace

// Built on the first call; C++ guarantees that this initialisation runs once. The vector never
// changes afterwards, so references and pointers into it stay valid.
const std::vector<PropertyDef> &propertyDefs()
{
    static const std::vector<PropertyDef> defs = makeDefs();
    return defs;
}

// A linear, case-sensitive search on the exact name. It gives the first match, or nullptr for a
// name not in the list.
const PropertyDef *propertyDef(const QString &name)
{
    for (const PropertyDef &def : propertyDefs()) {
        if (def.name == name)
            return &def;
    }
    return nullptr;
}

// Only ResetGroup draws its list from the template. An empty entry comes first for "no group",
// then each group in template order: groups Region and Customer give "", "Region", "Customer".
// Every other property gets its fixed list, which is empty unless it is a Choice.
QStringList templateChoices(const ReportTemplate &report, const PropertyDef &def)
{
    if (def.name != QLatin1String("ResetGroup"))
        return def.choices;
    QStringList names{QString()};
    for (const Group &g : report.groups)
        names.append(g.name);
    return names;
}

// Starts from a default FontSpec, so a font with no point size (pointSizeF() is -1 for pixel-sized
// fonts) keeps the default size. Only family, size and the four style flags carry over; "Nimbus
// Sans [urw]" becomes family "Nimbus Sans".
FontSpec fontSpecOf(const QFont &font)
{
    FontSpec fontSpec;
    // "Nimbus Sans [urw]": the font dialog adds the foundry when a family comes from more than one.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    fontSpec.family = font.family().remove(foundry);
    fontSpec.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : fontSpec.pointSize;
    fontSpec.bold = font.bold();
    fontSpec.italic = font.italic();
    fontSpec.underline = font.underline();
    fontSpec.strikeOut = font.strikeOut();
    return fontSpec;
}

// The inverse of fontSpecOf. Bold is set as a flag, so a heavier or lighter weight read back
// through fontSpecOf ends up as just bold or not bold.
QFont qFontOf(const FontSpec &fontSpec)
{
    QFont font(fontSpec.family);
    font.setPointSizeF(fontSpec.pointSize);
    font.setBold(fontSpec.bold);
    font.setItalic(fontSpec.italic);
    font.setUnderline(fontSpec.underline);
    font.setStrikeOut(fontSpec.strikeOut);
    return font;
}

} // namespace kodal::report
