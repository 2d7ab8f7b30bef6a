#pragma once
// The fixed texts of each command: its action's object name, its caption (untranslated) and
// the name of its picture (none for the unit switches, which show their caption).
#include "shell/common/commands.h"

struct TCommandDef
{
    ECommand Command;
    const char* Name;
    const char* Text;
    const char* Icon;
};

const TCommandDef& CommandDef(ECommand command);
