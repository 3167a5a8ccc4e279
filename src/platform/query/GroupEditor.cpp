/*
 * Widgets that edit a condition tree. A ConditionRow edits one Condition, and a GroupEditor edits
 * one ConditionGroup by building a row for each of its conditions and, recursively, a GroupEditor
 * for each subgroup. group() reads the tree back the same way, collecting each row's condition()
 * and each subgroup's group(). Every user edit raises changed(), which each group passes on to its
 * parent, so one signal reaches the top from any depth. All rows and groups refer to one
 * PanelChoices, which must outlive them.
 */
#include "platform/query/GroupEditor.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace kodal::query {

namespace {

const QColor kOperatorColour(0, 128, 128); // teal
const QColor kValueColour(128, 0, 0);      // maroon

// Keys of a list box whose entries the user picks by typing their name: a blank typed between the words of
// a name ("Hire Date" for HireDate) goes on with the search instead of dropping the list down, and Tab in
// the dropped list takes the entry found and goes on to the next control, as Tab does from the closed box.
class TypedNameKeys : public QObject
{
public:
    // Parented to the box, so it is deleted with the box. It watches both the closed box and its
    // dropped list, because keys go to the list while it is shown.
    explicit TypedNameKeys(QComboBox *box) : QObject(box), m_box(box)
    {
        box->installEventFilter(this);
        box->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is dropped so that keys from the number pad are judged like the others.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Space && modifiers == Qt::NoModifier)
            return true;
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Only a plain Tab or Shift+Tab in the dropped list is handled here. Any other key, or a
        // Tab on the closed box, goes on as usual.
        if (!tab || watched != m_box->view() || (modifiers & ~Qt::ShiftModifier))
            return false;
        const QModelIndex found = m_box->view()->currentIndex();
        // With no entry found, the box keeps the entry it had.
        if (found.isValid())
            m_box->setCurrentIndex(found.row());
        m_box->hidePopup();
        m_box->setFocus(Qt::PopupFocusReason);
        // The same key is sent again to the box, now closed and focused, so it moves the focus as
        // a Tab from the closed box would. Backtab keeps its key code and modifiers and so goes
        // backwards.
        QKeyEvent onward(QEvent::KeyPress, key->key(), key->modifiers());
        QCoreApplication::sendEvent(m_box, &onward);
        return true;
    }

private:
    QComboBox *m_box;
};

// Both Text and ButtonText are set so that the colour shows whichever of the two roles the widget
// draws its text with.
void paintText(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

} // namespace

ConditionRow::ConditionRow(const PanelChoices &choices, const Condition &condition, QWidget *parent)
    : QFrame(parent), m_choices(choices), m_enabled(new QCheckBox(this)), m_field(new QComboBox(this)),
      m_operator(new QComboBox(this)), m_value(new QLineEdit(this)),
      m_and(new QLabel(QStringLiteral("and"), this)), m_value2(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ConditionRow"));
    m_enabled->setObjectName(QStringLiteral("EnabledCheck"));
    m_field->setObjectName(QStringLiteral("FieldCombo"));
    m_operator->setObjectName(QStringLiteral("OperatorCombo"));
    m_value->setObjectName(QStringLiteral("ValueEdit"));
    m_value2->setObjectName(QStringLiteral("Value2Edit"));
    auto *remove = new QToolButton(this);
    remove->setObjectName(QStringLiteral("RemoveBtn"));
    remove->setText(QStringLiteral("x"));
    remove->setToolTip(QStringLiteral("Remove this condition"));
    remove->setAutoRaise(true);

    QStringList names;
    for (const QueryField &f : choices.fields)
        names.append(f.name);
    // Sorted without regard to case, so the list's order does not follow the order of
    // choices.fields.
    names.sort(Qt::CaseInsensitive);
    m_field->addItems(names);
    // Rows share a narrow panel (beside the memo in the filter window, with room kept for its vertical
    // scroll bar): the lists take what their longest entry needs only when there is room.
    for (QComboBox *c : {m_field, m_operator}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(8);
    }
    m_value->setMinimumWidth(50);
    m_value2->setMinimumWidth(50);
    new TypedNameKeys(m_field);
    new TypedNameKeys(m_operator);
    paintText(m_operator, kOperatorColour);
    paintText(m_value, kValueColour);
    paintText(m_value2, kValueColour);

    m_enabled->setChecked(condition.enabled);
    // An empty field takes the first name. A field not in the list gives index -1, which leaves no
    // entry chosen and currentText() empty.
    m_field->setCurrentIndex(condition.field.isEmpty() ? 0 : m_field->findText(condition.field));
    // The condition's own operator goes in first so that offerOperators() finds it as the chosen
    // one. It keeps it if it fits the field's type and otherwise falls back to the first operator
    // that fits.
    m_operator->addItem(operatorName(condition.op), int(condition.op));
    offerOperators();
    m_value->setText(condition.value);
    m_value2->setText(condition.value2);

    // Two lines: what is compared, then the values under it. Beside the two lists in the panel's width a
    // value would show only a few letters, and the second value of a range would run off the panel.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(2, 1, 2, 3);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(2);
    layout->addWidget(m_enabled, 0, 0);
    layout->addWidget(m_field, 0, 1);
    layout->addWidget(m_operator, 0, 2);
    layout->addWidget(remove, 0, 3);
    auto *values = new QHBoxLayout;
    values->setSpacing(4);
    values->addWidget(m_value, 1);
    values->addWidget(m_and);
    values->addWidget(m_value2, 1);
    layout->addLayout(values, 1, 1, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    showSecondValue();

    // The signals are connected only after the values above are set, so building a row raises no
    // changed().
    connect(m_enabled, &QCheckBox::toggled, this, &ConditionRow::changed);
    connect(m_field, &QComboBox::currentIndexChanged, this, [this] {
        offerOperators();
        Q_EMIT changed();
    });
    connect(m_operator, &QComboBox::currentIndexChanged, this, [this] {
        showSecondValue();
        Q_EMIT changed();
    });
    connect(m_value, &QLineEdit::textEdited, this, &ConditionRow::changed);
    connect(m_value2, &QLineEdit::textEdited, this, &ConditionRow::changed);
    // The row does not remove itself; its group takes it out of its list and deletes it.
    connect(remove, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(this); });
}

Condition ConditionRow::condition() const
{
    Condition c;
    c.field = m_field->currentText();
    c.op = Operator(m_operator->currentData().toInt());
    c.value = m_value->text();
    // The second value is kept only for Between, so a range bound left in the hidden box reaches
    // neither the filter text nor a file.
    c.value2 = c.op == Operator::Between ? m_value2->text() : QString();
    c.enabled = m_enabled->isChecked();
    return c;
}

void ConditionRow::offerOperators()
{
    const QString field = m_field->currentText();
    data::FieldType type = data::FieldType::Text;
    // A field that is not on offer, or no field at all, is treated as Text.
    for (const QueryField &f : m_choices.fields) {
        if (f.name == field)
            type = f.type;
    }
    const QVariant chosen = m_operator->currentData();
    // The signal is blocked so that clearing and refilling the list does not run the operator's
    // own handler. showSecondValue is therefore called directly below, and the field's handler
    // raises changed() once.
    const QSignalBlocker quiet(m_operator);
    m_operator->clear();
    for (Operator op : m_choices.operators) {
        if (operatorFits(op, type))
            m_operator->addItem(operatorName(op), int(op));
    }
    // findData gives -1 when the chosen operator no longer fits, and max turns that into the first
    // entry. For example, starts with followed by a switch to a field whose type is not textual
    // leaves the first operator offered.
    m_operator->setCurrentIndex(std::max(0, m_operator->findData(chosen)));
    showSecondValue();
}

void ConditionRow::showSecondValue()
{
    const bool between = Operator(m_operator->currentData().toInt()) == Operator::Between;
    m_and->setVisible(between);
    m_value2->setVisible(between);
}

GroupEditor::GroupEditor(const PanelChoices &choices, const ConditionGroup &group, bool root, QWidget *parent)
    : QFrame(parent), m_choices(choices), m_link(new QComboBox(this)), m_rows(new QVBoxLayout),
      m_groups(new QVBoxLayout)
{
    setObjectName(root ? QStringLiteral("RootGroup") : QStringLiteral("ConditionGroup"));
    // Only nested groups are boxed and indented; the root group sits flush with the panel.
    if (!root)
        setFrameShape(QFrame::Box);
    m_link->setObjectName(QStringLiteral("LinkCombo"));
    for (Link l : {Link::All, Link::Any, Link::None, Link::NotAll})
        m_link->addItem(linkName(l), int(l));
    // The list is filled in Link's order with each value as its data, so a link's value is also
    // its index.
    m_link->setCurrentIndex(int(group.link));

    auto *heading = new QHBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(
        new QLabel(root ? QStringLiteral("Choose records where") : QStringLiteral("Where"), this));
    heading->addWidget(m_link);
    heading->addWidget(new QLabel(QStringLiteral("of the following apply"), this));
    heading->addStretch();
    if (!root) {
        auto *remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("RemoveGroupBtn"));
        remove->setText(QStringLiteral("x"));
        remove->setToolTip(QStringLiteral("Remove this group"));
        remove->setAutoRaise(true);
        heading->addWidget(remove);
        connect(remove, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(this); });
    }
    auto *add = new QPushButton(QStringLiteral("Click here to add new condition"), this);
    add->setObjectName(QStringLiteral("AddConditionBtn"));
    // Drawn as buttons, not flat: a flat button shows nothing when it has the focus.
    add->setAutoDefault(false);
    auto *addGroupBtn = new QPushButton(QStringLiteral("Add group"), this);
    addGroupBtn->setObjectName(QStringLiteral("AddGroupBtn"));
    addGroupBtn->setAutoDefault(false);
    auto *adders = new QHBoxLayout;
    adders->addWidget(add);
    adders->addWidget(addGroupBtn);
    adders->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(root ? 0 : 10, 2, root ? 0 : 2, 2);
    layout->addLayout(heading);
    layout->addLayout(m_rows);
    layout->addLayout(m_groups);
    layout->addLayout(adders);

    // Building from the given group raises no changed(); only the add buttons below raise it, when
    // the user acts.
    for (const Condition &c : group.conditions)
        addCondition(c);
    for (const ConditionGroup &g : group.groups)
        addGroup(g);
    connect(m_link, &QComboBox::currentIndexChanged, this, &GroupEditor::changed);
    connect(add, &QPushButton::clicked, this, [this] {
        addCondition();
        Q_EMIT changed();
    });
    connect(addGroupBtn, &QPushButton::clicked, this, [this] {
        addGroup();
        Q_EMIT changed();
    });
}

ConditionGroup GroupEditor::group() const
{
    ConditionGroup g;
    g.link = Link(m_link->currentData().toInt());
    for (const ConditionRow *r : m_conditionRows)
        g.conditions.append(r->condition());
    for (const GroupEditor *e : m_groupEditors)
        g.groups.append(e->group());
    return g;
}

void GroupEditor::addCondition(const Condition &condition)
{
    auto *row = new ConditionRow(m_choices, condition, this);
    m_rows->addWidget(row);
    m_conditionRows.append(row);
    connect(row, &ConditionRow::changed, this, &GroupEditor::changed);
    connect(row, &ConditionRow::removeRequested, this, [this](ConditionRow *r) {
        // The row leaves the list at once so that group() no longer reads it. It is deleted later
        // because the request comes from inside the row's own button click, and the row must live
        // until that signal returns.
        m_conditionRows.removeOne(r);
        r->deleteLater();
        Q_EMIT changed();
    });
}

void GroupEditor::addGroup(const ConditionGroup &group)
{
    auto *editor = new GroupEditor(m_choices, group, false, this);
    m_groups->addWidget(editor);
    m_groupEditors.append(editor);
    // A nested group's changes pass up through each level until they reach the root.
    connect(editor, &GroupEditor::changed, this, &GroupEditor::changed);
    connect(editor, &GroupEditor::removeRequested, this, [this](GroupEditor *e) {
        m_groupEditors.removeOne(e);
        e->deleteLater();
        Q_EMIT changed();
    });
}

} // namespace kodal::query
