// The control's members and events: drives and tracks listed inside the call,
// the built-in CDDB servers, discs inserted and removed.
#include <algorithm>

#include "controls/spindel/tests/spindel_fixture.h"

namespace spindel_test {
namespace {

using testing::SimulatedDisc;
using Lines = std::vector<std::string>;

TEST_F(SpindelControl, ListsEveryDriveByItsNamesRunTogetherInsideTheCall) {
    control_.ListCDDrives();
    EXPECT_EQ(heard_, (Lines{"drive SIMUL   CD-ROM 01.0 ", "drive SIMUL   CD-ROM 11.0 "}));
    EXPECT_FALSE(offThread_);
}

TEST_F(SpindelControl, RegistersItsProgIdsAndLibraryPath) {
    const auto registry = com::GetClassRegistry();
    EXPECT_EQ(registry->Read("Spindel.SpindelObj\\CurVer", ""), "Spindel.SpindelObj.1");
    EXPECT_EQ(registry->Read("Spindel.SpindelObj", ""), "SpindelObj Class");
    const auto clsid = registry->Read("Spindel.SpindelObj.1\\CLSID", "");
    ASSERT_TRUE(clsid);
    const auto path = registry->Read("CLSID\\" + *clsid + "\\InprocServer32", "");
    ASSERT_TRUE(path);
    EXPECT_EQ(std::filesystem::path(*path).filename(), "libspindel.so");
    EXPECT_EQ(std::filesystem::path(*path).parent_path().filename(), "bin");
}

TEST_F(SpindelControl, ListsAtMostEightDrives) {
    DestroyControl();
    auto many = std::make_shared<testing::SimulatedDriveSource>(10);
    cd::SetDriveSource(many);
    CreateControl();
    control_.ListCDDrives();
    ASSERT_EQ(heard_.size(), 8u);
    EXPECT_EQ(heard_.back(), "drive SIMUL   CD-ROM 71.0 ");
}

struct TrackCase {
    const char* name;
    SimulatedDisc disc;
    Lines expected;
};

SimulatedDisc DataAfterAudio() {
    SimulatedDisc disc = SimulatedDisc::Audio({15000, 20000});
    disc.tracks.push_back({30000, true});
    return disc;
}

SimulatedDisc StartingAtTrackTwo() {
    SimulatedDisc disc = SimulatedDisc::Audio({13499, 75});
    disc.firstTrack = 2;
    return disc;
}

SimulatedDisc TrackBeforeTheOneBefore() {
    SimulatedDisc disc;
    disc.table = cd::TableOfContents{1, 3, {{0, 0}, {0, 20000}, {0, 10000}, {0, 40000}}};
    return disc;
}

SimulatedDisc WithTracks(int count) {
    SimulatedDisc disc;
    cd::TableOfContents toc{1, count, {}};
    for (int i = 0; i <= count; ++i) toc.entries.push_back({0, static_cast<uint32_t>(i) * 750});
    disc.table = toc;
    return disc;
}

class TrackListing : public SpindelControl, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(TrackListing, ListsTheTracksOfTheDiscInsideTheCall) {
    drives_->Insert(1, GetParam().disc);
    control_.ListSongsOnCD(1);
    EXPECT_EQ(heard_, GetParam().expected);
}

Lines NinetyNineTracks() {
    Lines lines;
    for (int n = 1; n <= 99; ++n) lines.push_back("track Track " + std::to_string(n) + " 10");
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Discs, TrackListing,
    ::testing::Values(
        // The last audio track before a data session is 150 s shorter than its
        // address difference.
        TrackCase{"DataSession", DataAfterAudio(),
                  {"track Track 1 200", "track Track 2 266", "track Data Track 400"}},
        // Names count from the table's first track; seconds are cut, not rounded.
        TrackCase{"FirstTrackTwo", StartingAtTrackTwo(), {"track Track 2 179", "track Track 3 1"}},
        TrackCase{"TrackStartsBeforeTheOneBefore", TrackBeforeTheOneBefore(), {}},
        TrackCase{"NinetyNineTracks", WithTracks(99), NinetyNineTracks()},
        TrackCase{"AHundredTracks", WithTracks(100), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpindelControl, ListsNothingForAMissingDriveADisclessDriveOrAnUnreadableTable) {
    SimulatedDisc unreadable = SimulatedDisc::Audio({750});
    unreadable.tableUnreadable = true;
    drives_->Insert(0, unreadable);
    for (int32_t drive : {-1, 0, 1, 2}) control_.ListSongsOnCD(drive);
    drives_->Insert(1, SimulatedDisc::Audio({750}));
    drives_->SetOpenFails(1, true);
    control_.ListSongsOnCD(1);
    EXPECT_TRUE(heard_.empty());
}

// A host that lets the control go from inside an event raised during one of
// its members: the member runs to its end, and nothing more is heard.
TEST_F(SpindelControl, ReleasedInsideAnEventOfAMemberItEndsOnceTheMemberReturns) {
    drives_->Insert(1, SimulatedDisc::Audio({750, 750, 750}));
    onHeard_ = [&](const std::string& line) {
        if (line == "track Track 1 10") DestroyControl();
    };
    control_.ListSongsOnCD(1);
    EXPECT_FALSE(control_);
    EXPECT_EQ(heard_, Lines{"track Track 1 10"});
    onHeard_ = nullptr;
    CreateControl();
    control_.ListSongsOnCD(1);
    EXPECT_EQ(heard_.size(), 4u);
}

TEST_F(SpindelControl, ListsTheTwoBuiltInServersInsideTheCallForAnyValueButFalse) {
    const com::Proxy proxy(control_.Object());
    for (int32_t onlyDefault : {-1, 1}) {
        heard_.clear();
        proxy.Call(controls::spindel::kCDDBGetServerList, onlyDefault);
        EXPECT_EQ(heard_, (Lines{"server gnudb.gnudb.org /~cddb/cddb.cgi 80",
                                 "server freedb.dbpoweramp.com /~cddb/cddb.cgi 80"}))
            << onlyDefault;
    }
}

TEST_F(SpindelControl, ReportsDiscsInsertedAndRemovedOnTheHostThread) {
    drives_->Insert(1, SimulatedDisc::Audio({750}));
    ASSERT_TRUE(testing::RunLoopUntilOr([&] { return media_.size() >= 1; }));
    drives_->Remove(1);
    ASSERT_TRUE(testing::RunLoopUntilOr([&] { return media_.size() >= 2; }));
    EXPECT_EQ(media_, (Lines{"inserted /dev/simcd1", "removed /dev/simcd1"}));
    EXPECT_FALSE(offThread_);
}

TEST_F(SpindelControl, ADiscAlreadyInTheDriveWhenTheControlIsMadeIsNoArrival) {
    DestroyControl();
    drives_->Insert(0, SimulatedDisc::Audio({750}));
    CreateControl();
    EXPECT_FALSE(testing::RunLoopUntilOr([&] { return !media_.empty(); }, 300));
}

TEST_F(SpindelControl, ProgressReadsZeroBeforeAnyExtractionAndTheExtractedTrackHasNoValue) {
    EXPECT_EQ(control_.ExtractionProgress(), 0.0);
    EXPECT_EQ(control_.ExtractedFileLength(), 0.0);
    com::Proxy proxy(control_.Object());
    EXPECT_TRUE(proxy.Get(controls::spindel::kCurrentlyExtractedTrack).IsEmpty());
}

}  // namespace
}  // namespace spindel_test
