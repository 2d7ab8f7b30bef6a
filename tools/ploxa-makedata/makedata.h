#pragma once
// The two builders of ploxa-makedata. Each raises (ECsvError, ESqliteWriteError,
// EDatabaseError) with a message naming the file and line at fault; the target is then left
// as it was.
#include <QString>

struct TLibraryCounts
{
    int Radio = 0;
    int TV = 0;
};

// library.db from the radio and TV station sources (resources/catalogue/*.csv).
TLibraryCounts MakeLibrary(const QString& target, const QString& radioCsv, const QString& tvCsv);

// lang.db from the folder of translation sources (resources/lang): languages.csv names the
// languages, every other *.csv holds source texts and their translations. Returns the number
// of source texts.
int MakeLang(const QString& target, const QString& folder);
