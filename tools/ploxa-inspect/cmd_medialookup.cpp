// media-lookup HOME FILE_ID: runs the cover and song text searches that showing the file's
// page starts, through the same lookup as the window (PLOXA_COVER_URL, PLOXA_COVER_ART_URL and
// PLOXA_LYRICS_URL override the services), waits for them and prints the outcome as JSON: the
// cover file (or null), the stored song text's length and the two search dates. A search that
// is not due (no album or artist, a text already stored, a search less than 24 minutes ago)
// is not started ("cover_searched"/"lyrics_searched" false).
#include "eventwait.h"
#include "inspectcommand.h"
#include "userdatabase.h"

#include "items/childloading.h"
#include "items/ploxamediafile.h"
#include "items/ploxaobjects.h"
#include "library/lookupendpoints.h"
#include "library/medialookup.h"
#include "net/downloadmanager.h"
#include "storage/datamanager.h"
#include "storage/librarystore.h"
#include "util/daynumber.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Keys in a fixed order: QJsonObject would sort them.
QString Field(const char* key, const QJsonValue& value)
{
    QJsonObject one{{QString::fromLatin1(key), value}};
    QByteArray text = QJsonDocument(one).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

QJsonValue DateValue(double dayNumber)
{
    const QDateTime moment = DateTimeFromDayNumber(dayNumber);
    return dayNumber != 0 && moment.isValid() ? QJsonValue(moment.toString(Qt::ISODate)) : QJsonValue();
}

std::unique_ptr<TDownloadManager> LookupManager(const QString& folder)
{
    auto manager = std::make_unique<TDownloadManager>(folder);
    manager->SetMaxJobs(1);
    THttpSettings http = manager->HttpSettings();
    http.UserAgent = LookupUserAgent();
    manager->SetHttpSettings(http);
    manager->Resume();
    return manager;
}

int MediaLookup(const QStringList& args)
{
    bool number = false;
    const int fileId = args.size() == 2 ? args.at(1).toInt(&number) : 0;
    if (!number) {
        QTextStream(stderr) << "usage: ploxa-inspect media-lookup HOME FILE_ID\n";
        return 2;
    }
    return RunOnUserDatabase(
        "media-lookup", {args.at(0)}, [&](TDataManager& db, QTextStream& out, QTextStream& err) {
            db.LoadLookups();
            TLibraryStore store(db);
            TRowSet row = store.FileRow(fileId);
            if (row.Eof()) {
                err << "No file of the library has the id " << fileId << "\n";
                return 1;
            }
            const QString home = QDir(args.at(0)).absolutePath() + QLatin1Char('/');
            QString cacheFolder = db.GetConfigStr(QStringLiteral("cache_folder"));
            if (cacheFolder.isEmpty())
                cacheFolder = home + QStringLiteral("imagecache/");
            if (!cacheFolder.endsWith(QLatin1Char('/')))
                cacheFolder += QLatin1Char('/');
            const QString temp = home + QStringLiteral("temp/");
            QDir().mkpath(cacheFolder);
            QDir().mkpath(temp);

            TPloxaObjects registry(db);
            registry.SetCacheFolder(cacheFolder);
            TPloxaMediaFile* file = FindOrLoadItem<TPloxaMediaFile>(registry.MediaFileList, row);
            const auto covers = LookupManager(temp);
            const auto lyrics = LookupManager(temp);
            TMediaLookup lookup(*covers, *lyrics);
            const bool coverSearched = lookup.StartCoverSearch(*file);
            const bool lyricsSearched = lookup.StartLyricsSearch(*file);
            WaitProcessingEvents([&] { return !file->CoverSearchRunning && !file->LyricsSearchRunning; });

            const QStringList fields = {
                Field("id", file->Id),
                Field("cover", file->HasCover() ? QJsonValue(file->CoverPath()) : QJsonValue()),
                Field("cover_searched", coverSearched),
                Field("lyrics_searched", lyricsSearched),
                Field("lyrics_length", int(file->Lyrics.size())),
                Field("cover_image_last_search", DateValue(file->CoverSearchDate)),
                Field("song_text_last_search", DateValue(file->LyricsSearchDate)),
            };
            out << "{" << fields.join(QLatin1Char(',')) << "}\n";
            return 0;
        });
}

const TInspectCommand command("media-lookup",
                              "HOME FILE_ID   search the cover and song text of a library file as "
                              "showing its page does; prints the cover file, text length and dates",
                              MediaLookup);
} // namespace
