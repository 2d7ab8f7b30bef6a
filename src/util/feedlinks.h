#pragma once
#include <QString>
#include <QStringList>

// The addresses of the RSS <link> tags of a page, exactly as the two case-insensitive patterns
//   <link[^>]+href="([^"]+)"[^>]+type="application/rss[+]xml"[^>]*>
//   <link[^>]+type="application/rss[+]xml"[^>]+href="([^"]+)"[^>]*>
// find them: every first group of the first pattern in document order, then every first
// group of the second, duplicates kept. The patterns are evaluated by hand in O(n log n):
// backtracking engines take minutes on pages crafted with long unclosed tags. Never raises;
// any thread.
QStringList FindFeedLinks(const QString& html);
