// Operations over the selected rows, and deletion inside their transaction.
#include "shellfixture.h"

#include "items/childloading.h"
#include "items/ploxaradiostation.h"
#include "shell/common/foreachselected.h"
#include "shell/common/itemdeletion.h"

#include <stdexcept>

// The fixture adds stations to the test database and builds selections over Rows. Each test fills
// Rows before calling Selection, because ValidRows is copied from the size of Rows at that moment.
class ForEachSelectedTest : public ShellDataTest
{
protected:
    // Inserts a station row with a fresh object id and reads it back. FindOrLoadItem then turns
    // the row into an item of the registry's station list, so the pointer returned is the one the
    // registry holds.
    TPloxaCustomItem* AddRadio(const QString& name)
    {
        const int id = Db->NewObjectId();
        Db->Exec("INSERT INTO ploxa_radio_station (id, name, stream_url, category_id) VALUES (?, ?, ?, 1)",
                 {id, name, "http://s/" + name});
        TRowSet row = Db->OpenQuery("SELECT * FROM ploxa_radio_station WHERE id = ?", {id});
        return FindOrLoadItem<TPloxaRadioStation>(Registry->RadioStationList, row);
    }
    TListSelection Selection(QList<int> selected, int current = 0)
    {
        TListSelection s;
        s.ValidRows = int(Rows.size());
        s.CurrentRow = current;
        s.SelectedRows = selected;
        // Rows past the end map to nullptr. The lambda captures this, so it reads Rows as it is
        // when called, not as it was when the selection was built.
        s.ItemAt = [this](int row) { return row < Rows.size() ? Rows[row] : nullptr; };
        return s;
    }
    QList<TPloxaCustomItem*> Rows;
};

TEST_F(ForEachSelectedTest, OneRowMeansTheCurrentRowAndQuestionsStopAtTheAnswer)
{
    Rows = {AddRadio("A"), AddRadio("B"), AddRadio("C")};
    QList<TPloxaCustomItem*> seen;
    const auto record = [&](TPloxaCustomItem* item) {
        seen << item;
        return nullptr;
    };
    // An empty list of selected rows with current row 1 visits only the item in row 1.
    ForEachSelected(Selection({}, 1), nullptr, record);
    EXPECT_EQ(seen, QList<TPloxaCustomItem*>({Rows[1]}));
    seen.clear();
    // Rows selected out of order, here {2, 0}, are still visited from row 0 down to row 2.
    ForEachSelected(Selection({2, 0}), nullptr, record);
    EXPECT_EQ(seen, QList<TPloxaCustomItem*>({Rows[0], Rows[2]})) << "top to bottom";
    // The callback answers nullptr for row 0 and the item itself from row 1 on. The walk ends at
    // the first non-null answer, so row 2 is never asked and Rows[1] is returned.
    TPloxaCustomItem* answer = ForEachSelected(Selection({0, 1, 2}), nullptr, [&](TPloxaCustomItem* item) {
        return item != Rows[0] ? item : nullptr;
    });
    EXPECT_EQ(answer, Rows[1]);
    // Clearing Rows makes the next Selection report zero valid rows, so the selected row 0 is out
    // of range.
    Rows.clear();
    EXPECT_EQ(ForEachSelected(Selection({0}), nullptr, record), nullptr) << "no valid rows";
}

TEST_F(ForEachSelectedTest, DeletionsBeforeAFailureStayCommitted)
{
    Rows = {AddRadio("A"), AddRadio("B"), AddRadio("C")};
    // The first station's id is read now because Release later replaces its slot in Rows with
    // nullptr.
    const int first = Rows[0]->Id;
    TDeletionHooks hooks;
    QList<int> stopped;
    // StopIfPlaying records each id it sees, so the test can check which stations it was asked to
    // stop.
    hooks.StopIfPlaying = [&](TPloxaCustomItem* item) { stopped << item->Id; };
    hooks.Release = [&](TPloxaCustomItem* item) { Rows[Rows.indexOf(item)] = nullptr; };
    int calls = 0;
    // With the database passed, the walk runs inside a transaction. The second call throws before
    // DeleteItem, so only the first station is deleted before the exception leaves.
    EXPECT_THROW(ForEachSelected(Selection({0, 1, 2}), Db.get(),
                                 [&](TPloxaCustomItem* item) {
                                     if (++calls == 2)
                                         throw std::runtime_error("disk full");
                                     DeleteItem(*Db, item, hooks);
                                     return nullptr;
                                 }),
                 std::runtime_error);
    // After the throw no transaction is left open, the first deletion stays in the table, the
    // other two stations remain and the registry no longer finds the deleted one.
    EXPECT_FALSE(Db->InTransaction());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ploxa_radio_station WHERE id = ?", {first}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ploxa_radio_station"), 2);
    EXPECT_EQ(Registry->RadioStationList.FindById(first), nullptr);
    // The stop hook ran once, for the deleted station only.
    EXPECT_EQ(stopped, QList<int>({first}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ploxa_object WHERE id = ?", {first}), 1) << "ids stay registered";
}
