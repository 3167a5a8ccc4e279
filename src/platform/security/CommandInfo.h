#pragma once

#include <QString>

namespace kodal::security {

// A command the program registers for rights: the component name it asks about ("mnuEvents") and the
// caption the rights list shows for it ("Events").
struct CommandInfo
{
    QString componentName;
    QString caption;
};

// What a user may do with a command. The first three are stored as RIGHT_STATE (0, 1, 2); NotRegistered is
// only ever an answer.
enum class CommandState { EnabledVisible = 0, Disabled = 1, Invisible = 2, NotRegistered = 3 };

} // namespace kodal::security
