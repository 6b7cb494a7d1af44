// The common ground of the main program's tests: a virtual clock at a local
// time of a fixed time zone, the en-US locale, a fresh program folder, empty
// program state and fake devices on the main window.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/engine/line_index.h"
#include "app/engine/scan.h"
#include "app/engine/schedule_item.h"
#include "app/shell/frm_log.h"
#include "app/shell/frm_main.h"
#include "app/shell/handler_guard.h"
#include "app/shell/program_folder.h"
#include "app/shell/settings.h"
#include "platform/testing/civil_time.h"
#include "platform/forms/form.h"
#include "platform/forms/ui.h"
#include "platform/oa/date.h"
#include "platform/oa/locale.h"
#include "app/testing/fake_devices.h"
#include "platform/testing/scripted_ui.h"
#include "platform/testing/virtual_clock.h"

namespace campanor_test {

// Local civil time in the process's time zone as an instant.
inline msg::TimePoint Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return msg::Clock::FromLocal(::testing::Civil(y, mo, d, h, mi, s));
}

inline void UseTimeZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
}

// A time of day as a slot value.
inline double At(int h, int m, int s = 0) { return oa::TimeSerial(h, m, s).Value(); }

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class CampanorTest : public ::testing::Test, public testing::FakeDeviceSet {
protected:
    // Monday 2024-03-04 12:00:00 in Berlin unless a test starts elsewhere.
    explicit CampanorTest(const char* tz = "Europe/Berlin") { UseTimeZone(tz); }

    void SetUp() override {
        clock_ = std::make_unique<testing::ScopedVirtualClock>(Local(2024, 3, 4, 12, 0, 0));
        oa::SetLocale("en_US");
        folder_ = std::filesystem::temp_directory_path() /
                  ("campanor-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        campanor::SetProgramFolder(folder_.string());
        campanor::ResetScheduleState();
        campanor::ResetScanState();
        campanor::ResetSettingsState();
        campanor::ResetLoggedOnce();
        // Every scan and season walk of every test also proves that each edit
        // of a line reached the line index.
        campanor::LineIndex::CheckEveryUse(true);
        campanor::g_secondsSinceSave = 0;
        campanor::g_playingTitle.clear();
        campanor::g_remoteNumber.clear();
        campanor::g_rippingTrackIndex = 0;
        ui_ = std::make_shared<testing::ScriptedUi>();
        forms::SetUiService(ui_);
        campanor::Devices devices{player, preview, soundCard, nocturo, spindel, recorder, converter};
        campanor::Main().AttachDevices(devices);
    }

    void TearDown() override {
        forms::Forms::UnloadAll();
        forms::SetUiService(nullptr);
        clock_.reset();
        std::filesystem::remove_all(folder_);
    }

    void SetNow(msg::TimePoint t) { (*clock_)->Set(t); }
    void Run(msg::Duration d) { (*clock_)->AdvanceAndRun(d); }
    msg::VirtualClock& Clock() { return **clock_; }

    // A line as the editor makes it: every day, the given play times.
    static std::unique_ptr<campanor::ScheduleItem> Line(const std::string& path, std::initializer_list<double> times = {}) {
        auto item = std::make_unique<campanor::ScheduleItem>();
        item->Filepath = path;
        item->StartDate = oa::DateSerial(2020, 1, 1).Value();
        item->EndDate = oa::DateSerial(2099, 1, 1).Value();
        item->Volume = 100;
        item->PlayCount = 1;
        item->OutsideSpeaker = true;
        for (int16_t d = 0; d < 7; ++d) item->SetDayChecked(d, true);
        int slot = 1;
        for (double t : times) item->Slot(slot++) = t;
        item->StartTimeValid = times.size() > 0;
        item->IsFolder = campanor::KindOf(path) == campanor::LineKind::PlayGroup;
        return item;
    }
    static std::unique_ptr<campanor::ScheduleItem> Song(const std::string& path, double duration, int32_t count = 1) {
        auto song = std::make_unique<campanor::ScheduleItem>();
        song->Filepath = path;
        song->Duration = duration;
        song->PlayCount = count;
        song->OutsideSpeaker = true;
        return song;
    }
    // Appends a line through AddFile, as the settings reader does.
    campanor::ScheduleItem& Append(std::unique_ptr<campanor::ScheduleItem> item) {
        auto& main = campanor::Main();
        std::string path = item->Filepath;
        return main.AddFile(path, std::move(item), static_cast<int16_t>(campanor::g_playlist.Count()),
                            static_cast<int16_t>(main.LVFiles.Count()), false);
    }
    std::vector<int32_t> Queue() const {
        std::vector<int32_t> out;
        for (const auto& e : campanor::g_pendingPlays) out.push_back(e->PlaylistIndex);
        return out;
    }
    std::string LogText() const { return ReadFile(campanor::FrmLog::LogFilePath(campanor::FrmLog::WeekInYear())); }

    std::shared_ptr<testing::ScriptedUi> ui_;
    std::filesystem::path folder_;

private:
    std::unique_ptr<testing::ScopedVirtualClock> clock_;
    static inline int counter_ = 0;
};

}  // namespace campanor_test
