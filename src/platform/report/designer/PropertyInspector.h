#pragma once

#include "platform/report/designer/DesignEdits.h"
#include "platform/report/designer/PropertyTable.h"
#include "platform/report/designer/TemplateDocument.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTableWidget;

namespace kodal::report {

// The properties of the selected component, one row each with the editor its kind takes: text boxes, check
// boxes, lists, font and colour buttons (Qt's dialogs), the fields of the component's view, an expression
// box that refuses text that is not an expression (naming the position), and a picture button (JPEG or PNG
// file). Each edit is one step of the document.
class PropertyInspector : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyInspector(TemplateDocument &document, QWidget *parent = nullptr);

    // The component shown; nothing (or more than one selected) shows no rows.
    void setComponent(std::optional<ComponentRef> ref);
    void setDataFields(const QList<QPair<QString, QStringList>> &viewsAndFields);

    // Sets a property as its editor does; false (with errorText()) when the value is refused.
    bool setValue(const QString &property, const QVariant &value);
    QString errorText() const;
    QStringList propertyNames() const;
    QWidget *editor(const QString &property) const;

    // What the font, colour and picture buttons ask; Qt's dialogs unless a test puts its own answers.
    using FontChooser = std::function<std::optional<QFont>(const QFont &current)>;
    using ColourChooser = std::function<std::optional<QColor>(const QColor &current)>;
    using PictureChooser = std::function<QString()>; // a file name, empty when cancelled
    void setFontChooser(FontChooser chooser) { m_fontChooser = std::move(chooser); }
    void setColourChooser(ColourChooser chooser) { m_colourChooser = std::move(chooser); }
    void setPictureChooser(PictureChooser chooser) { m_pictureChooser = std::move(chooser); }

private:
    void refresh();
    QWidget *makeEditor(const PropertyDef &def, const Component &component);
    QWidget *makeButton(const PropertyDef &def, const QVariant &value);
    void chooseFor(const PropertyDef &def);
    QStringList fieldsOf(const QString &view) const;

    TemplateDocument &m_document;
    std::optional<ComponentRef> m_ref;
    QList<QPair<QString, QStringList>> m_fields;
    QTableWidget *m_table;
    QLabel *m_error;
    bool m_refreshing = false;
    FontChooser m_fontChooser;
    ColourChooser m_colourChooser;
    PictureChooser m_pictureChooser;
};

} // namespace kodal::report
