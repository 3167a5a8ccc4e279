#include "forms/MainCommands.h"

namespace kodal::forms {

namespace {
MainCommands *g_commands = nullptr;
}

MainCommands *mainCommands()
{
    return g_commands;
}

void setMainCommands(MainCommands *commands)
{
    g_commands = commands;
}

} // namespace kodal::forms
