#pragma once
// "5 minutes ago", "Yesterday", "In past month": how long ago a moment was, in the words of the
// interface language. Texts go through Translate; the plural keys follow
// TranslationLanguageCode(). Call on the thread that owns the translator (the UI thread).
#include <QDateTime>
#include <QString>

enum class ETimeUnit
{
    Years,
    Months,
    Days,
    Hours,
    Minutes
};

// The translation key for n units: "%d minutes ago" and its kin. For the languages "rus" and
// "ukr" the singular ("%d minute ago") and paucal ("%d minutes ago 1") keys are chosen by n.
QString PluralPattern(ETimeUnit unit, int n, const QString& languageCode);

// The relative text for moment as seen at now, both taken in local time. A moment after now
// gives the full date and time ("dddd, dd.MM.yyyy, hh:mm:ss" with the locale's day name);
// an invalid moment gives an empty text.
QString RelativeTime(const QDateTime& moment, const QDateTime& now);
// The same against the current local time.
QString RelativeTime(const QDateTime& moment);
