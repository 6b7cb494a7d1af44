#include "radioclock/sync_machine.h"

#include <chrono>
#include <cstdio>
#include <limits>

#include "platform/sys/system_clock.h"

namespace veltrin {

namespace {

int Digit(std::uint8_t byte) { return byte & 15; }
int TwoDigits(const TimeReply& r, int at) { return 10 * Digit(r[at]) + Digit(r[at + 1]); }

constexpr int kSecondOfTheMinuteCheck = 28;

}  // namespace

SyncMachine::SyncMachine(ModuleLink& link, const Settings& settings, SyncHost& host)
    : link_(link), settings_(settings), host_(host) {
    link_.onUnusablePort = [this] { CommandRefused(); };
    link_.onTimeout = [this] { host_.UpdateTrayIcon(); };
}

unsigned SyncMachine::OnTimerTick() {
    int second = sys::GetLocalTime().second;
    unsigned next = kFastTickMs;
    if (second != lastSecond_) {
        OnSecondTick(second);
        next = BusyWord() != 0 ? kFastTickMs : kSleepTickMs;
    }
    if (link_.Busy()) link_.SerialStep();
    else ProcessReply();
    return next;
}

void SyncMachine::OnSecondTick(int second) {
    lastSecond_ = second;
    if (second == kSecondOfTheMinuteCheck) {
        // An Interval of 0 or below never meets 0 again; the countdown stops at the
        // lowest number rather than wrapping round.
        if (intervalCountdown_ > std::numeric_limits<int>::min()) --intervalCountdown_;
        if (intervalCountdown_ == 0 || link_.portResult < 0 || !link_.answered) RequestSync();
    }
    if (syncRequested_ && BusyWord() == 0) {
        StartSync();
        syncRequested_ = false;
        intervalCountdown_ = settings_.interval;
    }
    if (signalCheckRequested_ && BusyWord() == 0) {
        StartSignalCheck();
        signalCheckRequested_ = false;
        level_ = 0;
    }
    if (levelPolling_ && BusyWord() == 0) link_.SendCommand("g", kLevelReplyLength);
}

void SyncMachine::StartSync() {
    stored_.fill(0);
    readingsAgree_ = false;
    zoneSent_ = false;
    readCount_ = 0;
    state_ = SyncState::Reading;
    // The busy icon goes up first, so a synchronisation that ends at once (an
    // unusable port) leaves its own end showing.
    host_.SetTrayIcon(kIconBusy);
    RequestTimeRead();
}

void SyncMachine::RequestTimeRead() {
    if (readCount_ >= kMaxReads) {
        EndSyncWithoutReading();
        return;
    }
    newReply_ = true;
    ++readCount_;
    link_.SendCommand("o", kTimeReplyLength);
}

void SyncMachine::SendZoneCommand() { link_.SendCommand(ZoneCommand(settings_.zone, stored_[13]), 0); }

void SyncMachine::StartClockSet() {
    state_ = SyncState::SettingClock;
    setCountdown_ = kSetCountdown;
    clockSetPending_ = true;
}

void SyncMachine::StartSignalCheck() {
    state_ = SyncState::SignalCheck;
    link_.SendCommand("h", 0);
}

void SyncMachine::ProcessReply() {
    switch (state_) {
        case SyncState::Idle:
            ProcessLevelPoll();
            break;
        case SyncState::Reading:
            ProcessReading();
            break;
        case SyncState::SettingClock:
            if (--setCountdown_ != 0) return;
            state_ = SyncState::Idle;
            clockSetPending_ = false;
            SetClock();
            break;
        case SyncState::SignalCheck:
            state_ = SyncState::Idle;
            levelPolling_ = true;
            break;
    }
}

void SyncMachine::ProcessLevelPoll() {
    if (link_.lastCommandLetter != 'g') return;
    link_.lastCommandLetter = 0;
    // A poll that got no answer holds no level: the check ends as if the module
    // had reported it finished.
    if (!link_.answered) {
        EndSignalCheck();
        return;
    }
    level_ = link_.reply[1] & 7;
    if (level_ > 5) level_ = 5;
    host_.SignalLevelChanged(level_);
    if (link_.reply[0] & 1) return;  // the module's check still runs
    EndSignalCheck();
}

void SyncMachine::EndSignalCheck() {
    host_.SignalCheckDone();
    levelPolling_ = false;
    RequestSync();
}

void SyncMachine::ProcessReading() {
    if (!link_.complete) {
        EndSyncWithoutReading();
        return;
    }
    if (newReply_) {
        readingsAgree_ = ReadingsAgree(stored_, link_.reply);
        stored_ = link_.reply;
        newReply_ = false;
    }
    if (!readingsAgree_) {
        RequestTimeRead();
    } else if (!zoneSent_) {
        // The next tick finds no new reply and no agreement and reads again; that
        // reading is compared with the one before the zone command.
        SendZoneCommand();
        zoneSent_ = true;
        newReply_ = false;
        readingsAgree_ = false;
    } else if (ReplySecond(link_.reply) == 59) {
        RequestTimeRead();
    } else {
        std::uint8_t status = stored_[14];
        timeValid = status & 1;
        lastReceptionOk = status & 2;
        batteryOk = !(status & 8);
        if (timeValid) StartClockSet();
        else state_ = SyncState::Idle;
        host_.UpdateTrayIcon();
    }
}

void SyncMachine::EndSyncWithoutReading() {
    state_ = SyncState::Idle;
    host_.SetTrayIcon(kIconError);
}

void SyncMachine::CommandRefused() {
    if (state_ == SyncState::Reading) EndSyncWithoutReading();
    state_ = SyncState::Idle;
}

void SyncMachine::SetClock() {
    msg::CivilTime t = TimeToSet(link_.reply, settings_);
    if (!IsSettableTime(t)) {
        std::fprintf(stderr, "veltrin: the module's time %04d-%02d-%02d %02d:%02d:%02d is no real time; clock not set\n",
                     t.year, t.month, t.day, t.hour, t.minute, t.second);
        return;
    }
    const msg::TimePoint before = msg::GetClock().Now();
    // The module's local time is read with the offset that holds at that time, so
    // a setting just across a change of summer time is not an hour out. A time
    // that occurs twice (the hour repeated at the end of summer time) is the one
    // of its two instants nearer the PC's clock, which keeps within seconds of the
    // module while they run in step; a PC clock an hour out is put right once
    // the repeated hour is over.
    sys::Status set = sys::GetSystemClock().SetLocalTimeNearest(t, before);
    if (!set) {
        std::fprintf(stderr, "veltrin: the clock could not be set: %s\n", set.reason.c_str());
        return;
    }
    host_.ClockSet(t, std::chrono::duration<double>(msg::Clock::FromLocalNearest(t, before) - before).count());
    if (settings_.once) host_.EndProgram();
}

bool ReadingsAgree(const TimeReply& a, const TimeReply& b) {
    for (int i = 0; i < kTimeReplyLength; ++i)
        if (i != 4 && i != 5 && a[i] != b[i]) return false;
    return true;
}

int ReplySecond(const TimeReply& reply) { return TwoDigits(reply, 4); }

msg::CivilTime TimeToSet(const TimeReply& reply, const Settings& settings) {
    msg::CivilTime t;
    t.hour = TwoDigits(reply, 0);
    t.minute = TwoDigits(reply, 2);
    t.second = TwoDigits(reply, 4) + 1;
    t.nanosecond = 0;
    int year2 = TwoDigits(reply, 11);
    t.year = year2 >= 97 ? 1900 + year2 : 2000 + year2;
    t.month = TwoDigits(reply, 9);
    t.day = TwoDigits(reply, 7);
    t.dayOfWeek = 0;
    if (settings.zone == 4 && settings.other) {
        int h = t.hour + settings.offset;
        if (h < 0) {
            h += 24;
            PreviousDay(t);
        }
        if (h > 23) {
            h -= 24;
            NextDay(t);
        }
        t.hour = h;
    }
    return t;
}

bool IsSettableTime(const msg::CivilTime& t) {
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) &&
           t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second < 60;
}

int DaysInMonth(int year, int month) {
    switch (month) {
        case 4: case 6: case 9: case 11: return 30;
        case 2: return year % 4 == 0 ? 29 : 28;
        default: return 31;
    }
}

void NextDay(msg::CivilTime& t) {
    if (++t.day > DaysInMonth(t.year, t.month)) {
        t.day = 1;
        if (++t.month > 12) {
            t.month = 1;
            ++t.year;
        }
    }
}

void PreviousDay(msg::CivilTime& t) {
    if (--t.day == 0) {
        if (--t.month == 0) {
            t.month = 12;
            --t.year;
        }
        t.day = DaysInMonth(t.year, t.month);
    }
}

}  // namespace veltrin
