// The translation manager on real lang.db files: missing, damaged and versionless files,
// language loading, lookups, recording of untranslated texts, and the shipped translations.
#include "storage/databaseerror.h"
#include "storage/datamanager.h"
#include "storage/translationmanager.h"
#include "support/temphome.h"
#include "util/translate.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own QTemporaryDir, which is removed with the fixture, so lang.db files never
// carry over between tests.
class TranslationTest : public ::testing::Test
{
protected:
    // Folder ends with a slash because LangFile appends the file name directly, and the managers
    // are given this same folder string.
    QString Folder() const { return Dir.path() + "/"; }
    QString LangFile() const { return Folder() + "lang.db"; }

    // A lang.db at version 0 with rus and ukr columns and the given rows (value, rus, ukr).
    void WriteLangDb(const QList<QVariantList>& rows)
    {
        TCustomDataManager file(nullptr, false, "lang", Folder());
        // The schema has a language list plus a translation table with one column per language
        // code. A NULL cell is skipped on loading (see the ukr "Jazz" check), while an empty cell
        // loads as an empty translation ("Blank").
        file.Exec("CREATE TABLE ploxa_lang (code VARCHAR(10), name VARCHAR(250));"
                  "INSERT INTO ploxa_lang VALUES ('rus', 'Русский');"
                  "INSERT INTO ploxa_lang VALUES ('ukr', 'Українська');"
                  "CREATE TABLE ploxa_translation (value TEXT, rus TEXT, ukr TEXT);");
        // Rows are bound as parameters, so quotes and null QVariants reach the table unchanged.
        for (const QVariantList& row : rows)
            file.Exec("INSERT INTO ploxa_translation (value, rus, ukr) VALUES (?, ?, ?)", row);
    }

    // Counts translation rows matching a raw SQL condition, and Rows("1") counts them all. The
    // condition is pasted in as is, so callers must quote string literals themselves.
    int Rows(const QString& where)
    {
        TCustomDataManager file(nullptr, true, "lang", Folder());
        return file.ScalarInt("SELECT COUNT(*) FROM ploxa_translation WHERE " + where);
    }

    QTemporaryDir Dir;
};

// Binding this stores SQL NULL, which marks a row as not translated into that language.
const QVariant Null;

TEST_F(TranslationTest, WithoutLangDbEverythingStaysEnglish)
{
    // Without a file, the language code is still kept while every lookup returns its source text.
    // Recording has nowhere to write and must not fail.
    TTranslationManager manager(nullptr, Folder());
    EXPECT_FALSE(manager.IsOpen());
    EXPECT_TRUE(manager.AvailableLanguages().isEmpty());
    manager.LoadLanguage("rus");
    manager.SetRecordUntranslated(true);
    EXPECT_EQ(manager.Translate("File"), "File");
    EXPECT_EQ(manager.LanguageCode(), "rus");
    EXPECT_FALSE(QFileInfo::exists(LangFile())) << "the program never creates lang.db";
}

TEST_F(TranslationTest, LoadsTheChosenLanguageByExactSourceText)
{
    WriteLangDb({{"File", "Файл", "Файл"},
                 {"&Open", "&Открыть", "&Відкрити"},
                 {"Jazz", "Джаз", Null},
                 {"Jazz", "Второй", "Другий"},
                 {"Blank", "", ""},
                 {"%d days ago", "%d дней назад", "%d днів тому"}});
    TTranslationManager manager(nullptr, Folder());
    ASSERT_TRUE(manager.IsOpen());
    // The file written by WriteLangDb is at version 0, yet Version() reports 1.
    EXPECT_EQ(manager.Version(), 1) << "version 0 is marked 1";
    EXPECT_EQ(manager.AvailableLanguages(), QStringList({"rus=Русский", "ukr=Українська"}));

    manager.LoadLanguage("rus");
    EXPECT_EQ(manager.LanguageCode(), "rus");
    EXPECT_EQ(manager.Translate("File"), "Файл");
    EXPECT_EQ(manager.Translate("&Open"), "&Открыть");
    EXPECT_EQ(manager.Translate("Open"), "Open") << "an accelerator mark makes another source text";
    EXPECT_EQ(manager.Translate("file"), "file") << "letter case makes another source text";
    // Both "Jazz" rows have a rus value, and the earlier one is the one kept.
    EXPECT_EQ(manager.Translate("Jazz"), "Джаз") << "the first row of a source text wins";
    EXPECT_EQ(manager.Translate("Blank"), "");
    EXPECT_EQ(manager.Translate("%d days ago"), "%d дней назад");
    EXPECT_EQ(manager.Translate(""), "");

    manager.LoadLanguage("ukr");
    // In ukr the first "Jazz" row is NULL and is skipped, so the second row's "Другий" is the only
    // one loaded.
    EXPECT_EQ(manager.Translate("Jazz"), "Другий") << "rows without this language are not loaded";
    EXPECT_EQ(manager.Translate("&Open"), "&Відкрити");

    // Codes without a column, and codes that are no column name at all, load nothing quietly.
    for (const QString code : {"eng", "", "xx", "rus IS NULL OR 1", "rus;DROP TABLE ploxa_lang"}) {
        SCOPED_TRACE(code.toStdString());
        // Switching to an unusable code also drops the previously loaded ukr translations: the
        // count falls to 0. Codes that carry SQL fragments must change nothing either.
        manager.LoadLanguage(code);
        EXPECT_EQ(manager.TranslationCount(), 0);
        EXPECT_EQ(manager.Translate("File"), "File");
    }
    // All six written rows are still there after every load, so no code altered the translation
    // table.
    EXPECT_EQ(Rows("1"), 6);
}

TEST_F(TranslationTest, DamagedOrVersionlessFilesRaiseAndMissingTablesAreSwallowed)
{
    {
        QFile file(LangFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 4096 'x' bytes are no SQLite database, so opening the file raises EDatabaseError.
        file.write(QByteArray(4096, 'x'));
    }
    EXPECT_THROW(TTranslationManager(nullptr, Folder()), EDatabaseError);
    // All scenarios here share the same path, so each one removes its file before the next.
    QFile::remove(LangFile());

    // Tables without a version are not ours to build on (an empty file would be new).
    {
        TCustomDataManager file(nullptr, false, "lang", Folder());
        file.Exec("CREATE TABLE ploxa_lang (code TEXT, name TEXT)");
        // Dropping the version table shows that opening a TCustomDataManager creates one; what
        // remains is a table without a version.
        file.Exec("DROP TABLE ploxa_db_version");
    }
    EXPECT_THROW(TTranslationManager(nullptr, Folder()), EDatabaseError);
    QFile::remove(LangFile());

    // Version table only: no languages, nothing to load, no error.
    {
        // Opening alone leaves a file holding just the version table.
        TCustomDataManager file(nullptr, false, "lang", Folder());
    }
    TTranslationManager manager(nullptr, Folder());
    // The file opens even though it has no ploxa_lang or ploxa_translation table.
    EXPECT_TRUE(manager.IsOpen());
    EXPECT_TRUE(manager.AvailableLanguages().isEmpty());
    manager.LoadLanguage("rus");
    manager.SetRecordUntranslated(true);
    EXPECT_EQ(manager.Translate("File"), "File");
}

TEST_F(TranslationTest, RecordingAddsEachUntranslatedTextOnce)
{
    WriteLangDb({{"File", "Файл", Null}});
    TTranslationManager manager(nullptr, Folder());
    // "File" has no ukr value, so under ukr it is untranslated but already has a row.
    manager.LoadLanguage("ukr");
    EXPECT_FALSE(manager.RecordsUntranslated()) << "tests run without \"/translate\"";
    EXPECT_EQ(manager.Translate("Not yet \"seen\""), "Not yet \"seen\"");
    EXPECT_EQ(Rows("1"), 1) << "nothing is recorded without the switch";

    manager.SetRecordUntranslated(true);
    // A second pass must not add the same text again.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(manager.Translate("Not yet \"seen\""), "Not yet \"seen\"");
        EXPECT_EQ(manager.Translate("File"), "File") << "a row without this language is not added again";
    }
    // The new row has the source text and NULL in every language column. The SQL literal is
    // single-quoted, so the inner double quotes need no escaping.
    EXPECT_EQ(Rows("value = 'Not yet \"seen\"' AND rus IS NULL AND ukr IS NULL"), 1);
    // The total is the original row plus the one recorded text.
    EXPECT_EQ(Rows("1"), 2);
}

TEST_F(TranslationTest, InstalledManagerServesTheFreeFunctionUntilDestroyed)
{
    WriteLangDb({{"File", "Файл", "Файл"}});
    {
        TTranslationManager manager(nullptr, Folder());
        manager.LoadLanguage("rus");
        // Once installed, the free Translate function answers through this manager.
        manager.InstallAsTranslator();
        EXPECT_EQ(Translate("File"), "Файл");
        // The plural forms of relative times follow the loaded language.
        EXPECT_EQ(TranslationLanguageCode(), "rus");
        // Loading another language without reinstalling still updates the code that the free
        // functions see.
        manager.LoadLanguage("ukr");
        EXPECT_EQ(TranslationLanguageCode(), "ukr");
    }
    // After the manager is destroyed, the free function falls back to the source text.
    EXPECT_EQ(Translate("File"), "File");
}

// The shipped lang.db beside the executable translates every lookup name of a new database
// and the texts the program shows so far, in both languages.
TEST(ShippedTranslations, CoverEveryLookupNameInBothLanguages)
{
    // The macro is fixed at build time and must end with a slash, since "lang.db" is appended
    // directly.
    const QString programFolder = PLOXA_SHIPPED_DATA_DIR;
    ASSERT_TRUE(QFileInfo::exists(programFolder + "lang.db")) << "built into the program folder";
    TTranslationManager manager(nullptr, programFolder);
    ASSERT_TRUE(manager.AvailableLanguages().contains("rus=Русский"));
    ASSERT_TRUE(manager.AvailableLanguages().contains("ukr=Українська"));

    // A throwaway home folder for the new database that supplies the lookup names.
    TempHome home;
    TDataManager db(nullptr, home.Path(), 1033);
    // Texts the program shows that are in no table are listed by hand; each spelling, including
    // "%d minutes ago 1", is a separate source text.
    QStringList texts = {"Importing radio stations",
                         "Importing TV stations",
                         "Please wait while Ploxa importing radio stations from library. This performed once "
                         "after installation.",
                         "Please wait while Ploxa importing TV stations from library. This performed once "
                         "after installation.",
                         "%d minutes ago",
                         "%d minute ago",
                         "%d minutes ago 1",
                         "Couple seconds ago"};
    // Every name in these lookup tables of the fresh database must be translated.
    for (const char* table : {"ploxa_radio_category", "ploxa_tv_category", "ploxa_language", "ploxa_country",
                              "ploxa_media_genre"})
        for (TRowSet rows = db.OpenQuery(QString("SELECT name FROM ") + table); !rows.Eof(); rows.Next())
            texts.append(rows.FieldStr("name"));

    // All missing texts are collected before checking, so one failure lists them all, joined with
    // " | ".
    for (const QString code : {"rus", "ukr"}) {
        manager.LoadLanguage(code);
        QStringList missing;
        for (const QString& text : texts)
            if (!manager.IsTranslated(text))
                missing.append(text);
        EXPECT_TRUE(missing.isEmpty()) << code.toStdString() << ": " << missing.join(" | ").toStdString();
    }
}

} // namespace
