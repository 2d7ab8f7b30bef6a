/*
 * Manages the desktop autostart entry as a small file under the user's config location.
 * IsAutoStart treats the entry as on only when its first Exec line is exactly the quoted
 * executable. SetAutoStart either removes the file or rewrites it whole through QSaveFile, so a
 * failed write leaves the previous entry in place.
 */
#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString QuotedPath(const QString& executable)
{
    return QLatin1Char('"') + executable + QLatin1Char('"');
}

} // namespace

QString AutostartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/ploxa.desktop");
}

bool IsAutoStart(const QString& executable)
{
    QFile file(AutostartEntryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString expected = QStringLiteral("Exec=") + QuotedPath(executable);
    // A desktop entry is a few lines; anything beyond is not ours.
    const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split(QLatin1Char('\n'));
    // Only the first Exec line decides, and trailing whitespace or "\r" is ignored by trimming.
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("Exec=")))
            return line.trimmed() == expected;
    return false;
}

bool SetAutoStart(bool on, const QString& executable)
{
    const QString path = AutostartEntryPath();
    // Off counts as success when there is no entry to remove.
    if (!on)
        return !QFile::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString entry =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=Ploxa\nExec=") + QuotedPath(executable) +
        QStringLiteral("\nIcon=org.ploxa.Ploxa\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    file.write(entry.toUtf8());
    // Nothing replaces the file until commit succeeds.
    return file.commit();
}
