#pragma once
// The widgets of the main window, built once in their layout: caption bar, mode buttons,
// command bar, the two lists with their filters, the description view, the weather pane and
// the status bar. The window keeps the pointers; nothing looks a widget up by name later
// (the object names stay for style sheets and tests). UI thread.
#include "shell/lists/navigator.h"

class QBoxLayout;
class QLabel;
class QToolBar;
class QWidget;
class TCaptionBar;
class THtmlView;
class TModeBar;

struct TMainWidgets
{
    TCaptionBar* Caption = nullptr;
    TModeBar* Modes = nullptr;
    QToolBar* CommandBar = nullptr;
    // The body's column: command bar, lists or weather, player panel, status bar.
    QBoxLayout* BodyLayout = nullptr;
    THtmlView* DescriptionView = nullptr;
    THtmlView* WeatherView = nullptr;
    QLabel* StatusBar = nullptr;
    TNavigator::TWidgets Lists;
};

TMainWidgets BuildMainWidgets(QWidget& window);
