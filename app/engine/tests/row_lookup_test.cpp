#include <gtest/gtest.h>

#include "app/engine/tests/campanor_fixture.h"
#include "platform/testing/expect_com_error.h"

namespace {

using namespace campanor;
using campanor_test::CampanorTest;

class RowLookup : public CampanorTest {
protected:
    void SetUp() override {
        CampanorTest::SetUp();
        for (int i = 1; i <= 12; ++i) {
            auto line = Line("/music/line" + std::to_string(i) + ".mp3");
            if (i == 3)
                for (int s = 1; s <= 2; ++s) line->AddSubItem(Song("/music/song" + std::to_string(s) + ".mp3", 10));
            g_playlist.Add(std::move(line));
        }
    }
    // A bare row with a tag, to look up.
    int Row(const std::string& tag) {
        auto& row = Main().LVFiles.Add(0, {}, "row");
        row.SetTag(tag);
        return row.Index();
    }
};

TEST_F(RowLookup, TagsGiveLineAndSong) {
    struct Case {
        const char* tag;
        int n, m;
    } cases[] = {
        {"Index:7", 7, 0},   {"Index:7\\0", 7, 0}, {"Index:3\\2", 3, 2}, {"", 0, 0}, {"abcdef4", 4, 0},
        {"Index:007", 7, 0}, {"Index:32767\\32767", 32767, 32767},
    };
    auto& main = Main();
    for (const auto& c : cases) {
        int16_t r = static_cast<int16_t>(Row(c.tag));
        EXPECT_EQ(main.GetScheduleIndex(r), c.n) << c.tag;
        EXPECT_EQ(main.GetScheduleSubIndex(r), c.m) << c.tag;
    }
}

TEST_F(RowLookup, GetItemReturnsTheObjectsThemselves) {
    auto& main = Main();
    EXPECT_EQ(&main.GetItem(static_cast<int16_t>(Row("Index:7"))), &g_playlist(7));
    EXPECT_EQ(&main.GetItem(static_cast<int16_t>(Row("Index:3\\2"))), &g_playlist(3).SubItems(2));
}

TEST_F(RowLookup, BadTagsAndRowsRaise) {
    auto& main = Main();
    int16_t trailing = static_cast<int16_t>(Row("Index:12\\"));
    EXPECT_EQ(main.GetScheduleIndex(trailing), 12);
    testing::ExpectComError([&] { main.GetScheduleSubIndex(trailing); }, 13, "Type mismatch");
    int16_t letters = static_cast<int16_t>(Row("Index:ab"));
    testing::ExpectComError([&] { main.GetScheduleIndex(letters); }, 13, "Type mismatch");
    int16_t empty = static_cast<int16_t>(Row(""));
    testing::ExpectComError([&] { main.GetItem(empty); }, 9, "Subscript out of range");
    EXPECT_ANY_THROW(main.GetScheduleIndex(99));
}

}  // namespace
