// The CD Reader view through the forms model: the disc's tracks and lengths,
// the CDDB server chosen for the lookup, the names and ID3 fields it brings,
// the title box, disc notices and the track list's popup menu.
#include <gtest/gtest.h>

#include "app/media/tests/media_fixture.h"

namespace {

using namespace campanor;
using campanor_test::MediaTest;
using SP = SpindelProxy;

// Tests that drive the CD Reader view through the forms model; Names returns the list's texts in
// row order.
class CDReaderView : public MediaTest {
protected:
    // Every server gets the same CGI path and port 80; `selected` sets the mark the lookup
    // prefers.
    void AddServer(const std::string& address, bool selected) {
        auto s = std::make_unique<CDDBServerItem>();
        s->Address = address;
        s->CGI = "/~cddb/cddb.cgi";
        s->Port = 80;
        s->SelectedForUse = selected;
        g_cddbServers.Add(std::move(s));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        auto& lv = Main().LVCD;
        for (int r = 1; r <= lv.Count(); ++r) out.push_back(lv.Item(r).Text());
        return out;
    }
};

// Track i lasts 60 + 10i seconds: track 1 is 70 s, shown as "1:10", and track 12 is 180 s, "3:00";
// the only server is used although it is unmarked.
TEST_F(CDReaderView, ADiscOfTwelveTracksListsItsRowsAndCDDBRenamesThem) {
    AddServer("cddb.example", false);
    std::vector<testing::FakeSpindel::Track> tracks;
    for (int i = 1; i <= 12; ++i) tracks.push_back({"Track " + std::to_string(i), 60.0 + i * 10, false});
    StartCDReader(tracks);
    auto& main = Main();
    ASSERT_EQ(main.LVCD.Count(), 12);
    EXPECT_EQ(main.LVCD.Item(1).Text(), "Track 1");
    EXPECT_EQ(main.LVCD.Item(1).SubItems(1), "1:10");
    EXPECT_EQ(main.LVCD.Item(12).SubItems(1), "3:00");
    EXPECT_EQ(spindel->Of(SP::kListSongsOnCD)[0].args, (std::vector<oa::Variant>{int32_t{0}}));
    EXPECT_EQ(spindel->Of(SP::kCDDBServerInfo)[0].args,
              (std::vector<oa::Variant>{"cddb.example", "/~cddb/cddb.cgi", oa::Variant(false), "", int32_t{0}}));
    EXPECT_EQ(spindel->Of(SP::kGetCDDBNamesOfCD)[0].args, (std::vector<oa::Variant>{int32_t{0}}));

    // Selecting row 1 fills the title box, which then follows that row's CDDB rename.
    main.LVCD.UserClickItem(1);
    EXPECT_EQ(main.TextTitle.Text(), "Track 1");
    // An empty name leaves row 2 as it was, and genre 2 selects position 2.
    spindel->AnswerCDDB("St. Mary's Choir", "Hymns of the Year", 2, {"Abide With Me", "", "Holy, Holy, Holy"});
    EXPECT_EQ(Names()[0], "Abide With Me");
    EXPECT_EQ(Names()[1], "Track 2");
    EXPECT_EQ(Names()[2], "Holy, Holy, Holy");
    EXPECT_EQ(main.TextTitle.Text(), "Abide With Me");
    EXPECT_EQ(main.TextArtist.Text(), "St. Mary's Choir");
    EXPECT_EQ(main.TextAlbum.Text(), "Hymns of the Year");
    EXPECT_EQ(main.ComboGenre.ListIndex(), 2);
    EXPECT_EQ(main.StatusBar.Panels(2).text, "CDDB query complete");
    // A name for a row that does not exist is dropped.
    spindel->events.TrackNameUpdate(40, "Nowhere");
    EXPECT_EQ(main.LVCD.Count(), 12);
}

TEST_F(CDReaderView, TheLookupUsesTheFirstMarkedServerElseTheFirst) {
    struct Case {
        std::vector<std::pair<std::string, bool>> servers;
        const char* used;  // nullptr: no lookup at all
    };
    // Several marked servers: the first marked one wins; an empty list makes no lookup at all.
    const std::vector<Case> cases = {
        {{{"one.example", false}, {"two.example", false}}, "one.example"},
        {{{"one.example", false}, {"two.example", true}}, "two.example"},
        {{{"one.example", true}, {"two.example", true}}, "one.example"},
        {{}, nullptr},
    };
    StartCDReader(Tracks({"Track 1"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.used ? c.used : "empty list");
        // Servers and recorded calls are reset each case so the counts cover this RefreshCDDB
        // alone.
        g_cddbServers.Clear();
        for (const auto& [address, selected] : c.servers) AddServer(address, selected);
        spindel->calls.clear();
        Main().RefreshCDDB();
        if (!c.used) {
            EXPECT_EQ(spindel->Count(SP::kCDDBServerInfo), 0u);
            EXPECT_EQ(spindel->Count(SP::kGetCDDBNamesOfCD), 0u);
            continue;
        }
        ASSERT_EQ(spindel->Count(SP::kCDDBServerInfo), 1u);
        EXPECT_EQ(spindel->Of(SP::kCDDBServerInfo)[0].args[0], oa::Variant(c.used));
        EXPECT_EQ(spindel->Count(SP::kGetCDDBNamesOfCD), 1u);
    }
}

// The artist and album boxes always take the values, even empty ones; only the genre is guarded.
TEST_F(CDReaderView, TheGenreIsChosenOnlyWithArtistAndTitleAndAValidPosition) {
    struct Case {
        const char* artist;
        const char* title;
        int32_t genre;
        int expected;
    };
    const std::vector<Case> cases = {
        {"", "Hymns", 1, 0},          // artist empty: the selection stays
        {"Choir", "", 1, 0},          // title empty
        {"Choir", "Hymns", 1, 1},     // both: position 1
        {"Choir", "Hymns", 170, 0},   // no such position
        {"Choir", "Hymns", -1, 0},
    };
    StartCDReader(Tracks({"Track 1"}));
    auto& main = Main();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.artist) + "/" + c.title + "/" + std::to_string(c.genre));
        // Each case starts from position 0, so an unchanged genre reads as 0.
        main.ComboGenre.SetListIndex(0);
        spindel->events.CDDBCDInfoRetrieved(c.artist, c.title, c.genre);
        EXPECT_EQ(main.TextArtist.Text(), c.artist);
        EXPECT_EQ(main.TextAlbum.Text(), c.title);
        EXPECT_EQ(main.ComboGenre.ListIndex(), c.expected);
    }
}

TEST_F(CDReaderView, TheTitleBoxRenamesOnlyTheSelectedRow) {
    StartCDReader(Tracks({"Track 1", "Track 2"}));
    auto& main = Main();
    // With no row selected, editing the title box renames nothing.
    main.TextTitle.SetText("Not a row's");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Track 1", "Track 2"}));
    main.LVCD.UserClickItem(2);
    main.TextTitle.SetText("Evening Hymn");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Track 1", "Evening Hymn"}));
}

TEST_F(CDReaderView, ADiscLeavingEmptiesTheListButKeepsTheDiscFields) {
    StartCDReader(Tracks({"Track 1", "Track 2"}));
    auto& main = Main();
    spindel->events.CDDBCDInfoRetrieved("Choir", "Hymns", 1);
    main.LVCD.UserClickItem(1);
    // Removing the disc clears the rows and the title box but keeps the disc fields for the next
    // disc.
    spindel->RemoveDisc();
    EXPECT_EQ(main.LVCD.Count(), 0);
    EXPECT_EQ(main.TextTitle.Text(), "");
    EXPECT_EQ(main.TextArtist.Text(), "Choir");
    EXPECT_EQ(main.TextAlbum.Text(), "Hymns");
    EXPECT_EQ(main.ComboGenre.ListIndex(), 1);
    spindel->InsertDisc();
    EXPECT_EQ(main.LVCD.Count(), 2);
}

TEST_F(CDReaderView, WithNoDriveNoCallPassesMinusOne) {
    // With no drive, no call may carry -1 as a drive, and neither Analyse nor an inserted disc
    // lists tracks.
    spindel->drives.clear();
    StartCDReader(Tracks({"Track 1"}));
    auto& main = Main();
    main.mnuAnalyse.UserClick();
    spindel->InsertDisc();
    EXPECT_EQ(main.LVCD.Count(), 0);
    for (const auto& call : spindel->calls)
        for (const auto& arg : call.args) EXPECT_NE(arg, oa::Variant(int32_t{-1})) << "dispatch id " << call.dispid;
    EXPECT_EQ(spindel->Count(SP::kListSongsOnCD), 0u);
    EXPECT_EQ(spindel->Count(SP::kGetCDDBNamesOfCD), 0u);
}

TEST_F(CDReaderView, TheRightButtonPopsUpTheMenuAndSelectAllChecksEveryRow) {
    StartCDReader(Tracks({"Track 1", "Track 2", "Track 3"}));
    auto& main = Main();
    // The popup's answer is queued before the click, so the shown menu picks Select All at once.
    ui_->popupChoices.push_back("mnuSelectAll");
    main.LVCD.MouseUp.Raise(forms::vbRightButton, 0, 100, 100);
    ASSERT_EQ(ui_->popupsShown, (std::vector<std::string>{"mnuPopupSpindel"}));
    for (int r = 1; r <= 3; ++r) EXPECT_TRUE(main.LVCD.Item(r).Checked());
    // A left button shows no popup: the count stays at one.
    main.LVCD.MouseUp.Raise(forms::vbLeftButton, 0, 100, 100);
    EXPECT_EQ(ui_->popupsShown.size(), 1u);
}

// A tower without a CD reader, sound objects or players: every action of the
// two views runs to its end without an error leaving its handler.
TEST_F(CDReaderView, WithoutDevicesNoActionFails) {
    StartCDReader(Tracks({"Track 1", "Track 2"}));
    auto& main = Main();
    // The row is checked before the devices are detached, so the rip still has a row to consider.
    main.LVCD.Item(1).SetChecked(true);
    main.AttachDevices(Devices{});
    EXPECT_NO_THROW({
        main.mnuAnalyse.UserClick();
        main.RefreshCDDB();
        main.TBRipper.UserClickButton(1);
        for (int b = 1; b <= 4; ++b) main.TBPlayCD.UserClickButton(b);
        main.CommandRecord.UserClick();
        main.CommandStopRecord.SetEnabled(true);
        main.CommandStopRecord.UserClick();
        main.LVRecordings.Add(0, {}, "/nowhere/a.mp3").SetSelected(true);
        main.LVRecordings.SetSelectedItem(&main.LVRecordings.Item(1));
        for (int b : {3, 4, 5}) main.TBRecorder.UserClickButton(b);
        main.FinishRecording();
    });
    // Only two boxes: the rip finds no drive and so no row to rip, and recording fails to start;
    // every other action ends silently.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"No items checked for conversion",
                                                    "There was an unexpected error when starting the recording."}));
}

// --- Preview ------------------------------------------------------------------------

TEST_F(CDReaderView, PlaySendsTheCommandStringsForTheChosenDriveAndTrack) {
    spindel->drives = {"FIRST", "SECOND"};
    StartCDReader(Tracks({"Track 1", "Track 2", "Track 3"}));
    auto& main = Main();
    main.ComboDrives.SetListIndex(1);
    main.TBPlayCD.UserClickButton(1);
    EXPECT_TRUE(commands.empty()) << "no row selected: nothing is sent";
    main.LVCD.UserClickItem(3);
    main.TBPlayCD.UserClickButton(1);
    // Drive position 1 opens "cdaudio:1", and row 3 seeks to track 3; the seek string is compared
    // exactly as the view sends it.
    EXPECT_EQ(commands, (std::vector<std::string>{"close all", "open cdaudio:1 alias cd wait shareable",
                                                  "set cd time format tmsf wait", "status cd first track wait",
                                                  "stop cd wait", "seek cd to  3", "play cd"}));
    commands.clear();
    main.TBPlayCD.UserClickButton(2);
    main.TBPlayCD.UserClickButton(3);
    main.TBPlayCD.UserClickButton(4);
    // Three clicks send only two commands.
    EXPECT_EQ(commands, (std::vector<std::string>{"pause cd", "stop cd wait"}));
}

TEST_F(CDReaderView, ARowMapsToTheDiscsFirstTrackPlusTheRow) {
    // The track is the disc's first track plus the row minus one: row 1 of a disc starting at 5
    // seeks to 5.
    firstTrack = "5";  // a disc whose numbering starts at 5
    StartCDReader(Tracks({"Track 5", "Track 6"}));
    auto& main = Main();
    main.LVCD.UserClickItem(1);
    ui_->popupChoices.push_back("mnuPlayCD");
    main.LVCD.MouseUp.Raise(forms::vbRightButton, 0, 10, 10);
    ASSERT_FALSE(commands.empty());
    // The last command is "play cd", so the one before it is the seek.
    EXPECT_EQ(commands[commands.size() - 2], "seek cd to  5");
    // An empty answer counts as first track 1, so row 2 seeks to 2.
    firstTrack = "";  // the device cannot tell: track 1
    main.LVCD.UserClickItem(2);
    main.TBPlayCD.UserClickButton(1);
    EXPECT_EQ(commands[commands.size() - 2], "seek cd to  2");
}

}  // namespace
