/*
 * Moving up walks from the top and swaps each chosen entry with an unchosen one just above it;
 * moving down walks from the bottom. Each chosen entry moves at most once, and the unchosen
 * neighbour hops past the whole block.
 */
#include "library/playlistorder.h"

QList<int> MoveChosen(const QList<int>& order, const QSet<int>& chosen, bool up)
{
    QList<int> moved = order;
    const qsizetype count = moved.size();
    if (up) {
        for (qsizetype at = 1; at < count; ++at)
            if (chosen.contains(moved.at(at)) && !chosen.contains(moved.at(at - 1)))
                moved.swapItemsAt(at, at - 1);
    } else {
        for (qsizetype at = count - 2; at >= 0; --at)
            if (chosen.contains(moved.at(at)) && !chosen.contains(moved.at(at + 1)))
                moved.swapItemsAt(at, at + 1);
    }
    return moved;
}
