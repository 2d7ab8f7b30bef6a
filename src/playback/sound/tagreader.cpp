/*
 * Reads a file's tag through TagLib and expands a format string with its fields. The loop copies
 * each character, except that a '%' followed by one of the seven known four-letter names is
 * replaced by that field's value. A file that cannot be read leaves every field empty.
 */
#include "playback/sound/tagreader.h"

#include <QFile>
#include <QStringList>

#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace {
QString FromTagLib(const TagLib::String& text)
{
    return QString::fromStdWString(text.toWString()).trimmed();
}

QString Number(unsigned int value)
{
    // Zero, which TagLib gives for an absent track or year, becomes empty text.
    return value == 0 ? QString() : QString::number(value);
}
} // namespace

QString FormatFileTags(const QString& path, const QString& format)
{
    const TagLib::FileRef file(QFile::encodeName(path).constData(), false);
    const TagLib::Tag* tag = file.isNull() ? nullptr : file.tag();
    const auto value = [tag](const QString& field) -> QString {
        if (!tag)
            return {};
        if (field == QLatin1String("TRCK"))
            return Number(tag->track());
        if (field == QLatin1String("TITL"))
            return FromTagLib(tag->title());
        if (field == QLatin1String("ARTI"))
            return FromTagLib(tag->artist());
        if (field == QLatin1String("ALBM"))
            return FromTagLib(tag->album());
        if (field == QLatin1String("GNRE"))
            return FromTagLib(tag->genre());
        if (field == QLatin1String("YEAR"))
            return Number(tag->year());
        if (field == QLatin1String("CMNT"))
            return FromTagLib(tag->comment());
        return {};
    };
    static const QStringList fields = {"TRCK", "TITL", "ARTI", "ALBM", "GNRE", "YEAR", "CMNT"};
    QString result;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QString field = format.mid(i + 1, 4);
        if (format[i] == QLatin1Char('%') && fields.contains(field)) {
            result += value(field);
            // Skips the four name letters: with "%ARTI - %TITL", index 0 takes the artist and the
            // loop resumes at index 5, the space; "%XYZW" or a trailing '%' is copied as it
            // stands.
            i += 4;
        } else {
            result += format[i];
        }
    }
    return result;
}
