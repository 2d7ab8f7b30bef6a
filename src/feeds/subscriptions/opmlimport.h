#pragma once
// Subscribing to the feeds of an OPML file: one transaction, so a failure leaves the list as it
// was. The caller loads and fetches the channels that were added. UI thread (the database's
// connection as the window uses it).
#include <QList>
#include <QString>

class TDataManager;

struct TOpmlImportResult
{
    int Found = 0;   // web feed addresses in the file
    int Added = 0;   // newly subscribed
    int Already = 0; // subscribed before (same address)
    int Refused = 0; // feed outlines without a web address
    QList<int> AddedIds;
    QString Error; // the file could not be read, or the database refused the rows
};

TOpmlImportResult ImportOpmlFile(TDataManager& db, const QString& file);
// The message the Import command shows for the counts.
QString OpmlImportSummary(const TOpmlImportResult& result);
