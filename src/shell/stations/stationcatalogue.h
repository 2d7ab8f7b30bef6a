#pragma once
// Imports the shipped radio and TV catalogues at start on a worker thread while the wait
// window shows the progress; the interface stays responsive meanwhile. UI thread; returns
// when both imports are done. Failures are swallowed (the import records them) and returned.
#include "storage/stationimport.h"

class QWidget;

struct TCatalogueImportResult
{
    TStationImportResult Radio;
    TStationImportResult TV;
};

TCatalogueImportResult ImportStationCatalogues(TDataManager& db, QWidget* owner);
