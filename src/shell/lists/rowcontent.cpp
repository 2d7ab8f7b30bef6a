/*
 * Turns one registry item into the description of a row that the delegate paints.
 * CategoryRowContent and ItemRowContent choose the icons, counters, right-aligned cells, extra
 * lines and star from the item's kind. A TRowContext supplies the player's current item, database
 * names and column widths. TColumnWidths collects the widest text per column through NoteItem, and
 * ArticleRow reads its author decision. RowExtraLines repeats only the extra-line rules of
 * channels, articles and books, so it must change together with ChannelRow and ArticleRow to keep
 * row heights matching what is painted.
 */
#include "shell/lists/rowcontent.h"

#include "items/ploxabook.h"
#include "items/ploxacustomitem.h"
#include "items/ploxacustommediafolder.h"
#include "items/ploxafavoritecategory.h"
#include "items/ploxamediaitem.h"
#include "items/ploxaobjects.h"
#include "items/ploxaradiocategory.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "shell/books/bookrowcontent.h"
#include "storage/datamanager.h"
#include "util/textutils.h"
#include "util/translate.h"

#include <QFileInfo>

// Clears every column's widest text and the author flag so the next round of notes starts from
// nothing.
void TColumnWidths::Reset()
{
    for (QString& text : Texts)
        text.clear();
    AuthorReplaced = false;
}

void TColumnWidths::Note(EColumn column, const QString& text)
{
    QString& widest = Texts[size_t(column)];
    // Ties keep the earlier text: after "abc", a later "xyz" is not recorded.
    if (text.size() <= widest.size())
        return;
    // An empty first author never sets the flag; "Ann" followed by "Annie" sets it, while "Ann"
    // followed by "Bob" does not, because an equal length returns above.
    if (column == EColumn::Author && !widest.isEmpty())
        AuthorReplaced = true;
    widest = text;
}

void TColumnWidths::NoteItem(const TPloxaCustomItem* item, const TDataManager& db)
{
    // Only stations, articles and media files record column texts; every other kind notes nothing.
    switch (item->Kind()) {
    case EItemKind::RadioStation:
    case EItemKind::TVStation: {
        const auto* station = static_cast<const TPloxaStreamedItem*>(item);
        Note(EColumn::Language, db.LanguageName(station->LanguageId));
        Note(EColumn::Country, db.CountryName(station->CountryId));
        break;
    }
    case EItemKind::RSSArticle: {
        const auto* article = static_cast<const TPloxaRSSArticle*>(item);
        // A date is recorded only when a publication date is set, the same condition ArticleRow
        // uses to show it.
        if (article->PubDate > 0)
            Note(EColumn::Date, article->RelativeDateText());
        Note(EColumn::Author, article->AuthorName);
        break;
    }
    case EItemKind::MediaFile: {
        const auto* file = static_cast<const TPloxaMediaItem*>(item);
        Note(EColumn::Year, file->Year);
        Note(EColumn::Genre, db.MediaGenreName(file->Genre));
        Note(EColumn::Artist, file->Artist);
        Note(EColumn::Album, file->Album);
        break;
    }
    default:
        break;
    }
}

QString TransferText(qint64 received, qint64 total)
{
    // A total of zero or less counts as unknown, so only the received size is shown.
    if (total > 0)
        return QStringLiteral("%1 / %2").arg(FormatSize(double(received)), FormatSize(double(total)));
    return FormatSize(double(received));
}

namespace {

TRowCell Grey(const QString& text, std::optional<EColumn> column = std::nullopt)
{
    // A default cell is grey with no icon; passing a column makes the cell as wide as that
    // column's widest text.
    TRowCell cell;
    cell.Text = text;
    cell.Column = column;
    return cell;
}

TRowCell IconCell(EIcon icon)
{
    TRowCell cell;
    cell.Icon = icon;
    return cell;
}

bool IsPlayingStationOf(const TPloxaCustomItem* current, const TPloxaCustomItem* category,
                        EItemKind stationKind)
{
    // A null current item, or one of another kind, never marks the category as playing.
    if (!current || current->Kind() != stationKind)
        return false;
    return static_cast<const TPloxaStreamedItem*>(current)->CategoryId == category->Id;
}

void ChannelRow(const TPloxaRSSChannel* channel, TRowContent& content)
{
    // The Recent channel counts the children it holds; other channels use their stored total.
    const int total =
        channel->Id == RecentCategoryId ? channel->Children.Count() : channel->TotalCount.load();
    if (total > 0)
        content.Right.append(Grey(QStringLiteral("[%1]").arg(total)));
    const int unread = channel->UnreadCount.load();
    const int audio = channel->MediaCount.load();
    // Right is drawn from the right edge leftwards, so for a total of 40, 2 audio and 5 unread,
    // "[40]" sits rightmost, then the green 2, then the blue 5.
    if (audio > 0) {
        TRowCell cell{QString::number(audio), EIcon::Audio, ETone::Green, std::nullopt};
        content.Right.append(cell);
    }
    if (unread > 0) {
        TRowCell cell{QString::number(unread), EIcon::Unread, ETone::Blue, std::nullopt};
        content.Right.append(cell);
    }
    // The Recent channel has no site of its own, so it draws its Recent icon instead.
    content.SiteIcon = channel->Id != RecentCategoryId;
    if (channel->Id == RecentCategoryId)
        content.Icon = EIcon::Recent;
    else
        content.Icon = unread > 0 ? EIcon::ChannelUnread : EIcon::ChannelRead;
    content.Bold = unread > 0;
    // At most two extra lines: the download progress, then either the refresh progress or the last
    // refresh error. RowExtraLines counts the same two.
    if (channel->IsDownloading())
        content.ExtraLines.append(Translate(QStringLiteral("Downloading media: %s"))
                                      .replace(QStringLiteral("%s"), channel->GetDownloadProgressText()));
    if (channel->Refreshing.load())
        content.ExtraLines.append(
            Translate(QStringLiteral("Refresing: %s"))
                .replace(QStringLiteral("%s"),
                         TransferText(channel->RefreshReceived.load(), channel->RefreshTotal.load())));
    else if (!channel->RefreshError.isEmpty())
        content.ExtraLines.append(channel->RefreshError);
}

EIcon FavoriteCategoryIcon(int id)
{
    // Ids that are not one of the known favourite categories draw no icon.
    switch (id) {
    case FavoriteCategory::Articles:
        return EIcon::ChannelUnread;
    case FavoriteCategory::Radio:
        return EIcon::RadioCategoryPlaying;
    case FavoriteCategory::TV:
        return EIcon::TVCategoryPlaying;
    case FavoriteCategory::Sites:
        return EIcon::Site;
    case FavoriteCategory::Books:
        return EIcon::Author;
    default:
        return EIcon::None;
    }
}

} // namespace

TRowContent CategoryRowContent(const TPloxaCustomItem* item, const TRowContext& context)
{
    TRowContent content;
    content.Caption = item->GetDisplayName();
    // Channels return early because ChannelRow builds their counters from the channel's own counts
    // rather than from the child count.
    if (item->Kind() == EItemKind::RSSChannel) {
        ChannelRow(static_cast<const TPloxaRSSChannel*>(item), content);
        return content;
    }
    const bool stations = item->Kind() == EItemKind::RadioCategory || item->Kind() == EItemKind::TVCategory;
    // Station categories count only their shown stations, while other kinds count all children; a
    // count of zero shows no counter.
    const int children = stations ? static_cast<const TPloxaStationCategory*>(item)->ShownCount()
                                  : item->Children.Count();
    if (children > 0)
        content.Right.append(Grey(QStringLiteral("[%1]").arg(children)));
    // The Recent id overrides the icon of most kinds, but playlists and favourite categories keep
    // their own icons.
    const bool recent = item->Id == RecentCategoryId;
    switch (item->Kind()) {
    case EItemKind::RadioCategory:
        content.Icon = recent ? EIcon::Recent
                       : IsPlayingStationOf(context.CurrentItem, item, EItemKind::RadioStation)
                           ? EIcon::RadioCategoryPlaying
                           : EIcon::RadioCategory;
        break;
    case EItemKind::TVCategory:
        content.Icon = recent ? EIcon::Recent
                       : IsPlayingStationOf(context.CurrentItem, item, EItemKind::TVStation)
                           ? EIcon::TVCategoryPlaying
                           : EIcon::TVCategory;
        break;
    case EItemKind::BookAuthor:
        content.Icon = recent ? EIcon::Recent : EIcon::Author;
        // The author's remaining cells and lines come from the book rows.
        FillBookAuthorRow(item, content);
        break;
    case EItemKind::MediaPlayList:
        content.Icon = EIcon::Playlist;
        break;
    case EItemKind::FavoriteCategory:
        content.Icon = FavoriteCategoryIcon(item->Id);
        break;
    case EItemKind::MediaFolder:
    case EItemKind::MediaAlbum:
    case EItemKind::MediaArtist:
    case EItemKind::MediaYear:
    case EItemKind::MediaGenre: {
        // Indented by depth; a node with nodes below it shows whether it is expanded.
        const auto* node = static_cast<const TPloxaCustomMediaFolder*>(item);
        content.Indent = node->Depth;
        // A node without subfolders shows a plain folder, because there is nothing to expand.
        content.Icon = recent                          ? EIcon::Recent
                       : node->SubFolders.Count() == 0 ? EIcon::Folder
                       : node->Expanded                ? EIcon::Expanded
                                                       : EIcon::Collapsed;
        break;
    }
    default:
        content.Icon = recent ? EIcon::Recent : EIcon::Folder;
        break;
    }
    return content;
}

namespace {

void StationRow(const TPloxaStreamedItem* station, const TRowContext& context, TRowContent& content)
{
    // Without a database, stations show no language or country cells.
    if (context.Db) {
        content.Right.append(Grey(context.Db->LanguageName(station->LanguageId), EColumn::Language));
        content.Right.append(Grey(context.Db->CountryName(station->CountryId), EColumn::Country));
    }
    content.SiteIcon = true;
    content.Icon = station->Kind() == EItemKind::TVStation ? EIcon::TVStation : EIcon::Station;
    // Only the row of the player's current station gets the second, playing icon.
    if (context.CurrentItem == station)
        content.SecondIcon = EIcon::Playing;
}

void MediaFileRow(const TPloxaMediaItem* file, const TRowContext& context, TRowContent& content)
{
    // Media files always add all four column cells, even with empty texts, so their columns stay
    // aligned; the genre is empty without a database.
    content.Right.append(
        Grey(context.Db ? context.Db->MediaGenreName(file->Genre) : QString(), EColumn::Genre));
    content.Right.append(Grey(file->Year, EColumn::Year));
    content.Right.append(Grey(file->Artist, EColumn::Artist));
    content.Right.append(Grey(file->Album, EColumn::Album));
    // For media files the playing icon replaces the file icon instead of being drawn as a second
    // icon.
    content.Icon = context.CurrentItem == file ? EIcon::Playing : EIcon::MediaFile;
}

void ArticleRow(const TPloxaRSSArticle* article, const TRowContext& context, TRowContent& content)
{
    const bool audio = article->HasAudioEnclosure();
    // The played strip is shown only for downloaded audio and is clamped to 0–100, so 130 draws as
    // 100.
    const bool downloaded = audio && article->IsMediaDownloaded();
    if (downloaded)
        content.StripPercent = qBound(0, article->PlayedPercent(), 100);
    content.SiteIcon = true;
    content.Icon = article->IsRead() ? EIcon::Read : EIcon::Unread;
    if (audio && context.CurrentItem == article)
        content.SecondIcon = EIcon::Playing;
    if (article->PubDate > 0)
        content.Right.append(Grey(article->RelativeDateText(), EColumn::Date));
    // Without column widths, or while all recorded authors have been alike, no author cell is
    // added.
    if (context.Columns && context.Columns->AuthorShown())
        content.Right.append(Grey(article->AuthorName, EColumn::Author));
    // Unread articles get both an unread cell and a bold caption.
    if (!article->IsRead()) {
        content.Right.append(IconCell(EIcon::Unread));
        content.Bold = true;
    }
    if (audio)
        content.Right.append(IconCell(downloaded ? EIcon::AudioDownloaded : EIcon::AudioNotDownloaded));
    if (article->Children.Count() > 0)
        content.Right.append(IconCell(EIcon::Bookmarks));
    // Downloading wins over queued, so an article has at most one extra line, matching
    // RowExtraLines.
    if (article->IsDownloading())
        content.ExtraLines.append(Translate(QStringLiteral("Downloading media: %s"))
                                      .replace(QStringLiteral("%s"), article->GetDownloadProgressText()));
    else if (article->IsDownloadQueued())
        content.ExtraLines.append(Translate(QStringLiteral("Media download queued")));
}

} // namespace

TRowContent ItemRowContent(const TPloxaCustomItem* item, const TRowContext& context)
{
    TRowContent content;
    content.Caption = item->GetDisplayName();
    const EWorkMode mode = context.Mode;
    // The star is offered only in these four modes; it shows as off whenever ItemRegistry is null.
    if (mode == EWorkMode::Radio || mode == EWorkMode::Feeds || mode == EWorkMode::TV ||
        mode == EWorkMode::Books) {
        content.Star = true;
        content.StarOn = ItemRegistry && ItemRegistry->IsFavorite(item);
    }
    switch (item->Kind()) {
    case EItemKind::RadioStation:
    case EItemKind::TVStation:
        StationRow(static_cast<const TPloxaStreamedItem*>(item), context, content);
        break;
    case EItemKind::MediaFile:
        MediaFileRow(static_cast<const TPloxaMediaItem*>(item), context, content);
        break;
    case EItemKind::Site:
        content.Icon = EIcon::Site;
        content.Right.append(Grey(item->Url));
        break;
    case EItemKind::RSSArticle:
        ArticleRow(static_cast<const TPloxaRSSArticle*>(item), context, content);
        break;
    case EItemKind::Book:
        FillBookRow(static_cast<const TPloxaBook*>(item), content);
        break;
    // Other kinds get only the caption and perhaps the star, with no icon.
    default:
        break;
    }
    return content;
}

int RowExtraLines(const TPloxaCustomItem* item, bool categoryList)
{
    // Books and authors take their line count from the book rows in both lists.
    if (item->Kind() == EItemKind::Book || item->Kind() == EItemKind::BookAuthor)
        return BookRowExtraLines(item, categoryList);
    if (item->Kind() == EItemKind::RSSChannel && categoryList) {
        const auto* channel = static_cast<const TPloxaRSSChannel*>(item);
        const bool refreshLine = channel->Refreshing.load() || !channel->RefreshError.isEmpty();
        // A channel in the category list has between 0 and 2 lines; for example, a channel that is
        // downloading and has a refresh error has 2.
        return (channel->IsDownloading() ? 1 : 0) + (refreshLine ? 1 : 0);
    }
    if (item->Kind() == EItemKind::RSSArticle && !categoryList) {
        const auto* article = static_cast<const TPloxaRSSArticle*>(item);
        return article->IsDownloading() || article->IsDownloadQueued() ? 1 : 0;
    }
    // Every other kind, and a channel or article shown in the other list, has no extra lines.
    return 0;
}
