/*
 * Applies edited tags to media file items. ChangedColumns keeps only the requested fields whose
 * values differ, and TLibraryStore writes those. Regroup then takes the item out of its view
 * nodes, copies the new values in and rebuilds its views, and PruneEmptyNodes drops the nodes left
 * empty. The several-file path writes every file in one transaction and changes no item before the
 * commit, so a rollback leaves the items as they were.
 */
#include "library/tagedit.h"

#include "items/mediaviews.h"
#include "items/ploxacustommediafolder.h"
#include "items/ploxamediafile.h"
#include "items/ploxaobjects.h"
#include "storage/customdatamanager.h"
#include "storage/librarystore.h"
#include "util/translate.h"

#include <mutex>

namespace {
void LeaveViews(TPloxaMediaFile& file)
{
    // The registry's views lock is held for all eight removals. A null node is a group the file
    // never joined.
    std::lock_guard views(RequireRegistry().ViewsLock());
    for (TPloxaCustomMediaFolder* node :
         {file.YearNode, file.YearArtistNode, file.YearAlbumNode, file.ArtistNode, file.ArtistAlbumNode,
          file.GenreNode, file.GenreArtistNode, file.GenreAlbumNode})
        if (node)
            node->Children.Remove(&file);
}
} // namespace

QString TagEditTooLong(int fields, const TTagEditValues& values)
{
    // Fields are checked in the order title, artist, album, year, comment, and only the first
    // overlong one is reported. A field outside the mask is not checked however long it is, and
    // genre has no width.
    const struct
    {
        int Field;
        const QString& Text;
        int Width;
        const char* Name;
    } checks[] = {
        {TagField::Title, values.Title, TagFieldWidth::Title, UI_TEXT("title")},
        {TagField::Artist, values.Artist, TagFieldWidth::Artist, UI_TEXT("artist")},
        {TagField::Album, values.Album, TagFieldWidth::Album, UI_TEXT("album")},
        {TagField::Year, values.Year, TagFieldWidth::Year, UI_TEXT("year")},
        {TagField::Comment, values.Comment, TagFieldWidth::Comment, UI_TEXT("comment")},
    };
    for (const auto& check : checks)
        if ((fields & check.Field) && check.Text.size() > check.Width)
            return Translate(QStringLiteral("The %1 is longer than %2 characters."))
                .arg(Translate(QString::fromLatin1(check.Name)))
                .arg(check.Width);
    return QString();
}

namespace {
TMediaFileColumns ChangedColumns(const TPloxaMediaFile& file, int fields, const TTagEditValues& values)
{
    // Compared exactly: only what differs is written.
    TMediaFileColumns changed;
    // A column is filled only when its field is in the mask and differs; an unfilled column is
    // left unwritten by the store.
    if ((fields & TagField::Title) && file.Name != values.Title)
        changed.Title = values.Title;
    if ((fields & TagField::Year) && file.Year != values.Year)
        changed.Year = values.Year;
    if ((fields & TagField::Genre) && file.Genre != values.Genre)
        changed.Genre = values.Genre;
    if ((fields & TagField::Artist) && file.Artist != values.Artist)
        changed.Artist = values.Artist;
    if ((fields & TagField::Album) && file.Album != values.Album)
        changed.Album = values.Album;
    if ((fields & TagField::Comment) && file.Comment != values.Comment)
        changed.Comment = values.Comment;
    return changed;
}

// The item takes the stored values and joins the groups of its new values (also when nothing
// changed: the groups are rebuilt either way).
void Regroup(TPloxaMediaFile& file, const TMediaFileColumns& changed)
{
    LeaveViews(file);
    if (changed.Title)
        file.Name = *changed.Title;
    if (changed.Year)
        file.Year = *changed.Year;
    if (changed.Genre)
        file.Genre = *changed.Genre;
    if (changed.Artist)
        file.Artist = *changed.Artist;
    if (changed.Album)
        file.Album = *changed.Album;
    if (changed.Comment)
        file.Comment = *changed.Comment;
    file.BuildViews();
}
} // namespace

void UpdateMediaFileTags(TCustomDataManager& db, TPloxaMediaFile& file, int fields,
                         const TTagEditValues& values, const TNodeReleasing& releasing)
{
    const TMediaFileColumns changed = ChangedColumns(file, fields, values);
    // The store is written before Regroup, so a raise here leaves the item with its old values and
    // groups.
    TLibraryStore(db).UpdateFileColumns(file.Id, changed);
    Regroup(file, changed);
    PruneEmptyNodes(releasing);
}

void UpdateMediaFilesTags(TCustomDataManager& db, const QList<TPloxaMediaFile*>& files, int fields,
                          const TTagEditValues& values, const TNodeReleasing& releasing)
{
    // The title is left out of every file's change, so editing several files together never gives
    // them all one title.
    const int withoutTitle = fields & ~TagField::Title;
    QList<TMediaFileColumns> changes;
    TLibraryStore store(db);
    // One transaction for all files: on any exception it is rolled back and the exception rethrown
    // before any item has changed.
    db.BeginTransaction();
    try {
        for (TPloxaMediaFile* file : files) {
            changes << ChangedColumns(*file, withoutTitle, values);
            store.UpdateFileColumns(file->Id, changes.last());
        }
        db.Commit();
    } catch (...) {
        db.Rollback();
        throw;
    }
    // changes[index] belongs to files[index], because exactly one change was appended per file in
    // the same order.
    for (qsizetype index = 0; index < files.size(); ++index)
        Regroup(*files[index], changes[index]);
    PruneEmptyNodes(releasing);
}
