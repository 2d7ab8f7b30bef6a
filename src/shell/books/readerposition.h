#pragma once
// The book reader's small rules: where a book's reading position is kept, and how a click on
// the position bar maps to a place in the book. Pure functions apart from the file access.
#include <QString>

// The book file's path with its last extension replaced by ".pos" ("x.fb2.zip" -> "x.fb2.pos").
QString PositionFileName(const QString& bookFile);
// The stored position; 0 when the file is missing, unreadable or holds no number.
qint64 ReadPosition(const QString& positionFile);
// Writes the position as decimal text; false when it could not be written.
bool WritePosition(const QString& positionFile, qint64 position);

// round(x * 100 / width), halves to even, kept within 0..100.
int PercentAt(int x, int width);
// The scroll value for a percentage: the end of the range at 100, else round(percent * range / 100).
int ScrollValueForPercent(int percent, int range);
