/*
 * Turns the station windows' field values into checks, catalogue records and database writes, and
 * keeps the in-memory station items and their category lists in step afterwards. A save runs
 * CheckStationForm, then InsertStation or UpdateStation, both of which go through StationRecordOf.
 * After an insert, LoadNewStation builds the item and files it under its category; after an edit,
 * RefileStation moves the item when its category changed. StationFormOf goes the other way and
 * fills the edit window from an existing item.
 */
#include "shell/stations/stationform.h"

#include "items/childloading.h"
#include "items/ploxamediaitem.h"
#include "items/ploxaobjects.h"
#include "items/ploxaradiostation.h"
#include "storage/datamanager.h"
#include "storage/listreaders.h"
#include "util/translate.h"

namespace {
// Stored stream address that StationFormOf shows as an empty field.
const QString UrlRequired = QStringLiteral("URL Required");

// Trimmed alternative addresses with blanks dropped and order kept: {" a ", "", "b"} gives ["a",
// "b"].
QStringList NonEmpty(const std::array<QString, TStationRecord::AltStreamCount>& fields)
{
    QStringList urls;
    for (const QString& field : fields)
        if (!field.trimmed().isEmpty())
            urls.append(field.trimmed());
    return urls;
}
} // namespace

TStationCheck CheckStationForm(const TStationForm& form)
{
    if (form.Name.trimmed().isEmpty())
        return {EStationField::Name, QStringLiteral(UI_TEXT("Please specify station name"))};
    if (form.StreamUrl.trimmed().isEmpty())
        return {EStationField::StreamUrl, QStringLiteral(UI_TEXT("Please specify stream url"))};
    if (!form.StreamUrl.contains(QStringLiteral("://")))
        return {EStationField::StreamUrl, QStringLiteral(UI_TEXT("Please specify correct stream url"))};
    if (!form.CategoryId)
        return {EStationField::Category, QStringLiteral(UI_TEXT("Please select at least one genre"))};
    if (!form.LanguageId)
        return {EStationField::Language, QStringLiteral(UI_TEXT("Please select station language"))};
    if (!form.CountryId)
        return {EStationField::Country, QStringLiteral(UI_TEXT("Please select station country"))};
    return {};
}

TStationRecord StationRecordOf(const TStationForm& form)
{
    TStationRecord record;
    record.Name = form.Name.trimmed();
    record.StreamUrl = form.StreamUrl.trimmed();
    record.Url = form.HomePage.trimmed();
    record.ImageUrl = form.LogoUrl.trimmed();
    record.Description = form.Description;
    // Unset choices are written as 0.
    record.LanguageId = form.LanguageId.value_or(0);
    record.CountryId = form.CountryId.value_or(0);
    record.CategoryId = form.CategoryId.value_or(0);
    // The kept alternatives fill the record's slots from the first, and the remaining slots keep
    // the record's default. TV records get no alternatives.
    if (form.Radio) {
        const QStringList alternatives = NonEmpty(form.AltStreams);
        for (int i = 0; i < alternatives.size() && i < TStationRecord::AltStreamCount; ++i)
            record.AltStreamUrls[size_t(i)] = alternatives[i];
    }
    return record;
}

TStationForm StationFormOf(TPloxaStreamedItem& station)
{
    TStationForm form;
    form.Radio = station.Kind() == EItemKind::RadioStation;
    form.Name = station.Name;
    form.HomePage = station.Url;
    form.LogoUrl = station.GetImageUrl();
    form.StreamUrl = station.MediaUrl == UrlRequired ? QString() : station.MediaUrl;
    form.Description = station.Description;
    form.LanguageId = station.LanguageId;
    form.CountryId = station.CountryId;
    form.CategoryId = station.CategoryId;
    if (form.Radio) {
        // The alternative list is read under PlayerTextLock, the same lock UpdateStation holds
        // while it rewrites the station.
        std::lock_guard guard(station.PlayerTextLock);
        for (int i = 0; i < station.AltStreamUrls.size() && i < TStationRecord::AltStreamCount; ++i)
            form.AltStreams[size_t(i)] = station.AltStreamUrls[i];
    }
    return form;
}

int InsertStation(TDataManager& db, const TStationForm& form)
{
    const TStationRecord record = StationRecordOf(form);
    return form.Radio ? db.AddRadioStation(record) : db.AddTVStation(record);
}

void UpdateStation(TDataManager& db, TPloxaStreamedItem& station, const TStationForm& form)
{
    const TStationRecord record = StationRecordOf(form);
    // The row first: a failed write leaves the item as the row still is.
    if (form.Radio)
        db.UpdateRadioStation(station.Id, record);
    else
        db.UpdateTVStation(station.Id, record);
    {
        // Every field changes under PlayerTextLock, so a reader holding the lock sees the whole
        // set either before or after the edit.
        std::lock_guard guard(station.PlayerTextLock);
        station.Name = record.Name;
        station.MediaUrl = record.StreamUrl;
        station.Url = record.Url;
        station.ImageUrl = record.ImageUrl;
        station.Description = record.Description;
        station.LanguageId = record.LanguageId;
        station.CountryId = record.CountryId;
        station.CategoryId = record.CategoryId;
        // The rotation counters and the cached stream lists are reset together with the new
        // alternative list, which drops blanks as the record does.
        if (form.Radio) {
            // The player starts again from the main stream with the new addresses.
            station.UrlIndex = 0;
            station.UrlSwitchCount = 0;
            station.StreamUrls.clear();
            station.StreamLabels.clear();
            station.AltStreamUrls = NonEmpty(form.AltStreams);
        }
    }
}

TPloxaStreamedItem* LoadNewStation(TDataManager& db, bool radio, int stationId)
{
    TPloxaObjects& registry = RequireRegistry();
    TRowSet rows = ReadStationRow(db, radio, stationId);
    if (rows.Eof())
        return nullptr;
    TPloxaStreamedItem* station = nullptr;
    if (radio)
        station = FindOrLoadItem<TPloxaRadioStation>(registry.RadioStationList, rows);
    else
        station = FindOrLoadItem<TPloxaTVStation>(registry.TVStationList, rows);
    TPloxaItemsList& categories = radio ? registry.RadioCategoryList : registry.TVCategoryList;
    // A category missing from the list leaves the station unfiled. AddChildOnce keeps a repeated
    // call from adding the station twice, and the sort places it among its siblings.
    if (TPloxaCustomItem* category = categories.FindById(station->CategoryId)) {
        AddChildOnce(category->Children, station);
        category->Children.Sort();
    }
    return station;
}

void RefileStation(TPloxaItemsList& categories, TPloxaStreamedItem& station, int oldCategoryId)
{
    // An unchanged category needs no move.
    if (oldCategoryId == station.CategoryId)
        return;
    // Either category may be missing from the list, and that side is then skipped. A station can
    // therefore leave one category without joining another.
    if (TPloxaCustomItem* old = categories.FindById(oldCategoryId)) {
        old->Children.Remove(&station);
        old->Children.Sort();
    }
    if (TPloxaCustomItem* category = categories.FindById(station.CategoryId)) {
        AddChildOnce(category->Children, &station);
        category->Children.Sort();
    }
}
