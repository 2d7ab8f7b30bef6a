/*
 * Identifies an image file's format from its signature bytes. It reads at most five bytes and
 * raises only when the file cannot be opened.
 */
#include "util/imagekind.h"

#include "util/fileerror.h"

#include <QFile>

EImageKind ImageKind(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\": %2").arg(file, in.errorString()));
    const QByteArray head = in.read(5);
    // A file under five bytes is Unknown even when its first bytes match, such as a four-byte file
    // starting "GIF".
    if (head.size() < 5)
        return EImageKind::Unknown;
    if (head.startsWith("\xFF\xD8\xFF"))
        return EImageKind::Jpeg;
    if (head.startsWith("GIF"))
        return EImageKind::Gif;
    if (head.startsWith("\x89PNG"))
        return EImageKind::Png;
    if (head.startsWith("BM"))
        return EImageKind::Bmp;
    return EImageKind::Unknown;
}
