// The CD audio preview's player: multimedia command strings to the "cdaudio"
// device. Shutdown stops it and closes every device it opened.
#pragma once

#include <functional>
#include <string>

namespace campanor {

class CDAudioPlayer {
public:
    // "stop cd wait"; the reply is not read.
    void StopPlay() { SendCommand("stop cd wait"); }
    // "close all": closes every command-string device the program opened.
    void UnloadAll() { SendCommand("close all"); }

    // Where the command strings go; none while no command-string device is there.
    std::function<void(const std::string& command)> commandDevice;

private:
    void SendCommand(const std::string& command) {
        if (commandDevice) commandDevice(command);
    }
};

// The program's one CD audio player.
inline CDAudioPlayer g_cdAudioPlayer;

}  // namespace campanor
