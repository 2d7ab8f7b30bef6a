#pragma once
// Correcting the library's description of audio files: title, artist, album, year, genre and
// comment of a file's row and item, after which the file is regrouped in the year, artist and
// genre views. The editors of the window and `ploxa-inspect edit-tags` share it. The audio
// files themselves are not written. UI thread (or the only thread of a tool).
#include <QList>
#include <QString>

#include <functional>

class TCustomDataManager;
class TPloxaCustomItem;
class TPloxaMediaFile;

// The fields of an edit, one bit each.
namespace TagField {
constexpr int Title = 1;
constexpr int Artist = 2;
constexpr int Album = 4;
constexpr int Year = 8;
constexpr int Genre = 16;
constexpr int Comment = 32;
constexpr int All = 63;
} // namespace TagField

// The longest texts the editors take (the widths of an ID3v1 tag).
namespace TagFieldWidth {
constexpr int Title = 30;
constexpr int Artist = 30;
constexpr int Album = 30;
constexpr int Year = 4;
constexpr int Comment = 29;
} // namespace TagFieldWidth

struct TTagEditValues
{
    QString Title;
    QString Artist;
    QString Album;
    QString Year;
    QString Comment;
    int Genre = 255; // unclassified
};

// The first text over its width among the chosen fields, as a message; empty when all fit.
QString TagEditTooLong(int fields, const TTagEditValues& values);

// Hears of each view node just before it is destroyed (the window drops its rows).
using TNodeReleasing = std::function<void(TPloxaCustomItem*)>;

// Applies the chosen fields to the file: the columns whose value differs are written in one
// statement, the item takes the values, and the file is regrouped in the views; view nodes
// left without files are destroyed. Raises EDatabaseError when the row cannot be written; the
// item and its groups are then as before.
void UpdateMediaFileTags(TCustomDataManager& db, TPloxaMediaFile& file, int fields,
                         const TTagEditValues& values, const TNodeReleasing& releasing = {});
// The same for several files (no title): every row in one transaction, then the items. When a
// row cannot be written the transaction is rolled back and raises, and no item changed.
void UpdateMediaFilesTags(TCustomDataManager& db, const QList<TPloxaMediaFile*>& files, int fields,
                          const TTagEditValues& values, const TNodeReleasing& releasing = {});
