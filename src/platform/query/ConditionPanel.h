#pragma once

#include "platform/query/FilterConditions.h"
#include "platform/query/GroupEditor.h"

#include <QWidget>

namespace kodal::query {

// The condition panel of the employee filter (component FilterPanel): a root group whose heading chooses how
// its members combine ("Choose records where all of the following apply"), rows of field, operator and
// value with a tick, an "add" row, and nested groups. It edits conditions only; filterText() turns them into
// the filter grammar's text.
class ConditionPanel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConditionPanel)

public:
    explicit ConditionPanel(QWidget *parent = nullptr);
    ~ConditionPanel() override;

    // The fields the rows offer, listed by name in alphabetical order. Set before conditions are shown.
    void setFields(const QList<QueryField> &fields);
    QList<QueryField> fields() const { return m_choices.fields; }
    // The operators the rows offer, in this order (all of them at first).
    void setOperators(const QList<Operator> &operators);
    QList<Operator> operators() const { return m_choices.operators; }

    ConditionGroup conditions() const;
    // Replaces what the panel shows; raises no conditionChanged().
    void setConditions(const ConditionGroup &root);
    void clear() { setConditions({}); }
    QString filterText() const { return query::filterText(conditions()); }

    // Adds an empty row to the root group (the "add" row does this).
    void addCondition();

Q_SIGNALS:
    // Any change the user makes: a row added or removed, a field, operator, value, tick or link changed.
    void conditionChanged();

private:
    void rebuild(const ConditionGroup &root);

    PanelChoices m_choices;
    GroupEditor *m_root = nullptr;
};

} // namespace kodal::query
