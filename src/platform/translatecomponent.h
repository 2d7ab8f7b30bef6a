#pragma once
// Puts the fixed texts of a window through Translate (util/translate.h). Each form calls it on
// itself once it is built, on the UI thread, after the translation manager has loaded the
// interface language.
//
// The objects the component owns are translated first (depth first, in the order of
// ownership), then the component itself:
//   label: text (and tool tip when it shows a picture); check box, radio button, push button:
//   text; tool button: text and tool tip unless it shows an action; combo box and list widget:
//   every item; group box: title; menu: title; action: text, then tool tip.
// Widgets showing an action take their texts from the translated action. Edit fields, panels,
// tab pages and window titles are left alone: the code that sets them translates them itself.
#include <QObject>

void TranslateComponent(QObject* component);
