/*
 * Imports the radio and TV catalogues on a worker thread while the calling UI thread runs a local
 * event loop, so the wait window keeps painting. The worker's progress calls pass through
 * TSplashProgress, which queues each one onto a QObject living on the UI thread. There the calls
 * create, update and close the splash window.
 */
#include "shell/stationcatalogue.h"

#include "shell/frmsplash.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include <atomic>
#include <thread>

namespace {

// The import's progress reaches the wait window as queued calls on the UI thread.
class TSplashProgress final : public TImportProgress
{
public:
    TSplashProgress(QObject* uiContext, QWidget* owner) : Context(uiContext), Owner(owner) {}

    void ShowWaitWindow(const QString& title, const QString& message) override
    {
        // The first call creates the window, and later calls only change its texts. QPointer turns
        // null if the window is destroyed, so calls after that do nothing.
        Post([this, title, message] {
            if (!Splash)
                Splash = TFrmSplash::ShowWaitWindow(Owner, title, message);
            else
                Splash->SetTexts(title, message);
        });
    }
    void SetProgressMax(int maximum) override
    {
        Post([this, maximum] {
            if (Splash)
                Splash->SetProgressMax(maximum);
        });
    }
    void SetProgress(int position) override
    {
        Post([this, position] {
            if (Splash)
                Splash->SetProgress(position);
        });
    }
    void CloseWaitWindow() override
    {
        Post([this] {
            if (Splash)
                Splash->close();
        });
    }

private:
    void Post(std::function<void()> fn)
    {
        // Queued delivery runs fn on Context's thread once that thread's event loop processes it,
        // never on the worker.
        QMetaObject::invokeMethod(Context, std::move(fn), Qt::QueuedConnection);
    }

    QObject* Context;
    QWidget* Owner;
    QPointer<TFrmSplash> Splash;
};

} // namespace

TCatalogueImportResult ImportStationCatalogues(TDataManager& db, QWidget* owner)
{
    // context and progress live on this stack frame. join below keeps the worker from outliving
    // them.
    QObject context;
    TSplashProgress progress(&context, owner);
    TCatalogueImportResult result;
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result.Radio = ImportRadioStations(db, &progress);
        result.TV = ImportTVStations(db, &progress);
        done = true;
        // done is set before quit is queued. If the worker has already finished at the check
        // below, exec is skipped. Otherwise the queued quit ends the loop as soon as it starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (!done)
        loop.exec();
    worker.join();
    // Deliver the last queued calls (closing the wait window) before the context goes.
    QCoreApplication::sendPostedEvents(&context);
    return result;
}
