#pragma once
// The scrolling of the song label: a line too wide for the label turns left by one character
// per tick and starts over after a full turn; a new line starts unscrolled. UI thread.
#include <QString>

class TMarquee
{
public:
    // The text to show for this tick; fits tells whether the line fits the label unscrolled.
    QString Next(const QString& line, bool fits);

    const QString& LastStatusLine() const { return Last; }
    int Offset() const { return MarqueeOffset; }
    void Reset();

private:
    QString Last;
    int MarqueeOffset = 1;
    bool HasLast = false;
};
