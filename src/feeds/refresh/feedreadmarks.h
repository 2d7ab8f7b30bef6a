#pragma once
// Marking feed articles read: the article and channel commands, Space in the lists and the
// selection walk all end here. Each call runs in one transaction; the articles' SetRead
// writes is_read (the stored counters follow through the article triggers) and lowers the
// channels' unread counts in memory.
//
// Threads: UI thread (the statements are short).
#include <QList>

class TDataManager;
class TPloxaCustomItem;

// Marks every feed article and every feed channel in the list read; other items are skipped.
// Returns how many items changed from unread to read.
int MarkFeedItemsRead(TDataManager& db, const QList<TPloxaCustomItem*>& items);
