// State of the CD Reader and Sound Recorder views that lives beside the main
// window's controls: the rip job in progress and the last recording's file.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace campanor {

// The file of the running or last started recording.
extern std::string g_recordingPath;

// One rip job: the checked tracks extracted and encoded one after the other.
// The row being ripped is g_rippingTrackIndex; the rest of the job's state
// stays here.
struct RipJob {
    // Encoded: the track's MP3 stands whole; its completion steps run.
    enum class Stage { Idle, Extracting, Encoding, Encoded };
    Stage stage = Stage::Idle;
    // The running track's files, drive and tag title, fixed when its
    // extraction starts so a rename of the row mid-way changes none of them.
    // The files take the first name free for both, so a rip replaces nothing;
    // the MP3 path becomes the file the converter wrote once it stands.
    std::string wavPath;
    std::string mp3Path;
    std::string title;
    int driveIndex = -1;
    // The track's length in seconds, as its extraction ended.
    double length = 0;
    // Rows whose rip failed in this job; they stay checked and are skipped
    // until the operator starts the next job.
    std::set<int> failedRows;
    // A refresh of the track list asked for while the job ran (its Removed
    // argument); it runs when the job ends.
    std::optional<bool> pendingRefresh;

    bool Running() const { return stage != Stage::Idle; }
};

// The file name a track's name gives: the characters a path cannot hold, the
// control characters and leading full stops replaced by "_" ("_" for an empty
// name), and cut to 200 bytes.
std::string TrackFileName(const std::string& trackName);

}  // namespace campanor
