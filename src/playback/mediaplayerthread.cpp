/*
 * Runs the player's open sequence on its own thread. The UI side chooses an item with SetItem or
 * drops it with ReleaseItem. run polls every 100 ms; when an open or a retry is requested,
 * OpenSequence stops playback on the UI thread, reclaims the item and opens it as a file or as a
 * station. Accesses to the item go through Touch or are checked under ItemUse against OpenItem or
 * Item. UI steps go through HandOver and are abandoned when the open's OpenEnded signal begins.
 * Sound callbacks for stream end, metadata, stalls and lost connections only set flags or texts,
 * and a later pass does the reconnecting.
 */
#include "playback/mediaplayerthread.h"

#include "items/ploxamediaitem.h"
#include "items/ploxaradiostation.h"
#include "items/ploxarssarticle.h"
#include "playback/currentchannel.h"
#include "playback/playbacklog.h"
#include "playback/playerhost.h"
#include "playback/sound/sounderror.h"
#include "playback/streamresolver.h"
#include "playback/streamtitle.h"
#include "util/translate.h"

#include <QElapsedTimer>

#include <cmath>
#include <exception>
#include <initializer_list>
#include <set>

namespace {
// The pause between passes of run, and the longest slice of SleepInterruptibly.
constexpr int IdlePollMs = 100;
// The pause before a station whose addresses all failed is tried again.
constexpr int RetryPauseMs = 1000;
// Buffering gives up after 10 s by requesting a fresh open, and ends early once more than half of
// the file end is buffered ahead of decoding.
constexpr int BufferTimeoutMs = 10000;
constexpr int BufferTargetPercent = 50;
// Stall reports counted before OnStall asks for a reopen on the next address.
constexpr int StallsBeforeSwitch = 10;
// Audio re-initialisations allowed for one open; AttemptCounter counts the retry passes they
// cause.
constexpr int MaxRecoveries = 2;

// Fills "%d" and "%s" in order; a translated pattern with other or extra placeholders
// cannot make it read past its arguments.
QString Fill(const QString& pattern, std::initializer_list<QString> args)
{
    QString result;
    auto next = args.begin();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar kind = pattern[i + 1];
            // Example: "Error #%d: %s" with {"5", "Busy"} gives "Error #5: Busy", and "%%" gives a
            // single "%".
            if (kind == QLatin1Char('%')) {
                result += c;
                ++i;
                continue;
            }
            // Once the arguments run out, a further placeholder is copied as written: "%d of %d"
            // with {"3"} gives "3 of %d".
            if ((kind == QLatin1Char('d') || kind == QLatin1Char('s')) && next != args.end()) {
                result += *next++;
                ++i;
                continue;
            }
        }
        // A lone "%" at the end, or one followed by any other character, is copied as it is.
        result += c;
    }
    return result;
}

// Writes one text field under PlayerTextLock. field points to a member, for example
// &TPloxaMediaItem::ErrorText.
void SetText(TPloxaMediaItem& item, QString TPloxaMediaItem::*field, const QString& value)
{
    std::lock_guard lock(item.PlayerTextLock);
    item.*field = value;
}

bool IsFileItem(const TPloxaMediaItem& item)
{
    // RSS articles and media files always open as files; other kinds do so only when they are not
    // live streams.
    return item.Kind() == EItemKind::RSSArticle || item.Kind() == EItemKind::MediaFile ||
           !item.IsLiveStream();
}

int PlayedPercent(const TPloxaMediaItem& item)
{
    const qint64 duration = item.Duration;
    if (duration <= 0)
        return 0;
    // Rounded to the nearest integer: position 4500 of duration 9000 gives 50. A duration of 0 or
    // less gives 0.
    return int(std::llround(double(item.GetPlayPosition()) * 100.0 / double(duration)));
}

// The labels are shown only when they tell the addresses apart.
bool LabelsDiffer(const QStringList& labels)
{
    std::set<QString> distinct;
    for (const QString& label : labels)
        if (!label.isEmpty())
            distinct.insert(label);
    // Empty labels do not count: {"", "A", "A"} gives false, while {"A", "B"} gives true.
    return distinct.size() >= 2;
}
} // namespace

QString SoundErrorMessage(int code)
{
    // Example: code 5 gives the translated "Error #5: " followed by SoundErrorText(5).
    return Fill(Translate(QStringLiteral("Error #%d: %s")), {QString::number(code), SoundErrorText(code)});
}

TMediaPlayerThread::TMediaPlayerThread(TPlayerHost& host) : Host(host)
{
}

TMediaPlayerThread::~TMediaPlayerThread()
{
    Terminate();
}

void TMediaPlayerThread::Resume()
{
    // Starts the thread only once; while it runs, later calls do nothing.
    if (!isRunning())
        start();
}

void TMediaPlayerThread::Terminate()
{
    // Interruption stops run and every wait loop. Beginning OpenEnded and cancelling the resolver
    // under ItemUse also releases a pass blocked in HandOver or in resolving, so wait can return.
    requestInterruption();
    {
        std::lock_guard lock(ItemUse);
        OpenEnded->Begin();
        Resolver.Cancel();
    }
    wait();
}

void TMediaPlayerThread::SetItem(TPloxaMediaItem* item)
{
    // Choosing the item that is already set does not reopen it.
    if (item == Item)
        return;
    Item = item;
    // A new choice is a fresh open and replaces any pending retry; run picks it up on its next
    // poll.
    OpenRequested = true;
    RetryRequested = false;
}

void TMediaPlayerThread::ReleaseItem(TPloxaMediaItem* item)
{
    if (!item)
        return;
    // Taking ItemUse waits for a step that touches the item; afterwards every step and
    // callback sees the item gone before it touches it.
    std::lock_guard lock(ItemUse);
    TPloxaMediaItem* expected = item;
    // Clears Item only while it is still this item, so a newer choice made meanwhile survives.
    // Stopping makes OnConnectionEnded ignore the end of its stream.
    if (Item.compare_exchange_strong(expected, nullptr)) {
        Stopping = true;
        OpenRequested = false;
        RetryRequested = false;
    }
    // An open in progress for this item is cut short: its HandOver waits return false and
    // resolving stops.
    if (OpenItem == item) {
        OpenItem = nullptr;
        OpenEnded->Begin();
        Resolver.Cancel();
    }
}

bool TMediaPlayerThread::Touch(const TPloxaMediaItem& item, const std::function<void()>& touch)
{
    std::lock_guard lock(ItemUse);
    // touch runs only while the item is still being opened, and holds ItemUse so that ReleaseItem
    // waits for it. False tells the caller to stop.
    if (OpenItem != &item)
        return false;
    touch();
    return true;
}

bool TMediaPlayerThread::StillOpening(const TPloxaMediaItem& item)
{
    std::lock_guard lock(ItemUse);
    return OpenItem == &item;
}

bool TMediaPlayerThread::HandOver(const std::function<void()>& call)
{
    std::shared_ptr<TShutdownSignal> ended;
    {
        std::lock_guard lock(ItemUse);
        // Copied under the lock, so the signal stays alive for the whole wait even if a new open
        // replaces OpenEnded.
        ended = OpenEnded;
    }
    return RunOnUiThreadUnlessShutdown(call, *ended);
}

void TMediaPlayerThread::DropChannel(HSOUND channel)
{
    Sound::StreamFree(channel);
    // Clears the shared channel only when it still names this channel, so a newer channel stays in
    // place.
    if (CurrentChannel() == channel)
        SetCurrentChannel(0);
}

void TMediaPlayerThread::run()
{
    while (!isInterruptionRequested()) {
        try {
            // Item is read here without ItemUse; OpenSequence reads it again under the lock.
            if (Item && (OpenRequested || RetryRequested))
                OpenSequence();
        } catch (const std::exception& error) {
            // One failed pass must not end the player.
            qCWarning(lcPlayback) << "open failed:" << error.what();
            // Opening is cleared so that OnConnectionEnded reacts again once a later stream is
            // playing.
            Opening = false;
        } catch (...) {
            qCWarning(lcPlayback) << "open failed with an unknown exception";
            Opening = false;
        }
        msleep(IdlePollMs);
    }
}

bool TMediaPlayerThread::SleepInterruptibly(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        if (isInterruptionRequested())
            return false;
        // Sleeps at most 101 ms per slice, so a 1000 ms pause checks for interruption about ten
        // times. False means it was interrupted.
        msleep(std::min<qint64>(IdlePollMs, milliseconds - timer.elapsed()) + 1);
    }
    return !isInterruptionRequested();
}

void TMediaPlayerThread::OpenSequence()
{
    TPloxaMediaItem* item = nullptr;
    {
        std::lock_guard lock(ItemUse);
        item = Item;
        if (!item)
            return;
        // OpenItem marks the item being opened; Touch and StillOpening compare against it.
        OpenItem = item;
        // Each open gets a signal of its own, so a signal begun for an earlier open does not
        // abandon this one.
        OpenEnded = std::make_shared<TShutdownSignal>();
        Resolver.ResetCancel();
        // Terminate may have begun the previous signal just before it was replaced, so the new
        // signal is begun at once and this pass does not wait.
        if (isInterruptionRequested()) {
            OpenEnded->Begin();
            Resolver.Cancel();
        }
    }
    // Whatever way the sequence ends, the item is no longer the one being opened.
    struct TOpenItemReset
    {
        TMediaPlayerThread& Thread;
        ~TOpenItemReset()
        {
            std::lock_guard lock(Thread.ItemUse);
            Thread.OpenItem = nullptr;
        }
    } openItemReset{*this};
    // Read before the flags are cleared: true for a new choice, false for a retry pass.
    const bool fresh = OpenRequested;

    // Stopping runs on the UI thread; false means the open was abandoned.
    if (!HandOver([this] { Host.StopPlayback(false); }))
        return;
    {
        std::lock_guard lock(ItemUse);
        if (OpenItem != item)
            return;
        // Stopping clears the player's item; take ours back unless the user chose another
        // item meanwhile, which the next pass then opens.
        TPloxaMediaItem* expected = nullptr;
        // Example: a null Item becomes item; an Item that is already item passes; any other item
        // returns, and that item's open comes next.
        if (!Item.compare_exchange_strong(expected, item) && expected != item)
            return;
        Stopping = false;
        OpenRequested = false;
        RetryRequested = false;
        // While Opening is set, OnConnectionEnded ignores ends reported during the open.
        Opening = true;
    }
    struct TOpeningGuard
    {
        TMediaPlayerThread& Thread;
        TPloxaMediaItem& Opened;
        // Runs on every exit once the item was reclaimed: it clears Opening and the status text,
        // then refreshes the player. The HandOver is wrapped in try/catch so that nothing escapes
        // the destructor.
        ~TOpeningGuard()
        {
            Thread.Opening = false;
            Thread.Touch(Opened, [this] { SetText(Opened, &TPloxaMediaItem::StatusText, QString()); });
            try {
                Thread.HandOver([this] { Thread.Host.RefreshPlayerState(); });
            } catch (const std::exception& error) {
                qCWarning(lcPlayback) << "refresh after an open failed:" << error.what();
            } catch (...) {
                qCWarning(lcPlayback) << "refresh after an open failed with an unknown exception";
            }
        }
    } guard{*this, *item};

    // Each UI step may be abandoned, and the open then stops at that point.
    if (!HandOver([this, item] { Host.SetPlayedItem(item); }))
        return;
    if (!HandOver([this] { Host.RefreshPlayerState(); }))
        return;
    bool file = false;
    bool repaint = false;
    const bool touched = Touch(*item, [&] {
        file = IsFileItem(*item);
        repaint = item->Kind() == EItemKind::RadioStation || item->Kind() == EItemKind::MediaFile;
        std::lock_guard lock(item->PlayerTextLock);
        // A fresh open resets AttemptCounter and the error. A retry counts up, so the first retry
        // shows attempt #1 and the second shows #2.
        if (fresh) {
            AttemptCounter = 0;
            item->StatusText = file ? Translate(QStringLiteral("Opening file..."))
                                    : Translate(QStringLiteral("Connecting to stream..."));
            item->ErrorText.clear();
        } else {
            ++AttemptCounter;
            item->StatusText = Fill(Translate(QStringLiteral("Connecting to stream, attempt #%d...")),
                                    {QString::number(AttemptCounter)});
        }
    });
    if (!touched)
        return;
    if (repaint)
        Host.RepaintItems();
    if (file)
        OpenFile(*item);
    else
        OpenStation(*item);
}

bool TMediaPlayerThread::Recover(int code, int recoverableCode)
{
    // Only the given error code is recovered, and only while AttemptCounter is below 2. A fresh
    // open that keeps failing gets two retry passes (counter 1, then 2), and the third failure
    // shows its error.
    if (code != recoverableCode || AttemptCounter >= MaxRecoveries)
        return false;
    Host.FreeAudio();
    Host.InitAudio();
    // The retry pass is not fresh, so OpenSequence increments AttemptCounter.
    RetryRequested = true;
    return true;
}

void TMediaPlayerThread::OpenFile(TPloxaMediaItem& item)
{
    QString fileName;
    if (!Touch(item, [&] { fileName = item.GetMediaFileName(); }))
        return;
    const HSOUND channel = Sound::StreamCreateFile(fileName, 0);
    if (channel == 0) {
        const int code = Sound::ErrorGetCode();
        // Failures to create the file stream are recovered only for SoundError::Unknown; any other
        // code shows its message at once.
        if (!Recover(code, SoundError::Unknown))
            Touch(item, [&] { SetText(item, &TPloxaMediaItem::ErrorText, SoundErrorMessage(code)); });
        return;
    }
    qint64 resume = 0;
    if (!Touch(item, [&] {
            SetText(item, &TPloxaMediaItem::ErrorText, QString());
            // A file played to 100 % starts again from the beginning; any other file resumes at
            // its saved position.
            if (PlayedPercent(item) < 100)
                resume = item.GetPlayPosition();
        })) {
        // The item was released between creating and playing, so the channel is freed before it
        // becomes current.
        DropChannel(channel);
        return;
    }
    SetCurrentChannel(channel);
    if (resume > 0)
        Sound::ChannelSetPosition(channel, resume);
    Host.ApplyVolume();
    if (!Sound::ChannelPlay(channel)) {
        const int code = Sound::ErrorGetCode();
        // Play failures are recovered only for SoundError::BufferLost; otherwise the channel is
        // freed after its error is shown.
        if (!Recover(code, SoundError::BufferLost)) {
            Touch(item, [&] { SetText(item, &TPloxaMediaItem::ErrorText, SoundErrorMessage(code)); });
            DropChannel(channel);
        }
        return;
    }
    Sound::ChannelSetSync(channel, Sound::ESyncKind::End,
                          [this](HSOUND, HSOUND, std::uint32_t) { Host.HandleStreamEnd(); });
    const qint64 length = Sound::ChannelGetLength(channel);
    const bool kept = Touch(item, [&] {
        // Articles store the length through SetMediaLength; all other items store it in Duration.
        if (auto* article = dynamic_cast<TPloxaRSSArticle*>(&item))
            article->SetMediaLength(length);
        else
            item.Duration = length;
    });
    // Released while starting: the sound must not go on for an item that is gone.
    if (!kept)
        DropChannel(channel);
    // A successful open ends any run of recoveries.
    AttemptCounter = 0;
}

void TMediaPlayerThread::OpenStation(TPloxaMediaItem& item)
{
    bool needUrls = false;
    const bool touched = Touch(item, [&] {
        std::lock_guard lock(item.PlayerTextLock);
        if (auto* station = dynamic_cast<TPloxaRadioStation*>(&item)) {
            // The previous connection's title and label are cleared before connecting.
            station->StreamTitle.clear();
            station->StreamLabel.clear();
        }
        needUrls = item.StreamUrls.isEmpty();
    });
    if (!touched)
        return;
    // Addresses are resolved once per item; later retries reuse StreamUrls.
    if (needUrls)
        BuildStreamUrls(item);

    const HSOUND channel = ConnectStation(item);
    if (channel == 0) {
        // A released item gets no retry.
        if (!StillOpening(item))
            return;
        // Stations never give up: the next pass tries again.
        RetryRequested = true;
        SleepInterruptibly(RetryPauseMs);
        return;
    }
    SetCurrentChannel(channel);
    // If the item was released while buffering, the channel is freed; otherwise it stays current.
    if (!WaitForBuffer(item, channel)) {
        if (!StillOpening(item))
            DropChannel(channel);
        return;
    }
    if (!Touch(item, [&] { SetText(item, &TPloxaMediaItem::ErrorText, QString()); })) {
        DropChannel(channel);
        return;
    }
    // A newer open, from the buffering timeout or from another choice, is left to the next pass,
    // which begins by stopping playback.
    if (OpenRequested || Item != &item)
        return;
    // Tags are read once before the syncs exist; after that, the Meta sync reads them again on
    // each change.
    ReadStreamTags(item, channel, true);
    Sound::ChannelSetSync(channel, Sound::ESyncKind::Meta,
                          [this, channel, target = &item](HSOUND, HSOUND, std::uint32_t) {
                              ReadStreamTags(*target, channel, false);
                          });
    Sound::ChannelSetSync(
        channel, Sound::ESyncKind::Stall,
        [this, target = &item](HSOUND, HSOUND, std::uint32_t data) { OnStall(target, data); });
    Host.ApplyVolume();
    // Checked once more, after the syncs and the volume are set and right before playing.
    if (!StillOpening(item)) {
        DropChannel(channel);
        return;
    }
    Sound::ChannelPlay(channel);
    // A stream that ended while it opened (an adaptive stream whose segment failed at once)
    // told the download callback while Opening was set; it still needs its reconnection.
    if (Sound::ChannelIsActive(channel) == Sound::EChannelState::Stopped && Item == &item && !Stopping) {
        RetryRequested = true;
        SetText(item, &TPloxaMediaItem::ErrorText, Translate(QStringLiteral("Connection lost")));
    }
}

void TMediaPlayerThread::BuildStreamUrls(TPloxaMediaItem& item)
{
    QStringList addresses;
    const bool touched = Touch(item, [&] {
        std::lock_guard lock(item.PlayerTextLock);
        // The placeholder "URL Required" counts as no main address.
        if (item.MediaUrl == QLatin1String("URL Required"))
            item.MediaUrl.clear();
        addresses << item.MediaUrl << item.AltStreamUrls;
    });
    if (!touched)
        return;
    QStringList urls;
    QStringList labels;
    for (const QString& address : addresses) {
        if (isInterruptionRequested() || !StillOpening(item))
            return;
        if (!address.toLower().contains(QLatin1String("mms://")))
            ResolveStreamUrl(address, urls, labels, Resolver);
        // Each address is added after whatever it resolved to, unless that already contains it.
        // Its label is empty, so urls and labels stay in step.
        if (!ContainsUrl(urls, address)) {
            urls.append(address);
            labels.append(QString());
        }
    }
    // Stored only when the loop ran to the end; an interrupted build leaves StreamUrls as it was
    // for the next pass.
    Touch(item, [&] {
        std::lock_guard lock(item.PlayerTextLock);
        item.StreamUrls = urls;
        item.StreamLabels = labels;
    });
}

HSOUND TMediaPlayerThread::ConnectStation(TPloxaMediaItem& item)
{
    QStringList urls;
    QStringList labels;
    const bool touched = Touch(item, [&] {
        std::lock_guard lock(item.PlayerTextLock);
        urls = item.StreamUrls;
        labels = item.StreamLabels;
    });
    if (!touched)
        return 0;
    TPloxaMediaItem* target = &item;
    // Addresses are tried in order, and the first one that opens is kept.
    for (int index = 0; index < urls.size(); ++index) {
        // Another item was chosen meanwhile: its open comes next, no need to try the rest.
        if (Item != target || OpenRequested || isInterruptionRequested())
            return 0;
        // The download callback passes a null data pointer when the download ends, and that
        // becomes OnConnectionEnded for this item.
        const HSOUND channel = Sound::StreamCreateUrl(urls[index], Sound::StreamStatus,
                                                      [this, target](const char* data, std::size_t) {
                                                          if (!data)
                                                              OnConnectionEnded(target);
                                                      });
        // A failed address records its error and the loop moves on, so when all fail, the last
        // failure's text remains.
        if (channel == 0) {
            const QString error = SoundErrorMessage(Sound::ErrorGetCode());
            if (!Touch(item, [&] { SetText(item, &TPloxaMediaItem::ErrorText, error); }))
                return 0;
            continue;
        }
        const bool kept = Touch(item, [&] {
            // The label is shown only when the labels tell the addresses apart. RotateUrls gets
            // the working index, and StallCount restarts for the new connection.
            if (auto* station = dynamic_cast<TPloxaRadioStation*>(&item); station && LabelsDiffer(labels)) {
                std::lock_guard lock(item.PlayerTextLock);
                station->StreamLabel = labels.value(index);
            }
            RotateUrls(item, index);
            std::lock_guard lock(item.PlayerTextLock);
            item.StallCount = 0;
        });
        if (!kept) {
            DropChannel(channel);
            return 0;
        }
        return channel;
    }
    return 0;
}

bool TMediaPlayerThread::WaitForBuffer(TPloxaMediaItem& item, HSOUND channel)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (isInterruptionRequested())
            return false;
        const std::int64_t end = Sound::StreamGetFilePosition(channel, Sound::EFilePosition::End);
        // An end position of -1 ends the wait at once.
        if (end == -1)
            return true;
        const std::int64_t downloaded =
            Sound::StreamGetFilePosition(channel, Sound::EFilePosition::Downloaded);
        const std::int64_t decoding = Sound::StreamGetFilePosition(channel, Sound::EFilePosition::Decoding);
        // An ended connection with nothing left buffered has nothing more to wait for.
        const int fill = end > 0 ? int((downloaded - decoding) * 100 / end) : 100;
        const QString status = Fill(Translate(QStringLiteral("Buffering %d%%")), {QString::number(fill)});
        if (!Touch(item, [&] { SetText(item, &TPloxaMediaItem::StatusText, status); }))
            return false;
        msleep(1);
        // After 10 s the wait gives up by requesting a fresh open, which OpenStation leaves to the
        // next pass.
        if (timer.elapsed() > BufferTimeoutMs)
            OpenRequested = true;
        if (fill > BufferTargetPercent || OpenRequested)
            return true;
    }
}

void TMediaPlayerThread::ReadStreamTags(TPloxaMediaItem& item, HSOUND channel, bool first)
{
    QString bitrate;
    if (first) {
        // Icy headers come first; HTTP headers are read only when there are no icy headers.
        QByteArrayList lines = Sound::ChannelGetTags(channel, Sound::ETagKind::IcyHeaders);
        if (lines.isEmpty())
            lines = Sound::ChannelGetTags(channel, Sound::ETagKind::HttpHeaders);
        bitrate = BitrateFromHeaders(lines);
        // HLS has no icy-br: the variant playing announces its bandwidth.
        if (bitrate.isEmpty())
            bitrate = BitrateFromVariant(Sound::ChannelGetTags(channel, Sound::ETagKind::Variant).value(0));
    }
    const TStreamTitle title =
        ParseStreamTitle(Sound::ChannelGetTags(channel, Sound::ETagKind::Meta).value(0));
    QString name;
    {
        // The first read belongs to the open; later ones come from the metadata callback,
        // for as long as the item is the player's.
        std::lock_guard use(ItemUse);
        // The item may have been released since; in that case nothing is written.
        if (first ? OpenItem != &item : Item != &item)
            return;
        auto* station = dynamic_cast<TPloxaRadioStation*>(&item);
        std::lock_guard lock(item.PlayerTextLock);
        // Album, year and genre are reset; artist and song come from the parsed title.
        item.Album.clear();
        item.Year.clear();
        item.Genre = 255;
        item.Artist = title.Artist;
        item.Song = title.Song;
        if (station) {
            station->StreamTitle = title.Title;
            // Only the open reads the headers; a song change keeps the bitrate they gave.
            if (first)
                station->StreamBitrate = bitrate;
        }
        // The name is copied under the lock, so the host calls below run without holding it.
        name = item.Name;
    }
    // The host gets the item for identity only: it may be released by the time it looks.
    if (!title.Title.isEmpty())
        Host.SetLastSong(name, title.Title, &item);
    // The listener is registered on the open and on each change that brings a title.
    if (first || !title.Title.isEmpty())
        Host.RegisterListener(&item);
}

void TMediaPlayerThread::OnConnectionEnded(TPloxaMediaItem* item)
{
    std::lock_guard use(ItemUse);
    // Ends reported during an open or a stop, or for another item, are ignored. OpenStation checks
    // for an end during the open itself after playing.
    if (Item != item || !item || Opening || Stopping)
        return;
    RetryRequested = true;
    SetText(*item, &TPloxaMediaItem::ErrorText, Translate(QStringLiteral("Connection lost")));
}

void TMediaPlayerThread::OnStall(TPloxaMediaItem* item, std::uint32_t data)
{
    std::lock_guard use(ItemUse);
    // Only reports with data 0 count as stalls.
    if (data != 0 || Item != item)
        return;
    std::lock_guard lock(item->PlayerTextLock);
    ++item->StallCount;
    const int addresses = int(item->StreamUrls.size());
    // Example: after 10 stalls, a station with 3 addresses reopens, and does so at most 3 times. A
    // station with a single address never switches.
    if (item->StallCount >= StallsBeforeSwitch && addresses >= 2 && item->UrlSwitchCount < addresses) {
        ++item->UrlSwitchCount;
        OpenRequested = true;
    }
}
