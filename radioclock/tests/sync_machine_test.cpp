#include "radioclock/sync_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/sys/system_clock.h"
#include "platform/testing/fake_system_clock.h"
#include "platform/testing/temporary_folder.h"
#include "platform/testing/virtual_clock.h"
#include "radioclock/status_report.h"
#include "radioclock/tests/simulated_module.h"

namespace veltrin {
namespace {

using namespace std::chrono_literals;
using test::Civil;
using test::SimulatedModule;
using test::TimeReplyText;
using Mode = SimulatedModule::Mode;

TimeReply Reply(const std::string& text) {
    TimeReply r{};
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), r.size()), r.begin());
    return r;
}

// The tray program's side, recorded.
class RecordingHost : public SyncHost {
public:
    void SetTrayIcon(int icon) override { icons.push_back(icon); }
    void UpdateTrayIcon() override { icons.push_back(ChooseTrayIcon(*link, *sync)); }
    void SignalLevelChanged(int level) override { levels.push_back(level); }
    void SignalCheckDone() override { ++checksDone; }
    void EndProgram() override { ended = true; }
    void ClockSet(const msg::CivilTime&, double) override { setAt.push_back(msg::GetClock().Now()); }

    const ModuleLink* link = nullptr;
    const SyncMachine* sync = nullptr;
    std::vector<int> icons;
    std::vector<int> levels;
    int checksDone = 0;
    bool ended = false;
    std::vector<msg::TimePoint> setAt;  // the PC's time at each setting
};

// A module on COM3 with a link and a machine of their own, for table cases that
// each need a fresh start; the first synchronisation is requested.
struct FreshMachine {
    FreshMachine(const Settings& settings, std::vector<std::string> replies) : sync(link, settings, host) {
        module.QueueTimeReplies(std::move(replies));
        module.Start();
        portResult = link.OpenModulePort(3);
        host.link = &link;
        host.sync = &sync;
        sync.RequestSync();
    }
    // Ticks the machine for `d` of virtual time.
    void Run(testing::VirtualClock& clock, msg::Duration d) {
        msg::TimePoint end = clock.Now() + d;
        while (clock.Now() < end) {
            module.Settle(link);
            clock.Advance(std::chrono::milliseconds(sync.OnTimerTick()));
        }
    }
    int Count(const std::string& command) const {
        auto c = module.Commands();
        return static_cast<int>(std::count(c.begin(), c.end(), command));
    }

    SimulatedModule module{3};
    ModuleLink link;
    RecordingHost host;
    SyncMachine sync;
    int portResult = kPortOk;
};

// The module on COM2, the link open on it, the machine under a virtual clock that
// starts half a second into 10:00:05 local time, and a fake PC clock.
class Sync : public ::testing::Test {
protected:
    Sync() {
        sys::SetSystemClock(pcClock_);
        host_.link = &link_;
        host_.sync = &sync_;
    }
    ~Sync() override { sys::SetSystemClock(nullptr); }

    void Start(Mode mode = Mode::Normal) {
        module_.SetMode(mode);
        module_.Start();
        link_.portResult = link_.OpenModulePort(2);
        ASSERT_EQ(link_.portResult, kPortOk);
        sync_.RequestSync();
    }

    // Ticks the machine, waiting for the module between ticks, until `d` of
    // virtual time has passed or the program ended.
    void Run(msg::Duration d) {
        msg::TimePoint end = clock_->Now() + d;
        while (clock_->Now() < end && !host_.ended) {
            module_.Settle(link_);
            unsigned next = sync_.OnTimerTick();
            clock_->Advance(std::chrono::milliseconds(next));
        }
    }
    // Runs until the local time reaches hh:mm:ss (same day).
    void RunUntil(int hour, int minute, int second) {
        Run(msg::Clock::FromLocal(Civil(2026, 6, 15, hour, minute, second)) - clock_->Now());
    }

    int Count(const std::string& command) const {
        auto c = module_.Commands();
        return static_cast<int>(std::count(c.begin(), c.end(), command));
    }

    testing::ScopedVirtualClock clock_{msg::Clock::FromLocal(Civil(2026, 6, 15, 10, 0, 5)) + 500ms};
    std::shared_ptr<testing::FakeSystemClock> pcClock_ = std::make_shared<testing::FakeSystemClock>();
    SimulatedModule module_{2};
    ModuleLink link_;
    Settings settings_;
    RecordingHost host_;
    SyncMachine sync_{link_, settings_, host_};
};

TEST_F(Sync, AFullSyncSetsTheClockToTheReadingPlusOneSecond) {
    module_.QueueTimeReplies({TimeReplyText(11, 22, 33, 15, 6, 26, '3', 'K')});
    Start();
    Run(5s);
    EXPECT_EQ(module_.Commands(), (std::vector<std::string>{"o", "o", "0Kc", "o"}));
    auto sets = pcClock_->sets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(sets[0].asLocal);
    const auto& t = sets[0].requested;
    EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
              std::vector<int>({2026, 6, 15, 11, 22, 34}));
    EXPECT_EQ(host_.icons, (std::vector<int>{kIconBusy, kIconAllWell}));
    EXPECT_EQ(sync_.State(), SyncState::Idle);
    EXPECT_FALSE(host_.ended);
}

TEST_F(Sync, WhileNothingRunsItWakesAtMostThreeTimesASecond) {
    module_.QueueTimeReplies({TimeReplyText(11, 22, 33, 15, 6, 26)});
    Start();
    Run(5s);  // the start-up sync is over
    ASSERT_EQ(pcClock_->sets().size(), 1u);
    int ticks = 0;
    msg::TimePoint end = clock_->Now() + 10s;  // up to 10:00:20, before second 28
    while (clock_->Now() < end) {
        clock_->Advance(std::chrono::milliseconds(sync_.OnTimerTick()));
        ++ticks;
    }
    EXPECT_GE(ticks, 10);  // still once a second at least
    EXPECT_LE(ticks, 30);
}

TEST_F(Sync, OnceEndsTheProgramOnlyAfterTheClockWasSet) {
    settings_.once = true;
    module_.QueueTimeReplies({TimeReplyText(11, 22, 33, 15, 6, 26)});
    pcClock_->Refuse("not permitted");
    Start();
    Run(5s);
    EXPECT_EQ(pcClock_->attempts(), 1);
    EXPECT_FALSE(host_.ended);  // a refused set leaves the program running

    pcClock_->Refuse(std::nullopt);
    sync_.RequestSync();
    Run(5s);
    EXPECT_EQ(pcClock_->sets().size(), 1u);
    EXPECT_TRUE(host_.ended);
}

TEST_F(Sync, ASyncThatNeverGetsAUsableReadingEndsAfterTenReads) {
    struct Case {
        const char* name;
        std::vector<std::string> replies;
    } cases[] = {
        {"readings that disagree",
         {TimeReplyText(11, 0, 1, 15, 6, 26), TimeReplyText(11, 1, 1, 15, 6, 26), TimeReplyText(11, 2, 1, 15, 6, 26),
          TimeReplyText(11, 3, 1, 15, 6, 26), TimeReplyText(11, 4, 1, 15, 6, 26), TimeReplyText(11, 5, 1, 15, 6, 26),
          TimeReplyText(11, 6, 1, 15, 6, 26), TimeReplyText(11, 7, 1, 15, 6, 26), TimeReplyText(11, 8, 1, 15, 6, 26),
          TimeReplyText(11, 9, 1, 15, 6, 26), TimeReplyText(11, 10, 1, 15, 6, 26)}},
        {"every reading at second 59", {TimeReplyText(11, 22, 59, 15, 6, 26)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshMachine m(settings_, c.replies);
        ASSERT_EQ(m.portResult, kPortOk);
        m.Run(*clock_, 15s);
        EXPECT_EQ(m.Count("o"), kMaxReads);
        EXPECT_EQ(m.sync.State(), SyncState::Idle);
        EXPECT_EQ(m.host.icons.back(), kIconError);
    }
    EXPECT_EQ(pcClock_->attempts(), 0);
}

TEST_F(Sync, AReadingAtSecond59IsNeverUsed) {
    module_.QueueTimeReplies({TimeReplyText(11, 22, 59, 15, 6, 26), TimeReplyText(11, 22, 59, 15, 6, 26),
                              TimeReplyText(11, 22, 59, 15, 6, 26), TimeReplyText(11, 23, 0, 15, 6, 26),
                              TimeReplyText(11, 23, 0, 15, 6, 26)});
    Start();
    Run(6s);
    // Two to agree, the zone command, one more at 59, then two across the minute.
    EXPECT_EQ(Count("o"), 5);
    auto sets = pcClock_->sets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].requested.minute, 23);
    EXPECT_EQ(sets[0].requested.second, 1);
}

TEST_F(Sync, AnInvalidTimeFromTheModuleIsNeverSet) {
    settings_.zone = 4;
    settings_.other = true;
    settings_.offset = 30;  // moves the hour past the one correction
    module_.QueueTimeReplies({TimeReplyText(23, 30, 0, 31, 12, 99)});
    Start();
    Run(5s);
    EXPECT_EQ(pcClock_->attempts(), 0);
    EXPECT_EQ(sync_.State(), SyncState::Idle);
}

TEST_F(Sync, AModuleWithoutAValidTimeShowsTheErrorIcon) {
    module_.QueueTimeReplies({TimeReplyText(11, 22, 33, 15, 6, 26, '4')});
    Start();
    Run(5s);
    EXPECT_EQ(pcClock_->attempts(), 0);
    EXPECT_FALSE(sync_.timeValid);
    EXPECT_EQ(host_.icons, (std::vector<int>{kIconBusy, kIconError}));
}

TEST_F(Sync, AnUnansweredModuleIsTriedAgainAtSecond28OfEveryMinute) {
    Start(Mode::EchoOnly);
    RunUntil(10, 0, 27);
    EXPECT_EQ(Count("o"), 1);
    EXPECT_EQ(host_.icons.front(), kIconBusy);
    EXPECT_EQ(host_.icons.back(), kIconError);
    RunUntil(10, 0, 29);
    EXPECT_EQ(Count("o"), 2);
    EXPECT_EQ(host_.icons.back(), kIconBusy);
    RunUntil(10, 1, 27);
    EXPECT_EQ(Count("o"), 2);
    EXPECT_EQ(host_.icons.back(), kIconError);
    RunUntil(10, 1, 29);
    EXPECT_EQ(Count("o"), 3);
}

TEST_F(Sync, AGoodModuleIsReadEveryIntervalMinutesAtSecond28) {
    settings_.interval = 2;
    module_.QueueTimeReplies({TimeReplyText(11, 22, 33, 15, 6, 26)});
    Start();
    RunUntil(10, 1, 27);  // 10:00:28 counts 2 to 1
    EXPECT_EQ(pcClock_->sets().size(), 1u);
    RunUntil(10, 1, 31);  // 10:01:28 counts 1 to 0
    EXPECT_EQ(pcClock_->sets().size(), 2u);
    RunUntil(10, 3, 27);
    EXPECT_EQ(pcClock_->sets().size(), 2u);
    RunUntil(10, 3, 31);
    EXPECT_EQ(pcClock_->sets().size(), 3u);
}

TEST_F(Sync, WhichSynchronisationsFollowTheFirst) {
    struct Case {
        const char* name;
        int interval;
        bool once;
        char status;  // byte 14 of every reply
        int syncs, sets;
    } cases[] = {
        {"Interval 0", 0, false, '3', 1, 1},
        {"Interval below 0", -5, false, '3', 1, 1},
        {"the lowest Interval", std::numeric_limits<int>::min(), false, '3', 1, 1},
        // Once waits for a setting; each minute brings another try.
        {"Once without a valid time", 1, true, '2', 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        settings.interval = c.interval;
        settings.once = c.once;
        FreshMachine m(settings, {TimeReplyText(11, 22, 33, 15, 6, 26, c.status)});
        ASSERT_EQ(m.portResult, kPortOk);
        const std::size_t setsBefore = pcClock_->sets().size();
        m.Run(*clock_, 5min);  // from second 5: five times second 28
        EXPECT_EQ(std::count(m.host.icons.begin(), m.host.icons.end(), kIconBusy), c.syncs);
        EXPECT_EQ(pcClock_->sets().size() - setsBefore, static_cast<std::size_t>(c.sets));
        EXPECT_FALSE(m.host.ended);
    }
}

TEST_F(Sync, AnUnusablePortEndsEverySyncAtOnce) {
    Start();
    link_.portResult = kPortCannotOpen;
    RunUntil(10, 0, 29);
    EXPECT_TRUE(module_.Commands().empty());
    EXPECT_EQ(host_.icons, (std::vector<int>{kIconBusy, kIconError, kIconBusy, kIconError}));
}

TEST_F(Sync, ASignalCheckPollsTheLevelUntilTheModuleIsDoneThenSyncs) {
    module_.QueueLevelReplies({"13\r", "17\r", "04\r"});
    Start();
    Run(5s);  // the start-up sync
    sync_.RequestSignalCheck();
    Run(6s);
    auto c = module_.Commands();
    std::vector<std::string> afterSync(c.begin() + 4, c.end());
    ASSERT_GE(afterSync.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(afterSync.begin(), afterSync.begin() + 5),
              (std::vector<std::string>{"h", "g", "g", "g", "o"}));
    EXPECT_EQ(host_.levels, (std::vector<int>{3, 5, 4}));
    EXPECT_EQ(host_.checksDone, 1);
    EXPECT_FALSE(sync_.LevelPolling());
}

TEST_F(Sync, ALevelPollWithoutAnAnswerEndsTheSignalCheck) {
    Start(Mode::EchoOnly);  // "h" needs only its echo; "g" never gets its reply
    sync_.RequestSignalCheck();
    RunUntil(10, 0, 14);
    EXPECT_EQ(Count("h"), 1);
    EXPECT_EQ(Count("g"), 1);
    EXPECT_TRUE(host_.levels.empty());
    EXPECT_EQ(host_.checksDone, 1);
    EXPECT_FALSE(sync_.LevelPolling());
    EXPECT_EQ(Count("o"), 2);  // the start-up sync and the one after the check
}

// A synchronisation that starts 25 s before a change of summer time, with the
// module's time already on the other side of it: the module's local time is read
// with the offset that holds at that time, never the PC's offset of the moment,
// and in the hour that occurs twice as the instant nearer the PC's clock.
TEST(SummerTime, TheModulesTimeIsReadWithTheOffsetThatHoldsAtThatTime) {
    ::testing::ScopedEnv tz("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* name;
        msg::CivilTime startUtc;  // 25 s before the change
        std::string reply;
        msg::CivilTime setUtc;
    } cases[] = {
        {"summer time begins", Civil(2026, 3, 29, 0, 59, 35), TimeReplyText(3, 0, 5, 29, 3, 26, '3', 'A', '1'),
         Civil(2026, 3, 29, 1, 0, 6)},
        {"summer time ends, the module in standard time", Civil(2026, 10, 25, 0, 59, 35),
         TimeReplyText(2, 0, 5, 25, 10, 26, '3', 'A', '0'), Civil(2026, 10, 25, 1, 0, 6)},
        {"summer time ends, the module still in summer time", Civil(2026, 10, 25, 0, 59, 35),
         TimeReplyText(2, 59, 50, 25, 10, 26, '3', 'A', '1'), Civil(2026, 10, 25, 0, 59, 51)},
    };
    auto pcClock = std::make_shared<testing::FakeSystemClock>();
    sys::SetSystemClock(pcClock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScopedVirtualClock clock(msg::Clock::FromUtc(c.startUtc) + 500ms);
        FreshMachine m(Settings{}, {c.reply});
        ASSERT_EQ(m.portResult, kPortOk);
        const std::size_t before = pcClock->sets().size();
        m.Run(*clock, 6s);
        ASSERT_EQ(pcClock->sets().size(), before + 1);
        EXPECT_EQ(msg::Clock::ToUtc(pcClock->sets().back().utc).hour, c.setUtc.hour);
        EXPECT_EQ(pcClock->sets().back().utc, msg::Clock::FromUtc(c.setUtc));
    }
    sys::SetSystemClock(nullptr);
}

// A module 10 s ahead of the PC that reads its time from its own clock, in
// Europe/Berlin: in both passes of the hour that occurs twice, at the end of
// each, across the change to summer time and at a time that occurs once, the
// clock is set about 10 s on (the module's time and the second the setting adds,
// less the time the reading took), whatever byte 6 holds: that byte says nothing
// the module defines.
TEST(SummerTime, ATimeThatOccursTwiceIsTheInstantNearerThePcsClockWhateverByte6Holds) {
    ::testing::ScopedEnv tz("TZ", "Europe/Berlin");
    const struct {
        const char* name;
        msg::CivilTime startUtc;
    } cases[] = {
        {"the first pass of the repeated hour", Civil(2026, 10, 25, 0, 30, 0)},
        {"the second pass of the repeated hour", Civil(2026, 10, 25, 1, 30, 0)},
        {"the PC at the end of the first pass, the module in the second", Civil(2026, 10, 25, 0, 59, 52)},
        {"the PC at the end of the second pass, the module past it", Civil(2026, 10, 25, 1, 59, 52)},
        {"the PC before the change to summer time, the module after it", Civil(2026, 3, 29, 0, 59, 52)},
        {"a time that occurs once", Civil(2026, 7, 15, 10, 0, 0)},
    };
    auto pcClock = std::make_shared<testing::FakeSystemClock>();
    sys::SetSystemClock(pcClock);
    for (const auto& c : cases) {
        for (char byte6 : {'0', '1', '7'}) {
            SCOPED_TRACE(std::string(c.name) + ", byte 6 \"" + byte6 + "\"");
            testing::ScopedVirtualClock clock(msg::Clock::FromUtc(c.startUtc) + 500ms);
            FreshMachine m(Settings{}, {});
            m.module.RunOwnClock(10s, byte6);
            ASSERT_EQ(m.portResult, kPortOk);
            const std::size_t before = pcClock->sets().size();
            m.Run(*clock, 6s);
            ASSERT_EQ(pcClock->sets().size(), before + 1);
            ASSERT_EQ(m.host.setAt.size(), 1u);
            const double step = std::chrono::duration<double>(pcClock->sets().back().utc - m.host.setAt[0]).count();
            EXPECT_NEAR(step, 10.0, 2.0);
        }
    }
    sys::SetSystemClock(nullptr);
}

TEST(TimeToSet, OffsetAcrossDayMonthLeapDayAndYearEnds) {
    struct Case {
        const char* name;
        std::string reply;
        int zone, offset;
        bool other;
        std::vector<int> expected;  // year, month, day, hour, minute, second
    } cases[] = {
        {"into the new year", TimeReplyText(23, 30, 10, 31, 12, 99), 4, 2, true, {2000, 1, 1, 1, 30, 11}},
        {"back to the leap day", TimeReplyText(2, 0, 0, 1, 3, 0), 4, -5, true, {2000, 2, 29, 21, 0, 1}},
        {"back to the 28th", TimeReplyText(2, 0, 0, 1, 3, 1), 4, -5, true, {2001, 2, 28, 21, 0, 1}},
        {"back into the old year", TimeReplyText(2, 0, 0, 1, 1, 0), 4, -5, true, {1999, 12, 31, 21, 0, 1}},
        {"into the next month", TimeReplyText(22, 0, 0, 30, 4, 26), 4, 3, true, {2026, 5, 1, 1, 0, 1}},
        {"a full day forward", TimeReplyText(0, 0, 0, 28, 2, 24), 4, 24, true, {2024, 2, 29, 0, 0, 1}},
        {"a full day back", TimeReplyText(23, 0, 0, 1, 1, 26), 4, -24, true, {2025, 12, 31, 23, 0, 1}},
        {"zone 4 without Other", TimeReplyText(23, 30, 10, 31, 12, 99), 4, 2, false, {1999, 12, 31, 23, 30, 11}},
        {"Other without zone 4", TimeReplyText(23, 30, 10, 31, 12, 99), 3, 2, true, {1999, 12, 31, 23, 30, 11}},
        {"year 96", TimeReplyText(12, 0, 0, 1, 6, 96), 3, 0, false, {2096, 6, 1, 12, 0, 1}},
        {"year 97", TimeReplyText(12, 0, 0, 1, 6, 97), 3, 0, false, {1997, 6, 1, 12, 0, 1}},
    };
    for (const auto& c : cases) {
        Settings s;
        s.zone = c.zone;
        s.offset = c.offset;
        s.other = c.other;
        msg::CivilTime t = TimeToSet(Reply(c.reply), s);
        EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}), c.expected) << c.name;
        EXPECT_TRUE(IsSettableTime(t)) << c.name;
    }
}

TEST(TimeToSet, OnlyRealDatesAndTimesCanBeSet) {
    struct Case {
        msg::CivilTime t;
        bool settable;
    } cases[] = {
        {Civil(2026, 2, 28, 23, 59, 59), true},  {Civil(2024, 2, 29, 0, 0, 0), true},
        {Civil(2026, 2, 29, 0, 0, 0), false},    {Civil(2026, 4, 31, 0, 0, 0), false},
        {Civil(2026, 0, 10, 0, 0, 0), false},    {Civil(2026, 13, 10, 0, 0, 0), false},
        {Civil(2026, 1, 0, 0, 0, 0), false},     {Civil(2026, 1, 1, 24, 0, 0), false},
        {Civil(2026, 1, 1, -1, 0, 0), false},    {Civil(2026, 1, 1, 0, 60, 0), false},
        {Civil(2026, 1, 1, 0, 0, 60), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSettableTime(c.t), c.settable) << c.t.year << "-" << c.t.month << "-" << c.t.day << " " << c.t.hour
                                                   << ":" << c.t.minute << ":" << c.t.second;
    // Digits that are not digits give no time at all.
    EXPECT_FALSE(IsSettableTime(TimeToSet(Reply("1:3:5:0010126A3\r"), Settings{})));
}

TEST(Readings, AgreeWhenOnlyTheSecondsDiffer) {
    EXPECT_TRUE(ReadingsAgree(Reply(TimeReplyText(11, 22, 33, 15, 6, 26)), Reply(TimeReplyText(11, 22, 58, 15, 6, 26))));
    EXPECT_FALSE(ReadingsAgree(Reply(TimeReplyText(11, 22, 59, 15, 6, 26)), Reply(TimeReplyText(11, 23, 0, 15, 6, 26))));
    EXPECT_FALSE(ReadingsAgree(Reply(TimeReplyText(11, 22, 33, 15, 6, 26, '3')),
                               Reply(TimeReplyText(11, 22, 33, 15, 6, 26, '1'))));
    EXPECT_FALSE(ReadingsAgree(Reply(TimeReplyText(11, 22, 33, 15, 6, 26, '3', 'A', '0')),
                               Reply(TimeReplyText(11, 22, 33, 15, 6, 26, '3', 'A', '1'))));
}

}  // namespace
}  // namespace veltrin
