// When a schedule line plays: the rough scan queues the lines whose play time
// comes into its window, the fine check starts the first due entry of the
// pending-play queue. Both run on the user-interface thread.
#pragma once

#include <cstdint>

namespace campanor {

// Most queue entries one due play makes, and most songs one group play queues.
inline constexpr int32_t kMaxEntriesPerPlay = 1000;
inline constexpr int32_t kMaxSongsPerGroupPlay = 10000;

// The rough scan: finds the play group in season today and queues every line
// in season whose play time came into the window since the previous scan
// (within the last 599 s; the first scan, and one after the clock went back,
// looks 1 to 2 s ahead). A play time is queued at most once per day.
void ScanSchedule();
// The fine check: starts at most one due entry; drops entries whose play time
// lies 600 s or more behind the clock and season lines with no group to play.
// An entry whose play time lies ahead (the clock was set back) waits for it.
void PlayDuePendingPlay();
// Appends line `index` PlayCount times (once at least, 1000 at most).
void QueuePendingPlay(int16_t index);
// Keeps the queue and the group in season in step after line `index` was removed.
void RemovePendingPlay(int16_t index);
// Keeps them in step after a line was inserted at `position`.
void ShiftPendingPlaysForInsert(int32_t position);
// Keeps them in step after line `from` moved to position `to`: its entries
// follow it and the lines between move by one.
void MovePendingPlays(int32_t from, int32_t to);
// Forgets the previous scan (start of the program, each 2-s tick while the
// scheduler is off; tests).
void ResetScanState();

}  // namespace campanor
