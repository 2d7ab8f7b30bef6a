/*
 * Maps TSettingsValues to configuration keys of the data manager. Reading fills defaults for
 * absent or empty values and clamps the refresh frequency; saving writes only the keys whose
 * values differ between the before and after copies. AutoStart, the recording split options and
 * ui_language are not written here.
 */
#include "shell/settings/settingsvalues.h"

#include "storage/datamanager.h"

#include <QtGlobal>

namespace {

// Flags stored as integers where a missing key (-1) counts as on.
bool IsOn(int value)
{
    // Any nonzero value, including a missing key's -1, is on; only a stored 0 is off.
    return value != 0;
}

void SaveFlag(TDataManager& db, const char* key, bool before, bool after)
{
    if (before != after)
        db.SetConfigInt(QString::fromLatin1(key), after ? 1 : 0);
}

void SaveText(TDataManager& db, const char* key, const QString& before, const QString& after)
{
    if (before != after)
        db.SetConfigStr(QString::fromLatin1(key), after);
}

} // namespace

TSettingsValues ReadSettingsValues(TDataManager& db, const QString& defaultCacheFolder,
                                   const QString& defaultMediaFolder, bool autoStart)
{
    TSettingsValues values;
    // Clamped on read, with 60 for a missing key: a stored 5 shows as 10, and 9000 as 6000.
    values.RssRefreshFrequency =
        qBound(MinRssRefreshFrequency, db.GetConfigInt(QStringLiteral("rss_refresh_frequency"), 60),
               MaxRssRefreshFrequency);
    values.AutoStart = autoStart;
    values.SendUsageInfo = IsOn(db.GetConfigInt(QStringLiteral("send_usage_info")));
    // Unlike the other flags, this one defaults to off and takes only positive values, so a stored
    // -1 is off.
    values.RememberLastPlayed = db.GetConfigInt(QStringLiteral("remember_last_played"), 0) > 0;
    values.TrayNotification = IsOn(db.GetConfigInt(QStringLiteral("tray_notification")));
    values.CloseConfirmation = IsOn(db.GetConfigInt(QStringLiteral("close_confirmation")));
    values.UiLanguage = db.GetConfigStr(QStringLiteral("ui_language"), QStringLiteral("eng"));
    // An empty stored language also becomes eng, so the window's list finds an entry.
    if (values.UiLanguage.isEmpty())
        values.UiLanguage = QStringLiteral("eng");
    // Each font falls back to the struct's own initial family.
    values.CategoriesFont = db.GetConfigStr(QStringLiteral("categories_font_name"), values.CategoriesFont);
    values.ItemsFont = db.GetConfigStr(QStringLiteral("items_font_name"), values.ItemsFont);
    values.DescriptionTitleFont =
        db.GetConfigStr(QStringLiteral("desc_title_font_name"), values.DescriptionTitleFont);
    values.DescriptionBodyFont =
        db.GetConfigStr(QStringLiteral("desc_body_font_name"), values.DescriptionBodyFont);
    // The records folder has no default and may stay empty.
    values.RadioRecordsFolder = db.GetConfigStr(QStringLiteral("save_radio_folder"));
    values.CacheFolder = db.GetConfigStr(QStringLiteral("cache_folder"));
    // An empty stored folder shows the caller's default; SaveText compares with that shown value,
    // so leaving it untouched writes nothing.
    if (values.CacheFolder.isEmpty())
        values.CacheFolder = defaultCacheFolder;
    values.MediaContentFolder = db.GetConfigStr(QStringLiteral("media_content_folder"));
    if (values.MediaContentFolder.isEmpty())
        values.MediaContentFolder = defaultMediaFolder;
    return values;
}

void SaveSettingsValues(TDataManager& db, const TSettingsValues& before, const TSettingsValues& after)
{
    if (before.RssRefreshFrequency != after.RssRefreshFrequency)
        db.SetConfigInt(QStringLiteral("rss_refresh_frequency"),
                        qBound(MinRssRefreshFrequency, after.RssRefreshFrequency, MaxRssRefreshFrequency));
    SaveFlag(db, "send_usage_info", before.SendUsageInfo, after.SendUsageInfo);
    SaveFlag(db, "remember_last_played", before.RememberLastPlayed, after.RememberLastPlayed);
    SaveFlag(db, "tray_notification", before.TrayNotification, after.TrayNotification);
    SaveFlag(db, "close_confirmation", before.CloseConfirmation, after.CloseConfirmation);
    SaveText(db, "desc_title_font_name", before.DescriptionTitleFont, after.DescriptionTitleFont);
    SaveText(db, "desc_body_font_name", before.DescriptionBodyFont, after.DescriptionBodyFont);
    SaveText(db, "categories_font_name", before.CategoriesFont, after.CategoriesFont);
    SaveText(db, "items_font_name", before.ItemsFont, after.ItemsFont);
    SaveText(db, "save_radio_folder", before.RadioRecordsFolder, after.RadioRecordsFolder);
    SaveText(db, "cache_folder", before.CacheFolder, after.CacheFolder);
    SaveText(db, "media_content_folder", before.MediaContentFolder, after.MediaContentFolder);
}
