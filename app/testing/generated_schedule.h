// Schedules made up for the benchmarks: every line due early in the morning
// (nothing falls due while a benchmark runs by day), every length known, so
// nothing is asked of the Player.
#pragma once

#include <memory>
#include <string>

#include "app/engine/schedule_item.h"

namespace testing {

// A line played every day from 2020 to 2099 at 3:`minute` (minute taken mod 60).
std::unique_ptr<campanor::ScheduleItem> GeneratedLine(const std::string& path, int minute);

// Adds a line at the end of the schedule, as the "Add Song" command adds one
// (through AddFile, with its row), its songs shown when `expand`; without a
// line, a new one for `path`.
void AppendLine(const std::string& path, std::unique_ptr<campanor::ScheduleItem> line = nullptr, bool expand = false);

// Saves settings.xml with the program's own writer, then forgets the windows,
// the schedule and the settings, as a program that has ended.
void SaveAndForget();

// settings.xml in the program folder with `lines` lines, the first a play
// group of `songs` songs when songs > 0, the scheduler on and the other
// settings at the program's defaults, written by the program's own writer
// from a bare main window, which is gone again afterwards.
void WriteGeneratedSettings(int lines, int songs);

// Takes the optional Spindel, Recorder and Remote sections out of settings.xml
// in the program folder, as a file written without them.
void DropOptionalSections();

}  // namespace testing
