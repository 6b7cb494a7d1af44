// The season calendar: the date of a holiday in a year, moved by a day offset.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/oa/date.h"

namespace campanor {

// The thirteen season names the editor's lists offer, "None" first.
extern const std::array<const char*, 13> kSeasonNames;

// Easter Sunday of the Gregorian calendar.
oa::Date EasterSunday(int year);
// The season's date in `year` plus the offset text's days (its leading number;
// a fraction rounds half to even); none for "None", "", an unknown name, or
// Chinese New Year outside the years it is known for.
std::optional<oa::Date> SeasonDate(const std::string& season, const std::string& offset, int year);

// The dates a line with seasons takes today: this year's, unless today still
// lies in the range computed for last year (a range over New Year, such as
// Christmas to Epiphany, in its January days). Either side may be missing.
struct SeasonRange {
    std::optional<oa::Date> start;
    std::optional<oa::Date> end;
};
// Whether a season field names a season ("" and "None" name none). Inline:
// the season walk asks it of every row at each tick.
inline bool NamesSeason(const std::string& season) { return !season.empty() && season != "None"; }
SeasonRange SeasonRangeFor(const std::string& seasonStart, const std::string& dayStart,
                           const std::string& seasonEnd, const std::string& dayEnd, oa::Date today);

}  // namespace campanor
