/*
 * Rotates an overlong line left by one character per call, returning to the plain text when the
 * line changes, fits, or completes a turn.
 */
#include "shell/player/marquee.h"

QString TMarquee::Next(const QString& line, bool fits)
{
    if (!HasLast || line != Last || fits) {
        Last = line;
        HasLast = true;
        MarqueeOffset = 1;
        return line;
    }
    ++MarqueeOffset;
    if (line.size() > MarqueeOffset)
        return line.mid(MarqueeOffset - 1) + line.left(MarqueeOffset - 1);
    MarqueeOffset = 1;
    return line;
}

void TMarquee::Reset()
{
    Last.clear();
    HasLast = false;
    MarqueeOffset = 1;
}
