#include "storage/translationmanager.h"

#include "storage/storagelog.h"

#include "storage/databaseerror.h"
#include "util/commandline.h"
#include "util/folders.h"
#include "util/md5hex.h"
#include "util/translate.h"

#include <QRegularExpression>

namespace {

// The code becomes a column name inside the statement, so it must be a plain identifier.
bool IsLanguageColumnName(const QString& code)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(code).hasMatch();
}

} // namespace

TTranslationManager::TTranslationManager(QObject* owner, const QString& folder)
    : TCustomDataManager(owner, true, QStringLiteral("lang"), folder.isEmpty() ? ProgramFolder() : folder,
                         TDeferUpgrade{})
{
    if (!IsOpen())
        return;
    try {
        UpgradeSchema();
    } catch (...) {
        qCWarning(lcStorage) << "translation database" << FileName() << "could not be upgraded";
        CloseConnection();
        throw;
    }
    RecordUntranslated = HasCommandLineSwitch(QStringLiteral("/translate"));
    ReadLanguages();
}

TTranslationManager::~TTranslationManager()
{
    if (Installed)
        SetTranslator({});
}

void TTranslationManager::UpgradeSchema()
{
    TCustomDataManager::UpgradeSchema();
    if (Version() == 0) {
        Exec(QStringLiteral("UPDATE ploxa_db_version SET version = 1"));
        SetVersion(1);
    }
}

void TTranslationManager::ReadLanguages()
{
    try {
        for (TRowSet rows = OpenQuery(QStringLiteral("SELECT * FROM ploxa_lang")); !rows.Eof(); rows.Next())
            Languages.append(rows.FieldStr("code") + QLatin1Char('=') + rows.FieldStr("name"));
    } catch (const EDatabaseError&) {
        // A damaged language table leaves the languages read so far.
    }
}

void TTranslationManager::LoadLanguage(const QString& code)
{
    Translations.clear();
    CurrentCode = code;
    if (Installed)
        InstallAsTranslator();
    if (!IsOpen() || !IsLanguageColumnName(code))
        return;
    const QByteArray column = code.toUtf8();
    try {
        TRowSet rows =
            OpenQuery(QStringLiteral("SELECT * FROM ploxa_translation WHERE %1 IS NOT NULL").arg(code));
        for (; !rows.Eof(); rows.Next()) {
            const QString key = Md5Hex(rows.FieldStr("value"));
            if (!Translations.contains(key)) // the first row of a source text wins
                Translations.insert(key, rows.FieldStr(column.constData()));
        }
    } catch (const EDatabaseError&) {
        // "eng", an unknown code or a damaged file: what was read stays, the rest is English.
    }
}

QString TTranslationManager::Translate(const QString& text)
{
    if (!IsOpen() || text.isEmpty())
        return text;
    const auto found = Translations.constFind(Md5Hex(text));
    if (found != Translations.constEnd())
        return found.value();
    if (RecordUntranslated)
        Record(text);
    return text;
}

bool TTranslationManager::IsTranslated(const QString& text) const
{
    return Translations.contains(Md5Hex(text));
}

void TTranslationManager::Record(const QString& text)
{
    try {
        if (ScalarInt(QStringLiteral("SELECT COUNT(1) FROM ploxa_translation WHERE value = ?"), {text}) == 0)
            Exec(QStringLiteral("INSERT INTO ploxa_translation(value) VALUES (?)"), {text});
    } catch (const EDatabaseError&) {
        // Recording is a translator's aid; a read-only or damaged file must not disturb the program.
    }
}

void TTranslationManager::InstallAsTranslator()
{
    // The language code picks the plural forms of the relative-time texts.
    SetTranslator([this](const QString& text) { return Translate(text); }, CurrentCode);
    Installed = true;
}
