#pragma once

#include "platform/query/FilterConditions.h"

#include <QFrame>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace kodal::query {

// What the rows and groups of one panel share: the fields and operators on offer.
struct PanelChoices
{
    QList<QueryField> fields;
    QList<Operator> operators;
};

// One condition of the panel: tick, field, operator, value (and the second value of "between").
class ConditionRow : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConditionRow)

public:
    ConditionRow(const PanelChoices &choices, const Condition &condition, QWidget *parent = nullptr);
    Condition condition() const;

Q_SIGNALS:
    void changed();
    void removeRequested(kodal::query::ConditionRow *row);

private:
    void showSecondValue();
    // Lists the operators that fit the chosen field's type, keeping the chosen one when it still fits.
    void offerOperators();

    const PanelChoices &m_choices;
    QCheckBox *m_enabled;
    QComboBox *m_field;
    QComboBox *m_operator;
    QLineEdit *m_value;
    QLabel *m_and;
    QLineEdit *m_value2;
};

// A group of rows and groups under one link; the root group has no remove button.
class GroupEditor : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GroupEditor)

public:
    GroupEditor(const PanelChoices &choices, const ConditionGroup &group, bool root,
                QWidget *parent = nullptr);
    ConditionGroup group() const;
    void addCondition(const Condition &condition = {});
    void addGroup(const ConditionGroup &group = {});

Q_SIGNALS:
    void changed();
    void removeRequested(kodal::query::GroupEditor *group);

private:
    const PanelChoices &m_choices;
    QComboBox *m_link;
    QVBoxLayout *m_rows;
    QVBoxLayout *m_groups;
    QList<ConditionRow *> m_conditionRows;
    QList<GroupEditor *> m_groupEditors;
};

} // namespace kodal::query
