#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/engine/seasons.h"
#include "platform/oa/date.h"

namespace {

using namespace campanor;

struct Ymd {
    int y, m, d;
};

std::string Text(oa::Date d) {
    return std::to_string(oa::Year(d)) + "-" + std::to_string(oa::Month(d)) + "-" + std::to_string(oa::Day(d));
}
std::string Text(Ymd d) { return std::to_string(d.y) + "-" + std::to_string(d.m) + "-" + std::to_string(d.d); }

// Reads "year month day" rows of a fixture (lines starting with # are notes).
std::vector<Ymd> Rows(const std::string& name) {
    std::ifstream in(std::string(TK_TEST_SOURCE_DIR) + "/tests/fixtures/" + name);
    std::vector<Ymd> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        Ymd r{};
        ss >> r.y >> r.m >> r.d;
        rows.push_back(r);
    }
    return rows;
}

TEST(Seasons, EasterAgreesWithThePublishedDates1900To2100) {
    auto rows = Rows("easter_1900_2100.txt");
    ASSERT_EQ(rows.size(), 201u);
    for (const auto& r : rows) EXPECT_EQ(Text(EasterSunday(r.y)), Text(r)) << r.y;
}

TEST(Seasons, ChineseNewYearTo2100) {
    for (const auto& r : Rows("chinese_new_year_2021_2100.txt"))
        EXPECT_EQ(Text(*SeasonDate("Chinese New Year", "", r.y)), Text(r)) << r.y;
    // The years the program always knew stand as they were.
    EXPECT_EQ(Text(*SeasonDate("Chinese New Year", "", 2013)), "2013-2-10");
    EXPECT_EQ(Text(*SeasonDate("Chinese New Year", "", 2020)), "2020-1-25");
    EXPECT_EQ(Text(*SeasonDate("Chinese New Year", "", 2010)), "2010-2-10");
    EXPECT_FALSE(SeasonDate("Chinese New Year", "", 2008));
    EXPECT_FALSE(SeasonDate("Chinese New Year", "", 2101));
}

TEST(Seasons, TheYearTables) {
    struct Case {
        const char* season;
        int year;
        const char* date;
    } cases[] = {
        {"Easter", 2024, "2024-3-31"},          {"Ash Wednesday", 2024, "2024-2-14"},
        {"Good Friday", 2024, "2024-3-29"},     {"Palm Sunday", 2024, "2024-3-24"},
        {"Passover", 2024, "2024-3-30"},        {"Advent, 1st Sunday", 2024, "2024-12-1"},
        {"Thanksgiving", 2024, "2024-11-28"},   {"Memorial Day", 2024, "2024-5-27"},
        {"Labor Day", 2024, "2024-9-2"},        {"Christmas", 2024, "2024-12-25"},
        {"Epiphany", 2024, "2025-1-5"},         {"Chinese New Year", 2024, "2024-2-10"},
        {"Advent, 1st Sunday", 2022, "2022-11-27"}, {"Epiphany", 2022, "2023-1-1"},
        {"Easter", 2025, "2025-4-20"},          {"Advent, 1st Sunday", 2025, "2025-11-30"},
        {"Memorial Day", 2025, "2025-5-26"},    {"Advent, 1st Sunday", 2023, "2023-12-3"},
        {"Easter", 2023, "2023-4-9"},           {"Thanksgiving", 2023, "2023-11-23"},
    };
    for (const auto& c : cases) {
        auto d = SeasonDate(c.season, "", c.year);
        ASSERT_TRUE(d) << c.season << c.year;
        EXPECT_EQ(Text(*d), c.date) << c.season << " " << c.year;
    }
}

TEST(Seasons, OffsetsAndNames) {
    struct Case {
        const char* season;
        const char* offset;
        const char* date;  // "" for none
    } cases[] = {
        {"Easter", "-3", "2024-3-28"}, {"Easter", "2 days", "2024-4-2"}, {"Easter", "days", "2024-3-31"},
        {"Easter", "", "2024-3-31"},   {"Good Friday", "2", "2024-3-31"}, {"Easter", " +1.5", "2024-4-2"},
        {"None", "3", ""},             {"", "", ""},                     {"easter", "", ""},
        {"Easter", "99999999", ""},
    };
    for (const auto& c : cases) {
        auto d = SeasonDate(c.season, c.offset, 2024);
        EXPECT_EQ(d ? Text(*d) : std::string(), c.date) << c.season << "/" << c.offset;
    }
}

TEST(Seasons, ARangeOverNewYearHoldsInItsJanuaryDays) {
    struct Case {
        oa::Date today;
        const char* start;
        const char* end;
    } cases[] = {
        {oa::DateSerial(2025, 1, 3), "2024-12-25", "2025-1-5"},   // still last year's range
        {oa::DateSerial(2025, 1, 5), "2024-12-25", "2025-1-5"},
        {oa::DateSerial(2025, 1, 6), "2025-12-25", "2026-1-4"},   // after it: this year's
        {oa::DateSerial(2025, 7, 1), "2025-12-25", "2026-1-4"},
    };
    for (const auto& c : cases) {
        auto r = SeasonRangeFor("Christmas", "", "Epiphany", "", c.today);
        EXPECT_EQ(Text(*r.start), c.start) << Text(c.today);
        EXPECT_EQ(Text(*r.end), c.end) << Text(c.today);
    }
    // A range within one year is this year's in January too.
    auto easter = SeasonRangeFor("Ash Wednesday", "", "Easter", "", oa::DateSerial(2025, 1, 3));
    EXPECT_EQ(Text(*easter.start), "2025-3-5");
}

}  // namespace

namespace {

TEST(Seasons, TheOffsetIsASignedNumberOfDays) {
    const std::string huge(400, '9');
    struct Case {
        std::string offset;
        const char* date;  // "" for none
    } cases[] = {
        {"2e1", "2024-4-2"},  // digits and a decimal part only
        {"-.5", "2024-3-31"},  // half to even
        {"1e999", "2024-4-1"},
        {huge, ""},  // beyond every date: none, and no error
    };
    for (const auto& c : cases) {
        std::optional<oa::Date> d;
        EXPECT_NO_THROW(d = campanor::SeasonDate("Easter", c.offset, 2024)) << c.offset;
        EXPECT_EQ(d ? Text(*d) : std::string(), c.date) << c.offset;
    }
}

}  // namespace
