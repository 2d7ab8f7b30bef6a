/*
 * Formats the player's texts from plain numbers and item fields: rounding, minutes and seconds,
 * the progress line, the song line and the tray hint. PlayStatusText builds on MinutesSecondsText
 * and RoundEven, and SongLine reads the item's player texts under its lock.
 */
#include "shell/player/statusline.h"

#include "items/ploxamediaitem.h"
#include "items/ploxaradiostation.h"
#include "util/translate.h"

#include <cmath>
#include <mutex>

int RoundEven(double value)
{
    // nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5
    // gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

QString MinutesSecondsText(double seconds)
{
    // Negative and NaN seconds become 0, and fractions are cut off, so 59.9 shows "00:59".
    const qint64 whole = seconds > 0 ? qint64(seconds) : 0;
    return QStringLiteral("%1:%2").arg(QString::number(whole / 60).rightJustified(2, QLatin1Char('0')),
                                       QString::number(whole % 60).rightJustified(2, QLatin1Char('0')));
}

QString PlayStatusText(bool hasItem, double lengthSeconds, double positionSeconds)
{
    if (!hasItem)
        return Translate(QStringLiteral("Nothing playing"));
    // Zero, negative and NaN lengths are caught here, before the division.
    if (!(lengthSeconds > 0))
        return {};
    // E.g. position 90 of length 240: 37.5 rounds to 38, and the text is "02:30 | 04:00 | 01:30
    // (38%)".
    const int percent = RoundEven(positionSeconds * 100 / lengthSeconds);
    return MinutesSecondsText(lengthSeconds - positionSeconds) + QStringLiteral(" | ") +
           MinutesSecondsText(lengthSeconds) + QStringLiteral(" | ") + MinutesSecondsText(positionSeconds) +
           QStringLiteral(" (%1%)").arg(percent);
}

QString SongLine(const TPloxaMediaItem& item)
{
    QString line = item.GetCaption();
    // The caption is read before locking; status, error and stream fields are read under
    // PlayerTextLock. Of status and error, only one is shown, and status wins.
    std::lock_guard lock(item.PlayerTextLock);
    if (!item.StatusText.isEmpty())
        return line + QStringLiteral(" - ") + item.StatusText;
    if (!item.ErrorText.isEmpty())
        return line + QStringLiteral(" - ") + item.ErrorText;
    if (item.Kind() == EItemKind::RadioStation) {
        const auto& station = static_cast<const TPloxaRadioStation&>(item);
        if (!station.StreamLabel.isEmpty())
            line += QStringLiteral(" [") + station.StreamLabel + QStringLiteral("]");
        if (!station.StreamTitle.isEmpty())
            line += QStringLiteral(" - ") + station.StreamTitle;
        if (!station.StreamBitrate.isEmpty())
            line += QStringLiteral(" (") + station.StreamBitrate + QStringLiteral(" kbs)");
    }
    return line;
}

QString TrayHintText(const QString& title, const QString& shownLine)
{
    // Tool tips and labels show "&" as it is.
    return title + QStringLiteral(" - ") + shownLine + QStringLiteral("    ");
}
