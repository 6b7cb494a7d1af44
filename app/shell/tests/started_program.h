// A started program: the main window made as the program makes it, with
// scripted devices whose calls go into one journal, and the windows watched.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine/remote_forms.h"
#include "app/engine/tests/campanor_fixture.h"
#include "app/media/cd_audio_player.h"
#include "app/shell/frm_splash.h"
#include "app/testing/generated_schedule.h"
#include "platform/forms/screen.h"

namespace campanor_test {

using namespace campanor;

// Records what happens to the windows: created, shown, destroyed, and every
// caption of the splash window's label.
class WindowWatch : public forms::FormObserver, public forms::ControlObserver {
public:
    std::vector<std::string> events;
    void Watch(forms::Form& form) {
        form.AddObserver(this);
        if (auto* splash = dynamic_cast<FrmSplash*>(&form)) {
            splash_ = splash;
            splash->LabelCaption.AddObserver(this);
        }
    }
    void FormShown(forms::Form& f) override {
        events.push_back("shown " + f.Name() + (dynamic_cast<FrmSplash*>(&f) ? " \"" + f.Caption() + "\"" : ""));
    }
    void FormHidden(forms::Form&) override {}
    void FormChanged(forms::Form&) override {}
    void FormDestroyed(forms::Form& f) override {
        events.push_back("destroyed " + f.Name());
        if (&f == splash_) splash_ = nullptr;
    }
    void StateChanged() override {
        if (splash_) events.push_back("caption " + splash_->LabelCaption.Caption());
    }

private:
    FrmSplash* splash_ = nullptr;
};

// The receiver, watched at its stop: the last step before the splash window goes.
class WatchedNocturo : public testing::FakeNocturo {
public:
    std::function<void()> onStop;
    void StopListen() override {
        FakeNocturo::StopListen();
        if (onStop) onStop();
    }
};

class StartedProgram : public campanor_test::CampanorTest {
protected:
    void SetUp() override {
        CampanorTest::SetUp();
        forms::Forms::UnloadAll();  // the common fixture's bare window
        nocturo = watchedNocturo;
        const std::pair<testing::CallLog*, const char*> logs[] = {
            {player.get(), "Player"},     {soundCard.get(), "SoundCard"}, {watchedNocturo.get(), "Nocturo"},
            {spindel.get(), "Spindel"},   {recorder.get(), "Recorder"},   {converter.get(), "Converter"}};
        for (auto [log, name] : logs) {
            log->journal = &journal;
            log->journalName = name;
        }
        g_cdAudioPlayer.SetSender([this](const std::string& c, std::string*) { journal.push_back("cdaudio " + c); });
        // The Qt view keeps this hook for itself.
        if (watchWindows_) forms::Forms::SetCreatedHook([this](forms::Form& f) { windows.Watch(f); });
        spindel->drives = {"D: Virtual Drive"};
    }
    void TearDown() override {
        forms::Forms::UnloadAll();
        if (watchWindows_) forms::Forms::SetCreatedHook(nullptr);
        FrmMain::ForgetConfiguration();
        g_cdAudioPlayer = CDAudioPlayer();
        CampanorTest::TearDown();
    }

    campanor::Devices AllDevices() {
        return {player, preview, soundCard, watchedNocturo, spindel, recorder, converter};
    }
    FrmMain& Start(campanor::Devices devices) {
        FrmMain::ProgramSetup setup;
        setup.makeDevices = [devices] { return devices; };
        setup.openDocument = [this](std::string_view path) {
            opened.emplace_back(path);
            return sys::Status::Success();
        };
        FrmMain::Configure(std::move(setup));
        return Main();
    }
    FrmMain& Start() { return Start(AllDevices()); }

    // settings.xml with `rows` lines at 13:00 and one at `dueAt`, written by the
    // settings writer of a bare window, which is then gone again.
    void WriteSettings(int rows, double dueAt, bool schedulerEnabled) {
        Main().AttachDevices(AllDevices());
        LoadSettings();
        for (int i = 0; i < rows; ++i) Append(Line("/bells/hour.wav", {At(13, 0)}));
        if (dueAt > 0) Append(Line("/bells/due.wav", {dueAt}));
        g_settings.SchedulerEnabled = schedulerEnabled;
        g_settings.SpindelSaveToPath = (folder_ / "cd tracks").string() + "/";
        g_saveAllowed = true;
        testing::SaveAndForget();
        windows.events.clear();
        journal.clear();
        player->calls.clear();
    }

    // The log's message texts (after "date time: "), in order.
    std::vector<std::string> LogMessages() const {
        std::vector<std::string> out;
        std::istringstream in(LogText());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find(" PM: ") != std::string::npos || line.find(" AM: ") != std::string::npos)
                out.push_back(line.substr(line.find("M: ") + 3));
        }
        return out;
    }
    // The journal's entries that match one of `names`, in order.
    std::vector<std::string> JournalOf(std::initializer_list<const char*> names) const {
        std::vector<std::string> out;
        for (const auto& e : journal)
            for (const char* n : names)
                if (e.rfind(n, 0) == 0) out.push_back(e);
        return out;
    }

    std::shared_ptr<WatchedNocturo> watchedNocturo = std::make_shared<WatchedNocturo>();
    std::vector<std::string> journal;
    std::vector<std::string> opened;
    WindowWatch windows;
    bool watchWindows_ = true;
};

}  // namespace campanor_test
