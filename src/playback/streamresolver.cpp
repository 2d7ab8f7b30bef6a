/*
 * Turns a station address into playable stream addresses. It downloads the body only when the
 * Content-Type is an ASX, PLS or M3U playlist type, then reads the entries out of it.
 * ResolveStreamUrl sets up the HTTP client, caps the download and hands the body to ParsePlaylist,
 * which picks the ASX, line or "ref=" reader; the found entries are then made absolute and merged
 * into the caller's lists. Every reader adds through AddUnique, so urls and labels stay
 * index-aligned and an address already present, ignoring case, is not added twice. RotateUrls
 * later reorders a media item's lists after one address has opened.
 */
#include "playback/streamresolver.h"

#include "items/ploxamediaitem.h"
#include "net/http/acceptlanguage.h"
#include "net/http/httpclient.h"
#include "playback/playbacklog.h"
#include "util/localeid.h"
#include "util/textutils.h"
#include "util/xmlsafety.h"

#include <QRegularExpression>

#include <exception>

#include <libxml/tree.h>

namespace {
bool IsAsfType(const QString& type)
{
    return type.compare(QLatin1String("video/x-ms-asf"), Qt::CaseInsensitive) == 0 ||
           type.compare(QLatin1String("audio/x-ms-asf"), Qt::CaseInsensitive) == 0;
}

bool IsLineListType(const QString& type)
{
    return type.compare(QLatin1String("audio/x-scpls"), Qt::CaseInsensitive) == 0 ||
           type.compare(QLatin1String("audio/x-mpegurl"), Qt::CaseInsensitive) == 0;
}

QString MediaType(const QString& contentType)
{
    // Keeps only the media type before any parameters: "audio/x-scpls; charset=utf-8" gives
    // "audio/x-scpls".
    return contentType.section(QLatin1Char(';'), 0, 0).trimmed();
}

bool NameIs(const xmlNode* node, const char* name)
{
    // Only element nodes that have a name can match, ignoring case, so "REF", "Ref" and "ref" all
    // count.
    return node->type == XML_ELEMENT_NODE && node->name &&
           QString::fromUtf8(reinterpret_cast<const char*>(node->name))
                   .compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QString NodeText(const xmlNode* node)
{
    // xmlNodeGetContent returns the text of the node and its descendants in a buffer the caller
    // owns, hence the xmlFree once it has been copied.
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content)).trimmed();
    xmlFree(content);
    return text;
}

void AddUnique(QStringList& urls, QStringList& labels, const QString& url, const QString& label)
{
    // The url and its label are appended together or not at all, which keeps both lists the same
    // length and index-aligned.
    if (url.isEmpty() || ContainsUrl(urls, url))
        return;
    urls.append(url);
    labels.append(label);
}

void ParseAsxEntry(const xmlNode* entry, QStringList& urls, QStringList& labels)
{
    // Marks where this entry's urls begin, so only urls it actually added get its author; skipped
    // duplicates keep their earlier label.
    const qsizetype before = urls.size();
    QString author;
    bool hasAuthor = false;
    for (const xmlNode* child = entry->children; child; child = child->next) {
        if (NameIs(child, "ref"))
            AddUnique(urls, labels, XmlAttributeText(child, "href").trimmed(), QString());
        // With several authors the first one labels the entry.
        else if (NameIs(child, "author") && !hasAuthor) {
            author = NodeText(child);
            hasAuthor = true;
        }
    }
    // Labelling happens after the loop, so an author element that follows the refs still applies:
    // refs a and b with author X both end up labelled X.
    for (qsizetype i = before; i < urls.size(); ++i)
        labels[i] = author;
}

void ParseAsx(const QByteArray& body, QStringList& urls, QStringList& labels)
{
    xmlDoc* document = ReadXmlSafely(body);
    if (!document)
        return;
    if (const xmlNode* root = xmlDocGetRootElement(document)) {
        // Only entries directly under the root, and entries one level inside a repeat, are read;
        // deeper nesting is ignored.
        for (const xmlNode* child = root->children; child; child = child->next) {
            if (NameIs(child, "entry")) {
                ParseAsxEntry(child, urls, labels);
            } else if (NameIs(child, "repeat")) {
                for (const xmlNode* entry = child->children; entry; entry = entry->next)
                    if (NameIs(entry, "entry"))
                        ParseAsxEntry(entry, urls, labels);
            }
        }
    }
    // The document from ReadXmlSafely is freed on every path that got one.
    xmlFreeDoc(document);
}

void ParseLines(const QByteArray& body, QStringList& urls, QStringList& labels)
{
    const QStringList lines = QString::fromUtf8(body).trimmed().split(QRegularExpression("\r\n|\r|\n"));
    for (const QString& line : lines) {
        // https:// entries count too: stations moved to TLS long ago.
        for (const QLatin1String scheme :
             {QLatin1String("http://"), QLatin1String("https://"), QLatin1String("mms://")}) {
            const qsizetype at = line.indexOf(scheme);
            if (at >= 0)
                AddUnique(urls, labels, line.mid(at).trimmed(), QString());
        }
    }
}

bool IsHlsPlaylist(const QByteArray& body)
{
    // Both a leading "#EXTM3U" and some "#EXT-X-" tag are needed, so an extended M3U with only
    // "#EXTINF" lines is still read as a station list.
    return body.trimmed().startsWith("#EXTM3U") && body.contains("#EXT-X-");
}

void ParseRefLines(const QByteArray& body, QStringList& urls, QStringList& labels)
{
    const QStringList lines = QString::fromUtf8(body).split(QRegularExpression("\r\n|\r|\n"));
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1String("ref")) && equals >= 0)
            AddUnique(urls, labels, line.mid(equals + 1).trimmed(), QString());
    }
}
} // namespace

bool ContainsUrl(const QStringList& urls, const QString& url)
{
    return urls.contains(url, Qt::CaseInsensitive);
}

bool IsPlaylistContentType(const QString& contentType)
{
    const QString type = MediaType(contentType);
    return IsAsfType(type) || IsLineListType(type);
}

void ParsePlaylist(const QString& contentType, const QByteArray& body, QStringList& urls, QStringList& labels)
{
    if (body.isEmpty())
        return;
    // An HLS playlist served as an M3U names segments and variants, not stations: the sound
    // layer plays its address as an adaptive stream.
    if (IsHlsPlaylist(body))
        return;
    const QString type = MediaType(contentType);
    if (IsAsfType(type))
        ParseAsx(body, urls, labels);
    else if (IsLineListType(type))
        ParseLines(body, urls, labels);
    // The "ref=" reader is a fallback for any content type. It runs only while urls is still
    // empty, including when the type was neither ASX nor a line list.
    if (urls.isEmpty())
        ParseRefLines(body, urls, labels);
}

void MakeUrlsAbsolute(const QString& address, QStringList& urls)
{
    const QString base = address.left(address.lastIndexOf(QLatin1Char('/')) + 1);
    static const QRegularExpression hostPattern(QStringLiteral("http[s]?://[^/]+"));
    const QRegularExpressionMatch match = hostPattern.match(address);
    const QString host = match.hasMatch() ? match.captured(0) : address;
    const QChar slash(QLatin1Char('/'));
    for (QString& url : urls) {
        if (url.contains(QLatin1String("://")))
            continue;
        const QString root = url.startsWith(slash) ? host : base;
        url = TrimRightUpTo(root, slash) + slash + TrimLeftUpTo(url, slash);
    }
}

bool ResolveStreamUrl(const QString& address, QStringList& urls, QStringList& labels)
{
    // A fresh client per call, so this overload cannot be cancelled from another thread.
    THttpClient client;
    return ResolveStreamUrl(address, urls, labels, client);
}

bool ResolveStreamUrl(const QString& address, QStringList& urls, QStringList& labels, THttpClient& client)
{
    // Entries collect in local lists first, so the step that makes them absolute touches only this
    // playlist's entries and not addresses the caller already had.
    QStringList found;
    QStringList foundLabels;
    try {
        THttpSettings settings;
        settings.AcceptLanguage = StreamAcceptLanguage(DefaultLanguageId());
        settings.ConnectTimeoutSeconds = 15;
        settings.StallTimeoutSeconds = 15;
        // Replaces whatever settings the caller's client carried.
        client.Settings = settings;
        QString contentType;
        QByteArray body;
        THttpRequest request;
        request.Url = address;
        request.OnHeaders = [&contentType](const THttpResponseHead& head) {
            // The OnHeaders result decides whether the body is read; only the playlist content
            // types are.
            contentType = head.ContentType();
            // Plain audio is not downloaded here: the sound layer will play it.
            return IsPlaylistContentType(contentType);
        };
        bool cut = false;
        request.OnData = [&body, &cut](const char* data, qsizetype size) {
            // An endless "playlist" ends here instead of filling the memory.
            if (body.size() + size > MaxPlaylistBytes) {
                // The chunk that would pass MaxPlaylistBytes is refused, and the false result asks
                // the client to stop.
                cut = true;
                return false;
            }
            body.append(data, size);
            return true;
        };
        client.Perform(request);
        // A cut body ends in half a line; only whole lines count.
        if (cut)
            body.truncate(body.lastIndexOf('\n') + 1);
        // A cut body with no newline at all was emptied by the truncation, so ParsePlaylist
        // returns without entries.
        ParsePlaylist(contentType, body, found, foundLabels);
    } catch (const std::exception& error) {
        // A failed look-up leaves the address to be tried as a stream.
        qCDebug(lcPlayback) << "playlist look-up of" << address << "failed:" << error.what();
    } catch (...) {
        // Any other thrown value is swallowed too, leaving found empty.
        qCDebug(lcPlayback) << "playlist look-up of" << address << "failed";
    }
    // Only this playlist's entries are made absolute, against this playlist's address.
    MakeUrlsAbsolute(address, found);
    // Merged through AddUnique, so an entry equal to an address already in urls, ignoring case, is
    // dropped. foundLabels.value gives an empty label past that list's end.
    for (qsizetype i = 0; i < found.size(); ++i)
        AddUnique(urls, labels, found[i], foundLabels.value(i));
    // The result counts everything in urls, including entries the caller passed in, not only what
    // this look-up added.
    return !urls.isEmpty();
}

void RotateUrls(TPloxaMediaItem& item, int index)
{
    // Holding PlayerTextLock keeps readers of the item from seeing the lists half rotated.
    std::lock_guard lock(item.PlayerTextLock);
    item.UrlIndex = index;
    // Each of the index + 1 passes moves the first url to the end: [a, b, c] with index 1 becomes
    // [c, a, b]. Labels rotate in step only while their list is non-empty, and an empty url list
    // ends the loop at once.
    for (int i = 0; i <= index && !item.StreamUrls.isEmpty(); ++i) {
        item.StreamUrls.append(item.StreamUrls.takeFirst());
        if (!item.StreamLabels.isEmpty())
            item.StreamLabels.append(item.StreamLabels.takeFirst());
    }
}
