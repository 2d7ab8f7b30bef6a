#pragma once
// Starting with the desktop session: an XDG autostart entry, "ploxa.desktop" in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart). The entry counts as ours and on exactly
// when its Exec line is the quoted executable path, so an entry left by a copy elsewhere
// reads as off. Any thread; file errors leave things as they were.
#include <QString>

QString AutostartEntryPath();
bool IsAutoStart(const QString& executable);
// On writes the entry (replacing another copy's), off removes it; false when the file could
// not be written or removed.
bool SetAutoStart(bool on, const QString& executable);
