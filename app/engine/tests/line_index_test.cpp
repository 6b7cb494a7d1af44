#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/engine/line_index.h"
#include "app/engine/tests/campanor_fixture.h"
#include "platform/oa/date.h"

namespace {

using namespace campanor;
using campanor_test::At;
using campanor_test::CampanorTest;
using Lines = std::vector<int32_t>;

class LineIndexTest : public CampanorTest {
protected:
    // Adds a line straight to the schedule (the index reads nothing else).
    static void Add(const std::string& path, std::initializer_list<double> times = {}) { g_playlist.Add(Line(path, times)); }
    // Local seconds of a time of 2024-03-04.
    static long long Today(double time) { return WholeSeconds(oa::DateSerial(2024, 3, 4).Value()) + WholeSeconds(time); }
};

TEST_F(LineIndexTest, AWindowFindsTheLinesWithAPlayTimeInItOnAnyDayAndThoseAlwaysScanned) {
    Add("/m/a.mp3", {At(23, 59, 59)});                                         // 1
    Add("/m/b.mp3", {At(0, 0, 1)});                                            // 2
    Add("/m/c.mp3", {oa::DateSerial(2024, 3, 9).Value()});                    // 3: a full date, midnight
    Add("/m/d.mp3", {-At(1, 0, 0)});                                           // 4: 23:00 counted within a day
    Add("/m/bell.MID");                                                        // 5: the MIDI rule
    Add("*Folder*\\Advent");                                                   // 6: the group in season
    Add("/m/e.mp3", {std::numeric_limits<double>::quiet_NaN()});               // 7: no day holds it
    Add("/m/f.mp3", {At(12, 0, 0), At(12, 0, 2)});                             // 8
    Add("/m/g.mp3");                                                           // 9: nothing to play
    const long long midnight = Today(0);
    struct Case {
        const char* name;
        long long low, high;
        long last;
        Lines lines;
    } cases[] = {
        {"across midnight", Today(At(23, 59, 58)), midnight + 86400 + 1, 32767, {1, 2, 3, 5, 6, 7}},
        {"the second before noon to noon", Today(At(11, 59, 59)), Today(At(12, 0, 0)), 32767, {5, 6, 7, 8}},
        {"between a line's two times", Today(At(12, 0, 1)), Today(At(12, 0, 1)), 32767, {5, 6, 7}},
        {"just after", Today(At(12, 0, 3)), Today(At(12, 0, 10)), 32767, {5, 6, 7}},
        {"a negative time of day", Today(At(23, 0, 0)), Today(At(23, 0, 0)), 32767, {4, 5, 6, 7}},
        {"days later", Today(At(23, 0, 0)) + 5 * 86400, Today(At(23, 0, 0)) + 5 * 86400, 32767, {4, 5, 6, 7}},
        {"an empty window", midnight + 10, midnight + 9, 32767, {5, 6, 7}},
        {"a whole day", midnight, midnight + 86399, 32767, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"only the first lines", Today(At(23, 59, 58)), midnight + 86400 + 1, 3, {1, 2, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(LineIndex::Current().LinesToScan(c.low, c.high, c.last), c.lines) << c.name;
}

TEST_F(LineIndexTest, EveryCountedChangeReachesTheIndex) {
    Add("/m/a.mp3", {At(8, 0, 0)});
    Add("/m/b.mp3", {At(9, 0, 0)});
    const long long eight = Today(At(8, 0, 0)), nine = Today(At(9, 0, 0));
    auto at = [](long long t) { return LineIndex::Current().LinesToScan(t, t, 32767); };
    ASSERT_EQ(at(eight), Lines{1});

    g_playlist(2).Slot(1) = At(8, 0, 0);  // a play time written
    EXPECT_EQ(at(eight), (Lines{1, 2}));
    EXPECT_EQ(at(nine), Lines{});

    g_playlist(1).Filepath = "/m/a.mid";  // a path, counted by its writer
    LineKeysEdited();
    EXPECT_EQ(at(nine), Lines{1});

    g_playlist.Move(1, 2);  // lines moved, inserted and removed
    EXPECT_EQ(at(nine), Lines{2});
    g_playlist.Insert(1, Line("/m/c.mp3", {At(9, 0, 0)}));
    EXPECT_EQ(at(nine), (Lines{1, 3}));
    g_playlist.Remove(3);
    EXPECT_EQ(at(nine), Lines{1});

    EXPECT_EQ(LineIndex::Current().SeasonLines(), Lines{});
    g_playlist(2).SeasonEnd = "Easter";  // a season named
    LineKeysEdited();
    EXPECT_EQ(LineIndex::Current().SeasonLines(), Lines{2});
    g_playlist(2).SeasonEnd = "None";
    LineKeysEdited();
    EXPECT_EQ(LineIndex::Current().SeasonLines(), Lines{});
}

TEST_F(LineIndexTest, AnEditNotCountedEndsATestThatChecksEveryUse) {
    Add("/m/a.mp3", {At(8, 0, 0)});
    static_cast<void>(LineIndex::Current());
    EXPECT_DEATH(
        {
            g_playlist(1).StartTime2 = At(9, 0, 0);  // written past Slot(), not counted
            static_cast<void>(LineIndex::Current());
        },
        "the line index missed an edit");
}

}  // namespace
