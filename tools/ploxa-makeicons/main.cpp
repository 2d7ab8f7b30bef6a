// ploxa-makeicons OUTPUT-FOLDER SIZE...: saves the program's own icon, as the window and tray
// draw it, as OUTPUT-FOLDER/<size>x<size>/apps/ploxa.png for the desktop's icon theme. A build-time tool.
#include "shell/common/shellicons.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv)
{
    // Drawing needs a GUI application, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: ploxa-makeicons OUTPUT-FOLDER SIZE...\n");
        return 2;
    }
    const QIcon icon = TShellIcons::AppIcon();
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        bool ok = false;
        const int size = arguments.at(i).toInt(&ok);
        const QPixmap pixmap = ok && size > 0 ? icon.pixmap(size, size) : QPixmap();
        // QIcon never scales a picture up: a size above the largest drawn one comes back smaller.
        if (pixmap.width() != size || pixmap.height() != size) {
            std::fprintf(stderr, "ploxa-makeicons: no %s x %s icon\n", qPrintable(arguments.at(i)),
                         qPrintable(arguments.at(i)));
            return 1;
        }
        const QString folder = arguments.at(1) + QStringLiteral("/%1x%1/apps").arg(size);
        const QString file = folder + QStringLiteral("/ploxa.png");
        if (!QDir().mkpath(folder) || !pixmap.save(file, "PNG")) {
            std::fprintf(stderr, "ploxa-makeicons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
