#pragma once

#include <QString>

namespace kodal::security {

// A command the program registers for rights: the component name it asks about ("mnuEvents"), the
// caption the rights list shows for it ("Events") and the component that holds it ("mnuFile"), under which
// the rights list shows it. A parent that is not registered itself (the window, or none) puts the command
// at the top of the list.
struct CommandInfo
{
    QString componentName;
    QString caption;
    QString parentName;
};

// What a user may do with a command. The first three are stored as RIGHT_STATE (0, 1, 2); NotRegistered is
// only ever an answer.
enum class CommandState { EnabledVisible = 0, Disabled = 1, Invisible = 2, NotRegistered = 3 };

} // namespace kodal::security
