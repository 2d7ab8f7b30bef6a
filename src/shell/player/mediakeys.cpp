/*
 * Turns media key presses into calls of the four optional callbacks; play, pause and toggle all go
 * to OnPlayPause. Recognised keys are consumed even when their callback is unset, while every
 * other event goes on to QObject's default filtering.
 */
#include "shell/player/mediakeys.h"

#include <QEvent>
#include <QKeyEvent>

TMediaKeys::TMediaKeys(QObject* parent) : QObject(parent)
{
}

bool TMediaKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const std::function<void()>* handler = nullptr;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_MediaTogglePlayPause:
        handler = &OnPlayPause;
        break;
    case Qt::Key_MediaStop:
        handler = &OnStop;
        break;
    case Qt::Key_MediaNext:
        handler = &OnNext;
        break;
    case Qt::Key_MediaPrevious:
        handler = &OnPrior;
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    if (*handler)
        (*handler)();
    return true;
}
