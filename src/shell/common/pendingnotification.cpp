/*
 * Holds at most one notification under a mutex. Post overwrites it, Take hands it out once, and
 * Forget clears it when its item goes. A null Tag marks the slot as empty, so a post with a null
 * tag is never taken.
 */
#include "shell/common/pendingnotification.h"

void TPendingNotification::Post(const QString& title, const QString& text, TPloxaCustomItem* tag)
{
    std::lock_guard guard(Lock);
    Slot = TNotification{title, text, tag};
}

std::optional<TNotification> TPendingNotification::Take()
{
    std::lock_guard guard(Lock);
    if (!Slot.Tag)
        return std::nullopt;
    TNotification taken = Slot;
    Slot.Tag = nullptr;
    return taken;
}

void TPendingNotification::Forget(const TPloxaCustomItem* item)
{
    std::lock_guard guard(Lock);
    if (Slot.Tag == item)
        Slot.Tag = nullptr;
}

QString NotificationStatusText(const QString& title, const QString& text)
{
    // The status bar shows "&" as it is.
    return title + QStringLiteral(" - ") + text;
}
