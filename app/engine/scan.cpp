#include "app/engine/scan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/engine/line_index.h"
#include "app/engine/schedule_item.h"
#include "app/engine/schedule_time.h"
#include "app/shell/frm_log.h"
#include "app/shell/frm_main.h"
#include "app/shell/handler_guard.h"
#include "app/shell/strings.h"
#include "platform/msg/clock.h"
#include "platform/oa/convert.h"
#include "platform/oa/date.h"

namespace campanor {

namespace {

constexpr long long kDay = kSecondsPerDay;
constexpr long long kFineWindow = 600;  // a play time is due while it passed less than this ago
constexpr long long kLookAhead = 2;     // the rough scan queues up to this far ahead

// The local date and time of the previous scan, in whole seconds; -1 before the first.
long long g_previousScan = -1;
// The instant of the previous scan, in whole seconds since the epoch.
long long g_previousScanInstant = 0;

// The local date-times in seconds a slot stands for: a time of day stands for
// that time yesterday, today and tomorrow, so a window across midnight loses
// nothing; a slot holding a full date stands for that date only. Unused
// places are -1.
std::array<long long, 3> SlotTimes(double slot, long long todayStart) {
    if (!(std::fabs(slot) < 1)) return {WholeSeconds(slot), -1, -1};
    long long t = todayStart + WholeSeconds(slot);
    return {t - kDay, t, t + kDay};
}

// Whether a local civil time exists (it does not in the hour skipped at the
// start of summer time).
bool LocalTimeExists(long long seconds) {
    msg::CivilTime civil = oa::ToCivil(oa::Date(static_cast<double>(seconds) / kDay));
    msg::CivilTime back = msg::Clock::ToLocal(msg::Clock::FromLocal(civil));
    return back.year == civil.year && back.month == civil.month && back.day == civil.day &&
           back.hour == civil.hour && back.minute == civil.minute && back.second == civil.second;
}

int32_t EntriesPerPlay(int32_t playCount) { return std::clamp<int32_t>(playCount, 1, kMaxEntriesPerPlay); }

void Append(int32_t index, int32_t playCount, long long playAt = -1) {
    for (int32_t i = 0; i < EntriesPerPlay(playCount); ++i) {
        auto entry = std::make_unique<MiniScheduleItem>();
        entry->PlaylistIndex = index;
        entry->PlayTime = playAt;
        g_pendingPlays.Add(std::move(entry));
    }
}

bool AlreadyQueued(const ScheduleItem& line, long long playTime) {
    return std::find(line.QueuedPlayTimes.begin(), line.QueuedPlayTimes.end(), playTime) !=
           line.QueuedPlayTimes.end();
}

void RememberQueued(ScheduleItem& line, long long playTime, long long now) {
    auto& times = line.QueuedPlayTimes;
    times.erase(std::remove_if(times.begin(), times.end(), [&](long long t) { return t < now - 2 * kDay; }),
                times.end());
    times.push_back(playTime);
}

// Whether the line plays on the day a play time falls on (its date range and
// weekday), so a window across midnight takes each play time on its own day.
bool PlaysOnDayOf(const ScheduleItem& line, long long playTime) {
    const oa::Date day(static_cast<double>(playTime / kDay));
    return IsDayInDateRange(oa::Date(line.StartDate), oa::Date(line.EndDate), day) && IsDayChecked(line, day);
}

// A window of play times in local seconds: from `from` up to now, and the
// local times the clock will read 1 and 2 real seconds from now (-1 for none).
// Those two are now + 1 and now + 2 except where the clock changes for summer
// time: at its end the clock that reads 02:59:58 reads 02:00:00 two seconds
// later, and 03:00:00 is then an hour away.
// `low` and `high` bound all of it.
struct Window {
    Window(long long from, long long now, std::array<long long, 2> ahead = {-1, -1})
        : from(from), now(now), ahead(ahead), low(from), high(now) {
        for (long long t : ahead) {
            if (t < 0) continue;
            low = std::min(low, t);
            high = std::max(high, t);
        }
    }
    bool Holds(long long t) const { return (t >= from && t <= now) || t == ahead[0] || t == ahead[1]; }
    // Whether t, or a time whole days before or after it, may lie in the
    // window: how far t lies past `low`, counted within a day, is no more
    // than the window is long. Turns away most slots of a scan at once.
    bool MayHoldOnSomeDay(long long t) const {
        long long past = (t - low) % kDay;
        if (past < 0) past += kDay;
        return past <= high - low;
    }

    long long from;
    long long now;
    std::array<long long, 2> ahead;
    long long low;
    long long high;
};

// The local date-time of an instant in whole seconds.
long long LocalSeconds(msg::TimePoint instant) {
    msg::CivilTime local = msg::Clock::ToLocal(instant);
    local.nanosecond = 0;
    return WholeSeconds(oa::FromCivil(local).Value());
}

std::array<long long, 2> LookAhead(msg::TimePoint instant) {
    return {LocalSeconds(instant + std::chrono::seconds(1)), LocalSeconds(instant + std::chrono::seconds(2))};
}

// An instant in whole seconds since the epoch.
long long EpochSeconds(msg::TimePoint instant) {
    return std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count();
}

// The instant, in whole seconds since the epoch, at which a scan's play time
// `t` (local seconds, found in `window`) comes: one of the two ahead is 1 or
// 2 s after the scan; one up to now lies that far back, corrected by any
// change of the zone's offset in between (the start of summer time).
long long InstantOfPlayTime(long long t, const Window& window, msg::TimePoint instant) {
    for (int s = 1; s <= 2; ++s)
        if (t == window.ahead[static_cast<size_t>(s - 1)]) return EpochSeconds(instant + std::chrono::seconds(s));
    msg::TimePoint at = instant - std::chrono::seconds(window.now - t);
    for (int i = 0; i < 2; ++i) {
        const long long off = LocalSeconds(at) - t;
        if (off == 0) break;
        at -= std::chrono::seconds(off);
    }
    return EpochSeconds(at);
}

// Calls `visit` with each time a slot of the line stands for that lies in the window.
template <typename Visit>
void ForEachTimeInWindow(const ScheduleItem& line, long long todayStart, const Window& window, Visit visit) {
    // Unrolled: most of a line's twelve slots are empty, each then costs a
    // load and a compare (the scan walks every line at each tick).
#pragma GCC unroll 12
    for (double ScheduleItem::*member : kPlayTimeSlots) {
        const double slot = line.*member;
        if (slot == 0) continue;
        const std::array<long long, 3> times = SlotTimes(slot, todayStart);
        if (!window.MayHoldOnSomeDay(times[0])) continue;
        for (long long t : times)
            if (t >= 0 && window.Holds(t)) visit(t);
    }
}

// The earliest play time of the line in the window, or -1.
long long PlayTimeInWindow(const ScheduleItem& line, long long todayStart, const Window& window) {
    long long found = -1;
    ForEachTimeInWindow(line, todayStart, window, [&](long long t) {
        if (AlreadyQueued(line, t) || !LocalTimeExists(t) || !PlaysOnDayOf(line, t)) return;
        if (found < 0 || t < found) found = t;
    });
    return found;
}

// Whether one of the line's play times lies in the window.
bool HasPlayTimeIn(const ScheduleItem& line, long long todayStart, const Window& window) {
    bool any = false;
    ForEachTimeInWindow(line, todayStart, window, [&](long long) { any = true; });
    return any;
}

// Writes one log line for each day on which a play time of the line lies in
// the local times the clock skipped (`skipped`, the hour lost when summer
// time starts): that day it does not play, and the log says why.
void LogPlayTimesThatDoNotOccur(const ScheduleItem& line, long long todayStart, const Window& skipped) {
    std::vector<long long> daysLogged;
    ForEachTimeInWindow(line, todayStart, skipped, [&](long long t) {
        const long long day = t / kDay;
        if (LocalTimeExists(t) || !PlaysOnDayOf(line, t) ||
            std::find(daysLogged.begin(), daysLogged.end(), day) != daysLogged.end())
            return;
        daysLogged.push_back(day);
        const double timeOfDay = static_cast<double>(t - day * kDay) / kDay;
        LogTrace(GetFileTitle(line.Filepath) + ": play time " + oa::FormatDateTime(oa::Date(timeOfDay), oa::vbLongTime) +
                 " does not occur on " + oa::FormatDateTime(oa::Date(static_cast<double>(day)), oa::vbShortDate) +
                 "; not played");
    });
}

}  // namespace

void ResetScanState() { g_previousScan = -1; }

void ScanSchedule() {
    g_activeSeasonalGroup = 0;
    const msg::TimePoint instant = msg::GetClock().Now();
    const long long now = LocalSeconds(instant);
    const long long todayStart = now / kDay * kDay;
    const oa::Date today(static_cast<double>(now / kDay));
    const int16_t todayWeekday = WeekdayIndex(today);
    // The window: from just after the previous scan's, at most 599 s back;
    // the first scan, and one after the clock went back, looks 1 to 2 s ahead.
    long long from = now + 1;
    if (g_previousScan >= 0 && g_previousScan <= now)
        from = std::max(g_previousScan + kLookAhead + 1, now - (kFineWindow - 1));
    // The clock read more seconds on than passed: among the local times since
    // the previous scan may be some that did not occur.
    const long long nowInstant = EpochSeconds(instant);
    const bool mayHaveSkipped = g_previousScan >= 0 && now - g_previousScan > nowInstant - g_previousScanInstant;
    const Window skipped(mayHaveSkipped ? g_previousScan + 1 : now + 1, now);
    g_previousScan = now;
    g_previousScanInstant = nowInstant;
    const Window window(from, now, LookAhead(instant));

    const long count = std::min<long>(g_playlist.Count(), 32767);
    auto scanLine = [&](long i) {
        ScheduleItem& line = g_playlist(i);
        if (line.PlayedAccordingToSchedule) return;
        // In season today: the MIDI rule and the group in season, the only
        // uses of it, so a line neither could apply to is not asked. Whether
        // a play time is queued is decided on the play time's own day, which
        // differs from today only in a window across midnight. The group in
        // season is looked for first: once found, no later line's path is
        // read for it.
        const bool midiRule = line.Volume == 100 && IsMidiPath(line.Filepath);
        const bool mayBeGroup = g_activeSeasonalGroup == 0 && line.Filepath.rfind(kFolderPrefix, 0) == 0;
        if ((midiRule || mayBeGroup) && IsDayInDateRange(oa::Date(line.StartDate), oa::Date(line.EndDate), today) &&
            line.DayChecked(todayWeekday)) {
            if (midiRule) line.Volume = 25;
            if (mayBeGroup) {
                g_activeSeasonalGroup = static_cast<int16_t>(i);
                return;
            }
        }
        if (!line.StartTimeValid) return;
        if (mayHaveSkipped) LogPlayTimesThatDoNotOccur(line, todayStart, skipped);
        long long playTime = PlayTimeInWindow(line, todayStart, window);
        if (playTime < 0) return;
        LogTrace("Adding item to list for detailed analysis");
        line.PlayedAccordingToSchedule = true;
        RememberQueued(line, playTime, now);
        Append(static_cast<int32_t>(i), line.PlayCount, InstantOfPlayTime(playTime, window, instant));
    };
    if (mayHaveSkipped) {
        // Times the clock skipped are reported for every line that held one.
        for (long i = 1; i <= count; ++i) scanLine(i);
    } else {
        // Any other line goes through the scan unchanged: no play time of it
        // lies in the window, and no season rule looks at it.
        for (int32_t i : LineIndex::Current().LinesToScan(window.low, window.high, count)) scanLine(i);
    }
    Main().StatusBar.SetPanelText(2, "Scheduled=" + std::to_string(g_playlist.Count()) +
                                         ", Pending=" + std::to_string(g_pendingPlays.Count()));
}

void QueuePendingPlay(int16_t index) { Append(index, g_playlist(index).PlayCount); }

void PlayDuePendingPlay() {
    const msg::TimePoint instant = msg::GetClock().Now();
    const long long now = LocalSeconds(instant);
    const long long todayStart = now / kDay * kDay;
    // Due: a play time now or at most 599 s ago. An entry the scan queued
    // waits for the instant of its own play time, so a clock set back makes
    // it wait while the autumn hour repeating does not, and it leaves the
    // queue by age only once that instant lies 600 s or more behind the
    // clock. An entry without a play time of its own is kept while one of its
    // line's play times is due or just ahead.
    const long long nowInstant = EpochSeconds(instant);
    const Window due{now - (kFineWindow - 1), now};
    const Window kept{now - (kFineWindow - 1), now, LookAhead(instant)};
    FrmMain& main = Main();
    long k = 1;
    while (k <= g_pendingPlays.Count()) {
        int32_t idx = g_pendingPlays(k).PlaylistIndex;
        if (idx < 1 || idx > g_playlist.Count()) {
            g_pendingPlays.Remove(k);
            continue;
        }
        ScheduleItem& line = g_playlist(idx);
        const long long playAt = g_pendingPlays(k).PlayTime;
        bool isDue = line.RemoteNo > 0;
        bool stale = false;
        if (!isDue && playAt >= 0) {
            isDue = playAt <= nowInstant && nowInstant - playAt < kFineWindow;
            stale = nowInstant - playAt >= kFineWindow;
        } else if (!isDue) {
            isDue = HasPlayTimeIn(line, todayStart, due);
            stale = !isDue && !HasPlayTimeIn(line, todayStart, kept);
        }
        if (stale) {
            g_pendingPlays.Remove(k);
            line.PlayedAccordingToSchedule = false;
            continue;
        }
        if (!isDue) {
            ++k;
            continue;
        }
        PlayerProxy* player = main.PlayerIfPresent();
        if (player && player->State() == PlayerProxy::kStatePlaying) return;
        if (KindOf(line.Filepath) == LineKind::SeasonLine) {
            int number = SeasonLineNumber(line.Filepath);
            if (number > 0) {
                for (long g = 1; g <= g_playlist.Count(); ++g) {
                    const std::string& path = g_playlist(g).Filepath;
                    if (KindOf(path) == LineKind::PlayGroup && GroupNumber(path) == number) {
                        g_activeSeasonalGroup = static_cast<int16_t>(g);
                        break;
                    }
                }
            }
            line.PlayedAccordingToSchedule = false;
            if (g_activeSeasonalGroup < 1 || g_activeSeasonalGroup > g_playlist.Count()) {
                LogTrace("Season line has no group to play: " + GetFileTitle(line.Filepath));
                g_pendingPlays.Remove(k);
                continue;
            }
            ScheduleItem& group = g_playlist(g_activeSeasonalGroup);
            group.PlayCount = line.PlayCount;
            group.InsideSpeaker = line.InsideSpeaker;
            group.OutsideSpeaker = line.OutsideSpeaker;
            group.Duration = line.Duration;
            idx = g_activeSeasonalGroup;
        } else {
            line.PlayedAccordingToSchedule = false;
        }
        // A start that fails is logged and still takes its entry out of the queue.
        RunGuarded("PlayDuePendingPlay", [&] { main.PlayItemInPlayer(static_cast<int16_t>(idx), 0); });
        g_pendingPlays.Remove(k);
        return;
    }
}

void RemovePendingPlay(int16_t index) {
    for (long k = g_pendingPlays.Count(); k >= 1; --k)
        if (g_pendingPlays(k).PlaylistIndex == index) g_pendingPlays.Remove(k);
    for (const auto& entry : g_pendingPlays)
        if (entry->PlaylistIndex > index) --entry->PlaylistIndex;
    if (g_activeSeasonalGroup == index)
        g_activeSeasonalGroup = 0;
    else if (g_activeSeasonalGroup > index)
        --g_activeSeasonalGroup;
}

void ShiftPendingPlaysForInsert(int32_t position) {
    for (const auto& entry : g_pendingPlays)
        if (entry->PlaylistIndex >= position) ++entry->PlaylistIndex;
    if (g_activeSeasonalGroup >= position) ++g_activeSeasonalGroup;
}

namespace {

int32_t MovedPosition(int32_t index, int32_t from, int32_t to) {
    if (index == from) return to;
    if (from < to && index > from && index <= to) return index - 1;
    if (to < from && index >= to && index < from) return index + 1;
    return index;
}

}  // namespace

void MovePendingPlays(int32_t from, int32_t to) {
    for (const auto& entry : g_pendingPlays) entry->PlaylistIndex = MovedPosition(entry->PlaylistIndex, from, to);
    g_activeSeasonalGroup = static_cast<int16_t>(MovedPosition(g_activeSeasonalGroup, from, to));
}

}  // namespace campanor
