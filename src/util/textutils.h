#pragma once
// Size texts, file-name cleaning and trimming by character code. Pure functions, any thread.
#include <QChar>
#include <QLocale>
#include <QString>

// "%d bytes" below 1024 (truncated), else "%g Kb", "%g Mb" or "%g Gb" of the value divided
// by 1024, 1048576 or 1073741824 and rounded to 2 decimals (ties to even). "%g" is the
// shortest general form (up to 15 significant digits, no group separators) with the
// locale's decimal separator. A value that is not a number counts as 0.
QString FormatSize(double bytes, const QLocale& locale = QLocale());

// For names of recordings and downloaded media: "\" and then each of : / * ? " ' # | become a
// space, each pair of spaces becomes one (a single pass), and the ends are trimmed.
QString CleanFileName(const QString& text);
// Removes \ : / * ? " ' # |, then turns each pair of spaces into one (a single pass) and trims.
QString RemoveFileNameChars(const QString& text);

// Strip leading / trailing characters whose code is at most that of c. With "/" this strips
// spaces, control characters, "!" to "." and "/"; with " " it is the classic trim.
QString TrimLeftUpTo(const QString& text, QChar c);
QString TrimRightUpTo(const QString& text, QChar c);
