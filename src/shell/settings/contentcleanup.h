#pragma once
// The settings window's clean-ups of the cache and downloaded media folders. Worker thread
// (they list and delete files); files that can not be deleted are skipped.
#include <QDateTime>
#include <QString>

// The age choice of the media content clean-up, in the order the window lists them.
enum class EContentAge
{
    All,
    Year,
    ThreeMonths,
    Month,
    Week,
};

// Whether a file this many whole days old goes under the choice.
bool ContentIsOldEnough(int ageDays, EContentAge age);
// Deletes the files directly in folder whose modification time is known and old enough;
// returns how many went.
int DeleteContentOlderThan(const QString& folder, EContentAge age, const QDateTime& now);
// Deletes every file directly in folder; returns how many went.
int ClearFolderFiles(const QString& folder);
