// The synchronisation of the PC clock with the radio-clock module, stepped by one
// window timer: the module's time is read until two readings agree, the zone
// command goes out once, and the local time is set from the module. It also runs
// the module's signal check, polling the level once a second.
//
// It synchronises at start, every Interval minutes at second 28, every minute
// while the module does not answer, after each signal check and when the settings
// are read again.
#pragma once

#include <cstdint>

#include "platform/msg/clock.h"
#include "radioclock/module_link.h"
#include "radioclock/settings.h"

namespace veltrin {

enum class SyncState { Idle = 0, Reading = 1, SettingClock = 3, SignalCheck = 4 };

// Tray icons.
inline constexpr int kIconReceptionFailed = 101;  // time valid, last reception failed
inline constexpr int kIconError = 102;
inline constexpr int kIconBusy = 103;             // busy or not yet known
inline constexpr int kIconAllWell = 104;

// Timer intervals.
inline constexpr unsigned kFastTickMs = 50;
inline constexpr unsigned kSleepTickMs = 900;

// Reads at most this many times per synchronisation.
inline constexpr int kMaxReads = 10;
// Ticks between the accepted reading and the clock setting.
inline constexpr int kSetCountdown = 6;

// What the synchronisation needs of the program that owns it.
class SyncHost {
public:
    virtual ~SyncHost() = default;
    virtual void SetTrayIcon(int icon) = 0;
    // Chooses the icon from the link's answer and the module status.
    virtual void UpdateTrayIcon() = 0;
    // The signal check dialog (if open) shows the level, or closes.
    virtual void SignalLevelChanged(int level) = 0;
    virtual void SignalCheckDone() = 0;
    // Ends the program (after the first clock setting, when Once is on).
    virtual void EndProgram() = 0;
    // The PC clock was set to `local`, moving it by `seconds` (later is positive).
    virtual void ClockSet(const msg::CivilTime& local, double seconds) {}
};

class SyncMachine {
public:
    // Takes over the link's hooks. The three references outlive the machine.
    SyncMachine(ModuleLink& link, const Settings& settings, SyncHost& host);

    // One timer tick; returns the interval to the next one in milliseconds.
    unsigned OnTimerTick();

    void RequestSync() { syncRequested_ = true; }
    void RequestSignalCheck() { signalCheckRequested_ = true; }

    SyncState State() const { return state_; }
    // Bit 0: an exchange runs; bit 1: a clock setting is pending.
    std::uint32_t BusyWord() const { return (link_.Busy() ? 1u : 0u) | (clockSetPending_ ? 2u : 0u); }
    int Level() const { return level_; }
    bool LevelPolling() const { return levelPolling_; }
    const TimeReply& StoredReply() const { return stored_; }

    // Module status from the last accepted reading.
    bool timeValid = false;
    bool lastReceptionOk = false;
    // The battery counts as good until a reading says it is low.
    bool batteryOk = true;

private:
    void OnSecondTick(int second);
    void ProcessReply();
    void ProcessLevelPoll();
    void ProcessReading();
    void StartSync();
    void RequestTimeRead();
    void SendZoneCommand();
    void StartClockSet();
    void StartSignalCheck();
    void SetClock();
    void EndSyncWithoutReading();
    void EndSignalCheck();
    void CommandRefused();

    ModuleLink& link_;
    const Settings& settings_;
    SyncHost& host_;

    SyncState state_ = SyncState::Idle;
    bool clockSetPending_ = false;
    int lastSecond_ = 0;
    int intervalCountdown_ = 0;
    bool syncRequested_ = false;
    bool signalCheckRequested_ = false;
    bool levelPolling_ = false;
    int level_ = 0;
    TimeReply stored_{};
    bool newReply_ = false;
    bool readingsAgree_ = false;
    bool zoneSent_ = false;
    int readCount_ = 0;
    int setCountdown_ = 0;
};

// Whether two time replies agree: equal but for the seconds (bytes 4 and 5).
bool ReadingsAgree(const TimeReply& a, const TimeReply& b);
// The second that a time reply shows.
int ReplySecond(const TimeReply& reply);

// The local time to set from a time reply: the module's time plus one second,
// the hour moved by Offset (with the date) when Zone is 4 and Other is on.
msg::CivilTime TimeToSet(const TimeReply& reply, const Settings& settings);
// Whether a time to set is a real date and time (month 1 to 12, day within the
// month, hour below 24, minute and second below 60).
bool IsSettableTime(const msg::CivilTime& t);

// Days of a month; February has 29 days in every year divisible by 4. A month
// outside 1 to 12 gives 31.
int DaysInMonth(int year, int month);
void NextDay(msg::CivilTime& t);
void PreviousDay(msg::CivilTime& t);

}  // namespace veltrin
