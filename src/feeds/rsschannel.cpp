/*
 * Blank test for channel texts and clamped image sizes.
 */
#include "feeds/rsschannel.h"

#include <algorithm>

QString NonBlank(const QString& text)
{
    // Text with only characters up to space, e.g. "\t\n", reads as empty.
    for (QChar c : text)
        if (c > QLatin1Char(' '))
            return text;
    return QString();
}

void TRSSImageOpt::SetWidth(int value)
{
    FWidth = std::clamp(value, 0, 144);
}

void TRSSImageOpt::SetHeight(int value)
{
    FHeight = std::clamp(value, 0, 400);
}
