// Work-mode switches, remembered categories and where the window goes at start.
#include "shell/frame/windowplacement.h"
#include "shell/lists/listbuilder.h"
#include "shell/lists/navigationstate.h"

#include "items/ploxaradiocategory.h"

#include <gtest/gtest.h>

// Each mode keeps its own remembered category. Switching to TV, which has nothing stored, selects
// 0. CategorySelected reports true only when the id changes: 12 and then 12 again gives true, then
// false. TV remembers 12 and Radio 4, so returning to TV selects 12. Switching to the mode that is
// already current reports LastModeChanged false.
TEST(NavigationStateTest, RemembersTheCategoryPerModeAndReportsChanges)
{
    TNavigationState nav;
    EXPECT_TRUE(nav.WantsSwitch(EWorkMode::Radio, 0)) << "the first switch at start";
    EXPECT_FALSE(nav.WantsSwitch(EWorkMode::Radio, -1)) << "clicking the current mode's button";
    auto change = nav.Switch(EWorkMode::TV);
    EXPECT_TRUE(change.LastModeChanged);
    EXPECT_EQ(change.CategoryToSelect, 0);
    EXPECT_TRUE(nav.CategorySelected(12));
    EXPECT_FALSE(nav.CategorySelected(12));
    nav.Switch(EWorkMode::Radio);
    EXPECT_TRUE(nav.CategorySelected(4));
    change = nav.Switch(EWorkMode::TV);
    EXPECT_EQ(change.CategoryToSelect, 12);
    // LastCategoryId keeps the last id passed to CategorySelected, which was 4 under Radio. The
    // Switch back to TV does not change it.
    EXPECT_EQ(nav.LastCategoryId(), 4);
    EXPECT_FALSE(nav.Switch(EWorkMode::TV).LastModeChanged);
}

TEST(NavigationStateTest, StartModeAndLibraryViewFromStoredValues)
{
    // Stored integers outside the known modes, such as 42 and -3, fall back to Radio.
    EXPECT_EQ(WorkModeFromInt(6), EWorkMode::Books);
    EXPECT_EQ(WorkModeFromInt(42), EWorkMode::Radio);
    EXPECT_EQ(WorkModeFromInt(-3), EWorkMode::Radio);
    EXPECT_EQ(StartLibraryView(2), ELibraryView::Tree);
    EXPECT_EQ(StartLibraryView(4), ELibraryView::Playlists);
    TNavigationState nav;
    // Restore stores 77 as the Feeds category, so the first Switch to Feeds selects it.
    nav.Restore(EWorkMode::Feeds, 77);
    EXPECT_EQ(nav.Switch(EWorkMode::Feeds).CategoryToSelect, 77);
}

// ChooseCategoryRow tries the wanted id first, then the previously selected item if it sits past
// row 0, then the old row index. If none of these applies it picks row 0, and with no rows at all
// it returns -1. In these rows "recent" is row 0, "jazz" row 1 and "rock" row 2.
TEST(NavigationStateTest, CategoryRowAfterARender)
{
    TPloxaRadioCategory recent, jazz, rock;
    recent.Id = -5;
    jazz.Id = 1;
    rock.Id = 2;
    const QList<TPloxaCustomItem*> rows{&recent, &jazz, &rock};
    // Id 2 is rock, found at row 2, so the other arguments do not matter.
    EXPECT_EQ(ChooseCategoryRow(rows, 2, nullptr, 0), 2);
    EXPECT_EQ(ChooseCategoryRow(rows, 99, &jazz, 0), 1) << "the category selected before";
    EXPECT_EQ(ChooseCategoryRow(rows, 99, &recent, 2), 2) << "row 0 does not count; the old row index wins";
    // Id 99 is absent, there is no previous item, and the old row is -1, so the choice falls to
    // row 0.
    EXPECT_EQ(ChooseCategoryRow(rows, 99, nullptr, -1), 0);
    EXPECT_EQ(ChooseCategoryRow({}, 1, nullptr, 0), -1);
}

// A stored rectangle is used only when it is not empty and fits the desktop in width, height and
// left edge. Otherwise the window gets the minimum size centred on the work area. The work area's
// centre is (959, 519), so the fallback is (528, 236, 864, 568).
TEST(WindowPlacementTest, StoredPlacementIsUsedOnlyWhenItFits)
{
    const QRect desktop(0, 0, 1920, 1080);
    const QRect work(0, 0, 1920, 1040);
    const QSize minimum(864, 568);
    // moveCenter keeps the size and shifts the top-left to the centre less half of width-1 and
    // height-1.
    QRect centred(QPoint(0, 0), minimum);
    centred.moveCenter(work.center());
    struct TCase
    {
        QRect Stored;
        bool Used;
    };
    const TCase cases[] = {
        {QRect(100, 50, 1000, 700), true},  {QRect(0, 0, 0, 0), false}, // nothing stored
        {QRect(100, 50, 2000, 700), false},                             // wider than the desktop
        {QRect(1920, 50, 900, 600), false},                             // left edge at the desktop's width
        {QRect(-10, 50, 900, 600), false},                              // left of the desktop
        {QRect(100, 50, 900, 1200), false},                             // taller than the desktop
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PlacementToUse(c.Stored, desktop, work, minimum), c.Used ? c.Stored : centred)
            << c.Stored.x() << "," << c.Stored.width();
}
