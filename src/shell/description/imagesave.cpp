/*
 * Prepares the offer to save a page image from its cached copy. CachedImagePath locates the file,
 * ImageKind reads its type, and the type chooses the extension and the translated dialog filter.
 * The suggested name comes from the title, then the file name in the address, then "image". A
 * missing file, a read error or an unknown type returns the offer with an empty Source.
 */
#include "shell/description/imagesave.h"

#include "util/cachefiles.h"
#include "util/fileerror.h"
#include "util/imagekind.h"
#include "util/textutils.h"
#include "util/translate.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

TImageSaveOffer ImageSaveOffer(const QString& address, const QString& title, const QString& cacheFolder)
{
    TImageSaveOffer offer;
    const QString local = CachedImagePath(address, cacheFolder);
    if (local.isEmpty())
        return offer;
    EImageKind kind = EImageKind::Unknown;
    try {
        kind = ImageKind(local);
    } catch (const EFileError&) {
        return offer;
    }
    switch (kind) {
    case EImageKind::Jpeg:
        offer.DefaultExtension = QStringLiteral("jpg");
        offer.Filter = Translate(QStringLiteral("JPEG files")) + QStringLiteral(" (*.jpg *.jpeg)");
        break;
    case EImageKind::Gif:
        offer.DefaultExtension = QStringLiteral("gif");
        offer.Filter = Translate(QStringLiteral("GIF files")) + QStringLiteral(" (*.gif)");
        break;
    case EImageKind::Bmp:
        offer.DefaultExtension = QStringLiteral("bmp");
        offer.Filter = Translate(QStringLiteral("BMP files")) + QStringLiteral(" (*.bmp)");
        break;
    case EImageKind::Png:
        offer.DefaultExtension = QStringLiteral("png");
        offer.Filter = Translate(QStringLiteral("PNG files")) + QStringLiteral(" (*.png)");
        break;
    case EImageKind::Unknown:
        return offer;
    }
    offer.Source = local;
    QString name = CleanFileName(title.trimmed());
    if (name.isEmpty()) {
        // Example: the relative "pics/cat.photo.jpg" is used as it is, completeBaseName gives
        // "cat.photo", and a PNG file then gets "cat.photo.png".
        const QString path = QUrl(address).isRelative() ? address : QUrl(address).path();
        name = CleanFileName(QFileInfo(path).completeBaseName());
    }
    if (name.isEmpty())
        name = QStringLiteral("image");
    offer.SuggestedName = name + u'.' + offer.DefaultExtension;
    return offer;
}

bool SaveImageCopy(const QString& source, const QString& target)
{
    // An empty target or one that already exists gives false without copying, so no file is ever
    // replaced.
    if (target.isEmpty() || QFileInfo::exists(target))
        return false;
    return QFile::copy(source, target);
}
