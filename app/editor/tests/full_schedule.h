// Fills the schedule and its list to a given number of lines, or a group to a
// given number of songs, at once: plain lines and rows with their tags, none of
// the work AddFile does per line.
#pragma once

#include <memory>
#include <string>

#include "app/engine/schedule_item.h"
#include "app/shell/frm_main.h"

namespace editor_test {

// With `rows` false only the lines are made, for a test whose commands refuse
// before they look at the list (a shown list of that many rows costs the
// desktop view seconds per change).
inline void FillSchedule(long lines, bool rows = true) {
    auto& list = campanor::Main().LVFiles;
    for (long n = campanor::g_playlist.Count() + 1; n <= lines; ++n) {
        auto line = std::make_unique<campanor::ScheduleItem>();
        line->Filepath = "/fill/" + std::to_string(n) + ".mp3";
        campanor::g_playlist.Add(std::move(line));
        if (rows) list.Add(0, {}, std::to_string(n) + ".mp3").SetTag("Index:" + std::to_string(n));
    }
}

inline void FillGroup(campanor::ScheduleItem& group, long songs) {
    for (long m = group.SubItemCount() + 1; m <= songs; ++m) {
        auto song = std::make_unique<campanor::ScheduleItem>();
        song->Filepath = "/fill/song-" + std::to_string(m) + ".mp3";
        group.AddSubItem(std::move(song));
    }
}

}  // namespace editor_test
