#pragma once
// The manager of the user's database ploxa.db: schema upgrade, id registry, configuration
// store and lookup lists. One instance per process, created by the main window before any
// other part touches data; safe to call from any thread.
#include "storage/customdatamanager.h"
#include "storage/lookuplist.h"
// Catalogue writes
#include "storage/catalogrecords.h"
#include "storage/sqlscript.h"

class TDataManager : public TCustomDataManager
{
    Q_OBJECT
public:
    static constexpr int LastSchemaVersion = 31;

    // Opens or creates <folder>ploxa.db and brings it to the last schema version.
    // languageId picks the seeded language, country and interface language of a new file
    // (see util/localeid.h). Raises EDatabaseError when the file cannot be opened, created,
    // written or upgraded; the file is then left as it was.
    TDataManager(QObject* owner, const QString& folder, int languageId);
    // The same, but stops the upgrade at targetVersion (files of older versions for tests).
    TDataManager(QObject* owner, const QString& folder, int languageId, int targetVersion);
    // Folder: the home folder; language: the user's locale.
    explicit TDataManager(QObject* owner = nullptr);

    void UpgradeSchema() override;
    // Runs the upgrade steps above the stored version up to target, in one transaction.
    // Tests and tools use it to build files of older versions.
    void UpgradeSchemaTo(int target);

    // A fresh id from the id registry (ploxa_object), never handed out before.
    int NewObjectId();

    // -1 stored or a missing key give the default; NULL reads as 0.
    int GetConfigInt(const QString& key, int defaultValue = -1);
    // A missing key, NULL and empty text give the default.
    QString GetConfigStr(const QString& key, const QString& defaultValue = QString());
    // Setters update existing keys only; an unknown key changes nothing.
    void SetConfigInt(const QString& key, int value);
    void SetConfigStr(const QString& key, const QString& value);

    void LoadLookups();
    QString LanguageName(int id) const { return Languages.NameOf(id); }
    QString CountryName(int id) const { return Countries.NameOf(id); }
    QString MediaGenreName(int id) const { return MediaGenres.NameOf(id); }

    TLookupList RadioCategories;
    TLookupList TVCategories;
    TLookupList Languages;
    TLookupList Countries;
    TLookupList MediaGenres;

    int LanguageId() const { return UserLanguageId; }

    // ---- Catalogue writes (catalogwrites.cpp) --------------------------------------------
    // One write operation per kind of catalogue row. Values are bound as parameters; empty
    // texts are stored as the empty text. Add and get-or-add operations take new ids from the
    // id registry; Build operations only return a script, whose object insert comes first so
    // every station or article owns an object id: join built scripts in the order they were
    // built and run them with ExecScript inside one transaction. Errors of the statements
    // reach the caller (EDatabaseError) unless an operation says otherwise. Any thread.

    // Runs a (possibly joined) script with its values; an empty script does nothing.
    void ExecScript(const TSqlScript& script);

    // Media library. An empty title becomes the file name without folder and last extension.
    int AddMediaFile(int folderId, const QString& filePath, int track, const QString& comment,
                     const QString& year, const QString& albumName, const QString& artistName, int genreId,
                     const QString& title);
    // Returns the folder's id under that parent, adding it when missing; existed is set to
    // true (never cleared) when the folder was already stored.
    int AddMediaFolder(int parentId, const QString& path, bool& existed);
    int AddPlaylist(const QString& name);
    void RenamePlaylist(int playlistId, const QString& name);
    // True when the link exists afterwards (also when it existed before); errors give false.
    bool AddFileToPlaylist(int fileId, int playlistId);
    // A playlist plays its links in id order. The given files take the places (link ids) they
    // hold now, in the given order; every other link stays where it is. Files without a link
    // are skipped. In one transaction; errors raise EDatabaseError and change nothing.
    void ReorderPlaylistFiles(int playlistId, const QList<int>& fileIds);

    // Stations. The checks of the dialogs and the import come before these.
    int AddRadioStation(const TStationRecord& station);
    int AddTVStation(const TStationRecord& station);
    TSqlScript BuildRadioStationInsert(const TStationRecord& station) const;
    TSqlScript BuildTVStationInsert(const TStationRecord& station) const;
    // The text of the built inserts, for a TBulkInsert that adds many stations, each with its
    // own object id. Its parameters are numbered by EStationParameter.
    static QString RadioStationBulkInsertText();
    static QString TVStationBulkInsertText();
    // Rewrites every column of the station.
    void UpdateRadioStation(int stationId, const TStationRecord& station);
    void UpdateTVStation(int stationId, const TStationRecord& station);

    // Feeds. Callers check first that the feed url, or the article link within its channel,
    // is not stored yet.
    int AddRssChannel(const TRssChannelRecord& channel);
    // Only the given values (non-empty texts, frequency other than -1) are written; names and
    // descriptions lose surrounding blanks and control characters. Empty script: nothing given.
    TSqlScript BuildRssChannelUpdate(int channelId, const TRssChannelRecord& channel) const;
    void UpdateRssChannel(int channelId, const TRssChannelRecord& channel);
    TSqlScript BuildRssArticleInsert(const TRssArticleRecord& article) const;

    // Books. Lookups compare the stored text exactly (case-sensitive). An empty sequence name
    // gives 0 and writes nothing; an existing book is returned unchanged.
    int GetOrAddBookAuthor(const QString& name);
    int GetOrAddBookSequence(const QString& name);
    int GetOrAddBook(int authorId, const QString& title, int numberInSequence, int sequenceId,
                     const QString& url);

    // Sites and weather. An existing site or city is returned unchanged.
    int GetOrAddSite(const QString& name, const QString& url, const QString& changeRules,
                     bool monitorChanges);
    // Writes the non-empty texts and always the monitor flag.
    void UpdateSite(int siteId, const TSiteRecord& site);
    int GetOrAddWeatherCity(const QString& name);
    // ---- end of catalogue writes -------------------------------------------------------

private:
    // Switches ploxa.db to a write-ahead log with syncs at checkpoints only.
    void UseWriteAheadLog();
    int UserLanguageId;
};
