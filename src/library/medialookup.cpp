/*
 * Runs the cover and song-text searches of TMediaLookup. Each Start method checks the file, marks
 * the search running, stamps its date and queues a download whose completion finds the file again
 * by id. A cover takes two downloads, the release search and then the image; song text takes one.
 * Each completion that runs ends in EndCoverSearch or EndLyricsSearch, which clear the running
 * mark and call SearchEnded. Every completion checks the shared Alive flag first, so none of them
 * touches the lookup after it is destroyed.
 */
#include "library/medialookup.h"

#include "items/ploxamediafile.h"
#include "items/ploxaobjects.h"
#include "library/lookupanswers.h"
#include "net/downloadjob.h"
#include "net/downloadmanager.h"
#include "storage/datamanager.h"
#include "storage/librarystore.h"
#include "util/daynumber.h"
#include "util/fileerror.h"
#include "util/fileutils.h"
#include "util/imagekind.h"

#include <QFile>
#include <QFileInfo>

#include <exception>
#include <memory>

namespace {

// Null when there is no registry or no item with that id. The static_cast is only made after the
// kind check, so an item of another kind under the same id is never treated as a media file.
TPloxaMediaFile* FindFile(int fileId)
{
    TPloxaCustomItem* item = ItemRegistry ? ItemRegistry->MediaFileList.FindById(fileId) : nullptr;
    return item && item->Kind() == EItemKind::MediaFile ? static_cast<TPloxaMediaFile*>(item) : nullptr;
}

// The downloaded answer, or nothing when the download failed or went beyond the bound.
QByteArray AnswerOf(const TDownloadJob& job, qint64 maxBytes)
{
    if (!job.ErrorText().isEmpty() || job.FileName().isEmpty())
        return {};
    QFile file(job.FileName());
    // A file larger than the bound is refused whole, not cut. With MaxAnswerBytes (1 MiB) a 1 048
    // 577-byte answer gives an empty array, which the pickers receive like a failed download.
    if (file.size() > maxBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return file.read(maxBytes);
}

bool IsImage(const QString& path)
{
    // ImageKind may raise, for example on an unreadable file. Any std::exception counts as "not an
    // image", so that download is never moved into the cover path.
    try {
        return ImageKind(path) != EImageKind::Unknown;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

TMediaLookup::TMediaLookup(TDownloadManager& covers, TDownloadManager& lyrics, TLookupEndpoints endpoints)
    : Now(&NowDayNumber), Covers(covers), Lyrics(lyrics), Endpoints(std::move(endpoints)),
      Alive(std::make_shared<bool>(true))
{
}

TMediaLookup::~TMediaLookup()
{
    // Answers still under way find the lookup gone and are dropped.
    *Alive = false;
}

bool TMediaLookup::Due(double lastSearch) const
{
    // SearchInterval is 1/60 of a day. With lastSearch 100.0, now 100.01 gives 0.01 < 0.0167, so
    // the search is not due; now 100.02 makes it due. With lastSearch 100.5 and now 100.0, the
    // second test makes it due.
    const double now = Now();
    // A date ahead of the clock (the clock was set back) does not hold the search off.
    return now - lastSearch >= SearchInterval || lastSearch > now;
}

void TMediaLookup::LookupCoverAndLyrics(TPloxaMediaFile& file)
{
    StartCoverSearch(file);
    StartLyricsSearch(file);
}

bool TMediaLookup::StartCoverSearch(TPloxaMediaFile& file)
{
    const QString cover = file.CoverPath();
    if (cover.isEmpty() || QFileInfo::exists(cover) || file.CoverSearchRunning || !Due(file.CoverSearchDate))
        return false;
    // The mark is set before the date is stored, so a failing date store still leaves exactly one
    // search running.
    file.CoverSearchRunning = true;
    try {
        file.SetCoverSearchDate(Now());
    } catch (const std::exception&) {
        // The date could not be kept: the search still runs, once in this run.
    }
    // Only the id travels with the task, never the pointer, because the item may be freed before
    // the answer arrives.
    const int fileId = file.Id;
    TDownloadTask task;
    task.Url = Endpoints.ReleaseSearchUrl(file.Album, file.Artist);
    task.Owner = TDownloadOwner::Tag(quintptr(fileId));
    task.MaxBytes = MaxAnswerBytes;
    task.Headers = {QByteArrayLiteral("Accept: application/json")};
    // The lambda holds its own copy of the shared flag, so the flag outlives the lookup and can be
    // read safely after the destructor has set it false.
    task.OnComplete = [this, alive = Alive, fileId](TDownloadJob& job) {
        if (*alive)
            ReleaseSearchDone(job, fileId);
    };
    Covers.AddTask(std::move(task));
    return true;
}

bool TMediaLookup::StartLyricsSearch(TPloxaMediaFile& file)
{
    // Name and artist count only after trimming. Any stored text, even whitespace, blocks the
    // search.
    if (file.Name.trimmed().isEmpty() || file.Artist.trimmed().isEmpty() || !file.Lyrics.isEmpty() ||
        file.LyricsSearchRunning || !Due(file.LyricsSearchDate))
        return false;
    file.LyricsSearchRunning = true;
    try {
        file.SetLyricsSearchDate(Now());
    } catch (const std::exception&) {
    }
    const int fileId = file.Id;
    TDownloadTask task;
    task.Url = Endpoints.LyricsUrl(file.Name.trimmed(), file.Artist.trimmed(), file.Album.trimmed());
    task.Owner = TDownloadOwner::Tag(quintptr(fileId));
    task.MaxBytes = MaxAnswerBytes;
    task.Headers = {QByteArrayLiteral("Accept: application/json")};
    task.OnComplete = [this, alive = Alive, fileId](TDownloadJob& job) {
        if (*alive)
            LyricsDone(job, fileId);
    };
    Lyrics.AddTask(std::move(task));
    return true;
}

void TMediaLookup::ReleaseSearchDone(TDownloadJob& job, int fileId)
{
    TPloxaMediaFile* file = FindFile(fileId);
    if (!file)
        return EndCoverSearch(nullptr, fileId);
    // A failed or oversized download reaches the picker as empty bytes. An empty release ends the
    // search without a cover.
    const QString release = PickCoverRelease(AnswerOf(job, MaxAnswerBytes), file->Album, file->Artist);
    if (release.isEmpty())
        return EndCoverSearch(file, fileId);
    // The running mark stays set across this second download and is cleared only by
    // CoverImageDone.
    TDownloadTask task;
    task.Url = Endpoints.CoverImageUrl(release);
    task.Owner = TDownloadOwner::Tag(quintptr(fileId));
    task.MaxBytes = MaxImageBytes;
    task.OnComplete = [this, alive = Alive, fileId](TDownloadJob& imageJob) {
        if (*alive)
            CoverImageDone(imageJob, fileId);
    };
    Covers.AddTask(std::move(task));
}

void TMediaLookup::CoverImageDone(TDownloadJob& job, int fileId)
{
    TPloxaMediaFile* file = FindFile(fileId);
    bool stored = false;
    if (file && job.ErrorText().isEmpty() && !job.FileName().isEmpty() && IsImage(job.FileName())) {
        const QString cover = file->CoverPath();
        stored = !cover.isEmpty() && MoveOrCopyFile(job.FileName(), cover);
    }
    // The search is ended before FileChanged, so the handler already sees CoverSearchRunning
    // false. stored can only be true when file is non-null.
    EndCoverSearch(file, fileId);
    if (stored && FileChanged)
        FileChanged(*file);
}

void TMediaLookup::LyricsDone(TDownloadJob& job, int fileId)
{
    TPloxaMediaFile* file = FindFile(fileId);
    if (!file)
        return EndLyricsSearch(nullptr, fileId);
    const QString text = PickSongText(AnswerOf(job, MaxAnswerBytes), file->Name, file->Artist);
    bool stored = false;
    if (!text.isEmpty()) {
        try {
            // ItemRegistry is non-null here, because FindFile only returns a file through it. The
            // database is written before the item, so a raise leaves both without the text.
            TLibraryStore(ItemRegistry->DataManager()).UpdateSongText(file->Id, text);
            file->Lyrics = text;
            stored = true;
        } catch (const std::exception&) {
            // Not stored: the item keeps no text it could not keep, and a later window tries again.
        }
    }
    EndLyricsSearch(file, fileId);
    if (stored && FileChanged)
        FileChanged(*file);
}

void TMediaLookup::EndCoverSearch(TPloxaMediaFile* file, int fileId)
{
    // file is null when the item vanished meanwhile. SearchEnded still fires with the id, so
    // listeners can finish their bookkeeping for it.
    if (file)
        file->CoverSearchRunning = false;
    if (SearchEnded)
        SearchEnded(fileId);
}

void TMediaLookup::EndLyricsSearch(TPloxaMediaFile* file, int fileId)
{
    if (file)
        file->LyricsSearchRunning = false;
    if (SearchEnded)
        SearchEnded(fileId);
}
