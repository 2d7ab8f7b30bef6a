#pragma once
// The one-slot pending notification. Any thread may post (the player thread announces stream
// titles); the scheduler takes it on the user-interface thread once a second, so only the
// latest notification posted within a second is shown.
#include <QString>

#include <mutex>
#include <optional>

class TPloxaCustomItem;

struct TNotification
{
    QString Title;
    QString Text;
    TPloxaCustomItem* Tag = nullptr; // the item the notification is about
};

class TPendingNotification
{
public:
    // Overwrites the slot; a null tag leaves the slot empty, as nothing would be shown.
    void Post(const QString& title, const QString& text, TPloxaCustomItem* tag);
    // Empties the slot and returns what it held, if anything.
    std::optional<TNotification> Take();
    // Forgets a notification about an item that is being destroyed.
    void Forget(const TPloxaCustomItem* item);

private:
    std::mutex Lock;
    TNotification Slot;
};

// The status bar text of a notification: "title - text".
QString NotificationStatusText(const QString& title, const QString& text);
