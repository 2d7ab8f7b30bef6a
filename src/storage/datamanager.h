#pragma once
// The manager of the user's database ploxa.db: schema upgrade, id registry, configuration
// store and lookup lists. One instance per process, created by the main window before any
// other part touches data; safe to call from any thread.
#include "storage/customdatamanager.h"
#include "storage/lookuplist.h"

class TDataManager : public TCustomDataManager
{
    Q_OBJECT
public:
    static constexpr int LastSchemaVersion = 30;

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

private:
    int UserLanguageId;
};
