/*
 * Queues page downloads for favourite sites and turns each finished download into a
 * TSiteCheckResult handed to Checked. QueueSite builds one task per site whose completion calls
 * SiteDownloaded. SiteDownloaded reads the file, takes the charset from the Content-Type header
 * and calls CheckPage. CheckPage writes the metadata through Data and refreshes the site in
 * memory, and for monitored sites it compares and records digests through Store. LoadSite is a
 * separate path that brings a stored site into the registry's favourites.
 */
#include "sites/sitecheck.h"

#include "items/itemkind.h"
#include "items/ploxafavoritecategory.h"
#include "items/ploxaobjects.h"
#include "items/ploxasite.h"
#include "net/downloadjob.h"
#include "net/downloadmanager.h"
#include "storage/datamanager.h"
#include "util/fileutils.h"
#include "util/md5hex.h"
#include "util/translate.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcSites, "ploxa.sites", QtWarningMsg)

QByteArray CharsetOf(const QByteArray& contentType)
{
    // Splits on ';' and takes the first part that starts with charset=, in any case. For
    // text/html; charset="UTF-8" it returns utf-8, with the quotes dropped and the name
    // lower-cased. A header without a charset gives an empty array, which leaves the choice to the
    // page.
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (trimmed.toLower().startsWith("charset="))
            return trimmed.mid(8).trimmed().replace('"', "").replace('\'', "").toLower();
    }
    return {};
}
} // namespace

TSiteCheck::TSiteCheck(TDataManager& db, TPloxaObjects& registry, TDownloadManager& siteManager)
    : Data(db), Registry(registry), Manager(siteManager), Store(db)
{
}

void TSiteCheck::RefreshSites(bool all, TPloxaSite* selected)
{
    if (all) {
        for (TPloxaCustomItem* item : Registry.FavoriteList.Snapshot())
            if (item->Kind() == EItemKind::Site)
                QueueSite(static_cast<TPloxaSite*>(item));
    } else {
        QueueSite(selected);
    }
    // The manager is resumed once, after the queueing, in both branches. When all is false and no
    // site is selected, nothing is queued but the manager is still resumed.
    Manager.Resume();
}

void TSiteCheck::QueueSite(TPloxaSite* site)
{
    if (!site)
        return;
    TDownloadTask task;
    task.Url = site->Url;
    task.Owner = site;
    task.MaxBytes = MaxPageBytes;
    // The completion captures this, so the object must still exist whenever a queued task
    // completes.
    task.OnComplete = [this](TDownloadJob& job) { SiteDownloaded(job); };
    Manager.AddTask(std::move(task));
}

TPloxaSite* TSiteCheck::LoadSite(int siteId)
{
    // An item already in FavoriteList with this id is reused only if it is a site. An item of
    // another kind with the same id falls through to loading the stored row.
    if (auto* present = Registry.FavoriteList.FindById(siteId); present && present->Kind() == EItemKind::Site)
        return static_cast<TPloxaSite*>(present);
    TRowSet row = Store.OpenSite(siteId);
    if (row.Eof())
        return nullptr;
    auto* site = new TPloxaSite();
    site->LoadFromRow(row);
    // A newly loaded site joins FavoriteList and, when the Sites category is found, that
    // category's children; without the category it is only in FavoriteList.
    Registry.FavoriteList.Add(site);
    if (TPloxaCustomItem* category = Registry.FavoriteCategoryList.FindById(FavoriteCategory::Sites))
        category->Children.Add(site);
    return site;
}

void TSiteCheck::SiteDownloaded(TDownloadJob& job)
{
    auto* site = job.Owner().As<TPloxaSite>();
    TSiteCheckResult result;
    // A non-empty error text means the file is not read at all: the result carries only the site,
    // its id, the address and the error.
    if (!job.ErrorText().isEmpty()) {
        result.Site = site;
        result.SiteId = site->Id;
        result.Address = job.Url();
        result.Error = job.ErrorText();
        qCDebug(lcSites) << "site check failed:" << job.Url() << job.ErrorText();
    } else {
        try {
            result = CheckPage(site, ReadTextFile(job.FileName()),
                               CharsetOf(job.Response().Header("Content-Type")));
            // The reported address is the job's url, which replaces the site Url that CheckPage
            // put there.
            result.Address = job.Url();
        } catch (const std::exception& error) {
            result.Site = site;
            result.SiteId = site->Id;
            result.Address = job.Url();
            result.Error = QString::fromUtf8(error.what());
            qCWarning(lcSites) << "site check not stored:" << job.Url() << error.what();
        }
    }
    if (Checked)
        Checked(result);
}

TSiteCheckResult TSiteCheck::CheckPage(TPloxaSite* site, const QByteArray& page,
                                       const QByteArray& httpCharset)
{
    TSiteCheckResult result;
    result.Site = site;
    result.SiteId = site->Id;
    result.Address = site->Url;
    result.Meta = ReadSiteMeta(DecodePageHead(page, httpCharset));

    TSiteRecord update;
    update.MetaTitle = result.Meta.Title;
    update.MetaKeywords = result.Meta.Keywords;
    update.MetaDescription = result.Meta.Description;
    update.MonitorChanges = site->MonitorChanges;
    // UpdateSite skips empty texts but always writes monitor_changes, so each check also writes
    // back the site's current MonitorChanges flag.
    Data.UpdateSite(site->Id, update);
    // As in the row, a missing tag keeps what was known.
    if (!result.Meta.Title.isEmpty())
        site->MetaTitle = result.Meta.Title;
    if (!result.Meta.Keywords.isEmpty())
        site->MetaKeywords = result.Meta.Keywords;
    if (!result.Meta.Description.isEmpty())
        site->Description = result.Meta.Description;

    if (!site->MonitorChanges)
        return result;
    // The digest covers the whole downloaded page, not only the head searched for metadata, so a
    // change anywhere in the body counts as a change.
    result.Digest = Md5Hex(page);
    const QString last = Store.LastDigest(site->Id);
    if (result.Digest == last)
        return result;
    Store.AddChange(site->Id, result.Digest);
    result.Changed = true;
    // The first check only learns the page.
    if (!last.isEmpty()) {
        result.Notified = true;
        if (AnnounceChange) {
            QString caption = Translate(QStringLiteral("Changed: %s"));
            caption.replace(caption.indexOf(QLatin1String("%s")), 2, site->Name);
            AnnounceChange(site, caption);
        }
    }
    return result;
}
