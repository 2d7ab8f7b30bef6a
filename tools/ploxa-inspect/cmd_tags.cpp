// tags FILE: reads the file's tag as the scanner does and prints the tag record as JSON.
#include "inspectcommand.h"

#include "library/audiotags.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {
// Keys in a fixed order: QJsonObject would sort them.
QString Field(const char* key, const QJsonValue& value)
{
    QJsonObject one{{QString::fromLatin1(key), value}};
    QByteArray text = QJsonDocument(one).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

int Tags(const QStringList& args)
{
    if (args.size() != 1) {
        QTextStream(stderr) << "usage: ploxa-inspect tags FILE\n";
        return 2;
    }
    TMP3Tag tag;
    const bool ok = ReadAudioTag(args.first(), tag);
    const QStringList fields = {
        Field("ok", ok),           Field("title", tag.Title), Field("artist", tag.Artist),
        Field("album", tag.Album), Field("year", tag.Year),   Field("comment", tag.Comment),
        Field("track", tag.Track), Field("genre", tag.Genre)};
    QTextStream(stdout) << "{" << fields.join(QLatin1Char(',')) << "}\n";
    return 0;
}

const TInspectCommand command("tags", "FILE   print the audio tag of FILE as JSON", Tags);
} // namespace
