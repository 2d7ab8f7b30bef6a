/*
 * Creates the TV window at start and decides how it gets its picture. A platform sink decides
 * overlay versus painting, and the player controller's hooks are pointed at the window so the
 * controller can show, hide and write status to it. The window has no parent; the feature deletes
 * it in its destructor, while Shutdown only hides it.
 */
#include "shell/tv/tvfeature.h"

#include "playback/sound/video.h"
#include "shell/common/shellcontext.h"
#include "shell/player/playercontroller.h"
#include "shell/tv/frmtvout.h"

#include <QGuiApplication>

TTvFeature::TTvFeature(const TShellContext& context, TPlayerController& controller,
                       std::function<bool(TPloxaMediaItem* item)> playAsRadio, QObject* parent)
    : TShellFeature(parent), Controller(controller)
{
    // The picture goes where the display lets it: an overlay window on X11, painted elsewhere.
    const Video::ESink sink = Video::SinkForPlatform(QGuiApplication::platformName());
    Video::SetDefaultSink(sink);
    // Painting is used even with an overlay sink when PLOXA_VIDEO_SINK, trimmed, equals "appsink".
    // SetDefaultSink has already been given the platform's sink at that point.
    const bool overlay = sink == Video::ESink::Overlay &&
                         qgetenv("PLOXA_VIDEO_SINK").trimmed() != QByteArrayLiteral("appsink");
    TvOut = new TFrmTVOut(Controller, context.Actions, QGuiApplication::applicationDisplayName(), overlay);
    QWidget& window = context.Window;
    // The hook refers to the main window by reference, so it must outlive the TV window's use of
    // it.
    TvOut->ShowMainWindow = [&window](bool visible) { window.setVisible(visible); };

    ConnectTvOut(Controller, *TvOut);
    // playAsRadio is moved into the controller; this feature keeps no copy.
    Controller.Hooks.TvWithoutPicture = std::move(playAsRadio);
}

void ConnectTvOut(TPlayerController& controller, TFrmTVOut& window)
{
    TPlayerWindowHooks& hooks = controller.Hooks;
    hooks.ShowTvOut = [&window] { window.ShowWindow(); };
    hooks.HideTvOut = [&window] { window.HideWindow(); };
    hooks.TvStatusLine = [&window](const QString& line) { window.SetStatusLine(line); };
}

TTvFeature::~TTvFeature()
{
    delete TvOut;
}

void TTvFeature::RegisterCommands(TShellActions&)
{
}

void TTvFeature::Shutdown()
{
    TvOut->HideWindow();
}
