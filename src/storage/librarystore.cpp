/*
 * Runs the media library's queries: set builders for a folder pass, row readers for reloading scan
 * results, a folder delete that reports how many file rows went, and a tag-edit update built from
 * only the set columns.
 */
#include "storage/librarystore.h"

#include "storage/customdatamanager.h"

#include <QStringList>

namespace {
// Takes the row set by value and walks it to the end, reading column 0 by position; equal values
// collapse into one entry.
QSet<QString> FirstColumn(TRowSet rows)
{
    QSet<QString> values;
    for (; !rows.Eof(); rows.Next())
        values.insert(rows.FieldStr(0));
    return values;
}
} // namespace

QSet<QString> TLibraryStore::FileNamesOf(int folderId)
{
    return FirstColumn(Db.OpenQuery(
        QStringLiteral("SELECT fil.name FROM ploxa_media_file fil WHERE fil.folder_id = ?"), {folderId}));
}

QSet<QString> TLibraryStore::SubfolderPathsOf(int parentId)
{
    return FirstColumn(Db.OpenQuery(
        QStringLiteral("SELECT folder FROM ploxa_media_folder WHERE parent_id = ?"), {parentId}));
}

TRowSet TLibraryStore::FolderRow(int folderId)
{
    return Db.OpenQuery(QStringLiteral("SELECT * FROM ploxa_media_folder WHERE id = ?"), {folderId});
}

TRowSet TLibraryStore::FileRow(int fileId)
{
    return Db.OpenQuery(QStringLiteral("SELECT fil.*  FROM ploxa_media_file fil WHERE fil.id = ?"), {fileId});
}

// BETWEEN includes both ends, so firstId and lastId themselves are returned.
TRowSet TLibraryStore::FileRowsBetween(int folderId, int firstId, int lastId)
{
    return Db.OpenQuery(
        QStringLiteral("SELECT fil.*  FROM ploxa_media_file fil WHERE fil.folder_id = ? AND fil.id "
                       "BETWEEN ? AND ? ORDER BY fil.id"),
        {folderId, firstId, lastId});
}

TRowSet TLibraryStore::FolderRowsFrom(int fromId)
{
    return Db.OpenQuery(
        QStringLiteral("SELECT fld.*  FROM ploxa_media_folder fld WHERE fld.id >= ? ORDER BY fld.id"),
        {fromId});
}

QList<int> TLibraryStore::SubfolderIdsOf(int parentId)
{
    QList<int> ids;
    for (TRowSet rows = Db.OpenQuery(QStringLiteral("SELECT id FROM ploxa_media_folder WHERE parent_id = ?"),
                                     {parentId});
         !rows.Eof(); rows.Next())
        ids.append(rows.FieldInt(0));
    return ids;
}

int TLibraryStore::DeleteFolderRows(int folderId)
{
    // Counted before the rows are deleted, since afterwards the count would be 0.
    const int files =
        Db.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_media_file WHERE folder_id = ?"), {folderId});
    Db.Exec(QStringLiteral("DELETE FROM ploxa_media_file WHERE folder_id = ?"), {folderId});
    Db.Exec(QStringLiteral("DELETE FROM ploxa_media_folder WHERE id = ?"), {folderId});
    return files;
}

void TLibraryStore::UpdateFileColumns(int fileId, const TMediaFileColumns& columns)
{
    // With Title and Genre set the statement becomes UPDATE ploxa_media_file SET title = ?,
    // genre_id = ? WHERE id = ? with values title, genre, fileId. Column names are literals; only
    // values are bound.
    QStringList assignments;
    TSqlParams values;
    const auto set = [&](const char* column, const QVariant& value) {
        assignments << QLatin1String(column) + QStringLiteral(" = ?");
        values << value;
    };
    if (columns.Title)
        set("title", *columns.Title);
    if (columns.Year)
        set("year_name", *columns.Year);
    if (columns.Genre)
        set("genre_id", *columns.Genre);
    if (columns.Artist)
        set("artist_name", *columns.Artist);
    if (columns.Album)
        set("album_name", *columns.Album);
    if (columns.Comment)
        set("comment", *columns.Comment);
    // No set column: no statement runs, since an empty SET list is not valid SQL.
    if (assignments.isEmpty())
        return;
    // The file id goes last to match the WHERE placeholder that follows all assignments.
    values << fileId;
    Db.Exec(QStringLiteral("UPDATE ploxa_media_file SET %1 WHERE id = ?")
                .arg(assignments.join(QStringLiteral(", "))),
            values);
}

TRowSet TLibraryStore::FileRowByPath(const QString& path)
{
    // Matches the name column exactly against the full path.
    return Db.OpenQuery(QStringLiteral("SELECT * FROM ploxa_media_file WHERE name = ?"), {path});
}

void TLibraryStore::UpdateSongText(int fileId, const QString& songText)
{
    Db.Exec(QStringLiteral("UPDATE ploxa_media_file   SET song_text = ? WHERE id = ?;"), {songText, fileId});
}
