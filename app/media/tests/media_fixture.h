// The common ground of the media views' tests: the main program's fixture with
// a songs and a recordings folder, a drive listed, and the CD audio player's
// command strings recorded.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/engine/tests/campanor_fixture.h"
#include "app/media/cd_audio_player.h"
#include "app/media/media_state.h"
#include "app/shell/settings.h"
#include "platform/msg/loop.h"

namespace campanor_test {

class MediaTest : public CampanorTest {
protected:
    void SetUp() override {
        CampanorTest::SetUp();
        songs_ = folder_ / "song";
        records_ = folder_ / "record";
        std::filesystem::create_directories(songs_);
        std::filesystem::create_directories(records_);
        campanor::g_settings.SpindelSaveToPath = songs_.string() + "/";
        campanor::g_settings.SpindelOutputBitrate = 128;
        campanor::g_settings.SpindelEncoderDll = "lame_enc.dll";
        campanor::g_settings.RecorderSaveToPath = records_.string() + "/";
        campanor::g_settings.RecorderOutputBitrate = 96;
        campanor::g_settings.RecorderEncoderDll = "lame_enc.dll";
        campanor::g_recordingPath.clear();
        spindel->drives = {"FAKE CD-ROM 1.0"};
        campanor::g_cdAudioPlayer.SetSender([this](const std::string& command, std::string* reply) {
            commands.push_back(command);
            if (reply && command.rfind("status cd first track", 0) == 0) *reply = firstTrack;
        });
    }
    void TearDown() override {
        campanor::g_cdAudioPlayer.SetSender([](const std::string&, std::string*) {});
        CampanorTest::TearDown();
    }

    // Start-up's part for the CD Reader view: drives listed, the first chosen,
    // genres listed, the disc's tracks listed and looked up.
    void StartCDReader(std::vector<testing::FakeSpindel::Track> tracks) {
        auto& main = campanor::Main();
        spindel->tracks = std::move(tracks);
        main.ComboGenre.Clear();
        main.ComboGenreRec.Clear();
        for (const auto& g : converter->genres) {
            main.ComboGenre.AddItem(g);
            main.ComboGenreRec.AddItem(g);
        }
        spindel->ListCDDrives();
        if (main.ComboDrives.ListCount() > 0) main.ComboDrives.SetListIndex(0);
        main.RefreshCD(false);
    }
    static std::vector<testing::FakeSpindel::Track> Tracks(std::initializer_list<const char*> names,
                                                           double length = 95) {
        std::vector<testing::FakeSpindel::Track> out;
        for (const char* n : names) out.push_back({n, length, false});
        return out;
    }
    std::vector<std::string> SongFiles() const { return FilesIn(songs_); }
    static std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> Lengths() const {
        std::vector<std::string> out;
        auto& lv = campanor::Main().LVCD;
        for (int r = 1; r <= lv.Count(); ++r) out.push_back(lv.Item(r).SubItems(1));
        return out;
    }
    // Runs the loop (the virtual clock's timers and the events that worker
    // threads hand over) until `done` holds or `limit` of real time passed.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Run(std::chrono::milliseconds(20));
            msg::DoEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : ui_->boxes) out.push_back(b.prompt);
        return out;
    }

    std::filesystem::path songs_, records_;
    std::vector<std::string> commands;
    std::string firstTrack = "1";
};

}  // namespace campanor_test
