/*
 * Turns open requests into messages between program instances and back, and hands each request to
 * the features. A later start encodes each word with MessageOfOpenArgument. The running instance
 * decodes the code and bytes with OpenArgumentsOfMessage and passes the list to
 * RouteOpenArguments, which offers each word to the features in order.
 */
#include "shell/common/openrouting.h"

#include "platform/singleinstance.h"
#include "shell/common/shellfeature.h"
#include "util/feedlinks.h"
#include "util/translate.h"

std::pair<quint32, QByteArray> MessageOfOpenArgument(const TOpenArgument& argument)
{
    switch (argument.Kind) {
    case EOpenKind::Folder:
        return {TSingleInstance::CopyDataAddFolder, argument.Target.toUtf8()};
    case EOpenKind::Feed:
        // An address A becomes <link rel="alternate" type="application/rss+xml" href="A">, which
        // the receiver reads back with FindFeedLinks.
        return {TSingleInstance::CopyDataAddFeed,
                QStringLiteral("<link rel=\"alternate\" type=\"application/rss+xml\" href=\"%1\">")
                    .arg(argument.Target)
                    .toUtf8()};
    default:
        return {TSingleInstance::CopyDataOpen, argument.Target.toUtf8()};
    }
}

QList<TOpenArgument> OpenArgumentsOfMessage(quint32 code, const QByteArray& data)
{
    QList<TOpenArgument> arguments;
    const QString text = QString::fromUtf8(data);
    switch (code) {
    case TSingleInstance::CopyDataAddFeed:
        // Each feed link found in the markup becomes its own argument; markup with none gives an
        // empty list.
        for (const QString& link : FindFeedLinks(text))
            arguments.append({EOpenKind::Feed, link});
        break;
    case TSingleInstance::CopyDataAddFolder:
        arguments.append({EOpenKind::Folder, text});
        break;
    case TSingleInstance::CopyDataOpen:
        // An absolute path or a full address: classified by its name as the sender did.
        arguments.append(ClassifyOpenArgument(text, QString()));
        break;
    default:
        break;
    }
    return arguments;
}

void RouteOpenArguments(const QList<TOpenArgument>& arguments, const std::vector<TShellFeature*>& features,
                        const std::function<void(const QString& text)>& showStatus)
{
    for (const TOpenArgument& argument : arguments) {
        // Empty targets are skipped with no status text.
        if (argument.Target.isEmpty())
            continue;
        // Unknown kinds are reported without asking any feature.
        if (argument.Kind == EOpenKind::Unknown) {
            if (showStatus)
                showStatus(Translate(QStringLiteral("Ploxa cannot open %s"))
                               .replace(QStringLiteral("%s"), argument.Target));
            continue;
        }
        bool taken = false;
        for (TShellFeature* feature : features) {
            // The first feature whose Open returns true takes the word; later features are not
            // asked.
            if (feature->Open(argument)) {
                taken = true;
                break;
            }
        }
        // No feature took the word, so the status bar says it cannot be opened yet.
        if (!taken && showStatus) {
            showStatus(Translate(QStringLiteral("Ploxa cannot open %s yet"))
                           .replace(QStringLiteral("%s"), argument.Target));
        }
    }
}
