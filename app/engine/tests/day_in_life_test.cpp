// Two days of the bell tower under the virtual clock, in New York, across the
// end of summer time (2024-11-03 02:00 EDT becomes 01:00 EST): lines on
// several weekdays, a play group in season played by a season line, a remote
// key, and the plays and log lines they make, in order.
#include <gtest/gtest.h>

#include <sstream>

#include "app/engine/tests/campanor_fixture.h"

namespace {

using namespace campanor;
using campanor_test::At;
using campanor_test::CampanorTest;
using campanor_test::Local;

class DayInTheLife : public CampanorTest {
protected:
    DayInTheLife() : CampanorTest("America/New_York") {}

    // A line on the given weekdays (0 Monday .. 6 Sunday).
    std::unique_ptr<ScheduleItem> OnDays(const std::string& path, std::initializer_list<int> days,
                                         std::initializer_list<double> times) {
        auto line = Line(path, times);
        for (int16_t d = 0; d < 7; ++d) line->SetDayChecked(d, false);
        for (int d : days) line->SetDayChecked(static_cast<int16_t>(d), true);
        return line;
    }

    std::vector<std::string> PlayLog() {
        std::vector<std::string> out;
        std::istringstream in(LogText());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            for (const char* mark : {"requested", "Group file I will play", "Playback stopped", "Season line"})
                if (line.find(mark) != std::string::npos) out.push_back(line);
        }
        return out;
    }
};

TEST_F(DayInTheLife, FortyEightHoursAcrossTheEndOfSummerTime) {
    SetNow(Local(2024, 11, 2, 6, 0, 0));  // Saturday
    SetDefaultSettings();
    forms::Forms::Get<FrmLog>().InitLogging();
    player->playSeconds = 20;

    Append(OnDays("/m/saturday.mp3", {5}, {At(9, 0)}));
    auto sunday = OnDays("/m/sunday.mp3", {6}, {At(10, 0)});
    sunday->PlayCount = 2;
    Append(std::move(sunday));
    Append(OnDays("/m/night.mp3", {0, 1, 2, 3, 4, 5, 6}, {At(1, 30)}));
    Append(OnDays("/m/weekday.mp3", {0, 1, 2, 3, 4}, {At(6, 0), At(18, 0)}));
    auto group = OnDays("*Folder*\\3 Autumn", {0, 1, 2, 3, 4, 5, 6}, {});
    for (const char* s : {"/m/s1.mp3", "/m/s2.mp3", "/m/s3.mp3"}) group->AddSubItem(Song(s, 30));
    Append(std::move(group));
    auto season = OnDays("*Season*\\Play Active Seasonal Group", {6}, {At(12, 0)});
    season->Duration = 60;
    Append(std::move(season));
    auto remote = Line("/m/remote.mp3");
    remote->RemoteNo = 42;
    Append(std::move(remote));
    Append(OnDays("*Comment*\\<b>Autumn bells", {}, {}));
    LoadSettings();  // none on disk: the schedule above stands
    g_saveAllowed = true;

    Run(Local(2024, 11, 2, 15, 0, 0) - Clock().Now());
    for (const char* key : {"4", "2", "P"}) nocturo->RaiseMessageReceived(key);
    Run(Local(2024, 11, 4, 6, 0, 30) - Clock().Now());

    EXPECT_EQ(player->started,
              (std::vector<std::string>{"/m/saturday.mp3", "/m/remote.mp3", "/m/night.mp3", "/m/sunday.mp3",
                                        "/m/sunday.mp3", "/m/s1.mp3", "/m/s2.mp3", "/m/night.mp3", "/m/weekday.mp3"}));
    const std::string speakers = ", OutsideSpeaker=True, InsideSpeaker=False";
    EXPECT_EQ(PlayLog(), (std::vector<std::string>{
                             "11/2/2024 9:00:00 AM: File play requested: saturday.mp3, Balance=100" + speakers,
                             "11/2/2024 9:00:20 AM: Playback stopped",
                             // The keys come at 15:00:00.000, the second's tick just after.
                             "11/2/2024 3:00:00 PM: File play requested: remote.mp3, Balance=100" + speakers,
                             "11/2/2024 3:00:20 PM: Playback stopped",
                             "11/3/2024 1:30:00 AM: File play requested: night.mp3, Balance=100" + speakers,
                             "11/3/2024 1:30:20 AM: Playback stopped",
                             "11/3/2024 10:00:00 AM: File play requested: sunday.mp3, Balance=100" + speakers,
                             "11/3/2024 10:00:20 AM: Playback stopped",
                             "11/3/2024 10:00:20 AM: File play requested: sunday.mp3, Balance=100" + speakers,
                             "11/3/2024 10:00:40 AM: Playback stopped",
                             "11/3/2024 12:00:00 PM: Group play requested. Name=3 Autumn, Balance=100" + speakers,
                             "11/3/2024 12:00:00 PM: Group file I will play: s1.mp3, balance=100",
                             "11/3/2024 12:00:20 PM: Group file I will play: s2.mp3, balance=100",
                             "11/3/2024 12:00:40 PM: Playback stopped",
                             "11/4/2024 1:30:00 AM: File play requested: night.mp3, Balance=100" + speakers,
                             "11/4/2024 1:30:20 AM: Playback stopped",
                             "11/4/2024 6:00:00 AM: File play requested: weekday.mp3, Balance=100" + speakers,
                             "11/4/2024 6:00:20 AM: Playback stopped",
                         }));
    std::string log = LogText();
    size_t queued = 0;
    for (size_t at = log.find("Adding item to list"); at != std::string::npos; at = log.find("Adding item", at + 1))
        ++queued;
    EXPECT_EQ(queued, 6u);  // the second 01:30 of the repeated hour queues nothing
    EXPECT_TRUE(g_pendingPlays.Empty());
    // The autosave kept settings.xml written all along.
    EXPECT_NE(campanor_test::ReadFile(SettingsPath()).find("*Folder*\\3 Autumn"), std::string::npos);
}

}  // namespace
