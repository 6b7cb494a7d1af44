// The program's settings in memory, their defaults, and settings.xml in the
// program folder: read once at start-up, written whole on every save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/engine/one_based_list.h"
#include "platform/xml/dom.h"

namespace campanor {

struct AppSettings {
    std::string LastDialogPath;
    bool SchedulerEnabled = false;
    bool InsideSpeakerEnabledAsDefault = false;
    bool OutsideSpeakerEnabledAsDefault = false;
    int32_t InsideSpeakerBalance = 0;
    int32_t OutsideSpeakerBalance = 0;
    std::string SpindelSaveToPath;
    bool SpindelUseProxyServer = false;
    std::string SpindelProxyServerPath;
    int32_t SpindelProxyServerPort = 0;
    int32_t SpindelOutputBitrate = 0;
    std::string SpindelEncoderDll;
    std::string RecorderSaveToPath;
    int32_t RecorderOutputBitrate = 0;
    std::string RecorderEncoderDll;
};
extern AppSettings g_settings;

struct CDDBServerItem {
    std::string Address;
    std::string CGI;
    int32_t Port = 0;
    bool SelectedForUse = false;
};
extern OneBasedList<CDDBServerItem> g_cddbServers;

struct RecordItem {
    std::string Filepath;
    uint8_t Recording = 0;
};
extern OneBasedList<RecordItem> g_recordings;

// Set by start-up once loading has finished; saves before it do nothing.
extern bool g_saveAllowed;

// The path of settings.xml.
std::string SettingsPath();

void SetDefaultSettings();
// Reads settings.xml. A file that exists but does not load (or holds another
// root element) is moved aside as "settings.xml.bad-<timestamp>" so the next
// save cannot lose it; the operator is told (stderr and a box that holds
// nothing). When it cannot be moved, saving is off for the run.
void LoadSettings();
// Writes settings.xml through a temporary file and a rename. A save asked
// for while one runs (from its message pumping) runs once more after it.
void SaveSettings();
// True once LoadSettings has finished (saving is refused before).
bool SettingsLoaded();
// Shows, over the main window, the boxes about the schedule file (set aside,
// lines left out) that the load raised before the window was on screen.
void ShowSettingsNotices();

// Why settings are not being saved, as status-bar panel 1 shows it; "" while
// saves succeed. Set by a failed save (cleared by the next good one) and by
// StopSavingForThisRun.
const std::string& SaveProblem();
// Switches saving off until the next start (part of settings.xml could not be
// taken in, so a save would lose it), and says so with `why`.
void StopSavingForThisRun(const std::string& why);

// The XML access functions of the reader and writer.
xml::Element AddXmlElement(xml::Document& doc, xml::Element parent, const char* name, std::string_view text);
std::string ReadXmlText(const xml::Document& doc, const std::string& path);
int32_t ReadXmlLong(const xml::Document& doc, const std::string& path);
bool ReadXmlBool(const xml::Document& doc, const std::string& path);

// Empties the settings, the server and recording lists and the save state (tests).
void ResetSettingsState();

}  // namespace campanor
