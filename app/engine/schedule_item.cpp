#include "app/engine/schedule_item.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "platform/oa/convert.h"

namespace campanor {

OneBasedList<ScheduleItem> g_playlist;
OneBasedList<MiniScheduleItem> g_pendingPlays;
int16_t g_activeSeasonalGroup = 0;
IRSettings g_irSettings;
OneBasedList<ScheduleItem> g_clipboard;

namespace {

uint64_t g_lineKeyEdits = 0;

// The prefixes' lengths are known here, so a test is one short compare (the
// season walk asks the kind of every row at each tick).
bool StartsWith(const std::string& text, std::string_view prefix) { return std::string_view(text).starts_with(prefix); }

// The number two characters begin with, by the leading-number rule; 0 when none.
int LeadingNumberOf(const std::string& twoChars) {
    double v = oa::Val(twoChars);
    return static_cast<int>(std::trunc(v));
}

}  // namespace

void ScheduleItem::ThrowBadDay() {
    throw oa::ComError(oa::kErrSubscriptOutOfRange, "ScheduleItem", "Subscript out of range");
}

void ScheduleItem::SetDayChecked(int16_t index, bool value) {
    if (index < 0 || index > 7) ThrowBadDay();
    dayChecked_[static_cast<size_t>(index)] = value;
}

void LineKeysEdited() { ++g_lineKeyEdits; }
uint64_t LineKeyEdits() { return g_lineKeyEdits; }

double ScheduleItem::Slot(int slot) const {
    if (slot < 1 || slot > 12)
        throw oa::ComError(oa::kErrSubscriptOutOfRange, "ScheduleItem", "Subscript out of range");
    return this->*kPlayTimeSlots[slot - 1];
}

double& ScheduleItem::Slot(int slot) {
    static_cast<void>(std::as_const(*this).Slot(slot));
    LineKeysEdited();
    return this->*kPlayTimeSlots[slot - 1];
}

std::unique_ptr<ScheduleItem> ScheduleItem::Clone() const {
    auto copy = std::make_unique<ScheduleItem>();
    // Copy every value member, then the songs one by one (the list owns them).
    ScheduleItem& c = *copy;
    c.Filepath = Filepath;
    c.StartDate = StartDate;
    c.EndDate = EndDate;
    for (int i = 1; i <= 12; ++i) c.Slot(i) = Slot(i);
    c.SeasonStart = SeasonStart;
    c.SeasonDayStart = SeasonDayStart;
    c.SeasonEnd = SeasonEnd;
    c.SeasonDayEnd = SeasonDayEnd;
    c.Volume = Volume;
    c.InsideSpeaker = InsideSpeaker;
    c.OutsideSpeaker = OutsideSpeaker;
    c.PlayedAccordingToSchedule = PlayedAccordingToSchedule;
    c.StartTimeValid = StartTimeValid;
    c.PlayCount = PlayCount;
    c.RemoteNo = RemoteNo;
    c.IsFolder = IsFolder;
    c.Duration = Duration;
    c.DurationPlayed = DurationPlayed;
    c.LastSubItemPlayedIndex = LastSubItemPlayedIndex;
    c.StopIndex = StopIndex;
    c.LoopStartPosition = LoopStartPosition;
    c.DurationVolatile = DurationVolatile;
    c.dayChecked_ = dayChecked_;
    for (const auto& song : SubItems) c.AddSubItem(song->Clone());
    return copy;
}

LineKind KindOf(const std::string& filepath) {
    if (StartsWith(filepath, kFolderPrefix)) return LineKind::PlayGroup;
    if (StartsWith(filepath, kSeasonPrefix)) return LineKind::SeasonLine;
    if (StartsWith(filepath, kCommentPrefix)) return LineKind::Comment;
    return LineKind::SoundFile;
}

bool IsMidiPath(const std::string& filepath) {
    // The last three characters are "MID" in any case (the scan asks this of
    // every line at full volume at each tick).
    if (filepath.size() < 3) return false;
    const char* ext = filepath.data() + filepath.size() - 3;
    return (ext[0] | 0x20) == 'm' && (ext[1] | 0x20) == 'i' && (ext[2] | 0x20) == 'd';
}

int GroupNumber(const std::string& filepath) {
    // Characters 10 and 11 of the path: the title's first two characters.
    return LeadingNumberOf(filepath.size() > 9 ? filepath.substr(9, 2) : std::string());
}

int SeasonLineNumber(const std::string& filepath) {
    std::string lastTwo = filepath.size() >= 2 ? filepath.substr(filepath.size() - 2) : filepath;
    int n = LeadingNumberOf(lastTwo);
    return n > 0 ? n : 0;
}

void ResetScheduleState() {
    g_playlist.Clear();
    g_pendingPlays.Clear();
    g_activeSeasonalGroup = 0;
    g_irSettings = IRSettings{};
    g_clipboard.Clear();
}

}  // namespace campanor
