#pragma once
// What one row of the category list or the item list shows: icons, caption, counters,
// right-aligned columns, extra lines and the favourite star. The row delegate only lays the
// content out and paints it, so the rules per kind of item are testable without a display.
//
// Call on the user-interface thread; the item must stay alive while its content is built.
#include "shell/common/workmode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TDataManager;
class TPloxaCustomItem;

// Icons by role; the pictures live in TShellIcons.
enum class EIcon : quint8
{
    None,
    Recent,
    RadioCategory,
    RadioCategoryPlaying,
    TVCategory,
    TVCategoryPlaying,
    ChannelRead,
    ChannelUnread,
    Read,
    Unread,
    Audio,
    AudioDownloaded,
    AudioNotDownloaded,
    Bookmarks,
    Favorite,
    NotFavorite,
    Playing,
    Author,
    Playlist,
    Expanded,
    Collapsed,
    Folder,
    Site,
    Downloaded,
    Station,
    TVStation,
    MediaFile,
    Book,
    Count
};

// The optional columns of the item list.
enum class EColumn : quint8
{
    Language,
    Country,
    Date,
    Author,
    Year,
    Genre,
    Artist,
    Album,
    Count
};

// The widest text of each optional column over the rows of one render ("widest" = most
// characters, the first found winning ties).
class TColumnWidths
{
public:
    void Reset();
    void Note(EColumn column, const QString& text);
    // Records the column texts of one item of the item list.
    void NoteItem(const TPloxaCustomItem* item, const TDataManager& db);
    const QString& Widest(EColumn column) const { return Texts[size_t(column)]; }
    // The author column is shown only when a recorded non-empty author was later replaced by
    // a longer one, so a list whose authors are all alike shows no author column.
    bool AuthorShown() const { return AuthorReplaced; }

private:
    std::array<QString, size_t(EColumn::Count)> Texts;
    bool AuthorReplaced = false;
};

enum class ETone : quint8
{
    Grey,
    Blue,
    Green
};

// One right-aligned piece: a text (in its tone), then an icon to its right. With a column the
// piece is as wide as that column's widest text; without, as wide as its own text.
struct TRowCell
{
    QString Text;
    EIcon Icon = EIcon::None;
    ETone Tone = ETone::Grey;
    std::optional<EColumn> Column;
};

struct TRowContent
{
    EIcon Icon = EIcon::None;       // drawn when the site icon is absent or not wanted
    bool SiteIcon = false;          // try the item's cached site icon first
    EIcon SecondIcon = EIcon::None; // right of the first (the playing icon)
    int Indent = 0;                 // in icon widths (library folders)
    QString Caption;
    bool Bold = false;
    QList<TRowCell> Right;  // from the right edge leftwards
    QStringList ExtraLines; // grey lines under the caption
    int StripPercent = 0;   // played part of a podcast, drawn along the bottom
    bool Star = false;      // favourite star at the right edge (clickable)
    bool StarOn = false;
};

struct TRowContext
{
    EWorkMode Mode = EWorkMode::Radio;
    const TPloxaCustomItem* CurrentItem = nullptr; // the player's item
    const TDataManager* Db = nullptr;
    const TColumnWidths* Columns = nullptr;
};

TRowContent CategoryRowContent(const TPloxaCustomItem* item, const TRowContext& context);
TRowContent ItemRowContent(const TPloxaCustomItem* item, const TRowContext& context);

// "%s / %s" of received and total size when the total is known, else "%s" of the received.
QString TransferText(qint64 received, qint64 total);

// Shortens text to room: the longest head (dropping characters from the end) that fits
// together with "..."; empty when the room is not positive, "..." when no head fits.
// measure gives the drawn width of a text.
template <class Measure> QString FitCaption(const QString& text, int room, Measure measure)
{
    if (room <= 0)
        return QString();
    if (measure(text) <= room)
        return text;
    QString head = text;
    while (!head.isEmpty()) {
        head.chop(1);
        if (measure(head + QStringLiteral("...")) <= room)
            return head + QStringLiteral("...");
    }
    return QStringLiteral("...");
}

// How many extra lines the row of an item has, without building its whole content (row heights
// are asked for far more rows than are painted).
int RowExtraLines(const TPloxaCustomItem* item, bool categoryList);
