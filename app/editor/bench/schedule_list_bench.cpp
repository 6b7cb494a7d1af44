// A full schedule (32767 lines, the first a play group of 32767 songs) in the
// started program, drawn by the desktop view offscreen: the start-up, the
// operator's line commands, a pick of a row with its detail pane, a save from
// the toolbar, the two schedule timers' ticks, the first group opened and
// closed and a song or line moved while it is open, and at the end every row
// selected and removed. Each step ends with the view brought up to date and
// painted. The group's steps are meant to be run with TK_BENCH_SONGS=16000
// as well (a group of 32767 songs open takes the list past 32767 rows).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/editor/new_line.h"
#include "app/engine/scan.h"
#include "app/shell/frm_main.h"
#include "app/shell/program_folder.h"
#include "app/shell/settings.h"
#include "app/testing/fake_devices.h"
#include "app/testing/generated_schedule.h"
#include "platform/forms-qt/testing/window_check.h"
#include "platform/forms/form.h"
#include "platform/oa/locale.h"
#include "platform/testing/virtual_clock.h"

namespace {

using namespace campanor;
namespace fs = std::filesystem;

// The schedule's size; TK_BENCH_LINES and TK_BENCH_SONGS set another.
int SizeFrom(const char* name, int otherwise) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : otherwise;
}
const int kLines = SizeFrom("TK_BENCH_LINES", 32767);
const int kSongs = SizeFrom("TK_BENCH_SONGS", 32767);

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

struct World : testing::FakeDeviceSet {
    World() {
        setenv("TZ", "Europe/Berlin", 1);
        oa::SetLocale("en_US");
        folder = fs::temp_directory_path() / ("campanor-list-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        SetProgramFolder(folder.string());
        forms_qt::testing::UseOffscreenView();
        testing::WriteGeneratedSettings(kLines, kSongs);
        FrmMain::ProgramSetup setup;
        setup.makeDevices = [this] { return Devices{player, preview, soundCard, nocturo, spindel, recorder, converter}; };
        FrmMain::Configure(std::move(setup));
        QElapsedTimer started;
        started.start();
        Main();
        Settle();
        startUpMs = static_cast<double>(started.nsecsElapsed()) / 1e6;
    }
    ~World() { fs::remove_all(folder); }

    testing::ScopedVirtualClock clock;
    fs::path folder;
    double startUpMs = 0;
};

World& TheWorld() {
    static World world;
    return world;
}

forms::ListView& Rows() { return Main().LVFiles; }

// Only `row` selected and current, as after the operator's click.
void Pick(int row) {
    for (int r = 1; r <= Rows().Count(); ++r)
        if (Rows().Item(r).Selected() && r != row) Rows().Item(r).SetSelected(false);
    Rows().Item(row).SetSelected(true);
    Rows().SetSelectedItem(&Rows().Item(row));
    Settle();
}

void BM_StartUp(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) state.SetIterationTime(w.startUpMs / 1000);
    state.counters["rows"] = Rows().Count();
}
BENCHMARK(BM_StartUp)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The process's peak resident size so far (VmHWM), in MB.
double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

void ClickGroupIcon();
bool GroupOpen();

// The peak resident size through the start-up, a save from the toolbar, and
// Ctrl+A then Ctrl+C with the first group open. It runs before any other step
// raises the peak (run it alone with --benchmark_filter=PeakResident to be
// sure); the clipboard is emptied and the group closed afterwards.
void BM_PeakResidentMemory(benchmark::State& state) {
    TheWorld();
    for (auto _ : state) {
        state.counters["after_load_MB"] = PeakResidentMb();
        Main().TbMain.UserClickButton(6);
        Settle();
        state.counters["after_save_MB"] = PeakResidentMb();
        if (!GroupOpen()) ClickGroupIcon();
        Rows().UserKeyDown(65, forms::vbCtrlMask);
        Settle();
        Rows().UserKeyDown(67, forms::vbCtrlMask);
        Settle();
        state.counters["after_copy_MB"] = PeakResidentMb();
        state.counters["copied"] = static_cast<double>(g_clipboard.Count());
    }
    g_clipboard.Clear();
    if (GroupOpen()) ClickGroupIcon();
    Pick(1);
}
BENCHMARK(BM_PeakResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// A line added at the end (as the "Add Song" command adds it, before it saves)
// and the scan that follows. Rows are counted in 16 bits: the full list makes
// room for it first.
void BM_AddLineAndScan(benchmark::State& state) {
    TheWorld();
    Pick(Rows().Count());
    Main().RemoveAllSelected();
    for (auto _ : state) {
        testing::AppendLine("/home/bells/music/new.mp3", nullptr, true);
        ScanSchedule();
        Settle();
        state.PauseTiming();
        Pick(Rows().Count());
        Main().RemoveAllSelected();
        Settle();
        state.ResumeTiming();
    }
    testing::AppendLine("/home/bells/music/again.mp3");
}
BENCHMARK(BM_AddLineAndScan)->Unit(benchmark::kMillisecond);

// The toolbar's "Remove Line" on a line in the middle of the list.
void BM_RemoveLine(benchmark::State& state) {
    TheWorld();
    for (auto _ : state) {
        state.PauseTiming();
        Pick(Rows().Count() / 2);
        state.ResumeTiming();
        Main().TbSchedule.UserClickButton(4);
        Settle();
        state.PauseTiming();
        testing::AppendLine("/home/bells/music/again.mp3");
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveLine)->Unit(benchmark::kMillisecond);

// "Remove Line" with about k lines selected across the list, none next to
// another (k = 1000, 4000, 16000: every 32nd, 8th and 2nd row).
void BM_RemoveLinesAcrossTheList(benchmark::State& state) {
    TheWorld();
    const int step = std::max(1, Rows().Count() / static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Pick(2);
        for (int r = 2; r <= Rows().Count(); r += step) Rows().Item(r).SetSelected(true);
        const int before = Rows().Count();
        state.ResumeTiming();
        Main().TbSchedule.UserClickButton(4);
        Settle();
        state.PauseTiming();
        state.counters["removed"] = before - Rows().Count();
        while (Rows().Count() < before)
            testing::AppendLine("/home/bells/music/again.mp3");
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveLinesAcrossTheList)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The toolbar's "Move down" and "Move up" on the current row, in turn.
void MoveDownAndUpInTurn(benchmark::State& state) {
    int button = 2;
    for (auto _ : state) {
        Main().TbMove.UserClickButton(button);
        Settle();
        button = 3 - button;
    }
}

// ... on a line in the middle.
void BM_MoveLine(benchmark::State& state) {
    TheWorld();
    Pick(Rows().Count() / 2);
    MoveDownAndUpInTurn(state);
}
BENCHMARK(BM_MoveLine)->Unit(benchmark::kMillisecond);

// A click on a row: it alone is selected and its line fills the detail pane.
void BM_PickRowShowsItsLine(benchmark::State& state) {
    TheWorld();
    int row = Rows().Count() / 3;
    for (auto _ : state) {
        Rows().UserClickItem(row);
        Settle();
        row = row == Rows().Count() / 3 ? Rows().Count() / 3 + 1 : Rows().Count() / 3;
    }
}
BENCHMARK(BM_PickRowShowsItsLine)->Unit(benchmark::kMillisecond);

// Ctrl+A: every row selected.
void BM_SelectAllRows(benchmark::State& state) {
    TheWorld();
    for (auto _ : state) {
        Rows().UserKeyDown(65, forms::vbCtrlMask);
        Settle();
        state.PauseTiming();
        Pick(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectAllRows)->Unit(benchmark::kMillisecond);

// The Player's answers about the lengths of the last thousand lines, as they
// come in after a start with lengths unknown.
void BM_LengthsOfAThousandLinesAnswered(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        for (long n = g_playlist.Count() - 999; n <= g_playlist.Count(); ++n)
            w.player->RaiseDurationRetrieved(g_playlist(n).Filepath, static_cast<int32_t>(n), 0, 30);
        Settle();
    }
}
BENCHMARK(BM_LengthsOfAThousandLinesAnswered)->Unit(benchmark::kMillisecond);

// The main toolbar's "Save Settings".
void BM_SaveFromToolbar(benchmark::State& state) {
    TheWorld();
    for (auto _ : state) {
        Main().TbMain.UserClickButton(6);
        Settle();
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(SettingsPath()));
}
BENCHMARK(BM_SaveFromToolbar)->Unit(benchmark::kMillisecond);

// A click on the icon of the first row (the play group), as the operator
// opens or closes it.
void ClickGroupIcon() {
    Rows().SetTopIndex(1);
    forms::ListItem& group = Rows().Item(1);
    Rows().UserClickAt(Rows().Layout(group).iconLeft + 15, forms::ListView::kHeaderHeight + 15);
    Settle();
}

bool GroupOpen() { return Rows().Item(1).StateImage() == kStateExpanded; }

// A click on the group's icon that leaves it `open`, timed from the other state.
void ToggleGroupTo(benchmark::State& state, bool open) {
    TheWorld();
    for (auto _ : state) {
        state.PauseTiming();
        if (GroupOpen() == open) ClickGroupIcon();
        state.ResumeTiming();
        ClickGroupIcon();
    }
    state.counters["rows"] = Rows().Count();
}

void BM_OpenGroup(benchmark::State& state) { ToggleGroupTo(state, true); }
BENCHMARK(BM_OpenGroup)->Unit(benchmark::kMillisecond);

void BM_CloseGroup(benchmark::State& state) { ToggleGroupTo(state, false); }
BENCHMARK(BM_CloseGroup)->Unit(benchmark::kMillisecond);

// "Move down" and "Move up" in turn on a song in the middle of the open group.
void BM_MoveSongInOpenGroup(benchmark::State& state) {
    TheWorld();
    if (!GroupOpen()) ClickGroupIcon();
    Pick(1 + static_cast<int>(g_playlist(1).SubItemCount()) / 2);
    MoveDownAndUpInTurn(state);
}
BENCHMARK(BM_MoveSongInOpenGroup)->Unit(benchmark::kMillisecond);

// "Move down" and "Move up" in turn on a line below the open group (the move
// closes the group first; it is opened again between the steps).
void BM_MoveLineWithGroupOpen(benchmark::State& state) {
    TheWorld();
    int button = 2;
    for (auto _ : state) {
        state.PauseTiming();
        if (!GroupOpen()) ClickGroupIcon();
        Pick(static_cast<int>(g_playlist(1).SubItemCount()) + 1000);
        state.ResumeTiming();
        Main().TbMove.UserClickButton(button);
        Settle();
        button = 3 - button;
    }
}
BENCHMARK(BM_MoveLineWithGroupOpen)->Unit(benchmark::kMillisecond);

void BM_RoughTick(benchmark::State& state) {
    TheWorld();
    for (auto _ : state) {
        Main().TimerScheduleRough_Timer();
        Settle();
    }
}
BENCHMARK(BM_RoughTick)->Unit(benchmark::kMillisecond);

void BM_SecondTick(benchmark::State& state) {
    TheWorld();
    for (auto _ : state) {
        Main().TimerSec_Timer();
        Settle();
    }
}
BENCHMARK(BM_SecondTick)->Unit(benchmark::kMillisecond);

// Ctrl+A, then "Remove Line": every row of the full schedule removed. It
// empties the schedule, so it runs once and last.
void BM_SelectAllThenRemoveLine(benchmark::State& state) {
    TheWorld();
    if (GroupOpen()) ClickGroupIcon();
    const int before = Rows().Count();
    for (auto _ : state) {
        Rows().UserKeyDown(65, forms::vbCtrlMask);
        Main().TbSchedule.UserClickButton(4);
        Settle();
    }
    state.counters["removed"] = before - Rows().Count();
}
BENCHMARK(BM_SelectAllThenRemoveLine)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
