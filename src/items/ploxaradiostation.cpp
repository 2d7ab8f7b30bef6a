/*
 * Radio and TV station items that store their icon address and icon check date in their own
 * tables, and a radio station's recording file name built from its name, the stream title the
 * player thread announces, and the current time.
 */
#include "items/ploxaradiostation.h"

#include "util/textutils.h"

#include <QDateTime>

void TPloxaRadioStation::SetIconUrl(const QString& url)
{
    StoreIconUrl(url, "ploxa_radio_station");
}

void TPloxaRadioStation::SetIconCheckDate(double date)
{
    StoreIconCheckDate(date, "ploxa_radio_station");
}

QString TPloxaRadioStation::GetMediaFileName() const
{
    // StreamTitle is copied under PlayerTextLock because the player thread writes it; the lock is
    // released before any string work.
    QString title;
    {
        std::lock_guard guard(PlayerTextLock);
        title = StreamTitle;
    }
    // A station "Jazz" whose stream announces "Song" gives "Jazz - Song - <now>.mp3"; with no
    // title the middle part is left out.
    QString result = CleanFileName(Name);
    if (!title.isEmpty())
        result += QStringLiteral(" - ") + CleanFileName(title);
    return result + QStringLiteral(" - ") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) +
           QStringLiteral(".mp3");
}

void TPloxaTVStation::SetIconUrl(const QString& url)
{
    StoreIconUrl(url, "ploxa_tv_station");
}

void TPloxaTVStation::SetIconCheckDate(double date)
{
    StoreIconCheckDate(date, "ploxa_tv_station");
}
