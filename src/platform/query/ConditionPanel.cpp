#include "platform/query/ConditionPanel.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace kodal::query {

ConditionPanel::ConditionPanel(QWidget *parent) : QWidget(parent)
{
    m_choices.operators = allOperators();
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ConditionScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The conditions inside are the tab stops; the area itself would be one that shows nothing, and it
    // scrolls to the control that takes the focus anyway.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    rebuild({});
}

ConditionPanel::~ConditionPanel() = default;

void ConditionPanel::setFields(const QList<QueryField> &fields)
{
    const ConditionGroup kept = conditions();
    m_choices.fields = fields;
    rebuild(kept);
}

void ConditionPanel::setOperators(const QList<Operator> &operators)
{
    const ConditionGroup kept = conditions();
    m_choices.operators = operators;
    rebuild(kept);
}

ConditionGroup ConditionPanel::conditions() const
{
    return m_root ? m_root->group() : ConditionGroup{};
}

void ConditionPanel::setConditions(const ConditionGroup &root)
{
    rebuild(root);
}

void ConditionPanel::addCondition()
{
    m_root->addCondition();
    Q_EMIT conditionChanged();
}

void ConditionPanel::rebuild(const ConditionGroup &root)
{
    auto *scroll = findChild<QScrollArea *>(QStringLiteral("ConditionScroll"));
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    // The panel shares the window's width with the memo: the style's wide margins would push the heading
    // and the rows past its edge, behind a sideways scroll bar.
    layout->setContentsMargins(2, 4, 0, 4);
    m_root = new GroupEditor(m_choices, root, true, host);
    layout->addWidget(m_root);
    layout->addStretch();
    connect(m_root, &GroupEditor::changed, this, &ConditionPanel::conditionChanged);
    scroll->setWidget(host); // the old editor goes with its host
}

} // namespace kodal::query
