#include "util/openargument.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {
// What the player opens: the playlists it resolves, the audio formats it decodes and the video
// containers TV plays. ".asf" is the Windows Media container old radio sites also used for
// their ASX redirectors.
bool IsPlayableName(const QString& name)
{
    static const char* const extensions[] = {".pls",  ".m3u", ".m3u8", ".asx",  ".wax",  ".wvx",  ".asf",
                                             ".mp3",  ".ogg", ".oga",  ".opus", ".flac", ".m4a",  ".aac",
                                             ".wma",  ".wav", ".ts",   ".m2ts", ".mp4",  ".m4v",  ".mkv",
                                             ".webm", ".mpd", ".flv",  ".mov",  ".mpg",  ".mpeg", ".avi"};
    for (const char* extension : extensions) {
        if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool IsFeedFileName(const QString& name)
{
    return name.endsWith(QLatin1String(".rss"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".atom"), Qt::CaseInsensitive);
}

TOpenArgument ClassifyLocalPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString target = QDir::cleanPath(path);
    if (QFileInfo(target).isDir())
        return {EOpenKind::Folder, target};
    const QString name = QFileInfo(target).fileName();
    if (name.endsWith(QLatin1String(".fb2"), Qt::CaseInsensitive) ||
        name.endsWith(QLatin1String(".fb2.zip"), Qt::CaseInsensitive))
        return {EOpenKind::Book, target};
    if (name.endsWith(QLatin1String(".opml"), Qt::CaseInsensitive))
        return {EOpenKind::Opml, target};
    if (IsFeedFileName(name))
        return {EOpenKind::Feed, target};
    if (IsPlayableName(name))
        return {EOpenKind::Stream, target};
    return {EOpenKind::Unknown, target};
}

TOpenArgument ClassifyWebAddress(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString target = url.toString(QUrl::FullyEncoded);
    if (IsPlayableName(url.path()))
        return {EOpenKind::Stream, target};
    // Anything else on the web may be a feed or a page that links to one.
    return {EOpenKind::Feed, target};
}

// "feed://host/path" stands for "http://host/path"; "feed:https://host/path" wraps the real one.
TOpenArgument ClassifyFeedAddress(const QString& word)
{
    QString inner = word.mid(word.indexOf(QLatin1Char(':')) + 1);
    if (inner.startsWith(QLatin1String("//")))
        inner.prepend(QLatin1String("http:"));
    const QUrl url(inner);
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    TOpenArgument result = ClassifyWebAddress(url);
    if (result.Kind != EOpenKind::Unknown)
        result.Kind = EOpenKind::Feed;
    return result;
}
} // namespace

TOpenArgument ClassifyOpenArgument(const QString& word, const QString& workingFolder)
{
    const QString text = word.trimmed();
    if (text.isEmpty())
        return {};
    // Only a known scheme makes an address: "a:b.mp3" is a file name on Linux.
    static const QRegularExpression schemePattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch match = schemePattern.match(text);
    const QString scheme = match.hasMatch() ? match.captured(1).toLower() : QString();
    if (scheme == QLatin1String("file")) {
        const QUrl url(text);
        const QString host = url.host();
        const QString path = url.path(QUrl::FullyDecoded);
        // Another machine's file is not ours to open; "file:name" has no folder to resolve in.
        if (!url.isValid() || !(host.isEmpty() || host == QLatin1String("localhost")) ||
            !path.startsWith(QLatin1Char('/')))
            return {};
        return ClassifyLocalPath(path);
    }
    if (scheme == QLatin1String("feed"))
        return ClassifyFeedAddress(text);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return ClassifyWebAddress(QUrl(text));
    if (scheme == QLatin1String("mms") || scheme == QLatin1String("mmsh") ||
        scheme == QLatin1String("rtsp") || scheme == QLatin1String("icy")) {
        const QUrl url(text);
        if (!url.isValid() || url.host().isEmpty())
            return {};
        return {EOpenKind::Stream, url.toString(QUrl::FullyEncoded)};
    }
    if (!scheme.isEmpty() && text.mid(scheme.size() + 1).startsWith(QLatin1String("//")))
        return {}; // an address of a kind Ploxa does not open (ftp://, smb://)
    return ClassifyLocalPath(QDir(workingFolder).absoluteFilePath(text));
}
