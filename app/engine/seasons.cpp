#include "app/engine/seasons.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>

#include "platform/oa/convert.h"

namespace campanor {

const std::array<const char*, 13> kSeasonNames = {
    "None", "Advent, 1st Sunday", "Ash Wednesday", "Christmas", "Chinese New Year", "Easter", "Epiphany",
    "Good Friday", "Labor Day", "Memorial Day", "Palm Sunday", "Passover", "Thanksgiving"};

namespace {

// First day of the Chinese year, month * 100 + day, for 2009..2100 (the first
// twelve as the program has always had them).
constexpr int kFirstChineseYear = 2009;
constexpr int kChineseNewYear[] = {
    126, 210, 203, 123, 210, 131, 219, 209, 128, 216, 205, 125,   // 2009-2020
    212, 201, 122, 210, 129, 217, 206, 126, 213, 203,             // 2021-2030
    123, 211, 131, 219, 208, 128, 215, 204, 124, 212,             // 2031-2040
    201, 122, 210, 130, 217, 206, 126, 214, 202, 123,             // 2041-2050
    211, 201, 219, 208, 128, 215, 204, 124, 212, 202,             // 2051-2060
    121, 209, 129, 217, 205, 126, 214, 203, 123, 211,             // 2061-2070
    131, 219, 207, 127, 215, 205, 124, 212, 202, 122,             // 2071-2080
    209, 129, 217, 206, 126, 214, 203, 124, 210, 130,             // 2081-2090
    218, 207, 127, 215, 205, 125, 212, 201, 121, 209,             // 2091-2100
};
constexpr int kLastChineseYear = kFirstChineseYear + static_cast<int>(std::size(kChineseNewYear)) - 1;

// 0 Sunday .. 6 Saturday.
int DayOfWeek(oa::Date d) { return oa::Weekday(d) - 1; }

// Walks from `from` by `step` days until the `nth` day of `weekday` met.
oa::Date NthWeekdayFrom(oa::Date from, int step, int weekday, int nth) {
    oa::Date d = from;
    int met = 0;
    for (int i = 0; i < 40; ++i) {
        d = d + step;
        if (DayOfWeek(d) == weekday && ++met == nth) return d;
    }
    return d;
}

std::optional<oa::Date> BaseDate(const std::string& season, int year) {
    if (season == "Advent, 1st Sunday") return NthWeekdayFrom(oa::DateSerial(year, 12, 25), -1, 0, 4);
    if (season == "Ash Wednesday") return EasterSunday(year) - 46;
    if (season == "Christmas") return oa::DateSerial(year, 12, 25);
    if (season == "Chinese New Year") {
        if (year < kFirstChineseYear || year > kLastChineseYear) return std::nullopt;
        int md = kChineseNewYear[year - kFirstChineseYear];
        return oa::DateSerial(year, md / 100, md % 100);
    }
    if (season == "Easter") return EasterSunday(year);
    if (season == "Epiphany") return NthWeekdayFrom(oa::DateSerial(year, 12, 31), 1, 0, 1);
    if (season == "Good Friday") return EasterSunday(year) - 2;
    if (season == "Labor Day") return NthWeekdayFrom(oa::DateSerial(year, 8, 31), 1, 1, 1);
    if (season == "Memorial Day") return NthWeekdayFrom(oa::DateSerial(year, 6, 1), -1, 1, 1);
    if (season == "Palm Sunday") return EasterSunday(year) - 7;
    if (season == "Passover") return EasterSunday(year) - 1;
    if (season == "Thanksgiving") return NthWeekdayFrom(oa::DateSerial(year, 10, 31), 1, 4, 4);
    return std::nullopt;
}

// The days of an offset text: leading blanks skipped, then an optional sign
// and the digits with their decimal part; 0 when no digit follows. Nothing
// else is read, so an exponent does not scale it and no text raises an error
// (a number beyond every date gives no date further on).
double OffsetDays(const std::string& text) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    size_t start = i;
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    }
    if (digits == 0) return 0;
    std::string number = text.substr(start, i - start);
    if (number[0] == '+') number.erase(0, 1);
    double days = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), days).ec == std::errc::result_out_of_range)
        return (number[0] == '-' ? -1 : 1) * std::numeric_limits<double>::infinity();
    return days;
}

}  // namespace

oa::Date EasterSunday(int y) {
    int c = y / 100;
    int g = y % 19;
    int k = (c - 17) / 25;
    int i = (c - c / 4 - (c - k) / 3 + 19 * g + 15) % 30;
    i = i - (i / 28) * (1 - (i / 28) * (29 / (i + 1)) * ((21 - g) / 11));
    int j = (y + y / 4 + i + 2 - c + c / 4) % 7;
    int l = i - j;
    int month = 3 + (l + 40) / 44;
    int day = l + 28 - 31 * (month / 4);
    return oa::DateSerial(y, month, day);
}

std::optional<oa::Date> SeasonDate(const std::string& season, const std::string& offset, int year) {
    if (season.empty() || season == "None") return std::nullopt;
    auto base = BaseDate(season, year);
    if (!base) return std::nullopt;
    double days = oa::RoundHalfEven(OffsetDays(offset));
    double value = (*base + days).Value();
    // A date beyond those the system can hold is no date.
    if (!(value >= oa::kMinDateValue && value <= oa::kMaxDateValue)) return std::nullopt;
    return oa::Date(value);
}

SeasonRange SeasonRangeFor(const std::string& seasonStart, const std::string& dayStart,
                           const std::string& seasonEnd, const std::string& dayEnd, oa::Date today) {
    // Most lines name no season: they take no dates (the timer asks for every line).
    if (!NamesSeason(seasonStart) && !NamesSeason(seasonEnd)) return {};
    int year = oa::Year(today);
    SeasonRange now{SeasonDate(seasonStart, dayStart, year), SeasonDate(seasonEnd, dayEnd, year)};
    SeasonRange last{SeasonDate(seasonStart, dayStart, year - 1), SeasonDate(seasonEnd, dayEnd, year - 1)};
    if (last.start && last.end && *last.start <= today && today <= *last.end) return last;
    return now;
}

}  // namespace campanor

