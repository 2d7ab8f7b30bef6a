#pragma once
// The values of the station add and edit windows, their checks and the writes they lead to.
// Widgets fill a TStationForm; everything else here is plain logic on the UI thread.
#include "storage/catalogrecords.h"

#include <QString>

#include <array>
#include <optional>

class TDataManager;
class TPloxaStreamedItem;

enum class EStationField
{
    None,
    Name,
    StreamUrl,
    Category,
    Language,
    Country,
    HomePage,
    LogoUrl,
    Description,
    AltStream
};

struct TStationForm
{
    bool Radio = true; // TV stations have no alternative streams
    QString Name;
    QString HomePage;
    QString LogoUrl;
    QString StreamUrl;
    QString Description;
    std::optional<int> LanguageId;
    std::optional<int> CountryId;
    std::optional<int> CategoryId;
    std::array<QString, TStationRecord::AltStreamCount> AltStreams; // "Additional stream urls"
};

struct TStationCheck
{
    EStationField Field = EStationField::None; // None: the form is fine
    QString Message;                           // untranslated
    bool Ok() const { return Field == EStationField::None; }
};

// The first failing check, in the order the window reports them.
TStationCheck CheckStationForm(const TStationForm& form);

// The form's values for the catalogue writes; the alternative streams keep their order
// without the empty fields (TV: none).
TStationRecord StationRecordOf(const TStationForm& form);

// The form of an existing station ("URL Required" shows as empty).
TStationForm StationFormOf(TPloxaStreamedItem& station);

// Inserts a new station; returns its id. Database errors propagate.
int InsertStation(TDataManager& db, const TStationForm& form);

// Rewrites the station's row, then copies the form into the station (resetting a radio
// station's stream rotation). A failed write raises and leaves the station unchanged.
void UpdateStation(TDataManager& db, TPloxaStreamedItem& station, const TStationForm& form);

class TPloxaItemsList;

// After an insert: the station of that id read from its table (created through the station
// registry list, so a later category load reuses it), added to its category's children,
// which are sorted again. Null when the row cannot be read.
TPloxaStreamedItem* LoadNewStation(TDataManager& db, bool radio, int stationId);

// After an edit that changed the category: leaves the old category's children (when that
// category is loaded) and joins the new one's, both sorted.
void RefileStation(TPloxaItemsList& categories, TPloxaStreamedItem& station, int oldCategoryId);
