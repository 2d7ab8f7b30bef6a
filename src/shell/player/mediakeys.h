#pragma once
// The keyboard's media keys while the program has the focus (play/pause, stop, next,
// previous). Outside the program the desktop routes them through the media controls
// (mpris/). An event filter on the application; UI thread.
#include <QObject>

#include <functional>

class TMediaKeys : public QObject
{
    Q_OBJECT
public:
    explicit TMediaKeys(QObject* parent);

    std::function<void()> OnPlayPause;
    std::function<void()> OnStop;
    std::function<void()> OnNext;
    std::function<void()> OnPrior;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
