#pragma once
// The addresses of the description pages: the program's own "internal://" links, relative
// addresses against the page's base, the status texts shown while hovering a link and the
// maker's web article page. Pure functions, any thread (HoverStatusText translates: UI thread).
#include <QString>

enum class EInternalLink
{
    None, // not one of the program's own commands
    MoveToBookmark,
    DeleteBookmark,
    DeleteCity,
};

struct TInternalLink
{
    EInternalLink Kind = EInternalLink::None;
    int Id = 0;    // the article or the city
    int Index = 0; // the bookmark among the article's bookmarks
};

// True for "#anchor" and "internal://..." addresses, which never leave the program.
bool IsOwnLink(const QString& address);
TInternalLink ParseInternalLink(const QString& address);

// Relative addresses of links and images against base: "/path" goes to the base's site root,
// "//host/path" takes the base's scheme, "../path" is resolved against the base; anything
// else is returned unchanged.
QString ExpandAddress(const QString& address, const QString& base);

// What the status bar shows for the link under the mouse.
QString HoverStatusText(const QString& address);

// The maker's web page for an article address; languageId picks the local or the English page.
QString WebArticleLink(const QString& articleUrl, int languageId);
