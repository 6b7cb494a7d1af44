/*
 * CDAudioPlayer turns each action into one or a fixed run of command strings sent through send_,
 * whose default passes them to cd::MciSendString and swallows any exception. ReadyDevice opens the
 * alias "cd" that the later seek, play, pause and status commands address.
 */
#include "app/media/cd_audio_player.h"

#include <cstdlib>

#include "platform/cd/mci_cdaudio.h"

namespace campanor {

CDAudioPlayer::CDAudioPlayer()
    : send_([](const std::string& command, std::string* reply) {
          try {
              cd::MciSendString(command, reply);
          } catch (...) {
              // A failing command has no effect on the view.
          }
      }) {}

void CDAudioPlayer::UnloadAll() { send_("close all", nullptr); }

void CDAudioPlayer::SetCDPlayerReady(int32_t driveIndex) {
    send_("open cdaudio:" + std::to_string(driveIndex) + " alias cd wait shareable", nullptr);
}

void CDAudioPlayer::SetFormat_tmsf() { send_("set cd time format tmsf wait", nullptr); }

void CDAudioPlayer::StopPlay() { send_("stop cd wait", nullptr); }

// A number's text keeps a blank in its sign place, so two blanks stand before it.
void CDAudioPlayer::SetTrack(int16_t Track) {
    std::string number = std::to_string(Track);
    // Track 3 becomes " 3", so the command reads "seek cd to  3".
    if (Track >= 0) number = " " + number;
    send_("seek cd to " + number, nullptr);
}

void CDAudioPlayer::StartPlay() { send_("play cd", nullptr); }

void CDAudioPlayer::PausePlay() { send_("pause cd", nullptr); }

void CDAudioPlayer::ReadyDevice(int32_t driveIndex) {
    // Closing everything first lets the open take the alias "cd" again; the tmsf format then makes
    // the seek's number a track.
    UnloadAll();
    SetCDPlayerReady(driveIndex);
    SetFormat_tmsf();
}

void CDAudioPlayer::SeekCDtoX(int16_t Track) {
    StopPlay();
    SetTrack(Track);
    StartPlay();
}

int16_t CDAudioPlayer::FirstTrack() {
    std::string reply;
    send_("status cd first track wait", &reply);
    // An empty or non-numeric reply parses as 0 and falls back to 1; "3" gives 3, "120" gives 1.
    const long n = std::strtol(reply.c_str(), nullptr, 10);
    return n >= 1 && n <= 99 ? static_cast<int16_t>(n) : int16_t{1};
}

}  // namespace campanor
