/*
 * Keeps the shown mode, the last mode and the last category reported for the INI file, plus one
 * remembered category id per mode, indexed by the mode's value. Switch and CategorySelected update
 * this state and report what changed.
 */
#include "shell/lists/navigationstate.h"

bool TNavigationState::WantsSwitch(EWorkMode mode, int categoryId) const
{
    return !(mode == Mode && categoryId == -1);
}

TNavigationState::TSwitch TNavigationState::Switch(EWorkMode mode)
{
    TSwitch result;
    result.CategoryToSelect = Remembered[size_t(mode)];
    Mode = mode;
    if (mode != Last) {
        Last = mode;
        result.LastModeChanged = true;
    }
    return result;
}

bool TNavigationState::CategorySelected(int categoryId)
{
    // The remembered id is stored even when it equals the last selected one.
    Remembered[size_t(Mode)] = categoryId;
    if (categoryId == LastCategory)
        return false;
    LastCategory = categoryId;
    return true;
}

void TNavigationState::Restore(EWorkMode lastMode, int lastCategoryId)
{
    Last = lastMode;
    LastCategory = lastCategoryId;
    // The category stored at the last close is selected again when its mode is shown first.
    Remembered[size_t(lastMode)] = lastCategoryId;
}
