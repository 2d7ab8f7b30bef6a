#pragma once
// TMediaLookup: the background search for a media file's album cover and song text, started
// when the file's description page is shown (LookupCoverAndLyrics).
//
// Cover: the file's CoverPath (the image-cache file of "album - artist"; none without album or
// artist). When it is missing, no cover search of the file runs and the last one is at least
// 24 minutes old: the release search is asked for the album and artist, the first fitting
// release's front image is fetched and, when it really is an image, becomes the cover file.
// Song text: when the file has a title and an artist, no stored text, no search running and
// the last search is at least 24 minutes old: the lyrics service is asked, and a fitting text
// is stored in the item and in song_text. Every step ends the running mark; failures are
// silent and the next try waits for the next 24-minute window.
//
// UI thread: the two managers must call their completions on it (SyncCallbacks on) and may
// outlive the lookup (answers arriving after it are dropped). Files are found again by id when
// an answer arrives, so a file deleted meanwhile is simply skipped.
#include "library/lookupendpoints.h"

#include <QString>

#include <functional>
#include <memory>

class TDownloadJob;
class TDownloadManager;
class TPloxaMediaFile;

class TMediaLookup
{
public:
    // Bounds of the answers: the release search and the lyrics as JSON, the cover as an image.
    static constexpr qint64 MaxAnswerBytes = 1024 * 1024;
    static constexpr qint64 MaxImageBytes = 4 * 1024 * 1024;
    // The shortest time between two searches of one file, as a day fraction (24 minutes).
    static constexpr double SearchInterval = 24.0 / (24.0 * 60.0);

    TMediaLookup(TDownloadManager& covers, TDownloadManager& lyrics,
                 TLookupEndpoints endpoints = LookupEndpointsFromEnvironment());
    ~TMediaLookup();
    TMediaLookup(const TMediaLookup&) = delete;
    TMediaLookup& operator=(const TMediaLookup&) = delete;

    // Starts whichever of the two searches is due.
    void LookupCoverAndLyrics(TPloxaMediaFile& file);
    // True when the search was started.
    bool StartCoverSearch(TPloxaMediaFile& file);
    bool StartLyricsSearch(TPloxaMediaFile& file);

    // A cover file or a song text arrived for the file (redraw its page when it is shown).
    std::function<void(TPloxaMediaFile& file)> FileChanged;
    // A search ended, found or not (fileId: the file it was for).
    std::function<void(int fileId)> SearchEnded;
    // The current time as a day number; tests set their own.
    std::function<double()> Now;

private:
    void ReleaseSearchDone(TDownloadJob& job, int fileId);
    void CoverImageDone(TDownloadJob& job, int fileId);
    void LyricsDone(TDownloadJob& job, int fileId);
    void EndCoverSearch(TPloxaMediaFile* file, int fileId);
    void EndLyricsSearch(TPloxaMediaFile* file, int fileId);
    bool Due(double lastSearch) const;

    TDownloadManager& Covers;
    TDownloadManager& Lyrics;
    const TLookupEndpoints Endpoints;
    // Shared with the queued completions, which run on the UI thread like the destructor.
    std::shared_ptr<bool> Alive;
};
