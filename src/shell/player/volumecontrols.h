#pragma once
// The mute button and volume slider that the player panel and the TV window both show, wired
// to the player controller. UI thread.
class QBoxLayout;
class QSlider;
class QToolButton;
class QWidget;
class TPlayerController;

struct TVolumeControls
{
    QToolButton* Mute = nullptr;
    QSlider* Slider = nullptr;
};

// Adds the two controls (children of parent) to the layout.
TVolumeControls AddVolumeControls(QBoxLayout& layout, QWidget* parent, TPlayerController& controller);
