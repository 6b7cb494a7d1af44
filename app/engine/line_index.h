// What the 2-s tick needs to know of every line, found without a walk of
// the whole schedule: the rough scan asks for the lines that hold a play time
// in its window (by the second of the day the play time falls on), together
// with the MIDI files and play groups, whose season rules it applies at every
// scan; the season walk asks for the lines that name a season. The index is
// built from g_playlist when the list or a line's path, play times or season
// names may have changed since (OneBasedList::Revision, LineKeyEdits).
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace campanor {

inline constexpr long long kSecondsPerDay = 86400;

// A date as local seconds: the date times 86400 rounded half away from zero,
// as std::llround rounds. Below 2^52 the part after the point is exact, so the
// scan rounds each slot of every line it reads without a library call.
inline long long WholeSeconds(double oleDate) {
    const double x = oleDate * kSecondsPerDay;
    if (!(std::fabs(x) < 0x1p52)) return std::llround(x);
    const auto whole = static_cast<long long>(x);
    const double rest = x - static_cast<double>(whole);
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

class LineIndex {
public:
    // The index of g_playlist as it stands, built again first when it may
    // have changed.
    static const LineIndex& Current();

    // Line numbers up to `last`, ascending, each once: the lines with a play
    // time whose local second, counted within its day, lies `low` to `high`
    // (local seconds) counted within a day (every line when that is a day or
    // more), and the lines a scan looks at whatever the time: MIDI files,
    // play groups and lines with a play time no day holds.
    std::vector<int32_t> LinesToScan(long long low, long long high, long last) const;
    // Line numbers, ascending, of the lines that name a season at either end.
    const std::vector<int32_t>& SeasonLines() const { return seasonLines_; }

    // Tests: at each Current(), what the kept index was built from must be
    // what the lines hold now; an edit that was not counted ends the program
    // with a message.
    static void CheckEveryUse(bool on);

private:
    void Build();

    // The lines of each play time by its second of the day: those of second
    // s are linesBySecond_[firstOfSecond_[s]] up to that of s + 1 (no
    // seconds at all while no line holds a play time).
    std::vector<int32_t> firstOfSecond_;
    std::vector<int32_t> linesBySecond_;
    std::vector<int32_t> alwaysScanned_;
    std::vector<int32_t> seasonLines_;
    // The build's own list (the second and line of each play time), kept so a
    // build after an edit allocates nothing.
    std::vector<std::pair<int32_t, int32_t>> playTimes_;
};

}  // namespace campanor
