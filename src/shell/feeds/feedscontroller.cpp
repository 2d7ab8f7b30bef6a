/*
 * Runs the feeds mode by wiring its owned refresh, podcast, icon and notice helpers to the
 * navigator and the shared shell context. The constructor assigns the helpers' callbacks before
 * loading the channels and then connects navigator signals; commands arrive through the handler
 * table in RegisterCommands. Refresh results return through OnRefreshed, which reports errors only
 * for channels whose ids are in AskedFor. That set is filled by the Refresh and Add commands and
 * emptied on each channel's first non-link result. Loaded channel details flow through
 * OnDetailsLoaded into keyword notices and automatic podcast downloads, and most commands end by
 * repainting the lists and calling UpdateActions.
 */
#include "shell/feeds/feedscontroller.h"

#include "feeds/refresh/feedarticles.h"
#include "feeds/refresh/feedreadmarks.h"
#include "feeds/refresh/feedrefresh.h"
#include "feeds/refresh/keywordnotices.h"
#include "feeds/refresh/podcastdownloads.h"
#include "feeds/refresh/siteicons.h"
#include "items/itemkind.h"
#include "items/ploxaobjects.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "playback/currentchannel.h"
#include "shell/common/backgroundworkers.h"
#include "shell/common/folderlayout.h"
#include "shell/common/foreachselected.h"
#include "shell/common/itemdeleter.h"
#include "shell/common/loaderbridge.h"
#include "shell/common/playercontrol.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/feeds/feednotices.h"
#include "shell/feeds/frmaddbookmark.h"
#include "shell/feeds/frmaddfeed.h"
#include "shell/feeds/frmrsslogin.h"
#include "shell/lists/navigator.h"
#include "shell/notify/noticeboard.h"
#include "storage/feedstore.h"
#include "util/openargument.h"
#include "util/translate.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include <algorithm>

namespace {

// Collects the selection into a list; no database is passed to ForEachSelected here.
QList<TPloxaCustomItem*> SelectedItems(const TListSelection& selection)
{
    QList<TPloxaCustomItem*> items;
    ForEachSelected(selection, nullptr, [&items](TPloxaCustomItem* item) {
        items.append(item);
        return nullptr;
    });
    return items;
}

// Keeps only items of the given kind with a positive Id; the static_cast relies on that kind
// check.
template <class T> QList<T*> SelectedOfKind(const TListSelection& selection, EItemKind kind)
{
    QList<T*> chosen;
    for (TPloxaCustomItem* item : SelectedItems(selection))
        if (item->Kind() == kind && item->Id > 0)
            chosen.append(static_cast<T*>(item));
    return chosen;
}

// With several rows selected the highest one counts, for example {3,7,5} gives 7. Otherwise it is
// the current row, then the first selected row, then -1 when nothing is selected.
int LastSelectedRow(const TListSelection& selection)
{
    if (selection.SelectedRows.size() > 1)
        return *std::max_element(selection.SelectedRows.cbegin(), selection.SelectedRows.cend());
    return selection.CurrentRow >= 0 ? selection.CurrentRow : selection.SelectedRows.value(0, -1);
}

bool IsStation(const TPloxaCustomItem* item)
{
    return item->Kind() == EItemKind::RadioStation || item->Kind() == EItemKind::TVStation;
}

} // namespace

// Callbacks are assigned before LoadChannels runs; the helpers are built from the context's
// database, registry and background download managers, which this object does not own.
TFeedsController::TFeedsController(const TShellContext& context, QObject* parent)
    : TShellFeature(parent), Ctx(context), Store(std::make_unique<TFeedStore>(context.Db)),
      FeedRefresh(std::make_unique<TFeedRefresh>(context.Db, RequireRegistry(),
                                                 *context.Workers.FeedRefreshDownloadManager,
                                                 *context.Workers.FeedFetchDownloadManager)),
      Podcasts(std::make_unique<TPodcastDownloads>(*context.Workers.EnclosureDownloadManager)),
      Icons(std::make_unique<TSiteIcons>(*context.Workers.IconDownloadManager)),
      Board(std::make_unique<TNoticeBoard>(context.Db))
{
    WireIcons();
    WireRefresh();
    WirePodcasts();
    FeedRefresh->LoadChannels();

    // The navigator asks for a channel's articles and the request is queued on the feed loader
    // with the navigator's mode.
    connect(&Ctx.Nav, &TNavigator::ChannelLoadWanted, this, [this](TPloxaCustomItem* channel, int mode) {
        Ctx.Loaders.Enqueue(*Ctx.Workers.FeedLoader, channel, mode);
    });
    // A double click on a channel opens its site.
    connect(&Ctx.Nav, &TNavigator::CategoryActivated, this, [this](TPloxaCustomItem* category) {
        // Only channels in the feeds mode react; the site address is preferred, the media address
        // is the fallback, and nothing opens when both are empty.
        if (Ctx.Nav.WorkMode() != EWorkMode::Feeds || category->Kind() != EItemKind::RSSChannel)
            return;
        const QString url =
            category->Url.isEmpty() ? static_cast<TPloxaRSSChannel*>(category)->MediaUrl : category->Url;
        if (!url.isEmpty())
            QDesktopServices::openUrl(QUrl(url));
    });
    connect(&Ctx.Nav, &TNavigator::MarkReadRequested, this, &TFeedsController::MarkSelectionRead);
}

TFeedsController::~TFeedsController() = default;

void TFeedsController::WireRefresh()
{
    TFeedRefresh& refresh = *FeedRefresh;
    refresh.PostNotification = Ctx.PostNotification;
    // New articles are loaded in the NewSinceLast mode, the mode AnnounceNewArticles later
    // requires before it announces anything.
    refresh.LoadNewArticles = [this](TPloxaRSSChannel* channel) {
        Ctx.Loaders.Enqueue(*Ctx.Workers.FeedLoader, channel, LoadMode::NewSinceLast);
    };
    refresh.ChannelChanged = [this](TPloxaRSSChannel* channel, bool titleChanged) {
        OnChannelChanged(channel, titleChanged);
    };
    // The category list is re-rendered only when it is on screen, while the command states are
    // updated in every mode.
    refresh.ChannelAdded = [this](TPloxaRSSChannel*) {
        if (Ctx.Nav.WorkMode() == EWorkMode::Feeds)
            Ctx.Nav.RequestRenderCategories();
        Ctx.UpdateActions();
    };
    refresh.AskCredentials = [this](TPloxaRSSChannel* channel) { AskCredentials(channel); };
    refresh.CheckItemIcon = [this](TPloxaRSSChannel* channel) { Icons->CheckItemIcon(channel); };
    refresh.Refreshed = [this](const TFeedRefreshResult& result) { OnRefreshed(result); };
}

void TFeedsController::WirePodcasts()
{
    Podcasts->PostNotification = Ctx.PostNotification;
    Podcasts->ArticleChanged = [this](TPloxaRSSArticle*) { RepaintDownloads(); };
    // The default chooser is a modal file dialog over the main window and can be replaced through
    // the public member.
    ChooseSaveFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(&Ctx.Window, Translate(QStringLiteral("Save audio podcast as")),
                                            suggested, QStringLiteral("MP3 (*.mp3);;* (*)"));
    };
}

void TFeedsController::WireIcons()
{
    Icons->IconChanged = [this](TPloxaCustomItem*) {
        Ctx.Nav.RepaintCategories();
        Ctx.Nav.RepaintItems();
    };
    // A station's icon is looked for when it is first selected; a channel's when it loads.
    connect(&Ctx.Nav, &TNavigator::ItemSelected, this, [this](TPloxaCustomItem* item) {
        if (item && (IsStation(item) || item->Kind() == EItemKind::RSSChannel))
            Icons->CheckItemIcon(item);
    });
}

void TFeedsController::RegisterCommands(TShellActions& actions)
{
    // Two bookmark commands share one handler; each entry is bound through a member pointer called
    // on this object.
    const std::pair<ECommand, void (TFeedsController::*)()> handlers[] = {
        {ECommand::ActRSSRefresh, &TFeedsController::ActRSSRefreshExecute},
        {ECommand::ActAddRSS, &TFeedsController::ActAddRSSExecute},
        {ECommand::ActEditRSS, &TFeedsController::ActEditRSSExecute},
        {ECommand::ActAddBookmarkMedia, &TFeedsController::ActAddBookmarkToRSSMediaExecute},
        {ECommand::ActAddBookmarkMediaSimple, &TFeedsController::ActAddBookmarkToRSSMediaExecute},
        {ECommand::ActDeleteRSS, &TFeedsController::ActDeleteRSSExecute},
        {ECommand::ActMarkRSSArticleRead, &TFeedsController::ActMarkRSSArticleReadExecute},
        {ECommand::ActMarkRSSChannelRead, &TFeedsController::ActMarkRSSChannelReadExecute},
        {ECommand::ActDownloadRSSArticleMedia, &TFeedsController::ActDownloadRSSArticleMediaExecute},
        {ECommand::ActDownloadRSSChannelMedia, &TFeedsController::ActDownloadRSSChannelMediaExecute},
        {ECommand::ActStopDownloadRSSArticleMedia, &TFeedsController::ActStopDownloadRSSArticleMediaExecute},
        {ECommand::ActStopDownloadRSSChannelMedia, &TFeedsController::ActStopDownloadRSSChannelMediaExecute},
        {ECommand::ActSaveAudioPodcastAs, &TFeedsController::ActSaveAudioPodcastAsExecute},
    };
    for (const auto& [command, handler] : handlers)
        actions.SetHandler(command, [this, handler] { (this->*handler)(); });
}

void TFeedsController::Shutdown()
{
    // Completions waiting for the UI thread are dropped before the managers stop.
    FeedRefresh->Shutdown();
    Board->CloseAll();
}

// ---- Refresh -------------------------------------------------------------------------------

void TFeedsController::RefreshAllChannels()
{
    // The timer refresh adds nothing to AskedFor, so its errors never reach the status bar.
    FeedRefresh->RefreshChannels(true);
}

void TFeedsController::ActRSSRefreshExecute()
{
    // Each selected channel is recorded in AskedFor before its refresh, so OnRefreshed reports a
    // failure for it.
    for (TPloxaRSSChannel* channel :
         SelectedOfKind<TPloxaRSSChannel>(Ctx.Nav.CategorySelection(), EItemKind::RSSChannel)) {
        AskedFor.insert(channel->Id);
        FeedRefresh->RefreshChannels(false, channel);
    }
}

void TFeedsController::ActAddRSSExecute()
{
    // The lists stay disabled while the modal dialog runs and are re-enabled whatever its result;
    // a channel counts as added only when the dialog is accepted and Added is non-null.
    TFrmAddFeed dialog(*FeedRefresh, *Store, &Ctx.Window);
    Ctx.Nav.SetListsEnabled(false);
    const bool added = dialog.exec() == QDialog::Accepted && dialog.Added();
    Ctx.Nav.SetListsEnabled(true);
    if (!added)
        return;
    TPloxaRSSChannel* channel = dialog.Added();
    // The new channel's first fetch reports its errors, and the feeds mode opens with that channel
    // selected.
    AskedFor.insert(channel->Id);
    Ctx.Nav.ChangeWorkMode(EWorkMode::Feeds, channel->Id);
    Ctx.Nav.RenderCategories(channel->Id);
    Ctx.UpdateActions();
}

void TFeedsController::ChannelsStored(const QList<int>& channelIds)
{
    // Ids that LoadChannel cannot resolve are skipped; the others are queued on the fetch manager.
    for (const int id : channelIds)
        if (TPloxaRSSChannel* channel = FeedRefresh->LoadChannel(id))
            FeedRefresh->QueueFeed(channel, *Ctx.Workers.FeedFetchDownloadManager);
    if (Ctx.Nav.WorkMode() == EWorkMode::Feeds)
        Ctx.Nav.RequestRenderCategories();
    Ctx.UpdateActions();
}

void TFeedsController::ActAddBookmarkToRSSMediaExecute()
{
    TPloxaCustomItem* current = Ctx.Player.CurrentItem();
    const HSOUND channel = CurrentChannel();
    // A bookmark needs a current RSS article and a live playback channel; otherwise the command
    // does nothing.
    if (!current || current->Kind() != EItemKind::RSSArticle || !channel)
        return;
    TFrmAddRSSMediaBookmark dialog(*static_cast<TPloxaRSSArticle*>(current), channel, *Store, &Ctx.Window);
    Ctx.Nav.SetListsEnabled(false);
    const bool saved = dialog.exec() == QDialog::Accepted;
    Ctx.Nav.SetListsEnabled(true);
    // The description is redrawn only if the bookmark was saved and a renderer was supplied.
    if (saved && RenderDescription)
        RenderDescription();
}

void TFeedsController::ActEditRSSExecute()
{
    TPloxaCustomItem* selected = Ctx.Nav.SelectedCategory();
    // The synthetic recent category is a channel-kind entry that cannot be edited.
    if (!selected || selected->Kind() != EItemKind::RSSChannel || selected->Id == RecentCategoryId)
        return;
    auto* channel = static_cast<TPloxaRSSChannel*>(selected);
    TFrmAddFeed dialog(*FeedRefresh, *Store, &Ctx.Window, channel);
    Ctx.Nav.SetListsEnabled(false);
    const bool saved = dialog.exec() == QDialog::Accepted;
    Ctx.Nav.SetListsEnabled(true);
    if (!saved)
        return;
    Ctx.Nav.RepaintCategories();
    // An edited channel is fetched again on the refresh manager.
    FeedRefresh->QueueFeed(channel, *Ctx.Workers.FeedRefreshDownloadManager);
}

bool TFeedsController::Open(const TOpenArgument& argument)
{
    // Returning false leaves non-feed arguments to the caller; every feed argument returns true,
    // even when only an error is shown.
    if (argument.Kind != EOpenKind::Feed)
        return false;
    QString error;
    int channelId = 0;
    if (TPloxaRSSChannel* channel = FeedRefresh->Subscribe(argument.Target, error)) {
        channelId = channel->Id;
    } else {
        // A feed subscribed before is shown rather than subscribed twice.
        channelId = Store->ChannelIdByFeedUrl(argument.Target.trimmed());
        // When subscribing fails and the trimmed address matches no stored channel, the
        // subscription error goes to the status bar and the window stays where it is.
        if (channelId <= 0) {
            Ctx.ShowStatus(error);
            return true;
        }
    }
    if (BringToFront)
        BringToFront();
    Ctx.Nav.ChangeWorkMode(EWorkMode::Feeds, channelId);
    Ctx.Nav.RenderCategories(channelId);
    Ctx.UpdateActions();
    return true;
}

void TFeedsController::ActDeleteRSSExecute()
{
    // Actions are updated only when the deleter reports that something was removed.
    if (Ctx.Deleter.DeleteSelection(
            QStringLiteral(UI_TEXT("Are you sure you want to remove selected channels?")),
            Ctx.Nav.CategorySelection()))
        Ctx.UpdateActions();
}

void TFeedsController::OnChannelChanged(TPloxaRSSChannel* channel, bool titleChanged)
{
    // Outside the feeds mode the channel list is not shown, so the change is ignored.
    if (Ctx.Nav.WorkMode() != EWorkMode::Feeds)
        return;
    if (titleChanged) {
        // Moving the channel onto its own place marks the list unsorted: the next render sorts.
        TPloxaItemsList& channels = RequireRegistry().FeedChannelList;
        const int index = channels.IndexOf(channel);
        // Even when the channel is missing from the list, a re-render is still requested.
        if (index >= 0)
            channels.Insert(index, channel);
        Ctx.Nav.RequestRenderCategories();
    } else {
        Ctx.Nav.RepaintCategories();
    }
}

void TFeedsController::OnRefreshed(const TFeedRefreshResult& result)
{
    // A web page's feed links report again when their own feeds arrive.
    if (result.Outcome == EFeedRefreshOutcome::FeedLinks || !AskedFor.contains(result.ChannelId))
        return;
    AskedFor.remove(result.ChannelId);
    if (result.Outcome == EFeedRefreshOutcome::Error) {
        // The error is labelled with the channel's caption, or with the refreshed address when
        // there is no channel or no caption.
        const QString name = result.Channel && !result.Channel->GetCaption().isEmpty()
                                 ? result.Channel->GetCaption()
                                 : result.Address;
        Ctx.ShowStatus(name + QStringLiteral(": ") + result.Error);
    }
    Ctx.UpdateActions();
}

void TFeedsController::AskCredentials(TPloxaRSSChannel* channel)
{
    TFrmRSSLogin dialog(*channel, Ctx.Db, &Ctx.Window);
    Ctx.Nav.SetListsEnabled(false);
    // The dialog's result is not used here.
    dialog.exec();
    Ctx.Nav.SetListsEnabled(true);
}

// ---- Details loaded: notices and automatic podcast downloads ------------------------------

void TFeedsController::OnDetailsLoaded(TPloxaCustomItem* item)
{
    // Only stored channels (positive Id) announce articles.
    if (item->Kind() == EItemKind::RSSChannel && item->Id > 0)
        AnnounceNewArticles(static_cast<TPloxaRSSChannel*>(item));
}

void TFeedsController::AnnounceNewArticles(TPloxaRSSChannel* channel)
{
    const quint8 pending = channel->PendingLoadsMask();
    // The pending mask must be exactly the NewSinceLast bit; if any other load is also pending,
    // the mask carries another bit and nothing is announced.
    if (pending != quint8(1u << LoadMode::NewSinceLast))
        return;
    const int lastMaxId = channel->LastMaxId;
    int loaded = 0;
    // Children newer than the last known maximum count as loaded: LastMaxId 100 with children 98,
    // 101 and 102 gives 2.
    for (const TPloxaCustomItem* child : channel->Children.Snapshot())
        loaded += child->Id > lastMaxId ? 1 : 0;
    ShowKeywordNotices(*Board, Ctx.Folders.ResourcesFolder, TakeKeywordNotices(channel, pending, loaded));
    // The first fill of a channel brings its whole back catalogue; only later episodes are
    // fetched by themselves.
    if (lastMaxId > 0 && Podcasts->DownloadNewArticles(channel, *Store) > 0)
        RepaintDownloads();
}

// ---- Mark read ------------------------------------------------------------------------------

void TFeedsController::ActMarkRSSArticleReadExecute()
{
    MarkSelectionRead(false);
}

void TFeedsController::ActMarkRSSChannelReadExecute()
{
    MarkSelectionRead(true);
}

void TFeedsController::MarkSelectionRead(bool categories)
{
    const TListSelection selection = categories ? Ctx.Nav.CategorySelection() : Ctx.Nav.ItemSelection();
    const QList<TPloxaCustomItem*> items = SelectedItems(selection);
    if (items.isEmpty())
        return;
    // A failure while marking is shown as an error, but the lists are still repainted afterwards.
    try {
        MarkFeedItemsRead(Ctx.Db, items);
    } catch (const std::exception& error) {
        Ctx.ShowError(QString::fromUtf8(error.what()));
    }
    Ctx.Nav.RepaintCategories();
    // After marking items, the row below the last selected one becomes the selection: rows {2,4}
    // give 5, selected only if it is below ValidRows. An empty selection gives 0, which falls to a
    // repaint.
    const int next = LastSelectedRow(selection) + 1;
    if (!categories && next > 0 && next < selection.ValidRows)
        Ctx.Nav.SelectItemRow(next);
    else
        Ctx.Nav.RepaintItems();
    Ctx.UpdateActions();
}

// ---- Podcasts -------------------------------------------------------------------------------

void TFeedsController::RepaintDownloads()
{
    const EWorkMode mode = Ctx.Nav.WorkMode();
    // Categories are repainted only in the feeds mode, but items in the favourites mode too, since
    // downloads show in both item lists.
    if (mode == EWorkMode::Feeds)
        Ctx.Nav.RepaintCategories();
    if (mode == EWorkMode::Feeds || mode == EWorkMode::Favorites)
        Ctx.Nav.RepaintItems();
    Ctx.UpdateActions();
}

void TFeedsController::ActDownloadRSSArticleMediaExecute()
{
    // Only selected RSS articles with positive ids are downloaded; other selected items are
    // skipped.
    for (TPloxaRSSArticle* article :
         SelectedOfKind<TPloxaRSSArticle>(Ctx.Nav.ItemSelection(), EItemKind::RSSArticle))
        Podcasts->DownloadArticle(article);
    RepaintDownloads();
}

void TFeedsController::ActDownloadRSSChannelMediaExecute()
{
    for (TPloxaRSSChannel* channel :
         SelectedOfKind<TPloxaRSSChannel>(Ctx.Nav.CategorySelection(), EItemKind::RSSChannel))
        Podcasts->DownloadChannel(channel);
    RepaintDownloads();
}

void TFeedsController::ActStopDownloadRSSArticleMediaExecute()
{
    for (TPloxaRSSArticle* article :
         SelectedOfKind<TPloxaRSSArticle>(Ctx.Nav.ItemSelection(), EItemKind::RSSArticle))
        Podcasts->CancelArticle(article);
    RepaintDownloads();
}

void TFeedsController::ActStopDownloadRSSChannelMediaExecute()
{
    for (TPloxaRSSChannel* channel :
         SelectedOfKind<TPloxaRSSChannel>(Ctx.Nav.CategorySelection(), EItemKind::RSSChannel))
        Podcasts->CancelChannel(channel);
    RepaintDownloads();
}

void TFeedsController::ActSaveAudioPodcastAsExecute()
{
    TPloxaCustomItem* item = Ctx.Nav.SelectedItem();
    // Saving needs a selected RSS article and a chooser; an empty target from the chooser means
    // cancel.
    if (!item || item->Kind() != EItemKind::RSSArticle || !ChooseSaveFile)
        return;
    auto* article = static_cast<TPloxaRSSArticle*>(item);
    const QString target = ChooseSaveFile(TPodcastDownloads::SaveAsFileName(article));
    if (target.isEmpty())
        return;
    // The error message names the chosen target path.
    if (!TPodcastDownloads::SaveAudioPodcastAs(article, target))
        Ctx.ShowError(Translate(QStringLiteral("Error on saving \"%1\"")).arg(target));
}
