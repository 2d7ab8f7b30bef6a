#pragma once
// Helpers for schema tests: files of older versions and a readable picture of a schema.
#include "storage/customdatamanager.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Creates <folder>ploxa.db at the given version (by running the steps up to it).
void MakeDatabaseAtVersion(const QString& folder, int version, int languageId = 1033);

// Opens <folder>ploxa.db without upgrading it.
class TRawDatabase : public TCustomDataManager
{
public:
    explicit TRawDatabase(const QString& folder) : TCustomDataManager(nullptr, true, "ploxa", folder) {}
};

// table -> "column TYPE [NN] [=default] [PK]" in column order.
QMap<QString, QStringList> TableColumns(TCustomDataManager& db);
// index -> "[unique ]table(col, col)".
QMap<QString, QString> Indexes(TCustomDataManager& db);
QStringList Triggers(TCustomDataManager& db);
