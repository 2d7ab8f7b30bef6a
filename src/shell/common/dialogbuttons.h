#pragma once
// The bottom buttons of the program's small edit windows: a default button that saves and a
// "Cancel". The save function answers whether the window may close; when it may not, the
// problem is shown and the window stays open with what was typed. UI thread.
#include <QString>

#include <functional>

class QDialog;
class QDialogButtonBox;

QDialogButtonBox* MakeSaveCancelButtons(QDialog& dialog, const QString& saveCaption, const QString& saveName,
                                        std::function<bool()> save, std::function<QString()> problem);
