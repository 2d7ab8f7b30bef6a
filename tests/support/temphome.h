#pragma once
// A temporary home folder for one test: the database, INI file and caches land here and
// vanish with the fixture, so tests never touch the user's real data.
#include <QString>
#include <QTemporaryDir>

class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // Folder path with a trailing "/".
    QString Path() const;
    // Path of a file inside the folder.
    QString File(const QString& name) const;

private:
    QTemporaryDir Dir;
    QByteArray PreviousHome;
};
