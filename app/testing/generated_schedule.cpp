#include "app/testing/generated_schedule.h"

#include <fstream>
#include <iterator>
#include <string>

#include "app/engine/scan.h"
#include "app/shell/frm_main.h"
#include "app/shell/settings.h"
#include "platform/forms/form.h"
#include "platform/oa/date.h"

namespace testing {

using namespace campanor;

std::unique_ptr<ScheduleItem> GeneratedLine(const std::string& path, int minute) {
    auto line = std::make_unique<ScheduleItem>();
    line->Filepath = path;
    line->StartDate = oa::DateSerial(2020, 1, 1).Value();
    line->EndDate = oa::DateSerial(2099, 1, 1).Value();
    line->Volume = 80;
    line->PlayCount = 1;
    line->Duration = 30;
    line->StartTimeValid = true;
    for (int16_t d = 0; d < 7; ++d) line->SetDayChecked(d, true);
    line->Slot(1) = oa::TimeSerial(3, minute % 60, 0).Value();
    return line;
}

void AppendLine(const std::string& path, std::unique_ptr<ScheduleItem> line, bool expand) {
    Main().AddFile(path, std::move(line), static_cast<int16_t>(g_playlist.Count()),
                   static_cast<int16_t>(Main().LVFiles.Count()), expand);
}

void SaveAndForget() {
    SaveSettings();
    forms::Forms::UnloadAll();
    ResetScheduleState();
    ResetScanState();
    ResetSettingsState();
}

void WriteGeneratedSettings(int lines, int songs) {
    SetDefaultSettings();
    LoadSettings();
    for (int i = 0; i < lines; ++i) {
        std::unique_ptr<ScheduleItem> line;
        if (i == 0 && songs > 0) {
            line = GeneratedLine(std::string(kFolderPrefix) + "Christmas", 0);
            line->IsFolder = true;
            for (int m = 1; m <= songs; ++m) {
                auto song = GeneratedLine("/home/bells/songs/carol" + std::to_string(m) + ".mp3", 0);
                song->StartTimeValid = false;
                line->AddSubItem(std::move(song));
            }
        } else {
            line = GeneratedLine("/home/bells/music/bell" + std::to_string(i) + ".mp3", i);
        }
        const std::string path = line->Filepath;
        AppendLine(path, std::move(line));
    }
    g_settings.SchedulerEnabled = true;
    g_saveAllowed = true;
    SaveAndForget();
}

void DropOptionalSections() {
    std::ifstream in(SettingsPath(), std::ios::binary);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    for (const std::string name : {"Spindel", "Recorder", "Remote"}) {
        const size_t from = xml.find("<" + name + ">"), to = xml.find("</" + name + ">");
        if (from != std::string::npos && to != std::string::npos) xml.erase(from, to + name.size() + 3 - from);
    }
    std::ofstream(SettingsPath(), std::ios::binary | std::ios::trunc) << xml;
}

}  // namespace testing
