// site-check HOME ADDRESS [--monitor]: adds the site when it is new (watched for changes with
// --monitor), checks it once through the site check of the window and prints
//   {"id":..,"title":..,"keywords":..,"description":..,"digest":..,"changed":bool,
//    "notified":bool,"error":..}
// digest is null when the site is not watched for changes; error is null when the page loaded.
#include "inspectcommand.h"

#include "items/ploxaobjects.h"
#include "items/ploxasite.h"
#include "net/downloadmanager.h"
#include "sites/sitecheck.h"
#include "storage/datamanager.h"
#include "util/localeid.h"
#include "util/weburls.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QThread>

#include <optional>

namespace {

// An empty text becomes JSON null, so "digest" and "error" print null rather than "".
QJsonValue TextOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

int SiteCheck(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList words = args;
    // --monitor is removed wherever it appears and however often, leaving exactly HOME and
    // ADDRESS.
    const bool monitor = words.removeAll(QStringLiteral("--monitor")) > 0;
    if (words.size() != 2) {
        err << "usage: ploxa-inspect site-check HOME ADDRESS [--monitor]\n";
        return 2;
    }
    if (!QDir(words.first()).exists()) {
        err << "Folder does not exist: " << words.first() << "\n";
        return 1;
    }
    // An address that is blank after trimming exits with the usage code 2.
    QString address = words.at(1).trimmed();
    if (address.isEmpty()) {
        err << "Please specify url\n";
        return 2;
    }
    if (!HasWebScheme(address))
        address.prepend(QStringLiteral("http://"));
    try {
        // The trailing slash is needed because the temp folder path is built by concatenation.
        const QString folder = QDir(words.first()).absolutePath() + QLatin1Char('/');
        QDir().mkpath(folder + QStringLiteral("temp/"));
        TDataManager db(nullptr, folder, DefaultLanguageId());
        TPloxaObjects registry(db);
        TDownloadManager manager(folder + QStringLiteral("temp/"));
        manager.SetMaxJobs(3);
        manager.SetSyncCallbacks(true);
        TSiteCheck check(db, registry, manager);
        std::optional<TSiteCheckResult> result;
        // The callback stores the result; the loop below ends only once it has been set.
        check.Checked = [&result](const TSiteCheckResult& checked) { result = checked; };

        // GetOrAddSite reuses a stored site or adds a new one with the monitor flag. A null from
        // LoadSite exits 1.
        TPloxaSite* site = check.LoadSite(db.GetOrAddSite(address, address, QString(), monitor));
        if (!site) {
            err << "The site could not be stored\n";
            return 1;
        }
        check.RefreshSites(false, site);
        // There is no time limit here: events are processed every 2 ms until Checked has stored a
        // result.
        while (!result) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        // Title, keywords and description are read from the site object after the check; digest,
        // change and error come from the result.
        const QJsonObject json{{QStringLiteral("id"), site->Id},
                               {QStringLiteral("title"), site->MetaTitle},
                               {QStringLiteral("keywords"), site->MetaKeywords},
                               {QStringLiteral("description"), site->Description},
                               {QStringLiteral("digest"), TextOrNull(result->Digest)},
                               {QStringLiteral("changed"), result->Changed},
                               {QStringLiteral("notified"), result->Notified},
                               {QStringLiteral("error"), TextOrNull(result->Error)}};
        out << QJsonDocument(json).toJson(QJsonDocument::Compact) << "\n";
        // Exits 1 whenever the check reported an error, even though the JSON has already been
        // printed.
        return result->Error.isEmpty() ? 0 : 1;
    } catch (const std::exception& error) {
        err << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
}

const TInspectCommand
    command("site-check",
            "HOME ADDRESS [--monitor]   add a watched site when new, check it once and print "
            "its metadata and change as JSON",
            SiteCheck);
} // namespace
