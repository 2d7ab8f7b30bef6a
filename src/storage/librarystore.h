#pragma once
// The statements of the media-library scan: what a folder pass needs to know about the rows
// already stored, the rows the scan's additions are loaded back from, and the removal of
// folder trees. Additions themselves are the catalogue writes AddMediaFolder and AddMediaFile.
// Any thread (the scanner only reads); errors raise EDatabaseError.
#include "storage/rowset.h"

#include <QList>
#include <QSet>
#include <QString>

class TCustomDataManager;

class TLibraryStore
{
public:
    explicit TLibraryStore(TCustomDataManager& db) : Db(db) {}

    // The stored paths of the files of a folder, and of its direct subfolders. One query each,
    // so a folder pass checks its entries without a query per entry.
    QSet<QString> FileNamesOf(int folderId);
    QSet<QString> SubfolderPathsOf(int parentId);

    TRowSet FolderRow(int folderId);
    TRowSet FileRow(int fileId);
    // The file rows of a folder with ids from firstId to lastId, in id order: the rows a batch
    // of additions just wrote, read back in one query.
    TRowSet FileRowsBetween(int folderId, int firstId, int lastId);
    // Every folder row with an id of fromId or more, in id order.
    TRowSet FolderRowsFrom(int fromId);
    // Ids of the direct subfolders of a folder.
    QList<int> SubfolderIdsOf(int parentId);

    // Deletes the file rows of one folder and then the folder row itself (not its subfolders).
    // Returns the number of file rows deleted.
    int DeleteFolderRows(int folderId);

private:
    TCustomDataManager& Db;
};
