/*
 * Wraps a QSettings object in INI format. Every access turns a section and key into a settings
 * path through PathOf, and reads go straight to QSettings. Writes are skipped when the stored
 * value already matches, and the destructor syncs so pending writes reach the disk.
 */
#include "shell/common/inifile.h"

#include <QSettings>

namespace {
// QSettings keeps the keys of its top level in the file's [General] section (and would
// escape a group of that name as [%General]), so our "General" section is that top level.
QString PathOf(const QString& section, const QString& key)
{
    if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return key;
    return section + QLatin1Char('/') + key;
}
} // namespace

TIniFile::TIniFile(const QString& fileName)
    : Settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
}

TIniFile::~TIniFile()
{
    Flush();
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QVariant value = Settings->value(PathOf(section, key));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // Read as text and trimmed, so a hand-edited " 42 " still gives 42, while "abc" or an empty
    // value gives the default.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    const QString path = PathOf(section, key);
    const QVariant stored = Settings->value(path);
    // Compared as text, so a stored "7" equals 7 and the file is left alone; a stored " 7 "
    // differs and is rewritten.
    if (stored.isValid() && stored.toString() == QString::number(value))
        return;
    Settings->setValue(path, value);
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return Settings->value(PathOf(section, key), defaultValue).toString();
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString path = PathOf(section, key);
    // contains is needed because a missing key reads as an empty string, which would otherwise
    // equal an empty value and leave the key unwritten.
    if (Settings->value(path).toString() == value && Settings->contains(path))
        return;
    Settings->setValue(path, value);
}

void TIniFile::Flush()
{
    Settings->sync();
}

QString TIniFile::FileName() const
{
    return Settings->fileName();
}
