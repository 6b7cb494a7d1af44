// The CD audio preview: command strings to the "cdaudio" command-string
// device under the alias "cd". Replies and failures are not examined: a
// command that fails (no disc, no drive) has no effect on the view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace campanor {

class CDAudioPlayer {
public:
    // Sends one command string; `reply` receives the device's answer when
    // not null. The default sends it to the system's command-string devices.
    using Sender = std::function<void(const std::string& command, std::string* reply)>;

    CDAudioPlayer();
    explicit CDAudioPlayer(Sender sender) : send_(std::move(sender)) {}
    // Replaces where the commands go (a test's recorder, for one).
    void SetSender(Sender sender) { send_ = std::move(sender); }

    void UnloadAll();
    // Opens the drive at `driveIndex` of the drive list as "cd".
    void SetCDPlayerReady(int32_t driveIndex);
    void SetFormat_tmsf();
    void StopPlay();
    void SetTrack(int16_t Track);
    void StartPlay();
    void PausePlay();
    void ReadyDevice(int32_t driveIndex);
    void SeekCDtoX(int16_t Track);
    // The number of the disc's first track (1 when the device cannot tell).
    int16_t FirstTrack();

private:
    Sender send_;
};

// The program's one CD audio player.
inline CDAudioPlayer g_cdAudioPlayer;

}  // namespace campanor
