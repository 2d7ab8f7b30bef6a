/*
 * Builds the mute button and volume slider on a parent widget and wires both to the player
 * controller. The caller keeps the returned pointers only to show volume changes.
 */
#include "shell/player/volumecontrols.h"

#include "shell/player/playercontroller.h"

#include <QBoxLayout>
#include <QSlider>
#include <QToolButton>

TVolumeControls AddVolumeControls(QBoxLayout& layout, QWidget* parent, TPlayerController& controller)
{
    TVolumeControls controls;
    controls.Mute = new QToolButton(parent);
    controls.Mute->setObjectName(QStringLiteral("ImgMute"));
    controls.Mute->setAutoRaise(true);
    // The lambda holds the controller by reference, so the controller must outlive the button. A
    // volume above 0 mutes; any other volume unmutes.
    QObject::connect(controls.Mute, &QToolButton::clicked, parent, [&controller] {
        if (controller.Volume() > 0)
            controller.Mute();
        else
            controller.Unmute();
    });
    layout.addWidget(controls.Mute);
    QSlider* slider = new QSlider(Qt::Horizontal, parent);
    controls.Slider = slider;
    slider->setObjectName(QStringLiteral("ImgVolumeLine"));
    slider->setRange(0, 100);
    slider->setFixedWidth(90);
    // sliderMoved fires only while dragging, once for each position.
    QObject::connect(slider, &QSlider::sliderMoved, &controller, &TPlayerController::SetVolume);
    // Clicks on the groove and keys move the slider without sliderMoved.
    QObject::connect(slider, &QSlider::actionTriggered, parent, [&controller, slider](int action) {
        // SliderMove is skipped because sliderMoved already reported it; other actions set the
        // volume from sliderPosition.
        if (action != QAbstractSlider::SliderMove)
            controller.SetVolume(slider->sliderPosition());
    });
    layout.addWidget(slider);
    return controls;
}
