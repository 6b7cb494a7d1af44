#include "platform/testing/civil_time.h"
#include "platform/sys/system_clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/testing/temporary_folder.h"
#include "platform/testing/fake_system_clock.h"

namespace {

using ::testing::ScopedEnv;
using ::testing::Slurp;
using TempDir = ::testing::TemporaryFolder;

// Central European time: +1 in winter, +2 in summer.
constexpr const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

class ScopedTz {
public:
    explicit ScopedTz(const char* tz) : env_("TZ", tz) { tzset(); }
    ~ScopedTz() { tzset(); }

private:
    ScopedEnv env_;
};

// A process clock that stands still at one instant.
class StillClock : public msg::Clock {
public:
    explicit StillClock(msg::TimePoint t) : t_(t) {}
    msg::TimePoint Now() const override { return t_; }
    void SleepUntil(msg::TimePoint) override {}

private:
    msg::TimePoint t_;
};

using ::testing::Civil;

class SystemClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        msg::SetClock(std::make_shared<StillClock>(msg::Clock::FromUtc(Civil(2005, 7, 15, 12, 0, 0))));
    }
    void TearDown() override { msg::SetClock(nullptr); }

    ScopedTz tz_{kZone};
    ScopedEnv dryRun_{"TOLMEK_CLOCK_DRYRUN", ""};
};

TEST_F(SystemClockTest, ReadsLocalAndUtcThroughTheProcessClock) {
    auto local = sys::GetLocalTime();
    auto utc = sys::GetSystemTime();
    EXPECT_EQ(sys::FormatIsoTime(utc, true), "2005-07-15T12:00:00Z");
    EXPECT_EQ(sys::FormatIsoTime(local, false), "2005-07-15T14:00:00+02:00");
}

TEST_F(SystemClockTest, DryRunAppendsWhatWouldHaveBeenSet) {
    TempDir dir;
    ScopedEnv dry("TOLMEK_CLOCK_DRYRUN", (dir / "clock.log").string());
    sys::RealSystemClock clock([](const std::timespec&) {
        ADD_FAILURE() << "the dry run must not set the clock";
        return 0;
    });
    ASSERT_TRUE(clock.SetSystemTime(Civil(2005, 7, 15, 17, 45, 1)));
    ASSERT_TRUE(clock.SetLocalTime(Civil(2005, 7, 15, 19, 45, 1)));
    EXPECT_EQ(Slurp(dir / "clock.log"),
              "2005-07-15T17:45:01Z 2005-07-15T19:45:01+02:00\n"
              "2005-07-15T17:45:01Z 2005-07-15T19:45:01+02:00\n");
}

TEST_F(SystemClockTest, DryRunFileThatCannotBeWrittenIsAFailure) {
    ScopedEnv dry("TOLMEK_CLOCK_DRYRUN", "/nonexistent-folder/clock.log");
    sys::RealSystemClock clock([](const std::timespec&) { return 0; });
    auto s = clock.SetSystemTime(Civil(2005, 7, 15, 17, 45, 1));
    EXPECT_FALSE(s);
    EXPECT_NE(s.reason.find("/nonexistent-folder/clock.log"), std::string::npos) << s.reason;
}

TEST_F(SystemClockTest, OneClockSetCallWithTheInstant) {
    std::vector<std::timespec> calls;
    sys::RealSystemClock clock(
        [&](const std::timespec& ts) {
            calls.push_back(ts);
            return 0;
        },
        "/nonexistent/timedatectl");
    ASSERT_TRUE(clock.SetSystemTime(Civil(2005, 7, 15, 17, 45, 1)));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tv_sec, 1121449501);
    EXPECT_EQ(calls[0].tv_nsec, 0);
}

struct FallbackCase {
    const char* name;
    int setError;              // what clock_settime answers
    const char* timedatectl;   // "" for the recording stand-in
    const char* exitCode;      // the stand-in's exit code
    bool ok;
    std::vector<const char*> reasonHas;
    bool timedatectlRan;
};

class ClockFallback : public SystemClockTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(ClockFallback, RefusalFallsBackToTimedatectlAndReportsBothReasons) {
    const auto& c = GetParam();
    TempDir dir;
    ScopedEnv out("TK_RECORDER_OUT", (dir / "args").string());
    ScopedEnv code("TK_RECORDER_EXIT", c.exitCode);
    ScopedEnv say("TK_RECORDER_SAY", "Failed to set time: Access denied\n");
    sys::RealSystemClock clock([&](const std::timespec&) { return c.setError; },
                               *c.timedatectl ? c.timedatectl : TK_ARG_RECORDER);
    auto s = clock.SetSystemTime(Civil(2005, 7, 15, 17, 45, 1));
    EXPECT_EQ(s.ok, c.ok) << s.reason;
    for (const char* part : c.reasonHas) EXPECT_NE(s.reason.find(part), std::string::npos) << s.reason;
    std::string args = Slurp(dir / "args");
    EXPECT_EQ(!args.empty(), c.timedatectlRan);
    if (c.timedatectlRan) {
        EXPECT_EQ(args, std::string("set-time\0002005-07-15 17:45:01 UTC\0", 33));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClockFallback,
    ::testing::Values(
        FallbackCase{"AllowedDirectly", 0, "", "0", true, {}, false},
        FallbackCase{"RefusedThenTimedatectlSets", EPERM, "", "0", true, {}, true},
        FallbackCase{"RefusedByBoth", EPERM, "", "1", false,
                     {"clock_settime: Operation not permitted", "exit code 1", "Access denied"}, true},
        FallbackCase{"TimedatectlMissing", EPERM, "/nonexistent/timedatectl", "0", false,
                     {"clock_settime: Operation not permitted", "cannot start /nonexistent/timedatectl"}, false},
        FallbackCase{"OtherErrorHasNoFallback", EINVAL, "", "0", false, {"clock_settime: Invalid argument"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemClockTest, LocalTimeUsesTheOffsetInForceNow) {
    // In January the offset is +1 h; a July local time is still read with it.
    msg::SetClock(std::make_shared<StillClock>(msg::Clock::FromUtc(Civil(2005, 1, 10, 12, 0, 0))));
    auto fake = std::make_shared<testing::FakeSystemClock>();
    ASSERT_TRUE(fake->SetLocalTime(Civil(2005, 7, 15, 19, 45, 1)));
    ASSERT_EQ(fake->sets().size(), 1u);
    EXPECT_EQ(sys::FormatIsoTime(msg::Clock::ToUtc(fake->sets()[0].utc), true), "2005-07-15T18:45:01Z");
    EXPECT_TRUE(fake->sets()[0].asLocal);
    EXPECT_EQ(fake->sets()[0].requested.hour, 19);
}

// With the summer-time flag the offset is the one that holds at the time set, not
// the one in force now; the flag only chooses where the time occurs twice.
TEST_F(SystemClockTest, LocalTimeWithSummerTimeFlagUsesTheOffsetAtThatTime) {
    msg::SetClock(std::make_shared<StillClock>(msg::Clock::FromUtc(Civil(2005, 1, 10, 12, 0, 0))));
    const struct {
        msg::CivilTime local;
        bool summerTime;
        const char* utc;
    } cases[] = {
        {Civil(2005, 7, 15, 19, 45, 1), false, "2005-07-15T17:45:01Z"},   // summer, whatever the flag
        {Civil(2005, 1, 15, 19, 45, 1), true, "2005-01-15T18:45:01Z"},    // winter, whatever the flag
        {Civil(2005, 10, 30, 2, 30, 0), true, "2005-10-30T00:30:00Z"},    // the hour that occurs twice
        {Civil(2005, 10, 30, 2, 30, 0), false, "2005-10-30T01:30:00Z"},
    };
    for (const auto& c : cases) {
        testing::FakeSystemClock fake;
        ASSERT_TRUE(fake.SetLocalTime(c.local, c.summerTime));
        ASSERT_EQ(fake.sets().size(), 1u);
        EXPECT_EQ(sys::FormatIsoTime(msg::Clock::ToUtc(fake.sets()[0].utc), true), c.utc);
        EXPECT_TRUE(fake.sets()[0].asLocal);
    }
}

// Where the time occurs twice, the instant nearer the given reading of the clock
// is set, on either side of the change and across it; a time that occurs once
// keeps the offset that holds at that time, wherever the reading lies.
TEST_F(SystemClockTest, LocalTimeNearestAReadingTakesTheNearerOfTwoInstants) {
    const struct {
        msg::CivilTime local;
        msg::CivilTime nearUtc;
        const char* utc;
    } cases[] = {
        {Civil(2005, 10, 30, 2, 30, 10), Civil(2005, 10, 30, 0, 30, 0), "2005-10-30T00:30:10Z"},  // first pass
        {Civil(2005, 10, 30, 2, 30, 10), Civil(2005, 10, 30, 1, 30, 0), "2005-10-30T01:30:10Z"},  // second pass
        {Civil(2005, 10, 30, 2, 0, 5), Civil(2005, 10, 30, 0, 59, 55), "2005-10-30T01:00:05Z"},   // across the change
        {Civil(2005, 10, 30, 2, 59, 55), Civil(2005, 10, 30, 1, 0, 5), "2005-10-30T00:59:55Z"},   // and back
        {Civil(2005, 3, 27, 3, 0, 5), Civil(2005, 3, 27, 0, 59, 55), "2005-03-27T01:00:05Z"},     // once, summer
        {Civil(2005, 10, 30, 3, 0, 5), Civil(2005, 10, 30, 0, 59, 55), "2005-10-30T02:00:05Z"},   // once, winter
    };
    for (const auto& c : cases) {
        testing::FakeSystemClock fake;
        ASSERT_TRUE(fake.SetLocalTimeNearest(c.local, msg::Clock::FromUtc(c.nearUtc)));
        ASSERT_EQ(fake.sets().size(), 1u);
        EXPECT_EQ(sys::FormatIsoTime(msg::Clock::ToUtc(fake.sets()[0].utc), true), c.utc) << c.utc;
        EXPECT_TRUE(fake.sets()[0].asLocal);
    }
}

TEST_F(SystemClockTest, FakeRecordsSetsAndRefusesOnDemand) {
    auto fake = std::make_shared<testing::FakeSystemClock>();
    sys::SetSystemClock(fake);
    EXPECT_EQ(&sys::GetSystemClock(), fake.get());
    ASSERT_TRUE(sys::GetSystemClock().SetSystemTime(Civil(2005, 12, 31, 23, 59, 59)));
    fake->Refuse("Operation not permitted");
    auto s = sys::GetSystemClock().SetSystemTime(Civil(2006, 1, 1, 0, 0, 1));
    EXPECT_FALSE(s);
    EXPECT_EQ(s.reason, "Operation not permitted");
    fake->Refuse(std::nullopt);
    ASSERT_TRUE(sys::GetSystemClock().SetSystemTime(Civil(2006, 1, 1, 0, 0, 2)));
    ASSERT_EQ(fake->sets().size(), 2u);
    EXPECT_EQ(fake->attempts(), 3);
    EXPECT_EQ(sys::FormatIsoTime(msg::Clock::ToUtc(fake->sets()[1].utc), true), "2006-01-01T00:00:02Z");
    EXPECT_FALSE(fake->sets()[1].asLocal);
    sys::SetSystemClock(nullptr);
}

TEST_F(SystemClockTest, TimeOutOfRangeIsRefusedBeforeTheClock) {
    testing::FakeSystemClock fake;
    const msg::CivilTime bad[] = {Civil(2005, 13, 1, 0, 0, 0), Civil(2005, 2, 29, 0, 0, 0), Civil(2005, 4, 31, 0, 0, 0),
                                  Civil(2005, 1, 1, 24, 0, 0), Civil(2005, 1, 1, 0, 60, 0), Civil(2005, 1, 1, 0, 0, 60),
                                  Civil(1969, 12, 31, 23, 59, 59), Civil(2005, 0, 1, 0, 0, 0)};
    for (const auto& t : bad) {
        EXPECT_FALSE(fake.SetSystemTime(t));
        EXPECT_FALSE(fake.SetLocalTime(t));
        EXPECT_FALSE(fake.SetLocalTimeNearest(t, msg::TimePoint{}));
    }
    EXPECT_TRUE(fake.SetSystemTime(Civil(2004, 2, 29, 0, 0, 0)));   // a leap day is fine
    EXPECT_EQ(fake.attempts(), 1);
}

}  // namespace
