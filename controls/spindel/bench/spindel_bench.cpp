// Extraction from the simulated drive to a WAV file (a track of 5 minutes per
// iteration; real time is 75 sectors a second, the target is over 100 times
// that), and the parse of a CDDB disc record of 200 track-title lines.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "controls/spindel/cd_engine.h"
#include "platform/cd/cddb.h"
#include "platform/msg/loop.h"
#include "platform/testing/loop_wait.h"
#include "platform/testing/simulated_cd_drive.h"
#include "platform/testing/temporary_folder.h"

namespace {

using controls::spindel::CDEngine;

constexpr uint32_t kTrackSectors = 75 * 300;

class CompletionSink : public controls::spindel::CDEngineEvents {
public:
    bool complete = false;
    void OnTrackListed(const std::string&, double) override {}
    void OnQueryStatus(const std::string&) override {}
    void OnCDInfo(const std::string&, const std::string&, int32_t) override {}
    void OnTrackName(int32_t, const std::string&) override {}
    void OnCDInserted(const std::string&) override {}
    void OnCDRemoved(const std::string&) override {}
    void OnServerListed(const cddb::Site&) override {}
    void OnExtractionComplete(int32_t) override { complete = true; }
};

void ExtractionToWav(benchmark::State& state) {
    auto drives = std::make_shared<testing::SimulatedDriveSource>(1, std::chrono::hours(1));
    drives->Insert(0, testing::SimulatedDisc::Audio({kTrackSectors}));
    testing::ScopedDriveSource scoped(drives);
    testing::TemporaryFolder folder;
    CompletionSink sink;
    CDEngine engine(sink, {});
    const std::string path = (folder / "track.wav").string();
    // The extraction's diagnostic lines go to /dev/null while it runs.
    std::fflush(stdout);
    const int savedStdout = ::dup(1);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, 1);
    for (auto _ : state) {
        sink.complete = false;
        engine.StartExtraction(0, 0, path);
        testing::RunLoopUntilOr([&] { return sink.complete; }, 60000);
    }
    std::fflush(stdout);
    ::dup2(savedStdout, 1);
    ::close(savedStdout);
    ::close(devNull);
    const double audioSeconds = static_cast<double>(kTrackSectors) / 75.0 * static_cast<double>(state.iterations());
    state.counters["times_real_time"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTrackSectors * cd::kSectorBytes);
}
BENCHMARK(ExtractionToWav)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string DiscRecordOf200TrackLines() {
    std::string reply = "210 rock 920ef00b CD database entry follows (until terminating `.')\r\n";
    reply += "# xmcd\r\n#\r\nDISCID=920ef00b\r\nDTITLE=Some Artist / Some Album\r\nDYEAR=1998\r\nDGENRE=Rock\r\n";
    for (int i = 0; i < 200; ++i)
        reply += "TTITLE" + std::to_string(i % 99) + "=A track title of a plain length, part " + std::to_string(i) + "\r\n";
    reply += "EXTD=\r\nPLAYORDER=\r\n.\r\n";
    return reply;
}

void ParseDiscRecord200Lines(benchmark::State& state) {
    const std::string reply = DiscRecordOf200TrackLines();
    for (auto _ : state) benchmark::DoNotOptimize(cddb::ParseDiscRecord(reply));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(ParseDiscRecord200Lines);

}  // namespace

BENCHMARK_MAIN();
