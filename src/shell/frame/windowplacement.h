#pragma once
// Where the main window goes at start: the rectangle stored in [Position] when it fits the
// desktop, else the minimum size centred in the work area. Pure rules; the window applies
// them and saves its outer rectangle on every move and resize.
#include <QRect>
#include <QSize>

#include <optional>

class TIniFile;

// The stored rectangle is used only when its size is positive, its top-left corner is not
// left of or above the virtual desktop, its left edge lies inside the desktop's width and it
// is not larger than the desktop.
std::optional<QRect> UsablePlacement(const QRect& stored, const QRect& desktop);

// The rectangle to use: the stored one when usable, else minimumSize centred in workArea.
QRect PlacementToUse(const QRect& stored, const QRect& desktop, const QRect& workArea,
                     const QSize& minimumSize);

QRect ReadPlacement(const TIniFile& ini);
void WritePlacement(TIniFile& ini, const QRect& outer);
