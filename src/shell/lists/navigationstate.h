#pragma once
// Which work mode the main window shows and which category it remembers per mode. Plain
// state on the user-interface thread; the window asks it what to do and writes the INI
// values it reports as changed.
#include "shell/common/workmode.h"

#include <array>

class TNavigationState
{
public:
    // False when the mode is already shown and no category was asked for (a second click on
    // the current mode's button).
    bool WantsSwitch(EWorkMode mode, int categoryId) const;

    struct TSwitch
    {
        int CategoryToSelect = 0;
        bool LastModeChanged = false; // write [General] "LastSelectedMode"
    };
    // Makes mode current and says which category to select: the one remembered for it.
    TSwitch Switch(EWorkMode mode);

    // A category became selected in the current mode. True when it differs from the last
    // selected category of any mode (the item filter is reset and the INI value written).
    bool CategorySelected(int categoryId);

    EWorkMode WorkMode() const { return Mode; }
    ELibraryView LibraryView() const { return View; }
    void SetLibraryView(ELibraryView view) { View = view; }
    int RememberedCategory(EWorkMode mode) const { return Remembered[size_t(mode)]; }
    void SetRememberedCategory(EWorkMode mode, int id) { Remembered[size_t(mode)] = id; }
    int LastCategoryId() const { return LastCategory; }
    EWorkMode LastMode() const { return Last; }

    // The values read from the INI file at start.
    void Restore(EWorkMode lastMode, int lastCategoryId);

private:
    EWorkMode Mode = EWorkMode::Radio;
    ELibraryView View = ELibraryView::Tree;
    std::array<int, WorkModeCount> Remembered{};
    int LastCategory = 0;
    EWorkMode Last = EWorkMode::Radio;
};
