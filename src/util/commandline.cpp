/*
 * Scans the application's arguments after the program name for a case-insensitive whole-string
 * match.
 */
#include "util/commandline.h"

#include <QCoreApplication>
#include <QStringList>

bool HasCommandLineSwitch(const QString& text)
{
    if (!QCoreApplication::instance())
        return false;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
