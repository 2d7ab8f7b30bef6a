#pragma once
// Deleting what the user selected: the question, the rows and items in one transaction, every
// reference to each item dropped before it is destroyed (lists, loaders, downloads, the
// pending notification, the player, the features), and the lists of the mode drawn again.
// The features own their delete commands and their questions; this class does the rest.
// UI thread.
#include <QString>

#include <functional>

class TBackgroundWorkers;
class TDataManager;
class TLoaderBridge;
class TNavigator;
class TPendingNotification;
class TPlayerControl;
class TPloxaCustomItem;
struct TListSelection;

class TItemDeleter
{
public:
    TItemDeleter(TDataManager& db, TNavigator& nav, TLoaderBridge& loaders, TBackgroundWorkers& workers,
                 TPlayerControl& player, TPendingNotification& notification);

    std::function<bool(const QString& question)> Ask;
    std::function<void(const QString& message)> ShowError;
    // The features' own references (the window passes the item to each feature).
    std::function<void(TPloxaCustomItem* item)> ReleaseFromFeatures;

    // Asks the untranslated question; on Yes deletes the items of the selection. False when
    // the user declined.
    bool DeleteSelection(const QString& question, const TListSelection& selection);
    // Drops every reference to an item that is about to be destroyed.
    void Release(TPloxaCustomItem* item);

private:
    void RenderAfterDeletion();

    TDataManager& Db;
    TNavigator& Nav;
    TLoaderBridge& Loaders;
    TBackgroundWorkers& Workers;
    TPlayerControl& Player;
    TPendingNotification& Notification;
};
