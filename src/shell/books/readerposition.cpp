/*
 * Maps a book file to the file holding its reading position, reads and writes that position as
 * decimal text, and converts between a click on the bar, a percentage and a scroll value.
 */
#include "shell/books/readerposition.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

QString PositionFileName(const QString& bookFile)
{
    const QFileInfo info(bookFile);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 leaves the whole name as the stem: ".fb2" gives ".fb2.pos", not ".pos".
    const QString stem = dot > 0 ? name.left(dot) : name;
    return info.dir().filePath(stem + QStringLiteral(".pos"));
}

qint64 ReadPosition(const QString& positionFile)
{
    QFile file(positionFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 position = QString::fromLatin1(file.read(32)).trimmed().toLongLong(&ok);
    // Only the first 32 bytes are read; negative text or junk gives 0, the book's start.
    return ok && position > 0 ? position : 0;
}

bool WritePosition(const QString& positionFile, qint64 position)
{
    // A whole new file or none: a crash never leaves a half-written number.
    QSaveFile file(positionFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::number(position));
    return file.commit();
}

int PercentAt(int x, int width)
{
    if (width <= 0)
        return 0;
    return qBound(0, int(std::nearbyint(double(x) * 100.0 / double(width))), 100);
}

int ScrollValueForPercent(int percent, int range)
{
    if (percent >= 100)
        return range;
    return int(std::nearbyint(double(percent) * double(range) / 100.0));
}
