// settings.xml of a full schedule (32767 lines, each with 12 play times):
// LoadSettings and SaveSettings beside a bare parse, save, and build and save
// of the same file, and one rough scan of that schedule.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/engine/scan.h"
#include "app/engine/schedule_item.h"
#include "app/shell/frm_main.h"
#include "app/shell/program_folder.h"
#include "app/shell/settings.h"
#include "platform/forms/form.h"
#include "platform/oa/date.h"
#include "platform/oa/locale.h"
#include "app/testing/fake_devices.h"
#include "app/testing/generated_schedule.h"
#include "platform/testing/virtual_clock.h"

namespace {

using namespace campanor;
namespace fs = std::filesystem;

constexpr int kLines = 32767;

struct World {
    World() {
        setenv("TZ", "Europe/Berlin", 1);
        oa::SetLocale("en_US");
        folder = fs::temp_directory_path() / ("campanor-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        SetProgramFolder(folder.string());
        Devices devices;
        devices.player = player;
        Main().AttachDevices(devices);
        SetDefaultSettings();
    }
    ~World() { fs::remove_all(folder); }

    // Every line with `times` play times (1 to 12).
    void FillSchedule(int times = 12) {
        ResetScheduleState();
        Main().LVFiles.Clear();
        for (int i = 0; i < kLines; ++i) {
            auto line = testing::GeneratedLine("/home/bells/music/bell" + std::to_string(i) + ".mp3", 0);
            for (int s = 1; s <= times; ++s) line->Slot(s) = oa::TimeSerial(6 + s, (i * 7) % 60, 0).Value();
            g_playlist.Add(std::move(line));
        }
    }

    testing::ScopedVirtualClock clock;
    std::shared_ptr<testing::FakePlayer> player = std::make_shared<testing::FakePlayer>();
    fs::path folder;
};

World& TheWorld() {
    static World world;
    return world;
}

// A settings.xml of the full schedule on disk.
void WriteFullFile() {
    World& w = TheWorld();
    w.FillSchedule();
    LoadSettings();  // marks loading finished; the file is written next
    fs::remove(SettingsPath());
    g_saveAllowed = true;
    SaveSettings();
}

void BM_SaveSettings(benchmark::State& state) {
    WriteFullFile();
    for (auto _ : state) SaveSettings();
    state.counters["bytes"] = static_cast<double>(fs::file_size(SettingsPath()));
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

void BM_PugixmlSave(benchmark::State& state) {
    WriteFullFile();
    pugi::xml_document doc;
    doc.load_file(SettingsPath().c_str());
    std::string out = SettingsPath() + ".bare";
    for (auto _ : state) doc.save_file(out.c_str(), "", pugi::format_raw | pugi::format_no_declaration);
}
BENCHMARK(BM_PugixmlSave)->Unit(benchmark::kMillisecond);

// Appends to `to` a copy of `from`'s attributes and children made one node at
// a time from their names and texts, as a writer builds a document.
void BuildLike(pugi::xml_node from, pugi::xml_node to) {
    for (pugi::xml_attribute a : from.attributes()) to.append_attribute(a.name()).set_value(a.value());
    for (pugi::xml_node child : from.children()) {
        if (child.type() == pugi::node_element)
            BuildLike(child, to.append_child(child.name()));
        else
            to.append_child(child.type()).set_value(child.value());
    }
}

void BM_PugixmlBuildAndSave(benchmark::State& state) {
    WriteFullFile();
    pugi::xml_document source;
    source.load_file(SettingsPath().c_str());
    std::string out = SettingsPath() + ".bare";
    for (auto _ : state) {
        pugi::xml_document doc;
        BuildLike(source, doc);
        doc.save_file(out.c_str(), "", pugi::format_raw | pugi::format_no_declaration);
    }
}
BENCHMARK(BM_PugixmlBuildAndSave)->Unit(benchmark::kMillisecond);

void BM_LoadSettings(benchmark::State& state) {
    WriteFullFile();
    if (state.range(0) == 0) testing::DropOptionalSections();
    for (auto _ : state) {
        state.PauseTiming();
        ResetScheduleState();
        Main().LVFiles.Clear();
        state.ResumeTiming();
        LoadSettings();
    }
    if (g_playlist.Count() != kLines) state.SkipWithError("schedule not read whole");
}
BENCHMARK(BM_LoadSettings)->ArgName("optional")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PugixmlParse(benchmark::State& state) {
    WriteFullFile();
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(SettingsPath().c_str()));
    }
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);

void BM_ScanSchedule(benchmark::State& state) {
    TheWorld().FillSchedule();
    for (auto _ : state) ScanSchedule();
}
BENCHMARK(BM_ScanSchedule)->Unit(benchmark::kMicrosecond);

// The scan that follows an edit of a play time: it finds the lines afresh.
void BM_ScanScheduleAfterAnEdit(benchmark::State& state) {
    TheWorld().FillSchedule(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        g_playlist(1).Slot(1) += 0;  // written through, as an edit writes it, and left as it was
        ScanSchedule();
    }
}
BENCHMARK(BM_ScanScheduleAfterAnEdit)->ArgName("times")->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
