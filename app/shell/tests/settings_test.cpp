/*
 * Loads and saves the settings XML file, checking scalar values, schedule lines with their songs,
 * decimal forms under each regional setting, damaged or oversized files that are set aside, failed
 * and nested saves, and leftover temporary files. The Settings fixture starts logging and resets
 * the settings to their defaults; its Save sets g_saveAllowed and then calls SaveSettings. Tests
 * call LoadSettings before any save, because a save does nothing until a load has run, as
 * NoSaveBeforeLoadingFinished shows. SettingsFile adds a helper that lists the fixture folder's
 * files by name prefix, which the set-aside and leftover tests use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/engine/tests/campanor_fixture.h"
#include "platform/msg/timer.h"

namespace {

using namespace campanor;
using campanor_test::CampanorTest;
using campanor_test::ReadFile;
namespace fs = std::filesystem;

// Fixture shared by the load and save tests, and by SettingsFile, which extends it.
class Settings : public CampanorTest {
protected:
    void SetUp() override {
        CampanorTest::SetUp();
        // Logging is started so that tests can read what load and save log, through LogText.
        forms::Forms::Get<FrmLog>().InitLogging();
        SetDefaultSettings();
    }
    // Binary mode writes the bytes exactly as given, with no line-ending conversion.
    void WriteSettings(const std::string& text) { std::ofstream(SettingsPath(), std::ios::binary) << text; }
    // The two servers the CD reader lists at every start.
    void BuiltInServers() {
        for (auto [address, cgi, port, selected] :
             {std::tuple{"freedb.example.org", "/~cddb/cddb.cgi", 80, true},
              std::tuple{"cddb.example.net", "/cddb.cgi", 8880, false}}) {
            auto s = std::make_unique<CDDBServerItem>();
            s->Address = address;
            s->CGI = cgi;
            s->Port = port;
            s->SelectedForUse = selected;
            // Add takes ownership of each server.
            g_cddbServers.Add(std::move(s));
        }
    }
    void Save() {
        // Save sets the flag itself; tests of the flag call SaveSettings directly.
        g_saveAllowed = true;
        SaveSettings();
    }
};

TEST_F(Settings, TheGoldenFileLoadsAndSavesBackByteForByte) {
    // TK_TEST_SOURCE_DIR points at the source tree, where the golden file lies.
    std::string golden = ReadFile(std::string(TK_TEST_SOURCE_DIR) + "/tests/fixtures/settings_golden.xml");
    ASSERT_FALSE(golden.empty());
    WriteSettings(golden);
    // The built-in servers are added before the load, as at a start.
    BuiltInServers();
    LoadSettings();

    // Four top-level lines; the first is a group holding two songs.
    ASSERT_EQ(g_playlist.Count(), 4);
    ScheduleItem& group = g_playlist(1);
    EXPECT_TRUE(group.IsFolder);
    ASSERT_EQ(group.SubItemCount(), 2);
    EXPECT_FALSE(group.SubItems(1).IsFolder);
    EXPECT_EQ(group.SubItems(1).Duration, 185.5);
    EXPECT_EQ(group.SubItems(2).SeasonDayStart, "-2");
    // The group's second slot is compared with TimeSerial's value for 18:30:00.
    EXPECT_EQ(group.Slot(2), oa::TimeSerial(18, 30, 0).Value());
    EXPECT_EQ(g_playlist(2).SeasonEnd, "Epiphany");
    EXPECT_FALSE(g_playlist(2).DayChecked(0));
    EXPECT_EQ(g_playlist(3).Filepath, "*Comment*\\<b>Advent & Lent");
    EXPECT_TRUE(Main().LVFiles.Item(3).Bold());
    EXPECT_EQ(g_playlist(4).Filepath, "/home/bells/music/Angelus \"noon\".wav");
    EXPECT_EQ(g_playlist(4).PlayCount, 3);
    EXPECT_EQ(Main().LVFiles.Count(), 4);  // groups start collapsed
    EXPECT_EQ(g_settings.SpindelOutputBitrate, 160);
    ASSERT_EQ(Main().LVRecordings.Count(), 2);
    EXPECT_EQ(Main().LVRecordings.Item(2).SubItems(1), "Recording...");
    EXPECT_EQ(g_recordings.Count(), 2);
    EXPECT_EQ(g_irSettings.ComPort, "COM3");
    EXPECT_EQ(g_irSettings.StopBits, 2);  // "1.5" by the leading-number rule
    EXPECT_EQ(g_irSettings.Delay, 4);

    // The file is removed so the save writes it from scratch.
    fs::remove(SettingsPath());
    Save();
    std::string expected = golden;
    // The only bytes that differ: 1.5 was read as 2 and is written back as 2; 24 is the length of
    // "<StopBits>1.5</StopBits>".
    expected.replace(expected.find("<StopBits>1.5</StopBits>"), 24, "<StopBits>2</StopBits>");
    EXPECT_EQ(ReadFile(SettingsPath()), expected);
}

// The remote's stop bits are written as a real but read back as a whole number
// by the leading-number rule ("." its only decimal point): 1.5 comes back as 2.
TEST_F(Settings, TheRemoteStopBitsComeBackAsAWholeNumber) {
    // "1,5" stops reading at the comma and gives 1, "2abc" gives 2, and an empty value gives 0
    // rather than keeping the 7 set before.
    const struct {
        const char* text;
        double read;
    } cases[] = {{"1.5", 2}, {"2.5", 2}, {"1", 1}, {"1,5", 1}, {"2abc", 2}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteSettings(std::string("<TolmekSettings><Remote><StopBits>") + c.text + "</StopBits></Remote></TolmekSettings>");
        // 7 is set before each load, so a value that was not read would show.
        g_irSettings.StopBits = 7;
        LoadSettings();
        EXPECT_EQ(g_irSettings.StopBits, c.read);
    }
    // The last case left 0, and the save writes it.
    Save();
    EXPECT_NE(ReadFile(SettingsPath()).find("<StopBits>0</StopBits>"), std::string::npos);
}

TEST_F(Settings, UnderACommaLocaleEveryValueReadsBackEqual) {
    // Under de_DE the decimal separator is a comma.
    oa::SetLocale("de_DE");
    auto line = Line("/m/a.mp3", {campanor_test::At(7, 30)});
    line->Volume = 62.5;
    line->Duration = 12.25;
    Append(std::move(line));
    g_irSettings.StopBits = 1.5;
    LoadSettings();  // no file yet: nothing read, saving allowed
    Save();
    std::string saved = ReadFile(SettingsPath());
    // Saved under the comma setting, 1.5 is written as "1,5".
    EXPECT_NE(saved.find("<StopBits>1,5</StopBits>"), std::string::npos);
    // The schedule and its list are cleared so the load fills them afresh.
    ResetScheduleState();
    Main().LVFiles.Clear();
    g_irSettings.StopBits = 0;
    LoadSettings();
    EXPECT_EQ(g_irSettings.StopBits, 1);  // the stop bits alone: by the leading-number rule
    // Volume and duration read back equal under the same setting.
    EXPECT_EQ(g_playlist(g_playlist.Count()).Volume, 62.5);
    EXPECT_EQ(g_playlist(g_playlist.Count()).Duration, 12.25);
    // The point setting is restored for the tests that follow.
    oa::SetLocale("en_US");
}

// Texts converted by one save are not carried into the next: a save after the
// regional setting changed writes the new forms throughout.
TEST_F(Settings, EachSaveWritesTheRegionalSettingInForce) {
    auto line = Line("/m/a.mp3");
    line->Volume = 62.5;
    Append(std::move(line));
    g_irSettings.StopBits = 1.5;
    // With no file present, the load reads nothing but allows saving.
    LoadSettings();
    // Each save under the setting then in force writes Volume and StopBits in that setting's form:
    // a point for en_US and a comma for de_DE.
    for (auto [locale, volume, stopBits] : {std::tuple{"en_US", "<Volume>62.5</Volume>", "<StopBits>1.5</StopBits>"},
                                            std::tuple{"de_DE", "<Volume>62,5</Volume>", "<StopBits>1,5</StopBits>"}}) {
        oa::SetLocale(locale);
        Save();
        std::string saved = ReadFile(SettingsPath());
        EXPECT_NE(saved.find(volume), std::string::npos) << locale;
        EXPECT_NE(saved.find(stopBits), std::string::npos) << locale;
    }
    oa::SetLocale("en_US");
}

TEST_F(Settings, ADamagedFileIsSetAsideAndNotLost) {
    // Cut off inside an element name, this text cannot be parsed.
    const std::string damaged = "<TolmekSettings><Scheduler><LastDial";
    WriteSettings(damaged);
    LoadSettings();
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(folder_))
        if (e.path().filename().string().rfind("settings.xml.bad-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), damaged);
    // The log names the set-aside file by its full path.
    EXPECT_NE(LogText().find("it was set aside as " + aside[0].string()), std::string::npos);
    Save();
    EXPECT_TRUE(fs::exists(SettingsPath()));
    // A later save writes a new settings file and leaves the set-aside copy untouched.
    EXPECT_EQ(ReadFile(aside[0]), damaged);
    // A second damaged file in the same second gets a name of its own.
    WriteSettings("not xml");
    // A second damaged file gets a name of its own, so both copies remain and the first keeps its
    // bytes.
    LoadSettings();
    size_t count = 0;
    for (const auto& e : fs::directory_iterator(folder_))
        count += e.path().filename().string().rfind("settings.xml.bad-", 0) == 0;
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(ReadFile(aside[0]), damaged);
}

// Each save that fails is one record in the log (stderr says it once).
TEST_F(Settings, EachFailedSaveIsOneRecordInTheLog) {
    // The load comes first so that saving is allowed.
    LoadSettings();
    fs::create_directory(SettingsPath());  // the file cannot replace a folder
    const size_t before = LogText().size();
    Save();
    Save();
    const std::string log = LogText().substr(before);
    // Two failed saves add exactly two newline-ended lines, and neither contains "cannot be
    // saved".
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_EQ(log.find("cannot be saved"), std::string::npos) << log;
    // The folder is removed so that later tests do not find it in the file's place.
    fs::remove(SettingsPath());
}

TEST_F(Settings, NoSaveBeforeLoadingFinished) {
    g_saveAllowed = true;
    // Allowed but before any load: nothing is written.
    SaveSettings();
    EXPECT_FALSE(fs::exists(SettingsPath()));
    LoadSettings();
    g_saveAllowed = false;
    // After a load but with the flag cleared: nothing is written either, so a save needs both.
    SaveSettings();
    EXPECT_FALSE(fs::exists(SettingsPath()));
}

TEST_F(Settings, FirstStartWritesTheDefaults) {
    // The built-in servers are written back as CDDBServer elements.
    BuiltInServers();
    LoadSettings();
    Save();
    std::string saved = ReadFile(SettingsPath());
    // Each fragment must appear: SchedulerEnabled as -1 for true, an empty schedule, the default
    // song folder, server 2 with its attributes, and the Remote defaults COM2, 9600 and
    // VirtualPulse 300.
    for (const std::string& part :
         {"<TolmekSettings><Scheduler><LastDialogPath>" + folder_.string() + "</LastDialogPath><SchedulerEnabled>-1",
          std::string("<ScheduleItems/>"), "<SaveToPath>" + folder_.string() + "/song/</SaveToPath>",
          std::string("<DefaultCDDBServersWritten>0</DefaultCDDBServersWritten>"),
          std::string("<CDDBServer2 CGI=\"/cddb.cgi\" Port=\"8880\" Selected=\"0\">cddb.example.net</CDDBServer2>"),
          std::string("<Recordings/></Recorder><Remote><ComPort>COM2</ComPort><BaudRate>9600</BaudRate>"),
          std::string("<VirtualPulse>300</VirtualPulse></Remote></TolmekSettings>")})
        EXPECT_NE(saved.find(part), std::string::npos) << part;
}

TEST_F(Settings, MidiSongsAreSavedQuiet) {
    auto group = Line("*Folder*\\Bells");
    group->AddSubItem(Song("/m/carol.MID", 10));
    // The upper-case extension is still taken as MIDI.
    group->SubItems(1).Volume = 100;
    group->AddSubItem(Song("/m/hymn.mid", 10));
    group->SubItems(2).Volume = 0;
    Append(std::move(group));
    auto line = Line("/m/top.mid");
    line->Volume = 100;
    Append(std::move(line));
    LoadSettings();
    Save();
    // The save itself sets each MIDI song's volume in the group to 25, whatever it was before,
    // while a top-level .mid line keeps 100 and is written with 100.
    EXPECT_EQ(g_playlist(1).SubItems(1).Volume, 25);
    EXPECT_EQ(g_playlist(1).SubItems(2).Volume, 25);
    EXPECT_EQ(g_playlist(2).Volume, 100);
    // The main volume slider shows 25 after the save.
    EXPECT_EQ(Main().SliderVolume.Value(), 25);
    EXPECT_NE(ReadFile(SettingsPath()).find("<FILE2 Path=\"/m/top.mid\"><Volume>100</Volume>"), std::string::npos);
}

TEST_F(Settings, ValuesLeftUnreadAndOddElements) {
    WriteSettings(
        "<TolmekSettings><Scheduler><SchedulerEnabled>abc</SchedulerEnabled><InsideSpeakerBalance>-12.5xyz"
        "</InsideSpeakerBalance><ScheduleItems><FILE1 Path=\"/m/a.mp3\" Other=\"x\"><Volume>lots</Volume>"
        "</FILE1><FILE2 Path=\"/m/b.mp3\"><Volume>5</Volume><InsideSpeaker>True</InsideSpeaker></FILE2>"
        "</ScheduleItems></Scheduler><Remote><StopBits>2</StopBits><DTR>0</DTR><VirtualPulse>5</VirtualPulse>"
        "<Delay>99999999999</Delay></Remote></TolmekSettings>");
    // No odd value makes the load throw.
    EXPECT_NO_THROW(LoadSettings());
    // "abc" reads as False.
    EXPECT_FALSE(g_settings.SchedulerEnabled);
    // "-12.5xyz" reads its leading number, and the half rounds to even, giving -12.
    EXPECT_EQ(g_settings.InsideSpeakerBalance, -12);
    ASSERT_EQ(g_playlist.Count(), 2);
    // "lots" cannot be read, so the volume stays 0; FILE1 has no SubItems, so it has no songs.
    EXPECT_EQ(g_playlist(1).Volume, 0);
    EXPECT_EQ(g_playlist(1).SubItemCount(), 0);
    // The text "True" reads as true.
    EXPECT_TRUE(g_playlist(2).InsideSpeaker);
    EXPECT_TRUE(g_irSettings.DTR);
    EXPECT_EQ(g_irSettings.VirtualPulse, 300);
    // The plain stop bits value 2 reads as 2.
    EXPECT_EQ(g_irSettings.StopBits, 2);
    EXPECT_EQ(g_irSettings.Delay, 5);  // beyond 32 bits: the default stays
}

// Line i takes its values by place from the i-th element and its songs from the
// element named "FILE" i, wherever that stands; a value that does not convert
// leaves its member alone on every line that holds it.
TEST_F(Settings, LinesTakeValuesByPlaceAndSongsByName) {
    WriteSettings(
        "<TolmekSettings><Scheduler><ScheduleItems>"
        "<FILE2 Path=\"/m/b.mp3\"><Volume>lots</Volume><SubItems><FILE1 Path=\"/m/b-song.mp3\"/></SubItems></FILE2>"
        "<FILE1 Path=\"*Folder*\\G\"><Volume>lots</Volume><SubItems><FILE1 Path=\"/m/g-song.mp3\"><Volume>5</Volume>"
        "</FILE1></SubItems><OutsideSpeaker>True</OutsideSpeaker></FILE1>"
        "<FILE3 Path=\"/m/c.mp3\"><Volume>7</Volume><InsideSpeaker>True</InsideSpeaker></FILE3>"
        "</ScheduleItems></Scheduler></TolmekSettings>");
    LoadSettings();
    ASSERT_EQ(g_playlist.Count(), 3);
    const struct {
        const char* path;
        double volume;
        bool inside, outside;
        std::vector<std::string> songs;
    } lines[] = {{"/m/b.mp3", 0, false, false, {"/m/g-song.mp3"}},
                 {"*Folder*\\G", 0, false, true, {"/m/b-song.mp3"}},
                 {"/m/c.mp3", 7, true, false, {}}};
    for (int n = 1; n <= 3; ++n) {
        const auto& want = lines[n - 1];
        const ScheduleItem& line = g_playlist(n);
        EXPECT_EQ(line.Filepath, want.path);
        // "lots" leaves the volume at 0 on both lines that hold it.
        EXPECT_EQ(line.Volume, want.volume) << want.path;
        EXPECT_EQ(line.InsideSpeaker, want.inside) << want.path;
        EXPECT_EQ(line.OutsideSpeaker, want.outside) << want.path;
        std::vector<std::string> songs;
        for (int m = 1; m <= line.SubItemCount(); ++m) songs.push_back(line.SubItems(m).Filepath);
        EXPECT_EQ(songs, want.songs) << want.path;
    }
    // The song taken from FILE1 keeps its own volume of 5.
    EXPECT_EQ(g_playlist(1).SubItems(1).Volume, 5);
}

// A 34th child, a further attribute and the scan's flag leave no trace: the
// schedule read back saves to the same bytes.
TEST_F(Settings, ExtraChildrenAttributesAndTheScanFlagAreNotReadBack) {
    auto group = Line("*Folder*\\Bells", {campanor_test::At(8, 0)});
    group->AddSubItem(Song("/m/a.mp3", 10));
    Append(std::move(group));
    LoadSettings();
    // The flag is set after the load; it is not written, so the reload reads false.
    g_playlist(1).PlayedAccordingToSchedule = true;
    Save();
    const std::string saved = ReadFile(SettingsPath());
    std::string odd = saved;
    // 19 is the length of "</SubItems></FILE1>".
    odd.replace(odd.find("</SubItems></FILE1>"), 19, "</SubItems><Extra>9</Extra></FILE1>");
    // 21 is the length of the Path attribute with its quotes.
    odd.replace(odd.find("Path=\"*Folder*\\Bells\""), 21, "Path=\"*Folder*\\Bells\" Other=\"x\"");
    WriteSettings(odd);
    ResetScheduleState();
    Main().LVFiles.Clear();
    LoadSettings();
    ASSERT_EQ(g_playlist.Count(), 1);
    EXPECT_FALSE(g_playlist(1).PlayedAccordingToSchedule);
    Save();
    // Only the schedule, up to "</ScheduleItems>", is compared.
    auto schedule = [](const std::string& file) { return file.substr(0, file.find("</ScheduleItems>")); };
    EXPECT_EQ(schedule(ReadFile(SettingsPath())), schedule(saved));
}

// Values are read in the regional setting of the load: a comma decimal does
// not read as such under a point setting, and does again under its own.
TEST_F(Settings, AFileReadUnderAnotherRegionalSettingReadsDifferently) {
    oa::SetLocale("de_DE");
    auto line = Line("/m/a.mp3");
    line->Volume = 62.5;
    Append(std::move(line));
    LoadSettings();
    // The file is saved with comma decimals.
    Save();
    for (const char* locale : {"en_US", "de_DE"}) {
        oa::SetLocale(locale);
        ResetScheduleState();
        Main().LVFiles.Clear();
        LoadSettings();
        ASSERT_EQ(g_playlist.Count(), 1);
        // Under en_US the comma cuts the number short, so the volume differs; under de_DE it reads
        // back as 62.5.
        if (std::string(locale) == "en_US")
            EXPECT_NE(g_playlist(1).Volume, 62.5);
        else
            EXPECT_EQ(g_playlist(1).Volume, 62.5);
    }
    oa::SetLocale("en_US");
}

TEST_F(Settings, ASaveAskedForDuringASaveRunsAfterIt) {
    Append(Line("/m/a.mp3"));
    LoadSettings();
    int nested = 0;
    // A timer that comes due while the save lets messages run asks for another save.
    msg::UINT_PTR id = msg::SetTimer(msg::Hwnd{}, 0, 10, [&](msg::Hwnd, msg::UINT_PTR timer) {
        // The timer kills itself first so that it fires only once.
        msg::KillTimer(msg::Hwnd{}, timer);
        ++nested;
        g_settings.LastDialogPath = "/second";
        SaveSettings();
        EXPECT_FALSE(fs::exists(SettingsPath()));  // nothing was written in between
    });
    // Advancing past the 10 ms makes the timer due, so it fires while the save lets messages run.
    Clock().Advance(std::chrono::milliseconds(20));
    Save();
    // Killing it again covers the case where it never fired.
    msg::KillTimer(msg::Hwnd{}, id);
    // The nested request ran once and was carried out after the outer save, so the file holds the
    // path it set.
    EXPECT_EQ(nested, 1);
    EXPECT_NE(ReadFile(SettingsPath()).find("<LastDialogPath>/second</LastDialogPath>"), std::string::npos);
}

}  // namespace

namespace {

using namespace campanor;

// A fixture without Settings' defaults reset or logging.
class SettingsProgress : public campanor_test::CampanorTest {};

TEST_F(SettingsProgress, ALongScheduleShowsSavingInTheStatusBar) {
    struct Case {
        int rows;
        const char* panel;
    } cases[] = {{20, ""}, {21, "Saving..."}};
    for (const auto& c : cases) {
        // Each case starts with an empty schedule, an empty list and a blank status panel.
        ResetScheduleState();
        Main().LVFiles.Clear();
        Main().StatusBar.SetPanelText(1, "");
        Main().Show();
        for (int i = 0; i < c.rows; ++i) Append(Line("/m/a.mp3"));
        LoadSettings();
        g_saveAllowed = true;
        SaveSettings();
        EXPECT_EQ(Main().StatusBar.Panels(1).text, c.panel) << c.rows;
        // Either way, the progress bar ends full and hidden.
        EXPECT_EQ(Main().ProgressSave.Value(), Main().ProgressSave.Max());
        EXPECT_FALSE(Main().ProgressSave.Visible());
    }
}

}  // namespace

namespace {

using namespace campanor;
using campanor_test::ReadFile;
namespace fs = std::filesystem;

class SettingsFile : public Settings {
protected:
    // Returns the file names, not the full paths, in folder_ that begin with prefix; rfind with
    // position 0 tests only the start of the name.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder_))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
        return out;
    }
};

// A value whose element the file lacks keeps its default; one that is there
// but empty or unreadable reads as before (0, "" or False).
TEST_F(SettingsFile, AMissingElementKeepsItsValue) {
    WriteSettings(
        "<TolmekSettings><Scheduler><InsideSpeakerBalance></InsideSpeakerBalance><ScheduleItems/></Scheduler>"
        "<Spindel><OutputBitrate>x</OutputBitrate></Spindel></TolmekSettings>");
    LoadSettings();
    // The Remote section is absent, so its defaults stay: COM2, 9600, stop bits 1 and delay 5.
    EXPECT_EQ(g_irSettings.ComPort, "COM2");
    EXPECT_EQ(g_irSettings.BaudRate, 9600);
    EXPECT_EQ(g_irSettings.StopBits, 1);
    EXPECT_EQ(g_irSettings.Delay, 5);
    EXPECT_EQ(g_settings.SpindelSaveToPath, folder_.string() + "/song/");
    EXPECT_EQ(g_settings.RecorderSaveToPath, folder_.string() + "/record/");
    EXPECT_TRUE(g_settings.SchedulerEnabled);
    EXPECT_EQ(g_settings.OutsideSpeakerBalance, 100);
    EXPECT_EQ(g_settings.InsideSpeakerBalance, 0);  // present but empty
    EXPECT_EQ(g_settings.SpindelOutputBitrate, 0);  // present but unreadable
    g_saveAllowed = true;
    SaveSettings();
    // The save writes the Remote section with those defaults.
    EXPECT_NE(ReadFile(SettingsPath()).find("<Remote><ComPort>COM2</ComPort><BaudRate>9600</BaudRate>"),
              std::string::npos);
}

// A section's value is taken from under the root; one the root lacks is
// still found under a TolmekSettings element further down, as its path says.
TEST_F(SettingsFile, AValueMissingUnderTheRootIsLookedForFurtherDown) {
    // Spindel is read from the root's own child, giving 256 rather than 192; Remote exists only
    // inside Kept's nested root, so COM7 is found there while the baud rate keeps 9600; the absent
    // Recorder section keeps 128.
    WriteSettings(
        "<TolmekSettings><Scheduler><ScheduleItems><FILE1 Path=\"/m/a.mp3\"/></ScheduleItems></Scheduler>"
        "<Kept><TolmekSettings><Spindel><OutputBitrate>192</OutputBitrate></Spindel>"
        "<Remote><ComPort>COM7</ComPort></Remote></TolmekSettings></Kept>"
        "<Spindel><OutputBitrate>256</OutputBitrate></Spindel></TolmekSettings>");
    LoadSettings();
    EXPECT_EQ(g_playlist.Count(), 1);
    EXPECT_EQ(g_settings.SpindelOutputBitrate, 256);
    EXPECT_EQ(g_irSettings.ComPort, "COM7");
    EXPECT_EQ(g_irSettings.BaudRate, 9600);
    EXPECT_EQ(g_settings.RecorderOutputBitrate, 128);
}

// A number its member cannot hold keeps that member's default: beyond 32 bits
// for a Long (and for the stop bits, which the receiver takes as a Long), beyond
// 16 bits for a Boolean. The file saved after such a load is the defaults' file.
TEST_F(SettingsFile, AValueBeyondItsMembersRangeKeepsItsDefault) {
    // The file saved from the defaults is the reference for every case.
    LoadSettings();
    g_saveAllowed = true;
    SaveSettings();
    const std::string defaults = ReadFile(SettingsPath());
    // Each case holds one value out of range for its member.
    const std::pair<const char*, const char*> cases[] = {
        {"Remote", "<StopBits>3000000000</StopBits>"},
        {"Remote", "<StopBits>1e308</StopBits>"},
        {"Remote", "<StopBits>-2147483649</StopBits>"},
        {"Remote", "<BaudRate>3000000000</BaudRate>"},
        {"Remote", "<Delay>-1e12</Delay>"},
        {"Scheduler", "<InsideSpeakerBalance>2147483648</InsideSpeakerBalance>"},
        {"Scheduler", "<InsideSpeakerEnabledAsDefault>32768</InsideSpeakerEnabledAsDefault>"},
        {"Spindel", "<OutputBitrate>1e400</OutputBitrate>"},
    };
    for (const auto& [section, value] : cases) {
        SCOPED_TRACE(value);
        // Defaults are restored for each case so that a leftover value could not hide a miss.
        SetDefaultSettings();
        WriteSettings(std::string("<TolmekSettings><") + section + ">" + value + "</" + section + "></TolmekSettings>");
        ASSERT_NO_THROW(LoadSettings());
        // g_saveAllowed is still set from the reference save.
        SaveSettings();
        EXPECT_EQ(ReadFile(SettingsPath()), defaults);
    }
}

// Positions are 16-bit: what does not fit is left out, logged, and the file
// kept aside so the next save overwrites nothing that was not loaded.
TEST_F(SettingsFile, AScheduleTooLargeIsLoadedAsFarAsItFitsAndKept) {
    // Only 32767 lines and 32767 songs per line are loaded: 32769 lines leave 2 out, and 32770
    // songs leave 3 out; a schedule that fits is neither logged nor set aside.
    struct Case {
        int lines, songs;
        long loadedLines, loadedSongs;
        const char* logged;
    } cases[] = {
        {32769, 0, 32767, 0, "2 schedule lines and 0 songs were left out"},
        {1, 32770, 1, 32767, "0 schedule lines and 3 songs were left out"},
        {2, 3, 2, 3, nullptr},
    };
    for (const auto& c : cases) {
        ResetScheduleState();
        Main().LVFiles.Clear();
        // The prefix also matches settings.xml, so each case starts with no settings file and no
        // set-aside copies.
        for (const auto& f : FilesStartingWith("settings.xml")) fs::remove(folder_ / f);
        std::string xml = "<TolmekSettings><Scheduler><ScheduleItems>";
        for (int i = 1; i <= c.lines; ++i) {
            // Every line is a group with volume 1, and only the first gets songs.
            xml += "<FILE" + std::to_string(i) + " Path=\"*Folder*\\G\"><Volume>1</Volume><SubItems>";
            if (i == 1)
                for (int m = 1; m <= c.songs; ++m) xml += "<FILE" + std::to_string(m) + " Path=\"s\"/>";
            xml += "</SubItems></FILE" + std::to_string(i) + ">";
        }
        xml += "</ScheduleItems></Scheduler></TolmekSettings>";
        WriteSettings(xml);
        const size_t logBefore = LogText().size();
        LoadSettings();
        EXPECT_EQ(g_playlist.Count(), c.loadedLines) << c.lines;
        EXPECT_EQ(g_playlist(1).SubItemCount(), c.loadedSongs) << c.lines;
        const std::string log = LogText().substr(logBefore);
        const auto aside = FilesStartingWith("settings.xml.bad-");
        // A null logged text marks the case that fits.
        if (!c.logged) {
            EXPECT_TRUE(aside.empty());
            // When nothing was left out, the file stays in place.
            EXPECT_TRUE(fs::exists(SettingsPath()));
            continue;
        }
        ASSERT_EQ(aside.size(), 1u) << c.lines;
        // The set-aside copy holds the whole file as written.
        EXPECT_EQ(ReadFile(folder_ / aside[0]), xml);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("set aside as " + (folder_ / aside[0]).string()), std::string::npos) << log;
    }
}

// A save cut short leaves "settings.xml.tmp-*"; the next load removes those
// and nothing else.
TEST_F(SettingsFile, TheLoadRemovesTheLeftoversOfInterruptedSaves) {
    // Only names beginning "settings.xml.tmp-" are removed; a set-aside copy, another file's
    // temporary and "settings.xml.tmpx" stay.
    for (const char* name : {"settings.xml.tmp-a1B2c3", "settings.xml.tmp-zzzzzz", "settings.xml.bad-20240304-120000",
                             "other.xml.tmp-a1B2c3", "settings.xml.tmpx"})
        std::ofstream(folder_ / name) << "x";
    // A minimal valid file, so the load succeeds.
    WriteSettings("<TolmekSettings/>");
    LoadSettings();
    EXPECT_TRUE(FilesStartingWith("settings.xml.tmp-").empty());
    for (const char* kept : {"settings.xml.bad-20240304-120000", "other.xml.tmp-a1B2c3", "settings.xml.tmpx"})
        EXPECT_TRUE(fs::exists(folder_ / kept)) << kept;
    // The settings file itself remains.
    EXPECT_TRUE(fs::exists(SettingsPath()));
}

}  // namespace
