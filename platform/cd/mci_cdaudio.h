// The "cdaudio" command-string device: a disc in one of the machine's drives
// played digitally. The commands keep their usual meaning (open, set time
// format, seek, play to the end of the disc, pause, stop, status, close, and
// "close all" for every device the program opened); the audio sectors are read
// through the drive layer and sent to the sound output, as today's drives have
// no analogue line.
//
// A device is opened as "cdaudio" (the first drive of the drive list) or
// "cdaudio:<n>" (drive n, 0-based, in the drive list's order), under an alias
// that the later commands name. "status <alias> first track" tells the number
// of the disc's first track.
#pragma once

#include <string>

namespace cd {

// Results of a command string: 0 when it was carried out.
enum MciError : long {
    kMciOk = 0,
    kMciUnrecognizedCommand = 261,
    kMciMissingParameter = 263,
    kMciOutOfRange = 264,
    kMciBadTimeFormat = 265,
    kMciInvalidDevice = 266,
    kMciDeviceNotReady = 268,  // no disc, or its table of contents cannot be read
    kMciCannotOpen = 269,      // no such drive, or it cannot be opened
    kMciHardware = 262,        // the sound output cannot be opened
};

// Carries out one command string. `reply`, when not null, receives the
// command's answer (status values), else it is left empty.
long MciSendString(const std::string& command, std::string* reply = nullptr);

// The sound output a device plays to from its next play on, in the sound
// layer's sink terms ("alsa", "null", "wav:<path>"); empty is the system's
// default output.
void SetCdAudioOutput(const std::string& sinkSpec);

}  // namespace cd
