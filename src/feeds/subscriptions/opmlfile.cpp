/*
 * Reads feed addresses from an OPML file and writes the channel list as one. Reading loads the
 * file through ReadXmlSafely, checks that the root is opml, and lets TOutlineWalk collect leaf
 * outlines into a TOpmlFeeds, with its Seen set dropping repeats. Writing builds the whole
 * document in memory with BuildOpml and saves it through WriteOpmlFile.
 */
#include "feeds/subscriptions/opmlfile.h"

#include "util/xmlsafety.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QUrl>
#include <QXmlStreamWriter>
#include <libxml/tree.h>

#include <memory>

namespace {

// Larger files are not subscription lists.
constexpr qint64 MaxOpmlBytes = 64 * 1024 * 1024;

bool IsElement(const xmlNode* node, const char* name)
{
    // The type test keeps text and comment nodes from matching by name; node->name is the local
    // name, without any prefix.
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name);
}

bool IsWebAddress(const QString& address)
{
    // The address is trimmed and parsed strictly; a relative address, or one with any scheme but
    // http or https, or one with no host, is refused.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
           !url.host().isEmpty();
}

class TOutlineWalk
{
public:
    explicit TOutlineWalk(TOpmlFeeds& feeds) : Feeds(feeds) {}

    // True when the subtree holds an outline. One pass: an outline is a feed when nothing
    // below it is an outline. The parser bounds the depth of the document.
    bool Walk(const xmlNode* node)
    {
        // Children are walked before their parent is judged, so leaf outlines are taken in
        // document order and each parent learns whether it is a folder. For example, an outline
        // holding another outline is skipped while the inner one is taken, and a non-outline
        // element between them still passes the inner result upward.
        bool anyOutline = false;
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            const bool below = Walk(node->children);
            if (IsElement(node, "outline")) {
                if (!below)
                    Take(node);
                anyOutline = true;
            }
            anyOutline = anyOutline || below;
        }
        return anyOutline;
    }

private:
    void Take(const xmlNode* outline)
    {
        QString address = XmlAttributeText(outline, "xmlUrl").trimmed();
        // An outline with neither attribute is dropped silently; only an address that is not a web
        // address counts as refused.
        if (address.isEmpty())
            address = XmlAttributeText(outline, "url").trimmed();
        if (address.isEmpty())
            return;
        if (!IsWebAddress(address)) {
            ++Feeds.Refused;
            return;
        }
        // Repeats are matched on the whole address in lower case, and the first spelling is kept;
        // refused addresses are counted each time they occur.
        const QString key = address.toLower();
        if (Seen.contains(key))
            return;
        Seen.insert(key);
        Feeds.Addresses.append(address);
    }

    TOpmlFeeds& Feeds;
    QSet<QString> Seen;
};

QString CreatedText(const QDateTime& created)
{
    const QDateTime utc = created.toUTC();
    // A time of exactly midnight UTC, milliseconds included, is written as the day alone; any
    // other time is written as date and time with milliseconds and a Z.
    if (utc.time() == QTime(0, 0))
        return utc.toString(QStringLiteral("yyyy-MM-dd"));
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

} // namespace

TOpmlFeeds ReadOpmlFeeds(const QString& file)
{
    TOpmlFeeds feeds;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        feeds.Error = QStringLiteral("Can not read the file: %1").arg(in.errorString());
        return feeds;
    }
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (in.size() > MaxOpmlBytes) {
        feeds.Error = QStringLiteral("The file is too large for a subscription list");
        return feeds;
    }
    // The unique_ptr frees the document on every return; a null result from ReadXmlSafely falls to
    // the not-OPML error below.
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(ReadXmlSafely(in.readAll()), &xmlFreeDoc);
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root || !IsElement(root, "opml")) {
        feeds.Error = QStringLiteral("The file is not an OPML subscription list");
        return feeds;
    }
    TOutlineWalk(feeds).Walk(root->children);
    return feeds;
}

QByteArray BuildOpml(const QList<TOpmlChannel>& channels, const QDateTime& created)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("opml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("head"));
    const QList<QPair<QString, QString>> head{
        {QStringLiteral("title"), QStringLiteral("Ploxa Subscriptions")},
        {QStringLiteral("dateCreated"), CreatedText(created)},
        {QStringLiteral("dateModified"), QString()},
        {QStringLiteral("ownerName"), QStringLiteral("Ploxa")},
        {QStringLiteral("ownerEmail"), QString()},
        {QStringLiteral("expansionState"), QString()},
        {QStringLiteral("vertScrollState"), QStringLiteral("1")},
        {QStringLiteral("windowTop"), QStringLiteral("1")},
        {QStringLiteral("windowLeft"), QStringLiteral("1")},
        {QStringLiteral("windowBottom"), QStringLiteral("300")},
        {QStringLiteral("windowRight"), QStringLiteral("500")},
    };
    for (const auto& [name, text] : head)
        xml.writeTextElement(name, text);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("body"));
    for (const TOpmlChannel& channel : channels) {
        xml.writeEmptyElement(QStringLiteral("outline"));
        xml.writeAttribute(QStringLiteral("text"), channel.Name);
        xml.writeAttribute(QStringLiteral("title"), channel.Name);
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("rss"));
        xml.writeAttribute(QStringLiteral("xmlUrl"), channel.FeedUrl);
        // xmlUrl is always written, even when empty, while htmlUrl is left out when there is no
        // web page.
        if (!channel.WebPage.isEmpty())
            xml.writeAttribute(QStringLiteral("htmlUrl"), channel.WebPage);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

bool WriteOpmlFile(const QString& file, const QList<TOpmlChannel>& channels, const QDateTime& created,
                   QString& error)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    out.write(BuildOpml(channels, created));
    // QSaveFile writes to a temporary file and commit replaces the target; a failed write makes
    // commit fail as well, so write errors surface here.
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}
