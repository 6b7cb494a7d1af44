// The schedule's data: its lines (ScheduleItem), the pending-play queue
// (MiniScheduleItem) and the IR remote's port settings (IRSettings), with the
// program-wide lists that hold them. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/engine/one_based_list.h"

namespace campanor {

// Line kinds, by the exact prefix of Filepath.
inline constexpr const char* kFolderPrefix = "*Folder*\\";
inline constexpr const char* kSeasonPrefix = "*Season*\\";
inline constexpr const char* kCommentPrefix = "*Comment*\\";

enum class LineKind { SoundFile, PlayGroup, SeasonLine, Comment };

class ScheduleItem {
public:
    // Members are read and written directly: a line's values carry no rule of
    // their own; ranges are the editor's business.
    // The fields the scan and the season walk read of every line at each
    // tick come first and together, so a walk over the whole schedule touches
    // few places of each line.
    std::string Filepath;
    double StartDate = 0;
    double EndDate = 0;
    double Volume = 0;
    bool PlayedAccordingToSchedule = false;
    bool StartTimeValid = false;

private:
    std::array<bool, 8> dayChecked_{};

public:
    double StartTime = 0, StartTime2 = 0, StartTime3 = 0, StartTime4 = 0, StartTime5 = 0,
           StartTime6 = 0, StartTime7 = 0, StartTime8 = 0, StartTime9 = 0, StartTime10 = 0,
           StartTime11 = 0, StartTime12 = 0;
    std::string SeasonStart;
    std::string SeasonEnd;
    std::string SeasonDayStart;
    std::string SeasonDayEnd;
    bool InsideSpeaker = false;
    bool OutsideSpeaker = false;
    int32_t PlayCount = 0;
    int32_t RemoteNo = 0;
    bool IsFolder = false;
    double Duration = 0;
    double DurationPlayed = 0;
    int16_t LastSubItemPlayedIndex = 0;
    int32_t StopIndex = 0;
    double LoopStartPosition = 0;
    double DurationVolatile = 0;

    // Run-time state of the scan, not saved: the play times (local date and
    // time, in whole seconds) for which the line was queued in the last two
    // days, so a clock set back or a repeated hour plays none of them twice.
    std::vector<long long> QueuedPlayTimes;

    // Weekday flags: 0 Monday .. 6 Sunday (7 is stored but unused); any other
    // index raises "Subscript out of range".
    // (Read inline: the scan asks it of every line at each tick.)
    bool DayChecked(int16_t index) const {
        if (index < 0 || index > 7) ThrowBadDay();
        return dayChecked_[static_cast<size_t>(index)];
    }
    void SetDayChecked(int16_t index, bool value);

    // Play-time slot 1..12 (StartTime .. StartTime12). The writable one counts
    // as an edit of the line's play times (LineKeysEdited); read through the
    // other.
    double& Slot(int slot);
    double Slot(int slot) const;

    // The songs of a play group.
    OneBasedList<ScheduleItem> SubItems;
    int32_t SubItemCount() const { return static_cast<int32_t>(SubItems.Count()); }
    void AddSubItem(std::unique_ptr<ScheduleItem> item) { SubItems.Add(std::move(item)); }
    void RemoveSubItem(int16_t index) { SubItems.Remove(index); }

    // A deep copy (songs included), as the editor's copy takes it.
    std::unique_ptr<ScheduleItem> Clone() const;

private:
    [[noreturn]] static void ThrowBadDay();
};

// The twelve play-time slots in order (StartTime .. StartTime12), read in place
// by code that walks every line's play times at each tick.
inline constexpr double ScheduleItem::*kPlayTimeSlots[12] = {
    &ScheduleItem::StartTime,  &ScheduleItem::StartTime2,  &ScheduleItem::StartTime3,  &ScheduleItem::StartTime4,
    &ScheduleItem::StartTime5, &ScheduleItem::StartTime6,  &ScheduleItem::StartTime7,  &ScheduleItem::StartTime8,
    &ScheduleItem::StartTime9, &ScheduleItem::StartTime10, &ScheduleItem::StartTime11, &ScheduleItem::StartTime12};

struct MiniScheduleItem {
    int32_t PlaylistIndex = 0;
    bool Discarded = false;
    // The instant of the play time the scan queued the entry for, in whole
    // seconds since 1970-01-01 00:00 UTC, so a change of the zone's offset
    // moves it nowhere; -1 for an entry the remote control queued.
    long long PlayTime = -1;
};

struct IRSettings {
    std::string ComPort;
    int32_t BaudRate = 0;
    int32_t DataBits = 0;
    int32_t Parity = 0;
    double StopBits = 0;
    int32_t Sense = 0;
    int32_t Receiver = 0;
    int32_t VirtualPulse = 0;
    bool Animax = false;
    bool TransmitterInverted = false;
    bool HardwareCarrier = false;
    bool DTR = false;
    bool TX = false;
    std::string ConfigFile;
    int32_t Delay = 0;
};

// The kind of a line by its Filepath (prefixes compared exactly).
LineKind KindOf(const std::string& filepath);

// A MIDI file by its path: the last three characters read "MID" in any case.
bool IsMidiPath(const std::string& filepath);

// A play group's number: the number its title's first two characters begin
// with (after "*Folder*\"); 0 when none.
int GroupNumber(const std::string& filepath);
// A season line's number: the number its last two characters begin with,
// counted only when above 0.
int SeasonLineNumber(const std::string& filepath);

// The 2-s tick keeps indexes of g_playlist's lines by their path, play times
// and season names (app/engine/line_index.h). Code that writes one of those
// fields of a line already in the list calls LineKeysEdited() once it has;
// ScheduleItem::Slot for writing and the list's insertions, removals and moves
// count by themselves.
void LineKeysEdited();
uint64_t LineKeyEdits();

// Program-wide state of the main program.
extern OneBasedList<ScheduleItem> g_playlist;
extern OneBasedList<MiniScheduleItem> g_pendingPlays;
extern int16_t g_activeSeasonalGroup;
extern IRSettings g_irSettings;
extern OneBasedList<ScheduleItem> g_clipboard;

// Empties every list and zeroes the state (program start; tests).
void ResetScheduleState();

}  // namespace campanor
