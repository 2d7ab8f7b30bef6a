// Ploxa entry point. Until the main window lands this opens the user's database and shows a
// small window with its state, so a start on a fresh machine proves the core works.
#include "storage/datamanager.h"
#include "util/folders.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ploxa"));
    QApplication::setApplicationVersion(QStringLiteral(PLOXA_VERSION));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Folder for the user's data."),
                                  QStringLiteral("DIR"));
    parser.addOption(homeOption);
    parser.process(app);
    if (parser.isSet(homeOption))
        SetHomeFolderOverride(parser.value(homeOption));

    try {
        TDataManager db(&app);
        QLabel window(QStringLiteral("<h2>Ploxa %1</h2><p>Database: %2<br>Schema version %3</p>")
                          .arg(QStringLiteral(PLOXA_VERSION), db.FileName().toHtmlEscaped())
                          .arg(db.Version()));
        window.setWindowTitle(QStringLiteral("Ploxa"));
        window.setMargin(24);
        window.show();
        return app.exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QStringLiteral("Ploxa"), QString::fromUtf8(error.what()));
        return 1;
    }
}
