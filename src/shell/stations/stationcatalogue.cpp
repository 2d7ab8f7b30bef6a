#include "shell/stations/stationcatalogue.h"

#include "platform/uihandover.h"
#include "shell/frame/frmsplash.h"

#include <QPointer>

#include <thread>

namespace {

// The import's progress reaches the wait window as queued calls on the UI thread. The window
// runs as a modal dialog from the start but stays transparent until the import has work to
// show, so a start with nothing new to import shows nothing.
class TSplashProgress final : public TImportProgress
{
public:
    explicit TSplashProgress(TFrmSplash& splash) : Splash(&splash) {}

    void ShowWaitWindow(const QString& title, const QString& message) override
    {
        Post([title, message](TFrmSplash& splash) {
            splash.SetTexts(title, message);
            splash.setWindowOpacity(1.0);
        });
    }
    void SetProgressMax(int maximum) override
    {
        Post([maximum](TFrmSplash& splash) { splash.SetProgressMax(maximum); });
    }
    void SetProgress(int position) override
    {
        Post([position](TFrmSplash& splash) { splash.SetProgress(position); });
    }
    void CloseWaitWindow() override
    {
        Post([](TFrmSplash& splash) { splash.setWindowOpacity(0.0); });
    }
    void Finish()
    {
        Post([](TFrmSplash& splash) { splash.accept(); });
    }

private:
    void Post(std::function<void(TFrmSplash&)> fn)
    {
        QPointer<TFrmSplash> splash = Splash;
        PostToUiThread(Splash, [splash, fn = std::move(fn)] {
            if (splash)
                fn(*splash);
        });
    }

    TFrmSplash* Splash;
};

} // namespace

TCatalogueImportResult ImportStationCatalogues(TDataManager& db, QWidget* owner)
{
    TFrmSplash splash(owner);
    splash.setWindowOpacity(0.0);
    TSplashProgress progress(splash);
    TCatalogueImportResult result;
    std::thread worker([&] {
        result.Radio = ImportRadioStations(db, &progress);
        result.TV = ImportTVStations(db, &progress);
        progress.Finish();
    });
    // The modal wait window is the only event loop while the import runs; Finish ends it.
    splash.exec();
    worker.join();
    return result;
}
