/*
 * Connects the channel import and export commands and the caption bar's sync button to the
 * database and the navigator. The constructor fills the public std::function members with default
 * dialogs: the file choosers, the sync window, the progress window and the information box. Every
 * command calls through these members, so they can be replaced before a command runs. Import and
 * sync both end the same way: any new channel ids go to ChannelsAdded when it is set, and the
 * navigator is asked to redraw the categories. Sync runs the account window modally and gathers
 * the local channels. It then opens a progress window whose ImportRequested signal subscribes the
 * offered feeds in one transaction.
 */
#include "shell/subscriptions/subscriptionsfeature.h"

#include "feeds/subscriptions/opmlexport.h"
#include "feeds/subscriptions/opmlimport.h"
#include "items/ploxaobjects.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/frame/captionbar.h"
#include "shell/lists/navigator.h"
#include "shell/subscriptions/frmsync.h"
#include "shell/subscriptions/frmsyncproc.h"
#include "storage/databaseerror.h"
#include "storage/datamanager.h"
#include "storage/feedstore.h"
#include "util/translate.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QToolButton>

namespace {

QString OpmlFilter()
{
    // The translated text keeps its "name|pattern" form; Qt wants "name (pattern)".
    const QString filter = Translate(QStringLiteral("OPML Files|*.opml"));
    // Everything before the first '|' becomes the name and everything after it the pattern, so
    // "OPML Files|*.opml" yields "OPML Files (*.opml)".
    return filter.section(QLatin1Char('|'), 0, 0) + QStringLiteral(" (") + filter.section(QLatin1Char('|'), 1) +
           QLatin1Char(')');
}

} // namespace

TSubscriptionsFeature::TSubscriptionsFeature(const TShellContext& context, TCaptionBar& caption, QObject* parent)
    : TShellFeature(parent), Ctx(context), Caption(caption)
{
    // A public field, so the address can be replaced before SynchronizeWithServer builds its
    // windows from it.
    ServiceUrl = ServiceBaseUrl();
    // Returns an empty string when the dialog is cancelled; the import handler then does nothing.
    ChooseImportFile = [this] { return QFileDialog::getOpenFileName(&Ctx.Window, QString(), QString(), OpmlFilter()); };
    ChooseExportFile = [this] {
        QFileDialog dialog(&Ctx.Window, QString(), QString(), OpmlFilter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("opml"));
        dialog.selectFile(QStringLiteral("ploxa"));
        // The replace question is ours, in the program's words.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // Only the first selected path is used. Because the dialog's own overwrite question is
        // off, ExportChannels asks before replacing an existing file.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    // The account window counts as confirmed only when it closes with Accepted; any other result
    // ends the sync before anything is read from the database.
    RunSyncWindow = [](TFrmSync& window) { return window.exec() == QDialog::Accepted; };
    // The progress window is created with new in SynchronizeWithServer; WA_DeleteOnClose frees it
    // once the user closes it. Start runs only after the window is visible.
    ShowSyncProgress = [](TFrmSyncProc& window) {
        window.setAttribute(Qt::WA_DeleteOnClose);
        window.show();
        window.Start();
    };
    ShowInformation = [this](const QString& message) {
        QMessageBox::information(&Ctx.Window, QCoreApplication::applicationName(), message);
    };
}

void TSubscriptionsFeature::RegisterCommands(TShellActions& actions)
{
    // Both file handlers skip an empty path, which is what a cancelled chooser returns.
    actions.SetHandler(ECommand::ActImportChannels, [this] {
        const QString file = ChooseImportFile();
        if (!file.isEmpty())
            ImportChannels(file);
    });
    actions.SetHandler(ECommand::ActExportChannels, [this] {
        const QString file = ChooseExportFile();
        if (!file.isEmpty())
            ExportChannels(file);
    });
    // The sync button exists only once this runs, so RegisterCommands must be called before the
    // button can start a sync.
    connect(Caption.AddFeatureButton(QStringLiteral("sync"),
                                     QStringLiteral(UI_TEXT("Synchronize settings with server"))),
            &QToolButton::clicked, this, &TSubscriptionsFeature::SynchronizeWithServer);
}

void TSubscriptionsFeature::ImportChannels(const QString& file)
{
    const TOpmlImportResult result = ImportOpmlFile(Ctx.Db, file);
    // ChannelsAdded may be unset, and it is skipped when no channel was added.
    if (!result.AddedIds.isEmpty() && ChannelsAdded)
        ChannelsAdded(result.AddedIds);
    // The categories are redrawn whether or not the import reported an error.
    Ctx.Nav.RequestRenderCategories();
    // An empty error string means success, which shows the summary; otherwise only the error is
    // shown.
    if (result.Error.isEmpty())
        ShowInformation(OpmlImportSummary(result));
    else
        Ctx.ShowError(result.Error);
}

void TSubscriptionsFeature::ExportChannels(const QString& file)
{
    // The question is asked only when the file already exists, and declining leaves it untouched.
    // The path replaces "%s" in the text, for example "'/tmp/a.opml' already exists. Replace it
    // ?".
    if (QFileInfo::exists(file) && !Ctx.Ask(Translate(QStringLiteral("'%s' already exists. Replace it ?"))
                                                .replace(QStringLiteral("%s"), file)))
        return;
    QString error;
    // A negative result means the export failed and the error text was filled in.
    if (ExportOpmlFile(*ItemRegistry, file, error) < 0)
        Ctx.ShowError(error);
}

void TSubscriptionsFeature::SynchronizeWithServer()
{
    // The account window lives on the stack, so its login and password are still readable after it
    // closes.
    TFrmSync account(Ctx.Db, ServiceUrl, &Ctx.Window);
    if (!RunSyncWindow(account))
        return;
    QList<TAccountFeed> local;
    // Each stored channel contributes its rss_url and name to the list compared with the account.
    for (TRowSet rows = TFeedStore(Ctx.Db).OpenChannels(); !rows.Eof(); rows.Next())
        local.append({rows.FieldStr("rss_url"), rows.FieldStr("name")});
    auto* progress = new TFrmSyncProc(ServiceUrl, account.Login(), account.Password(), local, &Ctx.Window);
    // The import runs each time the progress window asks, and it ends like ImportChannels: new ids
    // are handed over and the categories redrawn.
    connect(progress, &TFrmSyncProc::ImportRequested, this, [this](const QList<TAccountFeed>& feeds) {
        const QList<int> added = SubscribeAccountFeeds(feeds);
        if (!added.isEmpty() && ChannelsAdded)
            ChannelsAdded(added);
        Ctx.Nav.RequestRenderCategories();
    });
    ShowSyncProgress(*progress);
}

QList<int> TSubscriptionsFeature::SubscribeAccountFeeds(const QList<TAccountFeed>& feeds)
{
    QList<int> added;
    // All new channels are added in one transaction, so a database error leaves none of them
    // behind.
    Ctx.Db.BeginTransaction();
    try {
        // Each added address goes into this set, so duplicates inside feeds are skipped too. For
        // example, feeds [a, a, ""] with a not yet stored adds one channel.
        QSet<QString> subscribed = TFeedStore(Ctx.Db).FeedUrls();
        for (const TAccountFeed& feed : feeds) {
            if (feed.Address.isEmpty() || subscribed.contains(feed.Address))
                continue;
            TRssChannelRecord channel;
            channel.RssUrl = feed.Address;
            added.append(Ctx.Db.AddRssChannel(channel));
            subscribed.insert(feed.Address);
        }
        Ctx.Db.Commit();
    } catch (const EDatabaseError& error) {
        Ctx.Db.Rollback();
        Ctx.ShowError(error.Message());
        return {};
    }
    return added;
}
