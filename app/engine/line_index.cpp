#include "app/engine/line_index.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/engine/schedule_item.h"
#include "app/engine/seasons.h"

namespace campanor {

namespace {

// A slot's second within its day, the same for the time of day it stands for
// on any day and for a full date; none for a value no day holds (or so far
// out that the scan's sums would leave a whole number), which the scan then
// reads at each tick.
std::optional<int32_t> SecondOfDay(double slot) {
    if (!(std::fabs(slot) < 1e9)) return std::nullopt;
    const long long second = WholeSeconds(slot) % kSecondsPerDay;
    return static_cast<int32_t>(second < 0 ? second + kSecondsPerDay : second);
}

struct Kept {
    LineIndex index;
    bool built = false;
    uint64_t listRevision = 0;
    uint64_t lineEdits = 0;
    uint64_t keys = 0;  // KeysOfLines() at the build, while checked
};

// What the index takes of the lines, in their order: for each line the
// second of each play time (none for a value no day holds), then whether the
// scan reads it whatever the time for its path (a MIDI file or a play group)
// and whether it names a season.
template <typename PlayTime, typename Line>
void ReadLines(PlayTime playTime, Line lineRead) {
    int32_t n = 0;
    for (const auto& entry : g_playlist) {
        const ScheduleItem& line = *entry;
        ++n;
        for (double ScheduleItem::*member : kPlayTimeSlots)
            if (const double slot = line.*member; slot != 0) playTime(n, SecondOfDay(slot));
        lineRead(n, IsMidiPath(line.Filepath) || KindOf(line.Filepath) == LineKind::PlayGroup,
                 NamesSeason(line.SeasonStart) || NamesSeason(line.SeasonEnd));
    }
}

// A digest of what the index is built from.
uint64_t KeysOfLines() {
    uint64_t digest = 1469598103934665603ull;
    auto add = [&digest](uint64_t value) { digest = (digest ^ value) * 1099511628211ull; };
    ReadLines([&](int32_t, std::optional<int32_t> second) { add(second ? static_cast<uint64_t>(*second) : kSecondsPerDay); },
              [&](int32_t, bool byPath, bool season) { add(kSecondsPerDay + 1 + (byPath ? 1 : 0) + (season ? 2 : 0)); });
    return digest;
}

Kept& KeptIndex() {
    static Kept kept;
    return kept;
}

bool g_checkEveryUse = false;

}  // namespace

void LineIndex::CheckEveryUse(bool on) { g_checkEveryUse = on; }

const LineIndex& LineIndex::Current() {
    Kept& kept = KeptIndex();
    if (!kept.built || kept.listRevision != g_playlist.Revision() || kept.lineEdits != LineKeyEdits()) {
        kept.index.Build();
        kept.built = true;
        kept.listRevision = g_playlist.Revision();
        kept.lineEdits = LineKeyEdits();
        if (g_checkEveryUse) kept.keys = KeysOfLines();
    } else if (g_checkEveryUse && KeysOfLines() != kept.keys) {
        std::fprintf(stderr, "the line index missed an edit of a line's path, play times or season names\n");
        std::abort();
    }
    return kept.index;
}

void LineIndex::Build() {
    // One walk of the lines takes each play time's second and line; a count
    // of each second then puts the lines in order of their seconds (a sort
    // by comparison costs several times more at twelve play times a line).
    firstOfSecond_.clear();
    linesBySecond_.clear();
    alwaysScanned_.clear();
    seasonLines_.clear();
    playTimes_.clear();
    bool noDayHolds = false;
    ReadLines(
        [&](int32_t line, std::optional<int32_t> second) {
            if (second)
                playTimes_.emplace_back(*second, line);
            else
                noDayHolds = true;
        },
        [&](int32_t line, bool byPath, bool season) {
            if (byPath || noDayHolds) alwaysScanned_.push_back(line);
            if (season) seasonLines_.push_back(line);
            noDayHolds = false;
        });
    if (playTimes_.empty()) return;
    // Each second's count, summed up to where its lines end; filled from the
    // last play time back, each second's place then moves to where its lines
    // begin, and its lines stay in their order.
    firstOfSecond_.assign(kSecondsPerDay + 1, 0);
    for (const auto& [second, line] : playTimes_) ++firstOfSecond_[static_cast<size_t>(second)];
    for (size_t s = 1; s < firstOfSecond_.size(); ++s) firstOfSecond_[s] += firstOfSecond_[s - 1];
    linesBySecond_.resize(playTimes_.size());
    for (auto it = playTimes_.rbegin(); it != playTimes_.rend(); ++it)
        linesBySecond_[static_cast<size_t>(--firstOfSecond_[static_cast<size_t>(it->first)])] = it->second;
}

std::vector<int32_t> LineIndex::LinesToScan(long long low, long long high, long last) const {
    std::vector<int32_t> lines;
    if (high - low >= kSecondsPerDay - 1) {
        for (int32_t n = 1; n <= last && n <= static_cast<long>(g_playlist.Count()); ++n) lines.push_back(n);
        return lines;
    }
    auto take = [&](int32_t line) {
        if (line <= last) lines.push_back(line);
    };
    auto takeSeconds = [&](long long from, long long to) {
        if (firstOfSecond_.empty()) return;
        const int32_t first = firstOfSecond_[static_cast<size_t>(from)], end = firstOfSecond_[static_cast<size_t>(to) + 1];
        for (int32_t k = first; k < end; ++k) take(linesBySecond_[static_cast<size_t>(k)]);
    };
    if (high >= low) {
        long long from = low % kSecondsPerDay;
        if (from < 0) from += kSecondsPerDay;
        const long long to = from + (high - low);
        takeSeconds(from, std::min(to, kSecondsPerDay - 1));
        if (to >= kSecondsPerDay) takeSeconds(0, to - kSecondsPerDay);
    }
    for (int32_t line : alwaysScanned_) take(line);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

}  // namespace campanor
