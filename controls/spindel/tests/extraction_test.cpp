// Ripping a simulated track to a WAV file: the 44-byte header, every sample,
// unreadable sectors as silence, the data session's gap left out, abort, and
// the completion event that ends every extraction, also one that cannot start.
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "controls/spindel/tests/spindel_fixture.h"
#include "platform/testing/wait_for.h"

namespace spindel_test {
namespace {

using testing::SimulatedDisc;
using Lines = std::vector<std::string>;

uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

uint16_t Le16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

// The header as the format fixes it, for `dataSize` audio bytes.
void ExpectWavHeader(const std::string& file, uint32_t dataSize) {
    ASSERT_GE(file.size(), 44u);
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    EXPECT_EQ(Le32(file, 4), dataSize + 36);
    EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le32(file, 16), 16u);
    EXPECT_EQ(Le16(file, 20), 1u);
    EXPECT_EQ(Le16(file, 22), 2u);
    EXPECT_EQ(Le32(file, 24), 44100u);
    EXPECT_EQ(Le32(file, 28), 176400u);
    EXPECT_EQ(Le16(file, 32), 4u);
    EXPECT_EQ(Le16(file, 34), 16u);
    EXPECT_EQ(file.substr(36, 4), "data");
    EXPECT_EQ(Le32(file, 40), dataSize);
    EXPECT_EQ(file.size(), 44u + dataSize);
}

// Sectors [first, first + count) of the simulated disc, each either its own
// bytes or silence when it is in `silent`.
void ExpectSectors(const std::string& file, uint32_t first, uint32_t count, const std::set<uint32_t>& silent = {}) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t sector = first + i;
        const size_t at = 44 + static_cast<size_t>(i) * cd::kSectorBytes;
        for (uint32_t k = 0; k < cd::kSectorBytes; k += 97) {
            const uint8_t expected = silent.count(sector) ? 0 : testing::SimulatedSectorByte(sector, k);
            ASSERT_EQ(static_cast<uint8_t>(file[at + k]), expected) << "sector " << sector << " byte " << k;
        }
    }
}

class Extraction : public SpindelControl {
protected:
    std::string Target(const std::string& name = "track.wav") const { return (folder_ / name).string(); }

    void ExtractAndWait(int32_t drive, int32_t index, const std::string& path) {
        control_.ExtractTrack(drive, index, path);
        ASSERT_TRUE(HearLine("complete " + std::to_string(index)));
    }
};

struct RipCase {
    const char* name;
    uint32_t sectors;
};

class RipLengths : public Extraction, public ::testing::WithParamInterface<RipCase> {};

TEST_P(RipLengths, WritesTheTrackWithItsHeaderAndEverySample) {
    drives_->Insert(0, SimulatedDisc::Audio({300, GetParam().sectors, 100}));
    ExtractAndWait(0, 1, Target());
    const std::string file = testing::Slurp(Target());
    ExpectWavHeader(file, GetParam().sectors * cd::kSectorBytes);
    ExpectSectors(file, 300, GetParam().sectors);
    EXPECT_EQ(heard_, Lines{"complete 1"});
    EXPECT_DOUBLE_EQ(control_.ExtractedFileLength(), GetParam().sectors / 75.0);
    EXPECT_DOUBLE_EQ(control_.ExtractionProgress(), GetParam().sectors / 75.0);
}

INSTANTIATE_TEST_SUITE_P(Tracks, RipLengths,
                         ::testing::Values(RipCase{"ThirtyEightChunksAndTwelve", 1000}, RipCase{"OneChunk", 26},
                                           RipCase{"Empty", 0}, RipCase{"OneSector", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Extraction, WritesUnreadableSectorsAsSilenceAndCountsThem) {
    SimulatedDisc disc = SimulatedDisc::Audio({200});
    disc.unreadable = {30, 31, 199};
    drives_->Insert(0, disc);
    ::testing::internal::CaptureStdout();
    ExtractAndWait(0, 0, Target());
    const std::string diagnostics = ::testing::internal::GetCapturedStdout();
    const std::string file = testing::Slurp(Target());
    ExpectWavHeader(file, 200 * cd::kSectorBytes);
    ExpectSectors(file, 0, 200, disc.unreadable);
    EXPECT_THAT(diagnostics, ::testing::HasSubstr("Beginning to rip 200 sectors starting at sector 0\n"));
    EXPECT_THAT(diagnostics, ::testing::HasSubstr("Error at 31: written as silence\n"));
    EXPECT_THAT(diagnostics, ::testing::HasSubstr("3 unreadable sectors written as silence\n"));
}

TEST_F(Extraction, ReadsTheLastAudioTrackBeforeADataSessionWithoutTheGap) {
    SimulatedDisc disc = SimulatedDisc::Audio({100, 12000});
    disc.tracks.push_back({5000, true});
    drives_->Insert(0, disc);
    ExtractAndWait(0, 1, Target());
    ExpectWavHeader(testing::Slurp(Target()), 12000 * cd::kSectorBytes);
    EXPECT_DOUBLE_EQ(control_.ExtractedFileLength(), 160.0);
}

TEST_F(Extraction, AnAbortEndsTheRipBetweenChunksWithAValidFileAndTheCompletionAfterwards) {
    drives_->Insert(0, SimulatedDisc::Audio({75 * 600}));
    drives_->SetReadDelay(std::chrono::milliseconds(2));
    control_.ExtractTrack(0, 0, Target());
    ASSERT_TRUE(testing::RunLoopUntilOr([&] { return control_.ExtractionProgress() > 1.0; }));
    control_.AbortExtraction();
    EXPECT_TRUE(heard_.empty()) << "the completion arrives only once the host runs its messages";
    ASSERT_TRUE(HearLine("complete 0"));

    const std::string file = testing::Slurp(Target());
    const uint32_t done = static_cast<uint32_t>(control_.ExtractionProgress() * 75 + 0.5);
    EXPECT_GT(done, 0u);
    EXPECT_LT(done, 75u * 600);
    ExpectWavHeader(file, done * cd::kSectorBytes);
    ExpectSectors(file, 0, done);
    EXPECT_DOUBLE_EQ(control_.ExtractedFileLength(), 600.0);
}

TEST_F(Extraction, AbortWithNothingRunningReturnsAtOnce) {
    const auto before = std::chrono::steady_clock::now();
    control_.AbortExtraction();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
    // The abort left behind does not stop the next extraction.
    drives_->Insert(0, SimulatedDisc::Audio({52}));
    ExtractAndWait(0, 0, Target());
    ExpectWavHeader(testing::Slurp(Target()), 52 * cd::kSectorBytes);
}

TEST_F(Extraction, ASecondExtractionWhileOneRunsIsRefused) {
    drives_->Insert(0, SimulatedDisc::Audio({75 * 20, 75}));
    drives_->SetReadDelay(std::chrono::milliseconds(1));
    control_.ExtractTrack(0, 0, Target("first.wav"));
    control_.ExtractTrack(0, 1, Target("second.wav"));
    ASSERT_TRUE(HearLine("complete 0"));
    EXPECT_FALSE(HearEvents(2, 300));
    EXPECT_EQ(heard_, Lines{"complete 0"});
    EXPECT_FALSE(std::filesystem::exists(Target("second.wav")));
    ExpectWavHeader(testing::Slurp(Target("first.wav")), 75 * 20 * cd::kSectorBytes);
}

struct CannotStartCase {
    const char* name;
    int32_t drive;
    int32_t index;
    bool missingFolder;
    bool openFails;
    bool tableUnreadable;
};

class CannotStart : public Extraction, public ::testing::WithParamInterface<CannotStartCase> {};

TEST_P(CannotStart, EndsWithTheCompletionAndALengthOfZero) {
    const CannotStartCase& c = GetParam();
    // A rip before leaves its length behind, which the failed start clears.
    drives_->Insert(0, SimulatedDisc::Audio({150, 150}));
    ExtractAndWait(0, 0, Target("before.wav"));
    heard_.clear();

    SimulatedDisc disc = SimulatedDisc::Audio({150, 150});
    disc.tableUnreadable = c.tableUnreadable;
    drives_->Insert(0, disc);
    drives_->SetOpenFails(0, c.openFails);
    const std::string path = c.missingFolder ? (folder_ / "missing" / "track.wav").string() : Target();
    ExtractAndWait(c.drive, c.index, path);
    EXPECT_EQ(heard_, Lines{"complete " + std::to_string(c.index)});
    EXPECT_EQ(control_.ExtractedFileLength(), 0.0);
    EXPECT_FALSE(std::filesystem::exists(path));
    control_.AbortExtraction();  // returns at once: nothing runs
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CannotStart,
    ::testing::Values(CannotStartCase{"NoSuchDrive", 5, 0, false, false, false},
                      CannotStartCase{"NegativeDrive", -1, 0, false, false, false},
                      CannotStartCase{"NoSuchTrack", 0, 2, false, false, false},
                      CannotStartCase{"NegativeTrack", 0, -1, false, false, false},
                      CannotStartCase{"DriveWillNotOpen", 0, 0, false, true, false},
                      CannotStartCase{"TableUnreadable", 0, 0, false, false, true},
                      CannotStartCase{"FolderMissing", 0, 1, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A file size limit makes the writes fail part way (the signal it raises is
// ignored for the length of the test, so the write reports the failure).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(Extraction, AWriteThatFailsEndsWithTheCompletionALengthOfZeroAndNoFile) {
    drives_->Insert(0, SimulatedDisc::Audio({2000}));
    {
        FileSizeLimit limit(200000);
        ExtractAndWait(0, 0, Target());
    }
    EXPECT_EQ(heard_, Lines{"complete 0"});
    EXPECT_EQ(control_.ExtractedFileLength(), 0.0);
    EXPECT_FALSE(std::filesystem::exists(Target()));
}

// A file that stood before the extraction is its host's (a name the host
// claimed for the track): a failure leaves it standing, emptied of what the
// extraction wrote, so the name stays the host's.
TEST_F(Extraction, AFailedExtractionLeavesAFileThatStoodBeforeEmpty) {
    drives_->Insert(0, SimulatedDisc::Audio({2000}));
    std::ofstream(Target()).close();
    {
        FileSizeLimit limit(200000);
        ExtractAndWait(0, 0, Target());
    }
    EXPECT_EQ(heard_, Lines{"complete 0"});
    EXPECT_EQ(control_.ExtractedFileLength(), 0.0);
    ASSERT_TRUE(std::filesystem::exists(Target()));
    EXPECT_EQ(std::filesystem::file_size(Target()), 0u);
}

// The sector-by-sector retry of an unreadable chunk looks for the abort
// between its reads: the abort costs at most the read in progress, and the
// chunk it cut short stays out of the file.
TEST_F(Extraction, AnAbortDuringTheRetryOfUnreadableSectorsEndsItAfterTheReadInProgress) {
    SimulatedDisc disc = SimulatedDisc::Audio({600});
    for (uint32_t sector = 100; sector < 600; ++sector) disc.unreadable.insert(sector);
    drives_->Insert(0, disc);
    drives_->SetReadDelay(std::chrono::milliseconds(5));
    control_.ExtractTrack(0, 0, Target());
    // Three good chunks, then the chunk reaching sector 100 and its retry, then
    // deep into the retry of the next chunk (3 + 26 × 3 reads).
    ASSERT_TRUE(testing::WaitFor([&] { return drives_->ReadCalls() > 50; }, std::chrono::seconds(10)));
    const size_t readsBefore = drives_->ReadCalls();
    control_.AbortExtraction();
    EXPECT_LE(drives_->ReadCalls(), readsBefore + 1) << "reads after the abort was asked";
    ASSERT_TRUE(HearLine("complete 0"));
    EXPECT_DOUBLE_EQ(control_.ExtractionProgress(), 104 / 75.0);
    ExpectWavHeader(testing::Slurp(Target()), 104 * cd::kSectorBytes);
}

// Reads that fail because the disc is gone end the extraction as failed, as a
// failed write does: the completion, a length of 0 and no file.
struct DiscLossCase {
    const char* name;
    bool replacedByUnreadable;  // else taken out
};

class DiscLoss : public Extraction, public ::testing::WithParamInterface<DiscLossCase> {};

TEST_P(DiscLoss, EndsTheExtractionAsFailed) {
    drives_->Insert(0, SimulatedDisc::Audio({600}));
    drives_->SetReadDelay(std::chrono::milliseconds(2));
    control_.ExtractTrack(0, 0, Target());
    ASSERT_TRUE(testing::WaitFor([&] { return control_.ExtractionProgress() > 0.5; }, std::chrono::seconds(10)));
    if (GetParam().replacedByUnreadable) {
        SimulatedDisc unreadable = SimulatedDisc::Audio({600});
        unreadable.tableUnreadable = true;
        for (uint32_t sector = 0; sector < 600; ++sector) unreadable.unreadable.insert(sector);
        drives_->Insert(0, unreadable);
    } else {
        drives_->Remove(0);
    }
    ASSERT_TRUE(HearLine("complete 0", 20000));
    EXPECT_EQ(control_.ExtractedFileLength(), 0.0);
    EXPECT_FALSE(std::filesystem::exists(Target()));
}

INSTANTIATE_TEST_SUITE_P(Discs, DiscLoss,
                         ::testing::Values(DiscLossCase{"TakenOut", false},
                                           DiscLossCase{"TableNoLongerReads", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Extraction, DestroyingTheControlDuringARipStopsAndJoinsItsWorker) {
    drives_->Insert(0, SimulatedDisc::Audio({75 * 600}));
    drives_->SetReadDelay(std::chrono::milliseconds(2));
    control_.ExtractTrack(0, 0, Target());
    ASSERT_TRUE(testing::RunLoopUntilOr([&] { return control_.ExtractionProgress() > 0.5; }));
    const auto before = std::chrono::steady_clock::now();
    DestroyControl();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    const size_t reads = drives_->ReadCalls();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(drives_->ReadCalls(), reads) << "no worker reads after the control is gone";
    CreateControl();
}

}  // namespace
}  // namespace spindel_test
