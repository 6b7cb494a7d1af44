#include <gtest/gtest.h>

#include "app/engine/scan.h"
#include "app/engine/schedule_time.h"
#include "app/engine/tests/campanor_fixture.h"
#include "platform/oa/convert.h"

namespace {

using namespace campanor;
using campanor_test::At;
using campanor_test::CampanorTest;
using campanor_test::Local;

class Scan : public CampanorTest {
protected:
    void SetUp() override {
        CampanorTest::SetUp();
        forms::Forms::Get<FrmLog>().InitLogging();
    }
    // A scan at a time of the test's day (Monday 2024-03-04 unless given).
    void ScanAt(int h, int m, int s, int day = 4, int month = 3) {
        SetNow(Local(2024, month, day, h, m, s));
        ScanSchedule();
    }
    void CheckAt(int h, int m, int s, int day = 4, int month = 3) {
        SetNow(Local(2024, month, day, h, m, s));
        PlayDuePendingPlay();
    }
    size_t Count(const std::string& text) {
        std::string log = LogText();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
};

TEST_F(Scan, TheFirstScanLooksOneToTwoSecondsAhead) {
    struct Case {
        int h, m, s;
        bool queued;
    } cases[] = {{7, 59, 57, false}, {7, 59, 58, true}, {7, 59, 59, true}, {8, 0, 0, false}};
    for (const auto& c : cases) {
        ResetScheduleState();
        ResetScanState();
        Main().LVFiles.Clear();
        Append(Line("/m/bell.mp3", {At(8, 0)}));
        ScanAt(c.h, c.m, c.s);
        EXPECT_EQ(Queue().size(), c.queued ? 1u : 0u) << c.s;
        EXPECT_EQ(g_playlist(1).PlayedAccordingToSchedule, c.queued) << c.s;
    }
    EXPECT_EQ(Count("Adding item to list for detailed analysis"), 2u);
}

TEST_F(Scan, EveryPlayTimeThatCameIntoTheWindowSinceThePreviousScan) {
    struct Case {
        const char* name;
        std::vector<int> scans;  // seconds after 07:59:00
        int queuedAt;            // index of the scan that queues, -1 for none
    } cases[] = {
        {"scans 2 s apart queue once", {54, 56, 58, 60, 62}, 2},
        {"a scan at 08:00:00 after one at 07:59:57", {57, 60}, 1},
        {"a late tick", {30, 75}, 1},
        {"a clock stepped forward by 500 s", {50, 550}, 1},
        {"more than 599 s late", {50, 61 + 600}, -1},
    };
    for (const auto& c : cases) {
        ResetScheduleState();
        ResetScanState();
        Main().LVFiles.Clear();
        Append(Line("/m/bell.mp3", {At(8, 0)}));
        int queuedAt = -1;
        for (size_t i = 0; i < c.scans.size(); ++i) {
            SetNow(Local(2024, 3, 4, 7, 59, 0) + std::chrono::seconds(c.scans[i]));
            size_t before = Queue().size();
            ScanSchedule();
            if (Queue().size() > before) {
                EXPECT_EQ(queuedAt, -1) << c.name << ": queued twice";
                queuedAt = static_cast<int>(i);
            }
        }
        EXPECT_EQ(queuedAt, c.queuedAt) << c.name;
    }
}

TEST_F(Scan, APastSlotDoesNotHideTheNextOne) {
    Append(Line("/m/bell.mp3", {At(7, 0), At(8, 0)}));
    ScanAt(7, 59, 58);
    EXPECT_EQ(Queue(), std::vector<int32_t>{1});
}

TEST_F(Scan, ASlotHoldingADateStandsForThatDayOnly) {
    struct Case {
        int day;
        bool queued;
    } cases[] = {{3, false}, {4, true}, {5, false}};
    for (const auto& c : cases) {
        ResetScheduleState();
        ResetScanState();
        Main().LVFiles.Clear();
        auto line = Line("/m/bell.mp3");
        line->StartTime = (oa::DateSerial(2024, 3, c.day) + At(8, 0)).Value();
        line->StartTimeValid = true;
        Append(std::move(line));
        ScanAt(7, 59, 58);
        EXPECT_EQ(Queue().size(), c.queued ? 1u : 0u) << c.day;
        // An entry for the line is due by that date only.
        if (!c.queued) QueuePendingPlay(1);
        CheckAt(8, 0, 0);
        EXPECT_EQ(player->started.empty(), !c.queued) << c.day;
        player->started.clear();
    }
}

TEST_F(Scan, PlayCountMakesEntriesWithinBounds) {
    struct Case {
        int32_t count;
        size_t entries;
    } cases[] = {{3, 3}, {1, 1}, {0, 1}, {-7, 1}, {1000, 1000}, {30000, kMaxEntriesPerPlay}};
    for (const auto& c : cases) {
        ResetScheduleState();
        ResetScanState();
        Main().LVFiles.Clear();
        auto line = Line("/m/bell.mp3", {At(8, 0)});
        line->PlayCount = c.count;
        Append(std::move(line));
        ScanAt(7, 59, 58);
        EXPECT_EQ(Queue().size(), c.entries) << c.count;
    }
}

TEST_F(Scan, MidiVolumeAndLinesWithoutPlayTimes) {
    struct Case {
        const char* path;
        double volume;
        bool timed;
        double after;
    } cases[] = {{"/m/a.mid", 100, true, 25}, {"/m/a.MID", 100, false, 25}, {"/m/a.mid", 80, true, 80},
                 {"/m/a.Mid", 100, true, 25},  {"/m/a.mp3", 100, true, 100}};
    for (const auto& c : cases) {
        ResetScheduleState();
        ResetScanState();
        Main().LVFiles.Clear();
        auto line = Line(c.path, {At(8, 0)});
        line->Volume = c.volume;
        line->StartTimeValid = c.timed;
        Append(std::move(line));
        ScanAt(7, 59, 58);
        EXPECT_EQ(g_playlist(1).Volume, c.after) << c.path;
        EXPECT_EQ(Queue().size(), c.timed ? 1u : 0u) << c.path;
    }
}

TEST_F(Scan, TheFirstGroupInSeasonIsTheActiveOne) {
    Append(Line("/m/a.mp3"));
    Append(Line("*Folder*\\1 First", {At(8, 0)}));
    Append(Line("*Folder*\\2 Second", {At(8, 0)}));
    ScanAt(7, 59, 58);
    EXPECT_EQ(g_activeSeasonalGroup, 2);
    EXPECT_EQ(Queue(), std::vector<int32_t>{3});
    g_playlist(2).SetDayChecked(0, false);  // Monday off: no group in season now
    g_playlist(3).SetDayChecked(0, false);
    ScanAt(9, 0, 0);
    EXPECT_EQ(g_activeSeasonalGroup, 0);
}

TEST_F(Scan, StatusBarCounts) {
    for (int i = 0; i < 12; ++i) Append(Line("/m/a.mp3"));
    ScanAt(9, 0, 0);
    EXPECT_EQ(Main().StatusBar.Panels(2).text, "Scheduled=12, Pending=0");
}

TEST_F(Scan, DateRanges) {
    struct Case {
        oa::Date start, end;
        int month, day;
        bool inRange;
    } cases[] = {
        {oa::DateSerial(2000, 12, 1), oa::DateSerial(2000, 12, 24), 12, 10, true},
        {oa::DateSerial(2000, 12, 1), oa::DateSerial(2000, 12, 24), 12, 25, false},
        {oa::DateSerial(2000, 3, 15), oa::DateSerial(2000, 5, 10), 4, 20, true},   // months and days together
        {oa::DateSerial(2000, 3, 15), oa::DateSerial(2000, 5, 10), 3, 10, false},
        {oa::DateSerial(2000, 3, 15), oa::DateSerial(2000, 5, 10), 5, 11, false},
        {oa::DateSerial(2000, 12, 20), oa::DateSerial(2000, 1, 10), 1, 5, true},   // over New Year
        {oa::DateSerial(2000, 12, 20), oa::DateSerial(2000, 1, 10), 12, 25, true},
        {oa::DateSerial(2000, 12, 20), oa::DateSerial(2000, 1, 10), 2, 1, false},
        {oa::DateSerial(2000, 1, 1), oa::DateSerial(2000, 12, 31), 7, 4, true},    // the first and last day of 2000
        {oa::DateSerial(1999, 12, 31), oa::DateSerial(2000, 12, 31), 7, 4, false},  // one day outside 2000: dates
        {oa::DateSerial(2000, 1, 1), oa::DateSerial(2001, 1, 1), 7, 4, false},
        {oa::DateSerial(2024, 3, 1), oa::DateSerial(2024, 3, 31), 3, 10, true},
        {oa::DateSerial(2023, 3, 1), oa::DateSerial(2023, 3, 31), 3, 10, false},
        {oa::DateSerial(2024, 3, 10) + 0.75, oa::DateSerial(2024, 3, 10), 3, 10, true},  // day parts only
    };
    for (const auto& c : cases) {
        SetNow(Local(2024, c.month, c.day, 12, 0, 0));
        EXPECT_EQ(IsTodayInDateRange(c.start, c.end), c.inRange)
            << oa::CStr(c.start) << " - " << oa::CStr(c.end) << " on " << c.month << "/" << c.day;
    }
}

TEST_F(Scan, SecondsUntil) {
    SetNow(Local(2024, 3, 4, 23, 59, 59));
    EXPECT_EQ(SecondsUntil(oa::Date(At(10, 0)), oa::Date(At(9, 59))), -60);
    EXPECT_EQ(SecondsUntil(oa::Now(), oa::DateSerial(2024, 3, 5) + At(0, 0, 1)), 2);
    EXPECT_EQ(SecondsUntil(oa::DateSerial(100, 1, 1), oa::DateSerial(9999, 1, 1)), 60000);
}

// --- The fine check ---

TEST_F(Scan, AnEntryWaitsForThePlayerWithinItsWindowAndIsThenDropped) {
    struct Case {
        int playingUntilMinute;
        bool starts;
    } cases[] = {{4, true}, {10, false}};
    for (const auto& c : cases) {
        ResetScheduleState();
        ResetScanState();
        Main().LVFiles.Clear();
        player->started.clear();
        Append(Line("/m/bell.mp3", {At(8, 0)}));
        ScanAt(7, 59, 58);
        player->state = PlayerProxy::kStatePlaying;
        CheckAt(8, 0, 0);
        EXPECT_EQ(Queue().size(), 1u);
        player->state = 0;
        CheckAt(8, c.playingUntilMinute, 0);
        EXPECT_EQ(player->started.size(), c.starts ? 1u : 0u) << c.playingUntilMinute;
        EXPECT_TRUE(Queue().empty()) << c.playingUntilMinute;
        EXPECT_FALSE(g_playlist(1).PlayedAccordingToSchedule);
    }
}

TEST_F(Scan, RepeatedEntriesPlayOneAfterAnother) {
    auto line = Line("/m/bell.mp3", {At(8, 0)});
    line->PlayCount = 3;
    Append(std::move(line));
    ScanAt(7, 59, 58);
    CheckAt(8, 0, 0);
    player->state = PlayerProxy::kStatePlaying;
    CheckAt(8, 0, 10);
    player->state = 0;
    CheckAt(8, 0, 31);
    CheckAt(8, 0, 32);
    EXPECT_EQ(player->started.size(), 3u);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(Scan, ARemoteNumberIsDueAtOnce) {
    auto line = Line("/m/bell.mp3");
    line->RemoteNo = 7;
    line->StartDate = oa::DateSerial(2001, 1, 1).Value();
    line->EndDate = line->StartDate;
    Append(std::move(line));
    QueuePendingPlay(1);
    CheckAt(3, 17, 0);
    EXPECT_EQ(player->started, std::vector<std::string>{"/m/bell.mp3"});
}

TEST_F(Scan, ASeasonLinePlaysTheGroupInSeason) {
    auto group = Line("*Folder*\\Bells");
    group->AddSubItem(Song("/m/a.mp3", 30));
    group->PlayCount = 1;
    group->Duration = 30;
    Append(Line("/m/x.mp3"));
    Append(Line("/m/y.mp3"));
    Append(Line("/m/z.mp3"));
    Append(std::move(group));
    auto season = Line("*Season*\\Play Active Seasonal Group", {At(8, 0)});
    season->PlayCount = 2;
    season->InsideSpeaker = true;
    season->OutsideSpeaker = false;
    season->Duration = 90;
    Append(std::move(season));
    ScanAt(7, 59, 58);
    EXPECT_EQ(g_activeSeasonalGroup, 4);
    CheckAt(8, 0, 0);
    EXPECT_EQ(g_playlist(4).PlayCount, 2);
    EXPECT_TRUE(g_playlist(4).InsideSpeaker);
    EXPECT_FALSE(g_playlist(4).OutsideSpeaker);
    EXPECT_EQ(g_playlist(4).Duration, 90);
    EXPECT_FALSE(g_playlist(5).PlayedAccordingToSchedule);
    EXPECT_EQ(player->Count(PlayerProxy::kPlayGroup), 1u);
}

TEST_F(Scan, ANumberedSeasonLinePlaysItsGroup) {
    for (int i = 1; i <= 8; ++i) Append(Line("/m/" + std::to_string(i) + ".mp3"));
    auto group = Line("*Folder*\\5 Lent");
    group->AddSubItem(Song("/m/a.mp3", 30));
    Append(std::move(group));
    Append(Line("*Season*\\Group 5", {At(8, 0)}));
    g_playlist(9).SetDayChecked(0, false);  // not in season itself
    ScanAt(7, 59, 58);
    EXPECT_EQ(g_activeSeasonalGroup, 0);
    CheckAt(8, 0, 0);
    EXPECT_EQ(g_activeSeasonalGroup, 9);
    EXPECT_EQ(player->Count(PlayerProxy::kPlayGroup), 1u);
}

TEST_F(Scan, ASeasonLineWithNoGroupIsDroppedAndLogged) {
    Append(Line("*Season*\\Play Active Seasonal Group", {At(8, 0)}));
    Append(Line("/m/bell.mp3", {At(8, 0)}));
    ScanAt(7, 59, 58);
    ASSERT_EQ(Queue(), (std::vector<int32_t>{1, 2}));
    EXPECT_NO_THROW(CheckAt(8, 0, 0));
    EXPECT_EQ(Count("Season line has no group to play: Play Active Seasonal Group"), 1u);
    EXPECT_FALSE(g_playlist(1).PlayedAccordingToSchedule);
    // The next due entry started in its place.
    EXPECT_EQ(player->started, std::vector<std::string>{"/m/bell.mp3"});
    EXPECT_TRUE(Queue().empty());
}

class FailingPlayer : public testing::FakePlayer {
public:
    void PlayFile(const std::string& path) override { throw oa::ComError(5, "Player", "no such file"); }
};

TEST_F(Scan, AnEntryWhoseStartFailsLeavesTheQueue) {
    auto failing = std::make_shared<FailingPlayer>();
    Main().AttachDevices(Devices{failing, preview, soundCard, nocturo, spindel, recorder, converter});
    Append(Line("/m/bell.mp3", {At(8, 0)}));
    ScanAt(7, 59, 58);
    EXPECT_NO_THROW(CheckAt(8, 0, 0));
    EXPECT_TRUE(Queue().empty());
    EXPECT_FALSE(g_playlist(1).PlayedAccordingToSchedule);
    EXPECT_EQ(Count("Error in PlayDuePendingPlay: "), 1u);
}

TEST_F(Scan, APlayTimeNearMidnightBelongsToItsOwnDay) {
    // Sunday 2024-03-03 into Monday 2024-03-04; each scan is followed by a fine check.
    struct Case {
        const char* name;
        int16_t weekday;  // the one day the line plays: 6 Sunday, 0 Monday
        double slot;
        std::vector<int> scans;  // seconds from Sunday 23:59:00
        bool plays;
    } cases[] = {
        {"Monday's first second, ticks on odd seconds", 0, At(0, 0, 1), {55, 57, 59, 61, 63}, true},
        {"the same on Sunday's schedule", 6, At(0, 0, 1), {55, 57, 59, 61, 63}, false},
        {"Sunday's last seconds, a tick late past midnight", 6, At(23, 59, 55), {50, 90, 91}, true},
        {"the same on Monday's schedule", 0, At(23, 59, 55), {50, 90, 91}, false},
    };
    for (const auto& c : cases) {
        ResetScheduleState();
        ResetScanState();
        Main().LVFiles.Clear();
        player->started.clear();
        auto line = Line("/m/bell.mp3", {c.slot});
        for (int16_t d = 0; d < 7; ++d) line->SetDayChecked(d, d == c.weekday);
        Append(std::move(line));
        for (int at : c.scans) {
            SetNow(Local(2024, 3, 3, 23, 59, 0) + std::chrono::seconds(at));
            ScanSchedule();
            PlayDuePendingPlay();
        }
        EXPECT_EQ(player->started.size(), c.plays ? 1u : 0u) << c.name;
    }
}

// --- Clock changes, in Berlin: summer time starts 2024-03-31 02:00 and ends 2024-10-27 03:00. ---

TEST_F(Scan, AClockSetBackPlaysNoTimeTwice) {
    Append(Line("/m/bell.mp3", {At(8, 0)}));
    ScanAt(7, 59, 58);
    CheckAt(8, 0, 0);
    ASSERT_EQ(player->started.size(), 1u);
    // The clock is set back two minutes; the scans run through 08:00 again.
    msg::TimePoint t = Local(2024, 3, 4, 7, 58, 0);
    for (int i = 0; i < 90; ++i, t += std::chrono::seconds(2)) {
        SetNow(t);
        ScanSchedule();
        PlayDuePendingPlay();
    }
    EXPECT_EQ(player->started.size(), 1u);
}

TEST_F(Scan, TheRepeatedHourPlaysOnce) {
    // 03:00:00 comes once, an hour after the clock first reads 02:59:58.
    struct Case {
        double slot;
        int seconds;  // local time of the play, from 00:00 of the day
    } cases[] = {{At(2, 30), 2 * 3600 + 1800}, {At(3, 0), 3 * 3600}};
    for (const auto& c : cases) {
        ResetScheduleState();
        ResetScanState();
        Main().LVFiles.Clear();
        player->started.clear();
        Append(Line("/m/bell.mp3", {c.slot}));
        msg::TimePoint t = Local(2024, 10, 27, 1, 0, 0);
        std::vector<msg::TimePoint> startedAt;
        for (int i = 0; i < 4 * 3600 / 2; ++i, t += std::chrono::seconds(2)) {
            SetNow(t);
            ScanSchedule();
            size_t before = player->started.size();
            PlayDuePendingPlay();
            if (player->started.size() > before) startedAt.push_back(t);
        }
        ASSERT_EQ(startedAt.size(), 1u) << c.seconds;
        msg::CivilTime at = msg::Clock::ToLocal(startedAt[0]);
        EXPECT_EQ(at.hour * 3600 + at.minute * 60 + at.second, c.seconds);
    }
}

// A play time in the hour skipped when summer time starts does not play that
// day, whatever the line plays, and the weekly log says so once per line.
TEST_F(Scan, ATimeSkippedBySummerTimeDoesNotPlayAndIsLogged) {
    struct Zone {
        const char* zone;
        int month, day;       // summer time starts this day
        int hour, minute;     // a play time in the skipped hour
        const char* logged;   // how the log gives that time and day
    } zones[] = {{"Europe/Berlin", 3, 31, 2, 30, "2:30:00 AM does not occur on 3/31/2024"},
                 {"America/New_York", 3, 10, 2, 0, "2:00:00 AM does not occur on 3/10/2024"}};
    enum class Kind { Single, Repeats, TimedGroup, SeasonLine };
    const std::pair<Kind, const char*> kinds[] = {{Kind::Single, "single play"},
                                                  {Kind::Repeats, "PlayCount 3"},
                                                  {Kind::TimedGroup, "timed group"},
                                                  {Kind::SeasonLine, "season line"}};
    for (const auto& z : zones) {
        for (const auto& [kind, kindName] : kinds) {
            const std::string what = std::string(z.zone) + ", " + kindName;
            campanor_test::UseTimeZone(z.zone);
            ResetScheduleState();
            ResetScanState();
            Main().LVFiles.Clear();
            player->started.clear();
            player->calls.clear();
            SetNow(Local(2024, z.month, z.day, 1, 0, 0));
            auto& log = forms::Forms::Get<FrmLog>();
            log.EndLogging();
            log.InitLogging();
            const size_t before = Count("does not occur");
            // The group in season, which a season line plays and a timed group follows.
            auto inSeason = Line("*Folder*\\Bells");
            inSeason->AddSubItem(Song("/m/a.mp3", 30));
            Append(std::move(inSeason));
            const double skippedTime = At(z.hour, z.minute);
            std::string title;
            if (kind == Kind::TimedGroup) {
                auto group = Line("*Folder*\\Peal", {skippedTime});
                group->AddSubItem(Song("/m/b.mp3", 30));
                Append(std::move(group));
                title = "Peal";
            } else if (kind == Kind::SeasonLine) {
                Append(Line("*Season*\\Play Active Seasonal Group", {skippedTime}));
                title = "Play Active Seasonal Group";
            } else {
                title = kind == Kind::Repeats ? "repeated.mp3" : "single.mp3";
                Append(Line("/m/" + title, {skippedTime})).PlayCount = kind == Kind::Repeats ? 3 : 1;
            }
            Append(Line("/m/three.mp3", {At(3, 0)}));
            for (msg::TimePoint t = msg::GetClock().Now(); t < Local(2024, z.month, z.day, 4, 0, 0);
                 t += std::chrono::seconds(2)) {
                SetNow(t);
                ScanSchedule();
                PlayDuePendingPlay();
            }
            EXPECT_EQ(player->started, std::vector<std::string>{"/m/three.mp3"}) << what;
            EXPECT_EQ(player->Count(PlayerProxy::kPlayGroup), 0u) << what;
            EXPECT_EQ(Count(title + ": play time " + z.logged + "; not played"), 1u) << what << "\n" << LogText();
            EXPECT_EQ(Count("does not occur") - before, 1u) << what << ": only that line's time is logged";
        }
    }
}

}  // namespace

namespace {

using namespace campanor;
using campanor_test::At;
using campanor_test::Local;

// A queued play survives the clock: set back or forward, or the autumn hour
// repeating, each queued entry plays once, at or after its own play time; a
// repeat waiting for the Player is kept. The timers run as in the program.
class QueuedPlays : public campanor_test::CampanorTest {
protected:
    struct Start {
        std::string path;
        int secondsOfDay;  // local time the Player was started
    };
    // Runs the timers in 250 ms steps until `until`, noting every start.
    void RunUntil(msg::TimePoint until, std::vector<Start>& starts) {
        while (msg::GetClock().Now() < until) {
            size_t before = player->started.size();
            Run(std::chrono::milliseconds(250));
            if (player->started.size() > before) {
                msg::CivilTime at = msg::Clock::ToLocal(msg::GetClock().Now());
                starts.push_back({player->started.back(), at.hour * 3600 + at.minute * 60 + at.second});
            }
        }
    }
    void Reset() {
        ResetScheduleState();
        ResetScanState();
        Main().LVFiles.Clear();
        player->started.clear();
        player->Stop();
    }
};

TEST_F(QueuedPlays, ClockStepsNearAPlayLoseNothing) {
    struct Case {
        const char* name;
        int stepMsBefore;  // the step comes this long before the play (negative: after it)
        int stepSeconds;   // negative: set back
        int32_t playCount;
        double playSeconds;
    } cases[] = {
        {"back 1 s", 500, -1, 1, 5},          {"back 3 s", 500, -3, 1, 5},
        {"back 120 s", 500, -120, 1, 5},      {"back 600 s", 500, -600, 1, 5},
        {"back 120 s, two repeats wait", -10000, -120, 3, 30},
        {"forward 300 s over the play", 500, 300, 1, 5},
    };
    const int play = 7 * 3600 + 15 * 60;  // 07:15:00
    for (const char* zone : {"Europe/Berlin", "America/New_York"}) {
        campanor_test::UseTimeZone(zone);
        for (const auto& c : cases) {
            Reset();
            player->playSeconds = c.playSeconds;
            SetNow(Local(2024, 3, 4, 7, 14, 40));
            Append(Line("/m/bell.mp3", {At(7, 15)})).PlayCount = c.playCount;
            Main().SetSchedulerEnabled(true);
            std::vector<Start> starts;
            RunUntil(Local(2024, 3, 4, 7, 15, 0) - std::chrono::milliseconds(c.stepMsBefore), starts);
            SetNow(msg::GetClock().Now() + std::chrono::seconds(c.stepSeconds));
            RunUntil(Local(2024, 3, 4, 7, 30, 0), starts);
            const std::string what = std::string(zone) + ", " + c.name;
            ASSERT_EQ(starts.size(), static_cast<size_t>(c.playCount)) << what;
            for (const Start& s : starts) EXPECT_GE(s.secondsOfDay, play) << what;
            if (c.stepSeconds < 0 && c.stepMsBefore > 0) {
                EXPECT_EQ(starts[0].secondsOfDay, play) << what;
            }
            EXPECT_TRUE(g_pendingPlays.Empty()) << what;
        }
    }
}

// The repeats of a play just before the clocks go back follow one another as
// the Player ends each, through the repeated hour: the zone's new offset moves
// no queued play an hour on.
TEST_F(QueuedPlays, ARepeatWaitingThroughTheRepeatedAutumnHourPlays) {
    struct Zone {
        const char* zone;
        int month, day, hour;  // the last hour of summer time, which repeats
    } zones[] = {{"Europe/Berlin", 10, 27, 2}, {"America/New_York", 11, 3, 1}};
    struct Case {
        int playSeconds;
        int32_t playCount;
    } cases[] = {{120, 2} /* the first play outlasts the hour's end */, {30, 3} /* the third waits at its end */};
    for (const auto& z : zones) {
        for (const auto& c : cases) {
            const std::string what = std::string(z.zone) + ", " + std::to_string(c.playCount) + " plays of " +
                                     std::to_string(c.playSeconds) + " s";
            campanor_test::UseTimeZone(z.zone);
            Reset();
            player->playSeconds = c.playSeconds;
            // The first time the clock reads hour:58:30 (an hour after (hour - 1):58:30).
            const msg::TimePoint start = Local(2024, z.month, z.day, z.hour - 1, 58, 30) + std::chrono::hours(1);
            const msg::TimePoint play = start + std::chrono::seconds(30);
            SetNow(start);
            Append(Line("/m/bell.mp3", {At(z.hour, 59)})).PlayCount = c.playCount;
            Main().SetSchedulerEnabled(true);
            std::vector<msg::TimePoint> startedAt;
            while (msg::GetClock().Now() < start + std::chrono::hours(3)) {
                size_t before = player->started.size();
                Run(std::chrono::milliseconds(250));
                if (player->started.size() > before) startedAt.push_back(msg::GetClock().Now());
            }
            ASSERT_EQ(startedAt.size(), static_cast<size_t>(c.playCount)) << what;
            for (size_t i = 0; i < startedAt.size(); ++i) {
                const auto late = startedAt[i] - (play + std::chrono::seconds(c.playSeconds * static_cast<int>(i)));
                EXPECT_GE(late, std::chrono::seconds(0)) << what << ", play " << i + 1;
                EXPECT_LE(late, std::chrono::seconds(3)) << what << ", play " << i + 1;
            }
            EXPECT_TRUE(g_pendingPlays.Empty()) << what;
        }
    }
}

TEST_F(QueuedPlays, AnEntryLeavesByAgeOnlySixHundredSecondsAfterItsTime) {
    campanor_test::UseTimeZone("America/New_York");
    player->playSeconds = 0;
    player->state = PlayerProxy::kStatePlaying;  // the Player stays busy
    SetNow(Local(2024, 3, 4, 7, 14, 58));
    Append(Line("/m/bell.mp3", {At(7, 15)}));
    ScanSchedule();
    ASSERT_EQ(g_pendingPlays.Count(), 1);
    for (int seconds : {0, 599}) {
        SetNow(Local(2024, 3, 4, 7, 15, 0) + std::chrono::seconds(seconds));
        PlayDuePendingPlay();
        EXPECT_EQ(g_pendingPlays.Count(), 1) << seconds;
    }
    SetNow(Local(2024, 3, 4, 7, 25, 0));
    PlayDuePendingPlay();
    EXPECT_TRUE(g_pendingPlays.Empty());
    EXPECT_FALSE(g_playlist(1).PlayedAccordingToSchedule);
}

}  // namespace
