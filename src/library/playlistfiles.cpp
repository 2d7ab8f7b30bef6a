/*
 * Reads and writes playlists of other players. ReadPlaylistFile opens the file and refuses it when
 * it is unopenable, over MaxPlaylistFileSize or contains NUL bytes. It then decodes UTF-8, drops a
 * leading byte order mark, splits the text into lines and reads them as PLS or M3U. Each entry
 * goes through LocalPath, which resolves it against the playlist's folder or drops it. Refused
 * builds the translated error text stored in Error; BuildM3U writes the extended M3U form.
 */
#include "library/playlistfiles.h"

#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {
// A path of the playlist as a full local path, or empty for an address or nothing.
QString LocalPath(const QString& entry, const QDir& base)
{
    const QString text = entry.trimmed();
    if (text.isEmpty())
        return QString();
    // A file: address is decoded as a URL, so percent escapes become real characters.
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QDir::cleanPath(QUrl(text).toLocalFile());
    // Other addresses (http:, ftp:, ...) name no file of the library; a drive letter does.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(text).hasMatch())
        return QString();
    // Players on Windows separate with backslashes; one in a real file name is rare enough to lose.
    return QDir::cleanPath(base.absoluteFilePath(QString(text).replace(QLatin1Char('\\'), QLatin1Char('/'))));
}

QString Refused(const QString& path, const char* reason)
{
    // The reason and the frame are translated separately, and the path is shown with native
    // separators.
    return Translate(QStringLiteral("The playlist %1 could not be read: %2"))
        .arg(QDir::toNativeSeparators(path), Translate(QString::fromLatin1(reason)));
}
} // namespace

QByteArray BuildM3U(const QList<TPlaylistFileEntry>& entries)
{
    // Each entry becomes two lines: "#EXTINF:-1," with the caption (-1 meaning an unknown length),
    // then the path with native separators.
    QString text = QStringLiteral("#EXTM3U\n");
    for (const TPlaylistFileEntry& entry : entries) {
        // A line break in a caption would start a line of its own.
        QString caption = entry.Caption;
        caption.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += QStringLiteral("#EXTINF:-1,") + caption + QLatin1Char('\n') +
                QDir::toNativeSeparators(entry.Path) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

TPlaylistFileSongs ReadPlaylistFile(const QString& path)
{
    TPlaylistFileSongs songs;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        songs.Error = Refused(path, UI_TEXT("it cannot be opened"));
        return songs;
    }
    // The size is checked after opening, so an unopenable file reports "cannot be opened" whatever
    // its size.
    if (file.size() > MaxPlaylistFileSize) {
        songs.Error = Refused(path, UI_TEXT("it is too large for a playlist"));
        return songs;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0')) {
        songs.Error = Refused(path, UI_TEXT("it is not a text file"));
        return songs;
    }
    QString text = QString::fromUtf8(bytes);
    // Without dropping the mark, a first line of "[playlist]" would fail the PLS test, and a first
    // M3U path would begin with an invisible character.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QDir base = QFileInfo(path).absoluteDir();
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const bool pls = path.endsWith(QLatin1String(".pls"), Qt::CaseInsensitive) ||
                     (!lines.isEmpty() &&
                      lines.first().trimmed().compare(QLatin1String("[playlist]"), Qt::CaseInsensitive) == 0);
    // Only FileN= lines are read; Title, Length and other keys are skipped. "File1=song.mp3"
    // yields "song.mp3".
    static const QRegularExpression plsFile(QStringLiteral("^\\s*File\\d+\\s*=(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : lines) {
        QString entry;
        if (pls) {
            const QRegularExpressionMatch match = plsFile.match(line);
            if (!match.hasMatch())
                continue;
            entry = match.captured(1);
        } else {
            // Comment and #EXTINF lines are skipped. Blank lines reach LocalPath and come back
            // empty, and duplicates are kept.
            if (line.trimmed().startsWith(QLatin1Char('#')))
                continue;
            entry = line;
        }
        const QString local = LocalPath(entry, base);
        if (!local.isEmpty())
            songs.Paths << local;
    }
    return songs;
}
