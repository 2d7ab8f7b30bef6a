#pragma once
// The statements of the media library: what a folder pass needs to know about the rows
// already stored, the rows the scan's additions are loaded back from, the removal of folder
// trees and the columns a tag edit changes. Additions themselves are the catalogue writes
// AddMediaFolder and AddMediaFile.
// Any thread (the scanner only reads); errors raise EDatabaseError.
#include "storage/rowset.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class TCustomDataManager;

// The columns of a file row a tag edit changes; an unset member is left as stored.
struct TMediaFileColumns
{
    std::optional<QString> Title;
    std::optional<QString> Year;
    std::optional<int> Genre;
    std::optional<QString> Artist;
    std::optional<QString> Album;
    std::optional<QString> Comment;

    bool IsEmpty() const { return !Title && !Year && !Genre && !Artist && !Album && !Comment; }
};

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
    // The row of the file stored with that full path (no row when it is not in the library).
    TRowSet FileRowByPath(const QString& path);
    // The file rows of a folder with ids from firstId to lastId, in id order: the rows a batch
    // of additions just wrote, read back in one query.
    TRowSet FileRowsBetween(int folderId, int firstId, int lastId);
    // Every folder row with an id of fromId or more, in id order.
    TRowSet FolderRowsFrom(int fromId);
    // Ids of the direct subfolders of a folder.
    QList<int> SubfolderIdsOf(int parentId);

    // Writes the set columns of the file row in one statement (title, year_name, genre_id,
    // artist_name, album_name, comment); nothing at all when none is set.
    void UpdateFileColumns(int fileId, const TMediaFileColumns& columns);
    // Stores the song text (an HTML fragment) of a file, as it is.
    void UpdateSongText(int fileId, const QString& songText);

    // Deletes the file rows of one folder and then the folder row itself (not its subfolders).
    // Returns the number of file rows deleted.
    int DeleteFolderRows(int folderId);

private:
    TCustomDataManager& Db;
};
