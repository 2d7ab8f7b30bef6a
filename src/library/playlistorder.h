#pragma once
// Moving chosen entries of a playlist one place up or down. Pure function, any thread.
#include <QList>
#include <QSet>

// The order after moving every chosen entry one place up (or down), past the unchosen entry
// next to it. A chosen block keeps its inner order; an entry already at the top (bottom), or
// behind a chosen one that cannot move, stays.
QList<int> MoveChosen(const QList<int>& order, const QSet<int>& chosen, bool up);
