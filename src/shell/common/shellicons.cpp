/*
 * Tints single-colour icon masks from the Qt resources and draws the program's own icon in code.
 * Pixmap loads a mask through LoadMask, paints the colour into its opaque pixels and keeps the
 * result in a static hash keyed by name, size and colour. Icon and RoleIcon both go through
 * Pixmap, and RoleIcon takes its mask name and colour from LookOf. The resource is registered on
 * the first mask load. AppIcon draws its pictures once and keeps them in a static. The caches are
 * plain function statics with no locking, so every call stays on the UI thread.
 */
#include "shell/common/shellicons.h"

#include <QPainter>
#include <QPainterPath>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the call lives in this free function
// outside the anonymous one.
static void InitIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

// Reads the 32 px file for any size above 16 and the 16 px file otherwise, then scales it to the
// asked size. For example, size 24 loads "name-32.png" and scales it down to 24, while size 16
// loads "name-16.png" unscaled. A missing file gives a null image.
QImage LoadMask(const QString& name, int size)
{
    // The icons resource must be registered before the first ":/icons/" path is opened. This flag
    // makes the registration happen once.
    static bool initialised = false;
    if (!initialised) {
        InitIconResources();
        initialised = true;
    }
    const QString file = QStringLiteral(":/icons/%1-%2.png")
                             .arg(name, size > 16 ? QStringLiteral("32") : QStringLiteral("16"));
    QImage image(file);
    if (image.isNull())
        return image;
    if (image.width() != size)
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Premultiplied ARGB is the format QPainter draws into directly, and Pixmap paints onto this
    // image next.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A role's mask file stem and tint. A null Name means the role has no icon.
struct TRoleLook
{
    const char* Name;
    QRgb Color;
};

// Several roles share one mask and differ only by colour: ChannelRead and ChannelUnread both use
// "channel". Audio and AudioDownloaded are identical.
TRoleLook LookOf(EIcon role)
{
    switch (role) {
    case EIcon::Recent:
        return {"recent", qRgb(110, 117, 130)};
    case EIcon::RadioCategory:
        return {"radio-category", qRgb(74, 120, 181)};
    case EIcon::RadioCategoryPlaying:
        return {"speaker", qRgb(46, 160, 67)};
    case EIcon::TVCategory:
        return {"tv-category", qRgb(74, 120, 181)};
    case EIcon::TVCategoryPlaying:
        return {"tv", qRgb(46, 160, 67)};
    case EIcon::ChannelRead:
        return {"channel", qRgb(150, 150, 150)};
    case EIcon::ChannelUnread:
        return {"channel", qRgb(230, 126, 34)};
    case EIcon::Read:
        return {"read", qRgb(150, 150, 150)};
    case EIcon::Unread:
        return {"unread", qRgb(0, 0, 255)};
    case EIcon::Audio:
        return {"audio", qRgb(0, 128, 0)};
    case EIcon::AudioDownloaded:
        return {"audio", qRgb(0, 128, 0)};
    case EIcon::AudioNotDownloaded:
        return {"download", qRgb(160, 160, 160)};
    case EIcon::Bookmarks:
        return {"bookmarks", qRgb(190, 120, 30)};
    case EIcon::Favorite:
        return {"star-on", qRgb(241, 177, 20)};
    case EIcon::NotFavorite:
        return {"star-off", qRgb(190, 190, 190)};
    case EIcon::Playing:
        return {"play", qRgb(46, 160, 67)};
    case EIcon::Author:
        return {"author", qRgb(120, 100, 160)};
    case EIcon::Playlist:
        return {"playlist", qRgb(74, 120, 181)};
    case EIcon::Expanded:
        return {"expanded", qRgb(90, 90, 90)};
    case EIcon::Collapsed:
        return {"collapsed", qRgb(90, 90, 90)};
    case EIcon::Folder:
        return {"folder", qRgb(200, 160, 60)};
    case EIcon::Site:
        return {"site", qRgb(74, 120, 181)};
    case EIcon::Downloaded:
        return {"download", qRgb(46, 160, 67)};
    case EIcon::Station:
        return {"broadcast", qRgb(120, 130, 145)};
    case EIcon::TVStation:
        return {"tv", qRgb(120, 130, 145)};
    case EIcon::MediaFile:
        return {"audio", qRgb(120, 130, 145)};
    case EIcon::Book:
        return {"document", qRgb(120, 100, 160)};
    // None and Count leave the switch and get the null name, which RoleIcon turns into an empty
    // pixmap.
    case EIcon::None:
    case EIcon::Count:
        break;
    }
    return {nullptr, 0};
}

} // namespace

const QColor& TShellIcons::Ink()
{
    static const QColor ink(70, 76, 88);
    return ink;
}

QPixmap TShellIcons::Pixmap(const QString& name, int size, const QColor& color)
{
    static QHash<QString, QPixmap> cache;
    // The key holds the colour's rgba, so one mask in two tints is cached as two entries. For
    // example, "star-on" at 16 in two colours makes two keys.
    const QString key = QStringLiteral("%1/%2/%3").arg(name).arg(size).arg(color.rgba());
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QImage image = LoadMask(name, size);
    if (!image.isNull()) {
        QPainter painter(&image);
        // SourceIn keeps the mask's alpha and takes the colour from the fill. The shape stays, and
        // every opaque pixel becomes the tint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    // A missing mask is cached as a null pixmap as well, so the file is not looked for again.
    cache.insert(key, pixmap);
    return pixmap;
}

// Each of the three sizes gets a Normal, Active and Disabled pixmap, nine cached lookups in all.
// Active falls back to the normal colour when activeColor is invalid, and Disabled is always light
// grey.
QIcon TShellIcons::Icon(const QString& name, const QColor& color, const QColor& activeColor)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        icon.addPixmap(Pixmap(name, size, color), QIcon::Normal);
        icon.addPixmap(Pixmap(name, size, activeColor.isValid() ? activeColor : color), QIcon::Active);
        icon.addPixmap(Pixmap(name, size, QColor(190, 190, 190)), QIcon::Disabled);
    }
    return icon;
}

QPixmap TShellIcons::RoleIcon(EIcon role)
{
    const TRoleLook look = LookOf(role);
    if (!look.Name)
        return QPixmap();
    return Pixmap(QLatin1String(look.Name), 16, QColor::fromRgb(look.Color));
}

// Built on the first call only; every later call returns the static icon.
QIcon TShellIcons::AppIcon()
{
    static QIcon icon;
    if (!icon.isNull())
        return icon;
    for (int size : {16, 22, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Every coordinate is a fraction of the side, so each size draws the same picture. At 32
        // px the corner radius is 7.04 and the triangle runs from (9.6, 8.32) down to (9.6, 23.68)
        // and out to its tip at (19.84, 16).
        const qreal s = size;
        QLinearGradient gradient(0, 0, 0, s);
        gradient.setColorAt(0, QColor(255, 140, 66));
        gradient.setColorAt(1, QColor(222, 74, 45));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.22, s * 0.22);
        // A play triangle with two sound waves: the hub plays things.
        QPainterPath triangle;
        triangle.moveTo(s * 0.30, s * 0.26);
        triangle.lineTo(s * 0.30, s * 0.74);
        triangle.lineTo(s * 0.62, s * 0.50);
        triangle.closeSubpath();
        painter.setBrush(Qt::white);
        painter.drawPath(triangle);
        // At 16 px, 0.06 × 16 = 0.96, so the one-pixel minimum applies and the waves stay visible.
        QPen wave(Qt::white, qMax(1.0, s * 0.06), Qt::SolidLine, Qt::RoundCap);
        painter.setPen(wave);
        painter.setBrush(Qt::NoBrush);
        // Qt arc angles count sixteenths of a degree. The arc starts at −50° and spans 100°, so it
        // opens to the right around the horizontal middle line.
        painter.drawArc(QRectF(s * 0.42, s * 0.32, s * 0.36, s * 0.36), -50 * 16, 100 * 16);
        painter.drawArc(QRectF(s * 0.36, s * 0.20, s * 0.56, s * 0.60), -50 * 16, 100 * 16);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
