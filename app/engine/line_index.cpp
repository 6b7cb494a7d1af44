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
};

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
    } else if (g_checkEveryUse) {
        LineIndex fresh;
        fresh.Build();
        if (!(fresh == kept.index)) {
            std::fprintf(stderr, "the line index missed an edit of a line's path, play times or season names\n");
            std::abort();
        }
    }
    return kept.index;
}

void LineIndex::Build() {
    playTimes_.clear();
    alwaysScanned_.clear();
    seasonLines_.clear();
    int32_t n = 0;
    for (const auto& entry : g_playlist) {
        const ScheduleItem& line = *entry;
        ++n;
        bool always = IsMidiPath(line.Filepath) || KindOf(line.Filepath) == LineKind::PlayGroup;
        for (double ScheduleItem::*member : kPlayTimeSlots) {
            const double slot = line.*member;
            if (slot == 0) continue;
            if (const auto second = SecondOfDay(slot))
                playTimes_.emplace_back(*second, n);
            else
                always = true;
        }
        if (always) alwaysScanned_.push_back(n);
        if (NamesSeason(line.SeasonStart) || NamesSeason(line.SeasonEnd)) seasonLines_.push_back(n);
    }
    std::sort(playTimes_.begin(), playTimes_.end());
}

std::vector<int32_t> LineIndex::LinesToScan(long long low, long long high, long last) const {
    std::vector<int32_t> lines;
    auto take = [&](int32_t line) {
        if (line <= last) lines.push_back(line);
    };
    if (high - low >= kSecondsPerDay - 1) {
        for (int32_t n = 1; n <= last && n <= static_cast<long>(g_playlist.Count()); ++n) lines.push_back(n);
        return lines;
    }
    auto takeSeconds = [&](long long from, long long to) {
        auto it = std::lower_bound(playTimes_.begin(), playTimes_.end(), std::make_pair(static_cast<int32_t>(from), 0));
        for (; it != playTimes_.end() && it->first <= to; ++it) take(it->second);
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
