// Tables of contents the system accepts, audio lengths around a data
// session, and media changes seen by polling the drives.
#include "platform/cd/cd_drive.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "platform/cd/media_watch.h"
#include "platform/testing/simulated_cd_drive.h"

namespace {

using testing::SimulatedDisc;

// The last start is the lead-out, so the last track is first + starts.size() - 2, with each
// entry's flags left 0: Table(1, {0, 100, 200}) gives tracks 1 and 2 ending at 200, and Table(1,
// {0}) gives last track 0, so no tracks.
cd::TableOfContents Table(int first, std::vector<uint32_t> starts) {
    cd::TableOfContents toc{first, first + static_cast<int>(starts.size()) - 2, {}};
    for (uint32_t start : starts) toc.entries.push_back({0, start});
    return toc;
}

struct TocCase {
    const char* name;
    cd::TableOfContents toc;
    bool usable;
};

class Tables : public ::testing::TestWithParam<TocCase> {};

TEST_P(Tables, AreUsableOnlyWhenEveryTrackStartsAfterTheOneBefore) {
    EXPECT_EQ(cd::IsUsableToc(GetParam().toc), GetParam().usable);
}

// Makes count tracks of 100 sectors each from sector 0, so Tracks(99) ends with track 99 and
// Tracks(100) ends with track 100.
cd::TableOfContents Tracks(int count) {
    std::vector<uint32_t> starts;
    for (int i = 0; i <= count; ++i) starts.push_back(static_cast<uint32_t>(i) * 100);
    return Table(1, starts);
}

// A start equal to the one before passes (EmptyTrack), and one below it fails, lead-out included.
// A first track of 0 fails too, as do fewer entries than tracks and a hundredth track.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tables,
    ::testing::Values(TocCase{"Plain", Table(1, {0, 100, 200}), true},
                      TocCase{"EmptyTrack", Table(1, {0, 100, 100}), true},
                      TocCase{"FromTrackTwo", Table(2, {0, 100, 200}), true},
                      TocCase{"TrackBeforeTheOneBefore", Table(1, {0, 300, 200, 400}), false},
                      TocCase{"LeadOutBeforeTheLastTrack", Table(1, {0, 300, 200}), false},
                      TocCase{"NoTracks", Table(1, {0}), false},
                      TocCase{"EntriesMissing", cd::TableOfContents{1, 3, {{0, 0}, {0, 10}}}, false},
                      TocCase{"TrackZero", Table(0, {0, 100}), false},
                      TocCase{"NinetyNineTracks", Tracks(99), true},
                      TocCase{"AHundredTracks", Tracks(100), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSectors, LeaveOutTheGapBeforeADataSessionOnly) {
    SimulatedDisc disc = SimulatedDisc::Audio({1000, 20000});
    disc.tracks.push_back({5000, true});
    const cd::TableOfContents toc = disc.Toc();
    // The simulated disc puts the data track 11250 sectors past the end of the last audio track.
    // AudioSectorsOf takes that gap back out of the audio track before it: 32250 - 1000 - 11250 =
    // 20000.
    EXPECT_EQ(toc.entries[2].start, 1000u + 20000u + 11250u);
    EXPECT_EQ(cd::AudioSectorsOf(toc, 0), 1000u);
    EXPECT_EQ(cd::AudioSectorsOf(toc, 1), 20000u);
    EXPECT_EQ(cd::AudioSectorsOf(toc, 2), 5000u);
    // A track no longer than the gap before a data track keeps its length.
    cd::TableOfContents shortOne{1, 2, {{0, 0}, {cd::kDataTrackBit, 11250}, {0, 12000}}};
    EXPECT_EQ(cd::AudioSectorsOf(shortOne, 0), 11250u);
}

// The simulated drive is left as a real one is: a drive opened before its
// disc was taken out has no table and no sectors to read, and reads the next
// disc put in.
TEST(SimulatedDrive, AnOpenedDriveReadsTheDiscOfTheMoment) {
    auto drives = std::make_shared<testing::SimulatedDriveSource>(1);
    testing::ScopedDriveSource scoped(drives);
    drives->Insert(0, SimulatedDisc::Audio({75}));
    const auto drive = cd::Drives()->Open(cd::Drives()->ListDrives().at(0));
    ASSERT_TRUE(drive);
    std::vector<uint8_t> sector(cd::kSectorBytes);
    ASSERT_TRUE(drive->ReadToc());
    EXPECT_TRUE(drive->ReadAudio(10, 1, sector));
    drives->Remove(0);
    EXPECT_FALSE(drive->ReadToc());
    EXPECT_FALSE(drive->ReadAudio(10, 1, sector));
    drives->Insert(0, SimulatedDisc::Audio({150, 150}));
    const auto toc = drive->ReadToc();
    ASSERT_TRUE(toc);
    EXPECT_EQ(toc->TrackCount(), 2);
    // Sector 200 lies past the 75 sectors of the first disc and inside the second track of the new
    // one, so this read can only come from the disc put in after the drive was opened.
    EXPECT_TRUE(drive->ReadAudio(200, 1, sector));
}

class MediaChanges : public ::testing::Test {
protected:
    void WaitFor(size_t count) {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(5), [&] { return seen_.size() >= count; }));
    }

    // drives_ is declared before scoped_, so it is built first and scoped_ receives the
    // three-drive source rather than an empty pointer.
    std::shared_ptr<testing::SimulatedDriveSource> drives_ = std::make_shared<testing::SimulatedDriveSource>(3);
    testing::ScopedDriveSource scoped_{drives_};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> seen_;
};

TEST_F(MediaChanges, AreReportedOnceEachAfterTheFirstLook) {
    // Drive 0's disc is there before the watch's first look, so its arrival is never reported and
    // only its removal is.
    drives_->Insert(0, SimulatedDisc::Audio({75}));
    cd::MediaWatch watch([this](const std::string& drive, bool arrived) {
        std::lock_guard lock(mutex_);
        seen_.push_back((arrived ? "in " : "out ") + drive);
        changed_.notify_all();
    });
    drives_->Insert(2, SimulatedDisc::Audio({75}));
    WaitFor(1);
    drives_->Remove(0);
    WaitFor(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The guard is declared after watch, so it is released before the watch's destructor joins the
    // worker; a callback waiting on mutex_ can then finish instead of blocking the join.
    std::lock_guard lock(mutex_);
    EXPECT_EQ(seen_, (std::vector<std::string>{"in /dev/simcd2", "out /dev/simcd0"}));
}

}  // namespace
