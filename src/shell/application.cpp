#include "shell/application.h"

#include "books/bookitemparser.h"
#include "platform/singleinstance.h"
#include "shell/common/openrouting.h"
#include "shell/common/shellicons.h"
#include "shell/frmmain.h"
#include "util/commandline.h"
#include "util/folders.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QSessionManager>

int RunPloxa(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ploxa"));
    QApplication::setApplicationVersion(QStringLiteral(PLOXA_VERSION));
    // Lets Wayland desktops match the window to ploxa.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("ploxa"));
    QApplication::setWindowIcon(TShellIcons::AppIcon());
    // The window may live in the tray alone; closing goes through the window's close query.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Folder for the user's data."),
                                  QStringLiteral("DIR"));
    parser.addOption(homeOption);
    parser.addPositionalArgument(QStringLiteral("/wait"),
                                 QStringLiteral("Wait until a running Ploxa has exited."));
    parser.addPositionalArgument(
        QStringLiteral("ADDRESS-OR-FILE"),
        QStringLiteral("A stream, playlist, feed, web page, folder or book to open."),
        QStringLiteral("[ADDRESS-OR-FILE...]"));
    parser.process(app);
    if (parser.isSet(homeOption))
        SetHomeFolderOverride(parser.value(homeOption));

    // Relative paths are the user's: read them before the program folder becomes current.
    QList<TOpenArgument> arguments;
    for (const QString& word : parser.positionalArguments())
        if (word.compare(QLatin1String("/wait"), Qt::CaseInsensitive) != 0)
            arguments.append(ClassifyOpenArgument(word, QDir::currentPath()));
    QDir::setCurrent(ProgramFolder());
    if (HasCommandLineSwitch(QStringLiteral("/wait")))
        TSingleInstance::WaitWhileRunning();
    TSingleInstance instance;
    if (TSingleInstance::IsRunning() || !instance.Listen()) {
        // The running program comes to the front and opens what we were given; this one
        // creates nothing.
        TSingleInstance::Send(TSingleInstance::CopyDataActivate, QByteArray());
        for (const TOpenArgument& argument : arguments) {
            const auto [code, data] = MessageOfOpenArgument(argument);
            if (argument.Kind != EOpenKind::Unknown)
                TSingleInstance::Send(code, data);
        }
        return 0;
    }

    // Downloaded books are parsed by their detail load; the parser lives with the books.
    InstallBookItemParser();
    std::unique_ptr<TFrmMain> window;
    try {
        window = std::make_unique<TFrmMain>();
    } catch (const std::exception& error) {
        QMessageBox::critical(
            nullptr, QStringLiteral("Ploxa"),
            QStringLiteral("Ploxa cannot start.\n\n%1").arg(QString::fromUtf8(error.what())));
        return 1;
    }
    window->AttachInstance(instance);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, window.get(),
                     [&window](QSessionManager&) { window->SetSessionEnding(true); });
    window->show();
    window->OpenArguments(arguments);
    const int code = app.exec();
    window.reset();
    return code;
}
