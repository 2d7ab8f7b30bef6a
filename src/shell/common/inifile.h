#pragma once
// The INI file "ploxa.ini" in the home folder: window placement and a few interface values,
// as integers under capitalised sections and keys ([Position] "Left", [General]
// "LastSelectedMode", [MediaPlayer] "Volume").
//
// A damaged file is read as far as it can be (unreadable values give their defaults); a home
// folder that cannot be written loses the values silently, the program goes on. UI thread.
#include <QString>

#include <memory>

class QSettings;

class TIniFile
{
public:
    explicit TIniFile(const QString& fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // Writes only when the stored value differs.
    void WriteInteger(const QString& section, const QString& key, int value);
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Puts pending writes on disk.
    void Flush();
    QString FileName() const;

private:
    std::unique_ptr<QSettings> Settings;
};
