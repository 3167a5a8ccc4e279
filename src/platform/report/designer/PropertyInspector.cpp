/*
 * Shows the properties of one selected component in a two-column table, with an editor widget per
 * row chosen by the property's definition. refresh() rebuilds every row from the current document
 * and runs again on the document's changed signal. Each editor commits through setValue(), which
 * checks the value and any rename and then replaces the whole component in one document change.
 * Rejected edits show in the red label under the table, and m_refreshing keeps editor signals from
 * writing while rows are being rebuilt.
 */
#include "platform/report/designer/PropertyInspector.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kodal::report {

namespace {

QString describe(const QVariant &value, PropertyEditor editor)
{
    switch (editor) {
    case PropertyEditor::Font: {
        const QFont font = value.value<QFont>();
        // For example, a font of family "Sans" at 10 points reads "Sans, 10 pt".
        return QStringLiteral("%1, %2 pt").arg(font.family()).arg(font.pointSizeF());
    }
    case PropertyEditor::Colour: {
        const QColor colour = value.value<QColor>();
        // An invalid colour, meaning none is set, reads "(none)".
        return colour.isValid() ? colour.name() : QStringLiteral("(none)");
    }
    case PropertyEditor::Picture:
        return value.toByteArray().isEmpty() ? QStringLiteral("(none)")
                                             : QStringLiteral("%1 bytes").arg(value.toByteArray().size());
    default:
        return value.toString();
    }
}

} // namespace

PropertyInspector::PropertyInspector(TemplateDocument &document, QWidget *parent)
    : QWidget(parent), m_document(document), m_table(new QTableWidget(0, 2, this)), m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("PropertyInspector"));
    m_table->setObjectName(QStringLiteral("PropertyTable"));
    m_table->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    // Cells are never edited in place; every value goes through the cell widgets.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_error->setObjectName(QStringLiteral("PropertyError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00000"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    layout->addWidget(m_error);
    // The choosers return nothing when the user cancels, and chooseFor then changes nothing.
    m_fontChooser = [this](const QFont &current) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, current, this);
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };
    m_colourChooser = [this](const QColor &current) -> std::optional<QColor> {
        const QColor colour = QColorDialog::getColor(current, this);
        // QColorDialog returns an invalid colour on cancel, which becomes nullopt.
        return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
    };
    m_pictureChooser = [this] {
        return QFileDialog::getOpenFileName(this, tr("Picture"), QString(),
                                            tr("Pictures (*.jpg *.jpeg *.png)"));
    };
    connect(&m_document, &TemplateDocument::changed, this, &PropertyInspector::refresh);
}

void PropertyInspector::setComponent(std::optional<ComponentRef> ref)
{
    m_ref = ref;
    // An error about the previous selection is cleared.
    m_error->clear();
    refresh();
}

void PropertyInspector::setDataFields(const QList<QPair<QString, QStringList>> &viewsAndFields)
{
    m_fields = viewsAndFields;
    refresh();
}

QString PropertyInspector::errorText() const
{
    return m_error->text();
}

QStringList PropertyInspector::propertyNames() const
{
    QStringList names;
    for (int row = 0; row < m_table->rowCount(); ++row)
        names.append(m_table->item(row, 0)->text());
    return names;
}

QWidget *PropertyInspector::editor(const QString &property) const
{
    const int row = propertyNames().indexOf(property);
    return row < 0 ? nullptr : m_table->cellWidget(row, 1);
}

QStringList PropertyInspector::fieldsOf(const QString &view) const
{
    for (const auto &[name, fields] : m_fields) {
        // View names are matched case-insensitively; an unknown view gives no fields.
        if (name.compare(view, Qt::CaseInsensitive) == 0)
            return fields;
    }
    return {};
}

bool PropertyInspector::setValue(const QString &property, const QVariant &value)
{
    const PropertyDef *def = propertyDef(property);
    // Properties that do not apply to the selected kind are refused the same way as unknown names.
    const Component *current = m_ref ? componentAt(m_document.report(), *m_ref) : nullptr;
    if (!def || !current || !def->applies(current->kind)) {
        m_error->setText(tr("%1 is not a property of the selection.").arg(property));
        return false;
    }
    Component edited = *current;
    // def->write applies the value to a copy, and its error text, if any, blocks the change.
    QString error = def->write(edited, value);
    if (error.isEmpty() && property == QLatin1String("Name") && edited.name != current->name) {
        if (edited.name.isEmpty())
            error = tr("A component needs a name.");
        else if (edited.name.compare(current->name, Qt::CaseInsensitive) != 0 &&
                 nameInUse(m_document.report(), edited.name))
            error = tr("The name \"%1\" is taken by another component.").arg(edited.name);
    }
    if (!error.isEmpty()) {
        m_error->setText(error);
        // Rebuilds the editors so they show the stored values again instead of the rejected input.
        refresh();
        return false;
    }
    m_error->clear();
    // Copied so the change lambda does not read m_ref.
    const ComponentRef ref = *m_ref;
    m_document.change(property, [&](ReportTemplate &r) { *componentAt(r, ref) = edited; });
    return true;
}

void PropertyInspector::refresh()
{
    m_refreshing = true;
    const Component *component = m_ref ? componentAt(m_document.report(), *m_ref) : nullptr;
    // Removing the rows also deletes their cell widgets, so editors are rebuilt each time.
    m_table->setRowCount(0);
    if (component) {
        for (const PropertyDef &def : propertyDefs()) {
            if (!def.applies(component->kind))
                continue;
            const int row = m_table->rowCount();
            m_table->insertRow(row);
            m_table->setItem(row, 0, new QTableWidgetItem(def.name));
            m_table->setCellWidget(row, 1, makeEditor(def, *component));
        }
    }
    m_refreshing = false;
}

QWidget *PropertyInspector::makeEditor(const PropertyDef &def, const Component &component)
{
    const QVariant value = def.read(component);
    const QString name = def.name;
    switch (def.editor) {
    case PropertyEditor::Bool: {
        auto *box = new QCheckBox;
        // The box is set before connect, so this does not fire setValue.
        box->setChecked(value.toBool());
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) {
            if (!m_refreshing)
                setValue(name, on);
        });
        return box;
    }
    case PropertyEditor::Choice:
    case PropertyEditor::View:
    case PropertyEditor::Field: {
        auto *combo = new QComboBox;
        QStringList items = templateChoices(m_document.report(), def);
        if (def.editor == PropertyEditor::View) {
            // Replaces the template's choices with an empty entry followed by each data view's
            // name.
            items = {QString()};
            for (const DataView &view : m_document.report().dataViews)
                items.append(view.name);
        } else if (def.editor == PropertyEditor::Field) {
            // An empty entry, then the fields of the component's own data view.
            items = QStringList{QString()} + fieldsOf(component.dataView);
        }
        if (!items.contains(value.toString()))
            items.append(value.toString());
        combo->addItems(items);
        combo->setCurrentText(value.toString());
        // textActivated fires only when the user picks an item, not on setCurrentText.
        connect(combo, &QComboBox::textActivated, this, [this, name](const QString &text) {
            if (!m_refreshing)
                setValue(name, text);
        });
        return combo;
    }
    case PropertyEditor::Font:
    case PropertyEditor::Colour:
    case PropertyEditor::Picture:
        return makeButton(def, value);
    default: {
        auto *edit = new QLineEdit(def.editor == PropertyEditor::Number ? QString::number(value.toDouble())
                                                                        : value.toString());
        // Focus leaving a box commits it, but only to the component it was made for.
        const std::optional<ComponentRef> ref = m_ref;
        connect(edit, &QLineEdit::editingFinished, this, [this, name, edit, ref] {
            // isModified is false unless the user typed, so merely tabbing through a box does not
            // commit.
            if (!m_refreshing && edit->isModified() && m_ref == ref)
                setValue(name, edit->text());
        });
        return edit;
    }
    }
}

QWidget *PropertyInspector::makeButton(const PropertyDef &def, const QVariant &value)
{
    auto *button = new QPushButton(describe(value, def.editor));
    const QString name = def.name;
    // Only the name is captured; the definition is looked up again on each click.
    connect(button, &QPushButton::clicked, this, [this, name] {
        if (const PropertyDef *d = propertyDef(name))
            chooseFor(*d);
    });
    return button;
}

void PropertyInspector::chooseFor(const PropertyDef &def)
{
    const Component *component = m_ref ? componentAt(m_document.report(), *m_ref) : nullptr;
    if (!component)
        return;
    // The chooser opens at the current value.
    const QVariant current = def.read(*component);
    if (def.editor == PropertyEditor::Font) {
        if (const auto font = m_fontChooser(current.value<QFont>()))
            setValue(def.name, *font);
    } else if (def.editor == PropertyEditor::Colour) {
        if (const auto colour = m_colourChooser(current.value<QColor>()))
            setValue(def.name, *colour);
    } else if (def.editor == PropertyEditor::Picture) {
        const QString path = m_pictureChooser();
        if (path.isEmpty())
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_error->setText(tr("The picture \"%1\" could not be read: %2").arg(path, file.errorString()));
            return;
        }
        // The file's raw bytes are stored, not a path; describe() then reports their count.
        setValue(def.name, file.readAll());
    }
}

} // namespace kodal::report
