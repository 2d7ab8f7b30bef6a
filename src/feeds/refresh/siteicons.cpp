/*
 * Finds and caches a site icon for RSS channels and radio or TV stations in two chained downloads.
 * CheckItemIcon queues the site's front page, reduced to scheme, host and port. IconPageDownloaded
 * records the check day, takes the icon address from the page's link tags or falls back to
 * "/favicon.ico", and queues that address. IconDownloaded keeps the file only when it looks like
 * an image, moves it into the registry's cache folder and sets the item's IconUrl. The item
 * travels as the task owner through both downloads.
 */
#include "feeds/refresh/siteicons.h"

#include "feeds/refresh/feedlog.h"
#include "items/itemkind.h"
#include "items/ploxacustomitem.h"
#include "items/ploxamediaitem.h"
#include "items/ploxaobjects.h"
#include "net/downloadjob.h"
#include "net/downloadmanager.h"
#include "util/cachefiles.h"
#include "util/daynumber.h"
#include "util/fileutils.h"
#include "util/imagekind.h"
#include "util/textutils.h"
#include "util/weburls.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace {
// The icon link sits in the page's head; the rest of a large page is not searched.
constexpr qsizetype MaxSearchedPageBytes = 256 * 1024;
// Icons are small; anything larger is not one.
constexpr qint64 MaxIconBytes = 1024 * 1024;

// Stations may lack a page Url; CheckItemIcon then takes their MediaUrl instead.
bool IsStation(const TPloxaCustomItem* item)
{
    return item->Kind() == EItemKind::RadioStation || item->Kind() == EItemKind::TVStation;
}

// Scheme, host and port of the address, without a trailing "/". The port stays: a site
// served on another port keeps its icon there too.
QString SiteRoot(const QString& url)
{
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (parsed.isValid() && !parsed.host().isEmpty() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        QUrl root;
        root.setScheme(scheme);
        root.setHost(parsed.host());
        // port() is -1 when the address names none, and setPort(-1) leaves it out, so ":8080" is
        // kept and a plain address gets no port.
        root.setPort(parsed.port());
        return root.toString();
    }
    // Other schemes, or an address without a host, fall back to SchemeAndHost.
    return TrimRightUpTo(SchemeAndHost(url), QLatin1Char('/'));
}

bool LooksLikeIcon(const QString& file)
{
    QFile icon(file);
    // A file that cannot be opened counts as no icon.
    if (!icon.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = icon.read(4);
    // Either the four leading bytes equal the fixed head or ImageKind recognises the file; a file
    // shorter than four bytes can pass only through ImageKind.
    return head == QByteArray("\x00\x00\x01\x00", 4) || ImageKind(file) != EImageKind::Unknown;
}
} // namespace

TSiteIcons::TSiteIcons(TDownloadManager& iconManager) : Manager(iconManager)
{
}

void TSiteIcons::CheckItemIcon(TPloxaCustomItem* item)
{
    // Null items and items whose NeedsIconCheck is false get no task.
    if (!item || !item->NeedsIconCheck())
        return;
    QString page = item->Url;
    if (IsStation(item)) {
        // A station without a page uses its stream address, and an address HasWebScheme rejects
        // ends the check.
        if (page.isEmpty())
            page = static_cast<TPloxaMediaItem*>(item)->MediaUrl;
        if (!HasWebScheme(page))
            return;
    } else if (item->Kind() != EItemKind::RSSChannel) {
        return;
    }
    TDownloadTask task;
    task.Url = SiteRoot(page);
    task.Owner = item;
    // 4 × 256 KiB = 1 MiB may be downloaded, though only the first 256 KiB is searched.
    task.MaxBytes = 4 * MaxSearchedPageBytes;
    task.OnComplete = [this](TDownloadJob& job) { IconPageDownloaded(job); };
    Manager.AddTask(std::move(task));
}

QString TSiteIcons::IconAddress(const QString& pageHtml, const QString& pageUrl)
{
    const auto options =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    // Static, so each pattern is compiled once. Two patterns cover either attribute order; rel
    // must read exactly "icon" or "shortcut icon" in double quotes, so rel="apple-touch-icon" or
    // single quotes do not match. [^>] keeps a match inside one tag.
    static const QRegularExpression relFirst(
        QStringLiteral("<link[^>]+rel=\"(shortcut |)icon\"[^>]+href=\"([^\"]+)\"[^>]*>"), options);
    static const QRegularExpression hrefFirst(
        QStringLiteral("<link[^>]+href=\"([^\"]+)\"[^>]+rel=\"(shortcut |)icon\"[^>]*>"), options);
    const QString head = pageHtml.left(MaxSearchedPageBytes);
    QString found;
    // The rel-first form is tried first; its href is capture 2, the href-first form's is capture
    // 1.
    if (const QRegularExpressionMatch match = relFirst.match(head); match.hasMatch())
        found = match.captured(2);
    else if (const QRegularExpressionMatch other = hrefFirst.match(head); other.hasMatch())
        found = other.captured(1);
    if (found.isEmpty())
        return SiteRoot(pageUrl) + QStringLiteral("/favicon.ico");
    // An absolute web address is used as written.
    if (HasWebScheme(found))
        return found;
    // "/i.png", "i.png" and "//cdn.example/i.png" are all relative to the page.
    return QUrl(SiteRoot(pageUrl) + QLatin1Char('/')).resolved(QUrl(found)).toString();
}

void TSiteIcons::IconPageDownloaded(TDownloadJob& job)
{
    auto* item = job.Owner().As<TPloxaCustomItem>();
    // Recorded before anything can fail, so each completed page download counts as a check
    // whatever its outcome.
    item->SetIconCheckDate(NowDayNumber());
    QString html;
    // A failed download leaves html empty, which makes IconAddress fall back to "/favicon.ico".
    if (job.ErrorText().isEmpty()) {
        try {
            html = QString::fromUtf8(ReadTextFile(job.FileName()).left(MaxSearchedPageBytes));
        } catch (const std::exception& error) {
            qCDebug(lcFeeds) << "icon page unreadable:" << error.what();
        }
    }
    // The page's own address resolves relative links.
    const QString icon = IconAddress(html, job.Url());
    if (!HasWebScheme(icon))
        return;
    TDownloadTask task;
    task.Url = icon;
    task.Owner = item;
    task.MaxBytes = MaxIconBytes;
    task.OnComplete = [this](TDownloadJob& iconJob) { IconDownloaded(iconJob); };
    Manager.AddTask(std::move(task));
}

void TSiteIcons::IconDownloaded(TDownloadJob& job)
{
    // A download error, no ItemRegistry (hence no cache folder) or a file that is not an image
    // leaves the item's IconUrl unchanged.
    if (!job.ErrorText().isEmpty() || !ItemRegistry || !LooksLikeIcon(job.FileName())) {
        qCDebug(lcFeeds) << "no icon at" << job.Url() << job.ErrorText();
        return;
    }
    auto* item = job.Owner().As<TPloxaCustomItem>();
    // The cache file is named from the icon address, and IconUrl is set only after the move
    // succeeded.
    if (!MoveOrCopyFile(job.FileName(), CacheFileName(job.Url(), ItemRegistry->CacheFolder())))
        return;
    item->SetIconUrl(job.Url());
    if (IconChanged)
        IconChanged(item);
}
