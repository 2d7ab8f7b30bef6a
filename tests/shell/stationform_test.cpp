// The checks and writes of the station windows.
#include "shellfixture.h"

#include "items/categorysetup.h"
#include "items/ploxaradiostation.h"
#include "shell/stations/frmaddeditstation.h"
#include "shell/stations/stationform.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// A form that passes every check, radio by default, which each case then breaks in one way.
TStationForm ValidForm(bool radio = true)
{
    TStationForm form;
    form.Radio = radio;
    form.Name = "Jazz FM";
    form.StreamUrl = "http://jazz.example/stream";
    form.CategoryId = 1;
    form.LanguageId = 1;
    form.CountryId = 1;
    return form;
}
} // namespace

class StationFormTest : public ShellDataTest
{
};

TEST_F(StationFormTest, ChecksInTheWindowsOrder)
{
    struct TCase
    {
        std::function<void(TStationForm&)> Change;
        EStationField Field;
        QString Message;
    };
    // Each case changes a valid form. Where several fields are wrong, the one checked first wins:
    // the name before the address, the genre before the country.
    const TCase cases[] = {
        {[](TStationForm& f) {
             f.Name = "   ";
             f.StreamUrl.clear();
         },
         EStationField::Name, "Please specify station name"},
        {[](TStationForm& f) { f.StreamUrl = "   "; }, EStationField::StreamUrl, "Please specify stream url"},
        {[](TStationForm& f) { f.StreamUrl = "jazz.example/stream"; }, EStationField::StreamUrl,
         "Please specify correct stream url"},
        {[](TStationForm& f) {
             f.CategoryId.reset();
             f.CountryId.reset();
         },
         EStationField::Category, "Please select at least one genre"},
        {[](TStationForm& f) { f.LanguageId.reset(); }, EStationField::Language,
         "Please select station language"},
        {[](TStationForm& f) { f.CountryId.reset(); }, EStationField::Country,
         "Please select station country"},
        {[](TStationForm&) {}, EStationField::None, ""},
    };
    for (const TCase& c : cases) {
        TStationForm form = ValidForm();
        c.Change(form);
        const TStationCheck check = CheckStationForm(form);
        EXPECT_EQ(check.Field, c.Field) << c.Message.toStdString();
        EXPECT_EQ(check.Message, c.Message);
    }
}

TEST_F(StationFormTest, EditKeepsNonEmptyAlternativeStreamsInOrderAndMovesCategory)
{
    CreateRecentCategories();
    CreateStationCategories(*Db);
    TStationForm form = ValidForm();
    form.AltStreams[0] = "http://a";
    form.AltStreams[1] = "http://b";
    form.AltStreams[2] = "http://c";
    // Inserted with three alternative streams, then loaded into the registry under category 1.
    const int id = InsertStation(*Db, form);
    TPloxaStreamedItem* station = LoadNewStation(*Db, true, id);
    ASSERT_TRUE(station);
    EXPECT_TRUE(Registry->RadioCategoryList.FindById(1)->Children.Contains(station));
    EXPECT_EQ(station->AltStreamUrls, QStringList({"http://a", "http://b", "http://c"}));

    TStationForm edited = StationFormOf(*station);
    EXPECT_EQ(edited.AltStreams[1], "http://b");
    // Clearing the middle stream closes the gap: c moves up into stream_url3, and stream_url4
    // becomes empty.
    edited.AltStreams[1].clear();
    edited.CategoryId = 2;
    UpdateStation(*Db, *station, edited);
    // RefileStation is given the old category, 1, and moves the object to category 2.
    RefileStation(Registry->RadioCategoryList, *station, 1);
    EXPECT_EQ(station->AltStreamUrls, QStringList({"http://a", "http://c"}));
    EXPECT_EQ(Db->ScalarStr("SELECT stream_url3 FROM ploxa_radio_station WHERE id = ?", {id}), "http://c");
    EXPECT_EQ(Db->ScalarStr("SELECT stream_url4 FROM ploxa_radio_station WHERE id = ?", {id}), "");
    EXPECT_FALSE(Registry->RadioCategoryList.FindById(1)->Children.Contains(station));
    EXPECT_TRUE(Registry->RadioCategoryList.FindById(2)->Children.Contains(station));
}

TEST_F(StationFormTest, SavingATVStationClearsAlternativeStreams)
{
    CreateStationCategories(*Db);
    const int id = Db->NewObjectId();
    // A TV station row inserted directly, carrying a second stream address.
    Db->Exec("INSERT INTO ploxa_tv_station (id, name, stream_url, stream_url2, category_id, language_id, "
             "country_id) "
             "VALUES (?, 'News', 'http://tv/1', 'http://tv/2', 1, 1, 1)",
             {id});
    TPloxaStreamedItem* station = LoadNewStation(*Db, false, id);
    ASSERT_TRUE(station);
    EXPECT_TRUE(Registry->TVStationList.Contains(station)) << "a later category load reuses the object";
    // Saving its own unchanged form still empties stream_url2, since a TV station keeps no
    // alternative streams.
    UpdateStation(*Db, *station, StationFormOf(*station));
    EXPECT_EQ(Db->ScalarStr("SELECT stream_url2 FROM ploxa_tv_station WHERE id = ?", {id}), "");
}

TEST_F(StationFormTest, WindowRefusesABadAddressAndSavesAGoodOne)
{
    CreateStationCategories(*Db);
    TFrmAddEditRadio window(*Db);
    // Message boxes are off; problems arrive through ProblemReported instead.
    window.SetShowMessages(false);
    QStringList problems;
    QObject::connect(&window, &TFrmAddEditStation::ProblemReported, [&](const QString& m) { problems << m; });
    window.PresetNew(1, 1, 1);
    window.EdtStationName->setText("Blues Radio");
    window.EdtStreamUrl->setText("blues.example");
    EXPECT_FALSE(window.Save());
    EXPECT_EQ(problems, QStringList({"Please specify correct stream url"}));
    window.EdtStreamUrl->setText("http://blues.example");
    EXPECT_TRUE(window.Save());
    EXPECT_GT(window.NewStationId(), 0);
    EXPECT_EQ(window.ChosenCategoryId(), 1);
    EXPECT_EQ(Db->ScalarStr("SELECT name FROM ploxa_radio_station WHERE id = ?", {window.NewStationId()}),
              "Blues Radio");
}

TEST_F(StationFormTest, AFailedEditLeavesTheStationAsItsRow)
{
    CreateStationCategories(*Db);
    const int id = InsertStation(*Db, ValidForm());
    TPloxaStreamedItem* station = LoadNewStation(*Db, true, id);
    ASSERT_TRUE(station);
    const QString name = station->Name;
    // The trigger makes every update of the table raise an error.
    Db->Exec("CREATE TRIGGER refuse BEFORE UPDATE ON ploxa_radio_station BEGIN SELECT RAISE(ABORT, 'disk "
             "full'); END");
    TStationForm edited = StationFormOf(*station);
    edited.Name = "Renamed";
    edited.StreamUrl = "http://elsewhere/stream";
    // UpdateStation throws, and the object keeps its old name and address, matching the unchanged
    // row.
    EXPECT_THROW(UpdateStation(*Db, *station, edited), std::exception);
    EXPECT_EQ(station->Name, name);
    EXPECT_NE(station->MediaUrl, "http://elsewhere/stream");
    EXPECT_EQ(Db->ScalarStr("SELECT name FROM ploxa_radio_station WHERE id = ?", {id}), name);
}
