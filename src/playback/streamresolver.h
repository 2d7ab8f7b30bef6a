#pragma once
// Turning a station's address into playable stream addresses: ASX, PLS and M3U playlists
// are read, anything else is left for the sound layer to play as it is.
//
// ResolveStreamUrl blocks on the network; call it on the player thread. The other functions
// are pure and safe from any thread.
#include <QByteArray>
#include <QString>
#include <QStringList>

class THttpClient;
class TPloxaMediaItem;

// Appends the playable addresses found at address to urls, with a label for each (the ASX
// entry's author, else empty); true when urls is not empty afterwards. Only bodies of the
// playlist content types are read (at most MaxPlaylistBytes of them); failures add nothing.
bool ResolveStreamUrl(const QString& address, QStringList& urls, QStringList& labels);
// The same through the caller's client, so another thread may Cancel the look-up (its
// settings are replaced; a cancelled client adds nothing until ResetCancel).
bool ResolveStreamUrl(const QString& address, QStringList& urls, QStringList& labels, THttpClient& client);

constexpr qint64 MaxPlaylistBytes = 1024 * 1024;

// Content-Type (parameters ignored) is one of the playlist types ResolveStreamUrl reads.
bool IsPlaylistContentType(const QString& contentType);
// The steps of ResolveStreamUrl after the download, for a body of the given content type.
void ParsePlaylist(const QString& contentType, const QByteArray& body, QStringList& urls,
                   QStringList& labels);
// Entries without "://" become absolute against the playlist's address: "/x" against its
// scheme and host, anything else against its folder.
void MakeUrlsAbsolute(const QString& address, QStringList& urls);
// Membership ignoring case, as every address comparison of the player.
bool ContainsUrl(const QStringList& urls, const QString& url);

// UrlIndex := index, then the first index + 1 addresses (and labels) move to the end, so the
// next open starts after the address that just worked. Takes the item's PlayerTextLock.
void RotateUrls(TPloxaMediaItem& item, int index);
