#pragma once
#include <QString>

// True when any argument after the program name equals text, ignoring case ("/translate",
// "/wait"). Reads QCoreApplication::arguments(); false before the application object exists.
bool HasCommandLineSwitch(const QString& text);
