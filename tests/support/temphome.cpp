/*
 * Points PLOXA_HOME at a fresh temporary folder while the object lives, then restores the earlier
 * value or unsets it if it was empty.
 */
#include "temphome.h"

#include <QDir>

TempHome::TempHome() : PreviousHome(qgetenv("PLOXA_HOME"))
{
    qputenv("PLOXA_HOME", Dir.path().toUtf8());
}

TempHome::~TempHome()
{
    if (PreviousHome.isEmpty())
        qunsetenv("PLOXA_HOME");
    else
        qputenv("PLOXA_HOME", PreviousHome);
}

QString TempHome::Path() const
{
    return Dir.path() + QLatin1Char('/');
}

QString TempHome::File(const QString& name) const
{
    return Path() + name;
}
