#pragma once
// The texts of the player panel: the progress text of a file, the song line of the current
// item and the tray hint built from it. Pure functions; any thread.
#include <QString>

class TPloxaMediaItem;

// Nearest integer, ties to even (the panel's percentages and pixel positions).
int RoundEven(double value);

// "m:ss"-like text of whole seconds: minutes and seconds each padded to two digits at least,
// so a three-hour file shows "180:00".
QString MinutesSecondsText(double seconds);

// "Nothing playing" (translated) without an item; empty when the length is not positive;
// otherwise "remaining | total | position (percent%)".
QString PlayStatusText(bool hasItem, double lengthSeconds, double positionSeconds);

// The item's caption followed by its status, its error or, for a radio station, its stream
// label, title and bitrate. Takes the item's PlayerTextLock.
QString SongLine(const TPloxaMediaItem& item);

// Tray hint: title + " - " + the shown line with four blanks appended.
QString TrayHintText(const QString& title, const QString& shownLine);
