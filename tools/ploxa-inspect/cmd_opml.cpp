// opml-import HOME FILE: subscribes to the feeds of an OPML file as the Import command does
// and prints {"found":N,"added":N,"already":N,"refused":N} (and "error" when the file or the
// database failed). The new channels are not fetched here.
// opml-export HOME FILE: writes the channel list as the Export command does; prints the count.
#include "feedsession.h"
#include "inspectcommand.h"

#include "feeds/subscriptions/opmlexport.h"
#include "feeds/subscriptions/opmlimport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

bool CheckArguments(const QStringList& args, const char* usage)
{
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: ploxa-inspect " << usage << "\n";
        return false;
    }
    if (!QDir(args.first()).exists()) {
        err << "Folder does not exist: " << args.first() << "\n";
        return false;
    }
    return true;
}

int ImportOpml(const QStringList& args)
{
    if (!CheckArguments(args, "opml-import HOME FILE"))
        return 2;
    try {
        TFeedSession session(args.first());
        const TOpmlImportResult result = ImportOpmlFile(*session.Db, args.at(1));
        QJsonObject json{{QStringLiteral("found"), result.Found},
                         {QStringLiteral("added"), result.Added},
                         {QStringLiteral("already"), result.Already},
                         {QStringLiteral("refused"), result.Refused}};
        if (!result.Error.isEmpty())
            json.insert(QStringLiteral("error"), result.Error);
        QTextStream(stdout) << QJsonDocument(json).toJson(QJsonDocument::Compact) << "\n";
        return result.Error.isEmpty() ? 0 : 1;
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
}

int ExportOpml(const QStringList& args)
{
    if (!CheckArguments(args, "opml-export HOME FILE"))
        return 2;
    try {
        TFeedSession session(args.first());
        session.Refresh->LoadChannels();
        QString error;
        const int count = ExportOpmlFile(*session.Registry, args.at(1), error);
        if (count < 0) {
            QTextStream(stderr) << error << "\n";
            return 1;
        }
        QTextStream(stdout) << count << "\n";
        return 0;
    } catch (const std::exception& error) {
        QTextStream(stderr) << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
}

const TInspectCommand importCommand("opml-import", "HOME FILE   subscribe to the feeds of an OPML file",
                                    ImportOpml);
const TInspectCommand exportCommand("opml-export", "HOME FILE   write the channel list as OPML", ExportOpml);

} // namespace
