#pragma once
// The interface translations in lang.db beside the executable. One instance per process,
// created by the main window right after TDataManager; LoadLanguage runs once on the UI thread
// at start, after which Translate may be called from any thread (the loaded table is only
// read). InstallAsTranslator makes the free Translate() of util/translate.h use this manager
// until it is destroyed.
//
// lang.db holds ploxa_db_version, ploxa_lang (code, name) and ploxa_translation (value, then
// one column per language code). A missing file is not an error: the manager stays closed
// and every text stays English.
#include "storage/customdatamanager.h"

#include <QHash>
#include <QStringList>

class TTranslationManager : public TCustomDataManager
{
    Q_OBJECT
public:
    // Opens <folder>lang.db when it exists and reads the available languages. Raises
    // EDatabaseError when the file exists but has no version table or is not a database.
    explicit TTranslationManager(QObject* owner = nullptr, const QString& folder = QString());
    ~TTranslationManager() override;

    // Version 0 is marked 1; nothing else changes in the file.
    void UpgradeSchema() override;

    // Replaces the loaded translations with those of the language code ("rus", "ukr"); "eng",
    // an empty code or a code without a column loads nothing. Errors while reading are
    // swallowed and keep the rows read so far.
    void LoadLanguage(const QString& code);

    // The text in the loaded language, or the text itself. In recording mode a text without a
    // row in ploxa_translation gets one (all languages NULL) for the translators.
    QString Translate(const QString& text);

    // "code=name" per language, in the file's order; empty without lang.db.
    QStringList AvailableLanguages() const { return Languages; }
    QString LanguageCode() const { return CurrentCode; }
    int TranslationCount() const { return int(Translations.size()); }
    // True when the loaded language has a row for the text (its translation may equal it).
    bool IsTranslated(const QString& text) const;

    // Recording of untranslated texts; on when the program was started with "/translate".
    bool RecordsUntranslated() const { return RecordUntranslated; }
    void SetRecordUntranslated(bool on) { RecordUntranslated = on; }

    // Routes util/translate.h's Translate() here; the destructor removes the route.
    void InstallAsTranslator();

private:
    void ReadLanguages();
    void Record(const QString& text);

    QHash<QString, QString> Translations; // Md5Hex of the English text -> translation
    QStringList Languages;
    QString CurrentCode;
    bool RecordUntranslated = false;
    bool Installed = false;
};
