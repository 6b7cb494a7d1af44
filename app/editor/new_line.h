// What the editor's commands share: a new line with the defaults every added
// line starts from, and the row icons of the schedule list.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/engine/schedule_item.h"

namespace campanor {

// Row icons: a line with and without a play time; a collapsed play group
// without and with one (the in-season group shows the second), +2 expanded.
inline constexpr int kIconLine = 8;
inline constexpr int kIconLineNoTime = 9;
inline constexpr int kIconGroup = 10;
inline constexpr int kIconGroupTimed = 11;

// A group row's state image: collapsed or expanded. Song rows carry none, so
// the list draws no expander beside a song, which cannot expand.
inline constexpr int kStateCollapsed = 1;
inline constexpr int kStateExpanded = 2;
inline constexpr int kStateSong = 0;

// The tag of a row: line n, song m (0 for the line itself).
inline std::string RowTag(int n, int m) { return "Index:" + std::to_string(n) + "\\" + std::to_string(m); }

inline constexpr double kDefaultEndDate = 72686;  // 2099-01-01

// The most lines the schedule holds, and songs a group holds: positions and
// row numbers are 16-bit.
inline constexpr long kMostLines = 32767;
inline constexpr long kMostSongs = 32767;

// A line for `path` from today to 2099-01-01, every weekday, volume 100, played
// once, on the speakers the settings name for new lines.
std::unique_ptr<ScheduleItem> NewLine(const std::string& path);

class FrmMain;
// Asks the Player for a file's length; without a Player the length stays unknown.
void AskDuration(FrmMain& main, const std::string& path, int32_t line, int32_t song);

// Whether a line's path holds "<b>" in either letter case (its row is bold).
bool ContainsBold(const std::string& path);

// Whether a text may be the title of a play group or comment line, as Define
// Group and Rename take it: not empty, and without a "\" (the list shows only
// what follows the last one). A refused title is told in a message box.
bool TitleAccepted(const std::string& title);

// The whole number a text begins with (halves to even); none when it does not
// fit 32 bits, so a count or number too large is refused rather than wrapped.
std::optional<int32_t> ReadWholeNumber(const std::string& text);

}  // namespace campanor
