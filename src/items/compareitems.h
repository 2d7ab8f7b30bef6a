#pragma once
// The sort order of every item list: "Recent" first; feed articles newest first (by the
// second of publication, then name); media bookmarks by position; media folders by path, then
// name; everything else by name, then id. Text comparisons are ordinal and case-sensitive.
class TPloxaCustomItem;

int CompareItems(const TPloxaCustomItem* a, const TPloxaCustomItem* b);
