#pragma once
// The values the settings window edits, read from and written to the configuration store.
// UI thread (the store's connection).
#include <QString>

class TDataManager;

struct TSettingsValues
{
    int RssRefreshFrequency = 60; // minutes, 10 to 6000
    bool AutoStart = false;
    bool SendUsageInfo = true;
    bool RememberLastPlayed = false;
    bool TrayNotification = true;
    bool CloseConfirmation = true;
    QString UiLanguage = QStringLiteral("eng");
    QString CategoriesFont = QStringLiteral("Tahoma");
    QString ItemsFont = QStringLiteral("Tahoma");
    QString DescriptionTitleFont = QStringLiteral("Times New Roman");
    QString DescriptionBodyFont = QStringLiteral("Arial");
    QString RadioRecordsFolder;
    QString CacheFolder;
    QString MediaContentFolder;
    // The caller's, like AutoStart: they live in the INI file (shell/recording/recordingoptions.h).
    bool SplitRecordingPerSong = false;
    bool DropPartialSongs = false;

    friend bool operator==(const TSettingsValues&, const TSettingsValues&) = default;
};

inline constexpr int MinRssRefreshFrequency = 10;
inline constexpr int MaxRssRefreshFrequency = 6000;

// The stored values; the folders show their defaults when none is configured, AutoStart is
// the caller's (it lives outside the store).
TSettingsValues ReadSettingsValues(TDataManager& db, const QString& defaultCacheFolder,
                                   const QString& defaultMediaFolder, bool autoStart);
// Writes each key whose value differs from before (AutoStart and the language are the
// caller's), so an untouched default folder is not pinned into the store.
void SaveSettingsValues(TDataManager& db, const TSettingsValues& before, const TSettingsValues& after);
