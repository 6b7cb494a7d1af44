// Any bytes as settings.xml: reading never crashes, and a file that does not
// load is set aside rather than lost.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/engine/devices.h"
#include "app/engine/schedule_item.h"
#include "app/shell/frm_main.h"
#include "app/shell/program_folder.h"
#include "app/shell/settings.h"
#include "platform/forms/form.h"

namespace {

// A Player that does nothing: the reader only asks it for lengths.
class SilentPlayer : public campanor::PlayerProxy {
public:
    double Position() override { return 0; }
    void Stop() override {}
    void Open(const std::string&) override {}
    void Close() override {}
    void Pause() override {}
    int32_t Volume() override { return 0; }
    void SetVolume(int32_t) override {}
    std::string ErrorText(int32_t&) override { return {}; }
    void Resume() override {}
    void Play(int32_t) override {}
    int32_t State() override { return 0; }
    void RequestDuration(const std::string&, int32_t, int32_t) override {}
    double Balance() override { return 0; }
    void SetBalance(double) override {}
    void SetMute(bool) override {}
    void PlayFile(const std::string&) override {}
    void PlayGroup() override {}
    std::string NextFile() override { return {}; }
    void SetNextFile(const std::string&) override {}
    double CurrentFileDuration() override { return 0; }
    double FileDuration(const std::string&) override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("fuzz_settings_" + std::to_string(getpid()));
        fs::create_directories(f);
        campanor::SetProgramFolder(f.string());
        return f;
    }();
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (FILE* f = std::fopen(campanor::SettingsPath().c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    campanor::ResetScheduleState();
    campanor::ResetSettingsState();
    campanor::Devices devices;
    devices.player = std::make_shared<SilentPlayer>();
    campanor::Main().AttachDevices(devices);
    campanor::SetDefaultSettings();
    campanor::LoadSettings();
    // The windows go while the thread's message loop still lives.
    forms::Forms::UnloadAll();
    // The bytes are still on disk: in settings.xml, or set aside beside it.
    std::size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(folder)) kept += fs::file_size(entry.path()) == size;
    if (kept == 0) std::abort();
    return 0;
}
