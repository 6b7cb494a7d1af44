// The real campanor started on generated schedules (none, 1000 and 32767
// lines, and 32767 lines whose first is a group of 32767 songs; the two large
// ones also from a settings.xml without the optional Spindel, Recorder and
// Remote sections): the time from its start to "Application started" in its
// log (a start after the folder's first, as the operator's starts are), then,
// with the scheduler on and nothing due, its resident memory (and the most it
// held so far) and, over TK_BENCH_IDLE_SECONDS (10 by default), its processor
// time and wake-ups; a SIGTERM ends it. It runs offscreen unless
// QT_QPA_PLATFORM names another platform (xcb under xvfb-run, say).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/program_folder.h"
#include "app/testing/generated_schedule.h"
#include "platform/oa/locale.h"
#include "platform/testing/child_process.h"
#include "platform/testing/virtual_clock.h"

namespace {

using namespace campanor;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A program folder with settings.xml of `lines` lines, the first a group of
// `songs` songs when songs > 0, without the optional sections unless `optional`.
fs::path MakeFolder(int lines, int songs, bool optional) {
    static int made = 0;
    fs::path folder = fs::temp_directory_path() / ("campanor-start-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    fs::remove_all(folder);
    fs::create_directories(folder);
    testing::ScopedVirtualClock clock;
    oa::SetLocale("en_US");
    SetProgramFolder(folder.string());
    testing::WriteGeneratedSettings(lines, songs);
    if (!optional) testing::DropOptionalSections();
    return folder;
}

// The program's environment: the folder for everything it keeps.
void UseFolder(const fs::path& folder) {
    setenv("TOLMEK_HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("TOLMEK_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    setenv("TOLMEK_AUDIO_SINK", ("wav:" + (folder / "played.wav").string()).c_str(), 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

bool Started(const fs::path& folder) {
    std::error_code error;
    for (const auto& f : fs::directory_iterator(folder / "log", error))
        if (ReadText(f.path()).find("Application started") != std::string::npos) return true;
    return false;
}

// Processor time (ns) and wake-ups of each of the program's threads.
struct Usage {
    double cpuNs = 0;
    double wakeUps = 0;
};
std::map<std::string, Usage> UsageOf(pid_t pid) {
    std::map<std::string, Usage> threads;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        Usage& usage = threads[task.path().filename().string()];
        std::istringstream sched(ReadText(task.path() / "schedstat"));
        sched >> usage.cpuNs;
        std::istringstream status(ReadText(task.path() / "status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) usage.wakeUps = std::stod(line.substr(24));
    }
    return threads;
}

// What the threads used between two readings: a thread started meanwhile
// counts whole, one that ended (the toolkit's idle pool threads end after a
// while) is left out rather than taken off.
Usage UsedBetween(const std::map<std::string, Usage>& before, const std::map<std::string, Usage>& after) {
    Usage used;
    for (const auto& [thread, now] : after) {
        const auto then = before.find(thread);
        used.cpuNs += now.cpuNs - (then == before.end() ? 0 : then->second.cpuNs);
        used.wakeUps += now.wakeUps - (then == before.end() ? 0 : then->second.wakeUps);
    }
    return used;
}

// A size line of the process's status ("VmRSS:", "VmHWM:"), in MB.
double StatusMb(pid_t pid, const std::string& key) {
    std::istringstream status(ReadText("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024;
    return 0;
}

void BM_StartUp(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0)), songs = static_cast<int>(state.range(1));
    const fs::path folder = MakeFolder(lines, songs, state.range(2) != 0);
    UseFolder(folder);
    const char* idleText = std::getenv("TK_BENCH_IDLE_SECONDS");
    const double idleSeconds = idleText ? std::atof(idleText) : 10;
    // Starts the program afresh and waits until its log says it has started;
    // the time that took, or a negative value when it could not be started.
    std::unique_ptr<testing::ChildProcess> program;
    const auto startProgram = [&] {
        program.reset();
        fs::remove_all(folder / "log");
        const auto start = Clock::now();
        program = std::make_unique<testing::ChildProcess>(TK_CAMPANOR_PROGRAM, std::vector<std::string>{});
        if (!*program) {
            state.SkipWithError(program->Reason().c_str());
            return -1.0;
        }
        while (!Started(folder) && Clock::now() - start < std::chrono::minutes(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    // The first start on a new program folder also registers the device
    // controls in its registry store, a hundred synced writes that an
    // operator's start does not make: it runs untimed, and is killed rather
    // than stopped so that it saves nothing.
    startProgram();
    for (auto _ : state) {
        const double seconds = startProgram();
        if (seconds < 0) break;
        state.SetIterationTime(seconds);
        if (lines > 0) state.counters["per_line_us"] = seconds * 1e6 / lines;
        // Idle: the start-up's last pending work done, then a quiet stretch.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        state.counters["rss_MB"] = StatusMb(program->Pid(), "VmRSS:");
        state.counters["peak_rss_MB"] = StatusMb(program->Pid(), "VmHWM:");
        const auto before = UsageOf(program->Pid());
        const auto idleStart = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        const Usage used = UsedBetween(before, UsageOf(program->Pid()));
        const double idle = std::chrono::duration<double>(Clock::now() - idleStart).count();
        state.counters["idle_cpu_pct"] = used.cpuNs / 1e9 / idle * 100;
        state.counters["wakeups_per_s"] = used.wakeUps / idle;
        if (!program->Stop(std::chrono::minutes(2)).exited) state.SkipWithError("the program did not stop");
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_StartUp)
    ->Args({0, 0, 1})
    ->Args({1000, 0, 1})
    ->Args({32767, 0, 1})
    ->Args({32767, 32767, 1})
    ->Args({32767, 0, 0})
    ->Args({32767, 32767, 0})
    ->ArgNames({"lines", "songs", "optional"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
