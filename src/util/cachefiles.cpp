/*
 * Builds cache file names from an address's MD5 and extension, and resolves an image reference to
 * its local or cached file, kept only if it exists and is a recognised image.
 */
#include "util/cachefiles.h"

#include "util/utillog.h"

#include "util/fileerror.h"
#include "util/imagekind.h"
#include "util/md5hex.h"
#include "util/textutils.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace {
QString ExtensionOf(const QString& url)
{
    // Without a "?" indexOf gives -1, and left(-1) keeps the whole address.
    const QString path = url.left(url.indexOf(QLatin1Char('?')));
    const qsizetype segment =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < segment)
        return {};
    return path.mid(dot);
}

QString LocalFileOf(const QString& image)
{
    if (image.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(image).toLocalFile();
    return image;
}
} // namespace

QString CacheFileName(const QString& url, const QString& folder)
{
    return folder + Md5Hex(url) + RemoveFileNameChars(ExtensionOf(url)).left(4);
}

QString CachedImagePath(const QString& image, const QString& cacheFolder)
{
    if (image.isEmpty())
        return {};
    QString path = LocalFileOf(image);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        path = CacheFileName(image, cacheFolder);
    if (!QFileInfo(path).isFile())
        return {};
    try {
        return ImageKind(path) != EImageKind::Unknown ? path : QString();
    } catch (const EFileError& error) {
        qCDebug(lcUtil) << "cached image" << path << "unreadable:" << error.what();
        return {};
    }
}
