// ploxa-makedata: builds the shipped databases from their reviewed text sources.
//   ploxa-makedata library OUT.db RADIO.csv TV.csv
//   ploxa-makedata lang OUT.db FOLDER
// Exits 1 with "file:line: message" on the first fault in a source; OUT.db is then unchanged.
#include "csvreader.h"
#include "makedata.h"
#include "sqlitewriter.h"

#include <QStringList>
#include <QTextStream>

#include <exception>

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        if (args.size() == 4 && args.at(0) == QLatin1String("library")) {
            const TLibraryCounts counts = MakeLibrary(args.at(1), args.at(2), args.at(3));
            out << args.at(1) << ": " << counts.Radio << " radio stations, " << counts.TV << " TV channels\n";
            return 0;
        }
        if (args.size() == 3 && args.at(0) == QLatin1String("lang")) {
            const int texts = MakeLang(args.at(1), args.at(2));
            out << args.at(1) << ": " << texts << " texts\n";
            return 0;
        }
    } catch (const std::exception& error) {
        err << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
    err << "usage: ploxa-makedata library OUT.db RADIO.csv TV.csv\n"
           "       ploxa-makedata lang OUT.db FOLDER\n";
    return 2;
}
