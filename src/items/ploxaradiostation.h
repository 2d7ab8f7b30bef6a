#pragma once
// Radio and TV stations: rows of ploxa_radio_station and ploxa_tv_station.
#include "items/ploxamediaitem.h"

class TPloxaRadioStation : public TPloxaStreamedItem
{
public:
    TPloxaRadioStation() : TPloxaStreamedItem(EItemKind::RadioStation) {}

    void SetIconUrl(const QString& url) override;
    void SetIconCheckDate(double date) override;
    // The recording file name without folder: "<name>[ - <stream title>] - <now>.mp3".
    QString GetMediaFileName() const override;

    // What the stream announces (written by the player thread under PlayerTextLock).
    QString StreamTitle;
    QString StreamLabel;
    QString StreamBitrate;
};

class TPloxaTVStation : public TPloxaStreamedItem
{
public:
    TPloxaTVStation() : TPloxaStreamedItem(EItemKind::TVStation) {}

    void SetIconUrl(const QString& url) override;
    void SetIconCheckDate(double date) override;
};
