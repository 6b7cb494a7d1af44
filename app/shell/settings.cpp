// settings.xml: root TolmekSettings with Scheduler (its values and the
// schedule), Spindel, Recorder and Remote; values in the text forms of the
// locale in force; no declaration and no whitespace between elements.
#include "app/shell/settings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "app/engine/schedule_item.h"
#include "app/shell/frm_log.h"
#include "app/shell/frm_main.h"
#include "app/shell/frm_splash.h"
#include "app/shell/handler_guard.h"
#include "app/shell/program_folder.h"
#include "platform/forms/ui.h"
#include "platform/msg/loop.h"
#include "platform/oa/convert.h"
#include "platform/oa/date.h"

namespace campanor {

namespace fs = std::filesystem;

AppSettings g_settings;
OneBasedList<CDDBServerItem> g_cddbServers;
OneBasedList<RecordItem> g_recordings;
bool g_saveAllowed = false;

namespace {

bool g_loadFinished = false;
std::string g_saveProblem;
// Boxes about the schedule file that wait for the main window to be on screen.
std::vector<std::string> g_noticesToShow;

// Most lines of a schedule, and most songs of a play group (positions are 16-bit).
constexpr size_t kMostItems = 32767;
bool g_saving = false;
bool g_saveAgain = false;

// The text forms of the file's values.
enum class Form { Text, Bool, Long, Real, Date, Int16 };

// `v` in the text form the file keeps for a Long, Int16, Date or Real.
std::string Write(Form form, double v) {
    switch (form) {
    case Form::Long:
    case Form::Int16: return std::to_string(static_cast<long long>(v));
    case Form::Date: return oa::CStr(oa::Date(v));
    default: return oa::CStr(v);
    }
}

// A value by its bits (0 and -0 as one): cheaper than hashing its bytes.
struct RealHash {
    size_t operator()(double v) const { return std::bit_cast<uint64_t>(v == 0 ? 0.0 : v); }
};

// The texts written by one save, by form and value: the same few volumes,
// counts, dates and play times stand on every line of a schedule.
std::unordered_map<double, std::string, RealHash> g_textsWritten[6];

// `v` in the text form the file keeps for `form` (not Text), converted once
// per save; valid until the save's end.
std::string_view WriteRemembered(Form form, double v) {
    if (form == Form::Bool) return v != 0 ? "-1" : "0";
    auto& known = g_textsWritten[static_cast<size_t>(form)];
    auto found = known.find(v);
    if (found == known.end()) found = known.emplace(v, Write(form, v)).first;
    return found->second;
}

// A value as the reader converts it; raises when the text does not convert.
double Read(Form form, const std::string& text) {
    switch (form) {
    case Form::Bool: return oa::CBool(text) ? 1 : 0;
    case Form::Int16: return oa::CInt(text);
    case Form::Date: return oa::CDate(text).Value();
    case Form::Real: return oa::CDbl(text);
    default: return oa::CLng(oa::RoundHalfEven(oa::Val(text)));
    }
}

// The values converted by one load, by form and text: the same few texts
// (flags, counts, play times) stand on every line of a schedule.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
std::unordered_map<std::string, std::optional<double>, TextHash, std::equal_to<>> g_valuesRead[6];

// `text` as `form` converts it, or nullopt when it does not convert.
std::optional<double> ReadRemembered(Form form, std::string_view text) {
    auto& known = g_valuesRead[static_cast<size_t>(form)];
    auto found = known.find(text);
    if (found != known.end()) return found->second;
    std::optional<double> value;
    try {
        value = Read(form, std::string(text));
    } catch (const oa::ComError&) {
    }
    known.emplace(text, value);
    return value;
}

// One value of a line or song element, in the file's order: a member of the
// item, or a weekday flag.
struct ItemValue {
    const char* name;
    Form form;
    double ScheduleItem::*real = nullptr;
    bool ScheduleItem::*flag = nullptr;
    int32_t ScheduleItem::*number = nullptr;
    std::string ScheduleItem::*text = nullptr;
    int16_t day = -1;
};

using S = ScheduleItem;
const ItemValue kItemValues[] = {
    {"Volume", Form::Real, &S::Volume},
    {"InsideSpeaker", Form::Bool, nullptr, &S::InsideSpeaker},
    {"OutsideSpeaker", Form::Bool, nullptr, &S::OutsideSpeaker},
    {"StartDate", Form::Date, &S::StartDate},
    {"EndDate", Form::Date, &S::EndDate},
    {"StartTime", Form::Date, &S::StartTime},
    {"StartTimeValid", Form::Bool, nullptr, &S::StartTimeValid},
    {"PlayCount", Form::Int16, nullptr, nullptr, &S::PlayCount},
    {"RemoteNo", Form::Int16, nullptr, nullptr, &S::RemoteNo},
    {"Mon", Form::Bool, nullptr, nullptr, nullptr, nullptr, 0},
    {"Tue", Form::Bool, nullptr, nullptr, nullptr, nullptr, 1},
    {"Wed", Form::Bool, nullptr, nullptr, nullptr, nullptr, 2},
    {"Thu", Form::Bool, nullptr, nullptr, nullptr, nullptr, 3},
    {"Fri", Form::Bool, nullptr, nullptr, nullptr, nullptr, 4},
    {"Sat", Form::Bool, nullptr, nullptr, nullptr, nullptr, 5},
    {"Sun", Form::Bool, nullptr, nullptr, nullptr, nullptr, 6},
    {"Duration", Form::Real, &S::Duration},
    {"StartTime2", Form::Date, &S::StartTime2},
    {"StartTime3", Form::Date, &S::StartTime3},
    {"StartTime4", Form::Date, &S::StartTime4},
    {"StartTime5", Form::Date, &S::StartTime5},
    {"StartTime6", Form::Date, &S::StartTime6},
    {"StartTime7", Form::Date, &S::StartTime7},
    {"StartTime8", Form::Date, &S::StartTime8},
    {"StartTime9", Form::Date, &S::StartTime9},
    {"StartTime10", Form::Date, &S::StartTime10},
    {"StartTime11", Form::Date, &S::StartTime11},
    {"StartTime12", Form::Date, &S::StartTime12},
    {"SeasonStart", Form::Text, nullptr, nullptr, nullptr, &S::SeasonStart},
    {"SeasonDayStart", Form::Text, nullptr, nullptr, nullptr, &S::SeasonDayStart},
    {"SeasonEnd", Form::Text, nullptr, nullptr, nullptr, &S::SeasonEnd},
    {"SeasonDayEnd", Form::Text, nullptr, nullptr, nullptr, &S::SeasonDayEnd},
};

std::string_view WriteValue(const ItemValue& v, const ScheduleItem& item) {
    if (v.text) return item.*v.text;
    if (v.real) return WriteRemembered(v.form, item.*v.real);
    if (v.flag) return WriteRemembered(v.form, item.*v.flag);
    if (v.number) return WriteRemembered(v.form, item.*v.number);
    return WriteRemembered(v.form, item.DayChecked(v.day));
}

// A value that does not convert leaves the member as it was.
void ReadValue(const ItemValue& v, ScheduleItem& item, std::string_view text) {
    if (v.text) {
        item.*v.text = text;
        return;
    }
    const std::optional<double> value = ReadRemembered(v.form, text);
    if (!value) return;
    if (v.real) item.*v.real = *value;
    else if (v.flag) item.*v.flag = *value != 0;
    else if (v.number) item.*v.number = static_cast<int32_t>(*value);
    else item.SetDayChecked(v.day, *value != 0);
}

// A line (or a song) goes to the file as it is built: its element, held in
// `part` (emptied first), and its songs one at a time in `songPart`; the whole
// schedule is never held as a document.
void WriteItem(xml::StreamedSave& out, xml::Document& part, xml::Document& songPart, long position,
               ScheduleItem& item, bool song) {
    xml::Element e = part.CreateRoot("FILE" + std::to_string(position));
    e.SetAttribute("Path", item.Filepath);
    // MIDI songs are kept quiet: full or no volume is saved, and shown, as 25.
    if (song && IsMidiPath(item.Filepath) && (item.Volume == 100 || item.Volume == 0)) {
        item.Volume = 25;
        Main().SliderVolume.SetValue(25);
    }
    out.Start(e);
    for (const ItemValue& v : kItemValues) out.Write(AddXmlElement(part, e, v.name, WriteValue(v, item)));
    if (!song) {
        out.Start(AddXmlElement(part, e, "SubItems", ""));
        for (long m = 1; m <= item.SubItems.Count(); ++m)
            WriteItem(out, songPart, songPart, m, item.SubItems(m), true);
        out.End();
    }
    out.End();
}

// Fills an item from a line or song element: the Path and the 32 values by
// position among the element's children (read into `children`, whose room the
// caller keeps). With `subItems`, also gives the first child named "SubItems".
std::unique_ptr<ScheduleItem> ReadItem(const xml::Element& e, std::vector<xml::Element::NamedText>& children,
                                       xml::Element* subItems = nullptr) {
    auto item = std::make_unique<ScheduleItem>();
    item->Filepath = e.FirstAttribute();
    e.ChildTexts(children);
    for (size_t p = 0; p < std::size(kItemValues); ++p)
        ReadValue(kItemValues[p], *item, p < children.size() ? children[p].text : std::string_view());
    if (subItems)
        for (const auto& child : children)
            if (child.name == "SubItems") {
                *subItems = child.element;
                break;
            }
    item->IsFolder = KindOf(item->Filepath) == LineKind::PlayGroup;
    return item;
}

// One value of a section: its element, its form, where it lives in memory,
// and whether the reader takes it back.
struct SectionValue {
    const char* name;
    Form form;
    std::variant<std::string*, bool*, int32_t*, double*> target;
    bool read = true;
};

const SectionValue kSchedulerValues[] = {
    {"LastDialogPath", Form::Text, &g_settings.LastDialogPath},
    {"SchedulerEnabled", Form::Bool, &g_settings.SchedulerEnabled},
    {"InsideSpeakerEnabledAsDefault", Form::Bool, &g_settings.InsideSpeakerEnabledAsDefault},
    {"OutsideSpeakerEnabledAsDefault", Form::Bool, &g_settings.OutsideSpeakerEnabledAsDefault},
    {"InsideSpeakerBalance", Form::Long, &g_settings.InsideSpeakerBalance},
    {"OutsideSpeakerBalance", Form::Long, &g_settings.OutsideSpeakerBalance},
};
const SectionValue kSpindelValues[] = {
    {"SaveToPath", Form::Text, &g_settings.SpindelSaveToPath},
    {"UseProxyServer", Form::Bool, &g_settings.SpindelUseProxyServer},
    {"ProxyServerPath", Form::Text, &g_settings.SpindelProxyServerPath},
    {"ProxyServerPort", Form::Long, &g_settings.SpindelProxyServerPort},
    {"OutputBitrate", Form::Long, &g_settings.SpindelOutputBitrate},
    {"EncoderDll", Form::Text, &g_settings.SpindelEncoderDll},
};
const SectionValue kRecorderValues[] = {
    {"SaveToPath", Form::Text, &g_settings.RecorderSaveToPath},
    {"OutputBitrate", Form::Long, &g_settings.RecorderOutputBitrate},
    {"EncoderDll", Form::Text, &g_settings.RecorderEncoderDll},
};
// Only the port, Animax, the configuration file and the delay are read back;
// the other receiver options keep their defaults.
const SectionValue kRemoteValues[] = {
    {"ComPort", Form::Text, &g_irSettings.ComPort},
    {"BaudRate", Form::Long, &g_irSettings.BaudRate},
    {"DataBits", Form::Long, &g_irSettings.DataBits},
    {"Parity", Form::Long, &g_irSettings.Parity},
    {"StopBits", Form::Real, &g_irSettings.StopBits},
    {"Animax", Form::Bool, &g_irSettings.Animax},
    {"ConfigFile", Form::Text, &g_irSettings.ConfigFile},
    {"Delay", Form::Long, &g_irSettings.Delay},
    {"DTR", Form::Bool, &g_irSettings.DTR, false},
    {"HardwareCarrier", Form::Bool, &g_irSettings.HardwareCarrier, false},
    {"Receiver", Form::Long, &g_irSettings.Receiver, false},
    {"Sense", Form::Long, &g_irSettings.Sense, false},
    {"TransmitterInverted", Form::Bool, &g_irSettings.TransmitterInverted, false},
    {"TX", Form::Bool, &g_irSettings.TX, false},
    {"VirtualPulse", Form::Long, &g_irSettings.VirtualPulse, false},
};

template <size_t N>
void WriteSection(xml::Document& doc, xml::Element section, const SectionValue (&values)[N]) {
    for (const SectionValue& v : values) {
        std::string_view text = std::visit(
            [&](auto* target) -> std::string_view {
                using T = std::remove_pointer_t<decltype(target)>;
                if constexpr (std::is_same_v<T, std::string>)
                    return *target;
                else
                    return WriteRemembered(v.form, static_cast<double>(*target));
            },
            v.target);
        AddXmlElement(doc, section, v.name, text);
    }
}

// A file that exists but does not load whole is kept under a name no save
// touches; returns the path it now has ("" when it could not be moved, and
// `failure` says why).
std::string SetAside(const std::string& path, std::string& failure) {
    oa::Date now = oa::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", oa::Year(now), oa::Month(now), oa::Day(now),
                  oa::Hour(now), oa::Minute(now), oa::Second(now));
    std::string aside = path + ".bad-" + stamp;
    for (int n = 1; fs::exists(fs::path(aside)); ++n) aside = path + ".bad-" + stamp + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(fs::path(path), fs::path(aside), ec);
    if (ec) {
        failure = ec.message();
        return {};
    }
    return (fs::path(path).parent_path() / fs::path(aside).filename()).string();
}

// What the operator must know about the schedule file: one line on stderr and
// one record in the log now, and a box that holds nothing over the main window
// once it is on screen.
void TellTheOperator(const std::string& kind, const std::string& said, std::string box) {
    ReportOnce(kind, said);
    g_noticesToShow.push_back(std::move(box));
    if (Main().Visible()) ShowSettingsNotices();
}

// A file the reader cannot take in (`what` says why) is kept aside, and the
// operator hears of it where he looks: the schedule starts empty and the bells
// are silent.
void SetAsideDamagedFile(const std::string& path, const std::string& what) {
    std::string failure;
    const std::string kept = SetAside(path, failure);
    if (kept.empty()) {
        StopSavingForThisRun("settings.xml " + what + " and could not be set aside: " + failure);
        return;
    }
    TellTheOperator("settings set aside", "settings.xml " + what + "; it was set aside as " + kept + " and the schedule starts empty",
                    "settings.xml " + what + ". It was set aside as\n" + kept + "\nand the schedule starts empty.");
}

// The reason at the end of a save's error ("...: Permission denied").
std::string ReasonOf(const std::string& error) {
    const size_t colon = error.rfind(": ");
    return colon == std::string::npos ? error : error.substr(colon + 2);
}

// Removes the temporary files of saves that were cut short (a power cut, an
// ended program): "settings.xml.tmp-*" beside settings.xml.
void RemoveLeftoverTemporaryFiles(const std::string& path) {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::error_code removed;
        if (fs::remove(it->path(), removed)) LogTrace("Removed the leftover of an interrupted save: " + name);
    }
}

// Finds settings by their "//TolmekSettings/..." paths. Each is looked for
// under the document's root first, so a large schedule is not searched through
// for every section value. Elsewhere it can only lie under a TolmekSettings
// element below the root; whether there is one is found in one search of the
// document, the first time a value is missing under the root (a file written
// without its optional sections), and the document is searched through again
// only when there is.
class SettingLookup {
public:
    explicit SettingLookup(const xml::Document& doc) : doc_(doc) {}

    xml::Element operator()(const std::string& path) {
        if (path.rfind("//", 0) == 0) {
            if (xml::Element rooted = doc_.SelectSingleNode(path.substr(1))) return rooted;
            if (!innerRoots_) innerRoots_ = static_cast<bool>(doc_.Root().FirstDescendant("TolmekSettings"));
            if (!*innerRoots_) return {};
        }
        return doc_.SelectSingleNode(path);
    }

private:
    const xml::Document& doc_;
    std::optional<bool> innerRoots_;
};

// The SubItems of the line element named "FILE" i + 1 (lines are found by
// name, not by position); the element at position i is looked at first.
// `subItemsOfLine` is the first "SubItems" child of lines[i], found already.
xml::Element SongsOfLine(const std::vector<xml::Element>& lines, size_t i, xml::Element subItemsOfLine) {
    const std::string name = "FILE" + std::to_string(i + 1);
    if (i < lines.size() && lines[i].NameView() == name) return subItemsOfLine;
    for (const xml::Element& line : lines)
        if (line.NameView() == name) {
            for (const xml::Element& child : line.Children())
                if (child.NameView() == "SubItems") return child;
            return {};
        }
    return {};
}

void WriteSettingsFile() {
    FrmMain& main = Main();
    // With the main window on screen the bar lies inside status-bar panel 1,
    // 800 twips from its left edge; while it is hidden (after "Hide", or at
    // shutdown) the splash window shows the progress.
    const bool shown = main.Visible();
    forms::ProgressBar& bar = shown ? main.ProgressSave : forms::Forms::Get<FrmSplash>().Progress;
    if (shown) {
        const forms::Panel& panel = main.StatusBar.Panels(1);
        int left = panel.left + 800;
        main.ProgressSave.Move(left, main.StatusBar.Top(), std::max(panel.width - left, 0), main.StatusBar.Height());
    }
    bar.SetVisible(true);
    if (main.LVFiles.Count() > 20) {
        if (shown) {
            main.StatusBar.SetPanelText(1, "Saving...");
        } else {
            FrmSplash& splash = forms::Forms::Get<FrmSplash>();
            splash.Show();
            splash.LabelCaption.SetCaption("Saving schedule...");
        }
        bar.SetMax(main.LVFiles.Count() + 2);
        bar.SetValue(0);
    }
    msg::DoEvents();
    msg::DoEvents();

    for (auto& known : g_textsWritten) known.clear();  // the locale may have changed since the last save
    // The sections are small and built whole; the schedule goes out line by line.
    xml::StreamedSave out(SettingsPath());
    xml::Document doc;
    xml::Element root = doc.CreateRoot("TolmekSettings");
    out.Start(root);
    xml::Element scheduler = AddXmlElement(doc, root, "Scheduler", "");
    out.Start(scheduler);
    WriteSection(doc, scheduler, kSchedulerValues);
    for (const xml::Element& value : scheduler.Children()) out.Write(value);
    out.Start(AddXmlElement(doc, scheduler, "ScheduleItems", ""));
    xml::Document line, song;
    for (long i = 1; i <= g_playlist.Count(); ++i) WriteItem(out, line, song, i, g_playlist(i), false);
    out.End();
    out.End();
    if (!shown) forms::Forms::Get<FrmSplash>().LabelCaption.SetCaption("Writing file...");
    msg::DoEvents();

    xml::Element spindel = AddXmlElement(doc, root, "Spindel", "");
    WriteSection(doc, spindel, kSpindelValues);
    AddXmlElement(doc, spindel, "DefaultCDDBServersWritten", "0");
    xml::Element servers = AddXmlElement(doc, spindel, "CDDBServers", "");
    for (long s = 1; s <= g_cddbServers.Count(); ++s) {
        const CDDBServerItem& server = g_cddbServers(s);
        xml::Element e = AddXmlElement(doc, servers, ("CDDBServer" + std::to_string(s)).c_str(), server.Address);
        e.SetAttribute("CGI", server.CGI);
        e.SetAttribute("Port", WriteRemembered(Form::Long, server.Port));
        e.SetAttribute("Selected", WriteRemembered(Form::Bool, server.SelectedForUse));
    }
    out.Write(spindel);
    xml::Element recorder = AddXmlElement(doc, root, "Recorder", "");
    WriteSection(doc, recorder, kRecorderValues);
    xml::Element recordings = AddXmlElement(doc, recorder, "Recordings", "");
    for (int r = 1; r <= main.LVRecordings.Count(); ++r) {
        const forms::ListItem& row = main.LVRecordings.Item(r);
        AddXmlElement(doc, recordings, ("Index" + std::to_string(r)).c_str(), row.Text()).SetAttribute("Duration", row.SubItems(1));
    }
    out.Write(recorder);
    xml::Element remote = AddXmlElement(doc, root, "Remote", "");
    WriteSection(doc, remote, kRemoteValues);
    out.Write(remote);
    out.End();

    if (out.Finish()) {
        g_saveProblem.clear();
    } else {
        // Each failure is one record in the log; stderr says it the first time.
        LogTrace("settings.xml could not be written: " + out.LastError());
        SayOnce("settings not saved", "settings cannot be saved: " + out.LastError());
        g_saveProblem = "Settings cannot be saved: " + ReasonOf(out.LastError());
        main.StatusBar.SetPanelText(1, g_saveProblem);
    }
    for (auto& known : g_textsWritten) known.clear();
    bar.SetValue(bar.Max());
    if (!shown) forms::Forms::Get<FrmSplash>().LabelCaption.SetCaption("Done");
    msg::DoEvents();
    bar.SetVisible(false);
}

}  // namespace

std::string SettingsPath() { return ProgramFolder() + "/settings.xml"; }

xml::Element AddXmlElement(xml::Document&, xml::Element parent, const char* name, std::string_view text) {
    return parent.AppendElement(name, text);
}

std::string ReadXmlText(const xml::Document& doc, const std::string& path) { return SettingLookup(doc)(path).Text(); }

namespace {

// A Long's text by the leading-number rule (empty reads as 0); nothing when its
// number lies beyond 32 bits.
std::optional<int32_t> LongOf(const std::string& text) {
    try {
        return oa::CLng(oa::RoundHalfEven(oa::Val(text.empty() ? "0" : text)));
    } catch (const oa::ComError&) {
        return std::nullopt;
    }
}

// A Boolean's text as a 16-bit number (empty reads as 0, a text that is no
// number as False); nothing when its number lies beyond 16 bits.
std::optional<bool> BoolOf(const std::string& text) {
    try {
        return oa::CInt(text.empty() ? std::string("0") : text) != 0;
    } catch (const oa::ComError& e) {
        if (e.Number() == oa::kErrOverflow) return std::nullopt;
        return false;
    }
}

}  // namespace

int32_t ReadXmlLong(const xml::Document& doc, const std::string& path) {
    return LongOf(ReadXmlText(doc, path)).value_or(0);
}

bool ReadXmlBool(const xml::Document& doc, const std::string& path) {
    return BoolOf(ReadXmlText(doc, path)).value_or(false);
}

namespace {

void ReadSection(SettingLookup& lookup, const std::string& section, const SectionValue* values, size_t count) {
    for (const SectionValue& v : std::span(values, count)) {
        if (!v.read) continue;
        // A value the file does not hold keeps the one it has (its default),
        // so a file written without a section does not zero its settings; so
        // does one its member cannot hold.
        const xml::Element found = lookup("//TolmekSettings/" + section + "/" + v.name);
        if (!found) continue;
        const std::string text = found.Text();
        std::visit(
            [&](auto* target) {
                using T = std::remove_pointer_t<decltype(target)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    *target = text;
                } else if constexpr (std::is_same_v<T, bool>) {
                    if (const auto value = BoolOf(text)) *target = *value;
                } else if constexpr (std::is_same_v<T, int32_t>) {
                    if (const auto value = LongOf(text)) *target = *value;
                } else {
                    // A real (the stop bits) is written in the locale's form but
                    // read back by the leading-number rule, as a whole number:
                    // "1.5" comes back as 2.
                    if (const auto value = LongOf(text)) *target = *value;
                }
            },
            v.target);
    }
}

template <size_t N>
void ReadSection(SettingLookup& lookup, const std::string& section, const SectionValue (&values)[N]) {
    ReadSection(lookup, section, values, N);
}

}  // namespace

void SetDefaultSettings() {
    std::string folder = ProgramFolder();
    g_settings.LastDialogPath = folder;
    g_settings.SchedulerEnabled = true;
    g_settings.InsideSpeakerEnabledAsDefault = false;
    g_settings.OutsideSpeakerEnabledAsDefault = true;
    g_settings.InsideSpeakerBalance = -100;
    g_settings.OutsideSpeakerBalance = 100;
    g_settings.SpindelSaveToPath = folder + "/song/";
    g_settings.SpindelUseProxyServer = false;
    g_settings.SpindelProxyServerPath = "";
    g_settings.SpindelProxyServerPort = 8080;
    g_settings.SpindelOutputBitrate = 128;
    g_settings.SpindelEncoderDll = "lame_enc.dll";
    g_settings.RecorderSaveToPath = folder + "/record/";
    g_settings.RecorderOutputBitrate = 128;
    g_settings.RecorderEncoderDll = "lame_enc.dll";
    IRSettings& ir = g_irSettings;
    ir.ComPort = "COM2";
    ir.BaudRate = 9600;
    ir.DataBits = 8;
    ir.Parity = 0;
    ir.StopBits = 1;
    ir.Receiver = 1;
    ir.TransmitterInverted = false;
    ir.VirtualPulse = 300;
    ir.Animax = false;
    ir.ConfigFile = folder + "/remote.conf";
    ir.Delay = 5;
    ir.DTR = true;
    ir.HardwareCarrier = false;
    ir.Sense = 0;
    ir.TX = false;
}

void LoadSettings() {
    const std::string path = SettingsPath();
    RemoveLeftoverTemporaryFiles(xml::SavedFileOf(path));
    // A FIFO, a device or a folder is never opened: a read from it could wait
    // for ever. It goes aside as a damaged file does.
    std::error_code kind;
    const fs::file_status status = fs::status(fs::path(path), kind);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        SetAsideDamagedFile(path, "is not a regular file");
        g_loadFinished = true;
        return;
    }
    xml::Document doc;
    // A file of another kind is no settings file: saving over it would lose it.
    const bool loaded = doc.Load(path);
    if (!loaded || doc.Root().Name() != "TolmekSettings") {
        if (loaded || fs::exists(fs::path(path))) SetAsideDamagedFile(path, "could not be read");
        g_loadFinished = true;
        return;
    }
    for (auto& known : g_valuesRead) known.clear();  // the locale may have changed since the last load
    SettingLookup lookup(doc);
    ReadSection(lookup, "Scheduler", kSchedulerValues);

    FrmMain& main = Main();
    xml::Element items = lookup("//TolmekSettings/Scheduler/ScheduleItems");
    std::vector<xml::Element> lines = items ? items.Children() : std::vector<xml::Element>();
    // The schedule's loading progress goes to the splash window.
    FrmSplash& splash = forms::Forms::Get<FrmSplash>();
    splash.Progress.SetMin(0);
    splash.Progress.SetMax(static_cast<double>(lines.size() + 5));
    splash.LabelCaption.SetCaption("Loading schedule...");
    msg::DoEvents();
    std::vector<xml::Element::NamedText> children;
    // Positions are 16-bit: what lies beyond 32767 lines, or 32767 songs of a
    // group, is left out, and the file is kept aside so the next save loses none of it.
    size_t linesLeftOut = lines.size() > kMostItems ? lines.size() - kMostItems : 0;
    size_t songsLeftOut = 0;
    for (size_t i = 0; i < lines.size() && g_playlist.Count() < static_cast<long>(kMostItems); ++i) {
        xml::Element subItems;
        auto line = ReadItem(lines[i], children, &subItems);
        xml::Element songs = SongsOfLine(lines, i, subItems);
        if (songs) {
            const std::vector<xml::Element> elements = songs.Children();
            for (const xml::Element& s : elements) {
                if (line->SubItems.Count() >= static_cast<long>(kMostItems)) break;
                auto song = ReadItem(s, children);
                song->IsFolder = false;
                line->AddSubItem(std::move(song));
            }
            if (elements.size() > kMostItems) songsLeftOut += elements.size() - kMostItems;
        }
        splash.Progress.SetValue(static_cast<double>(i));
        std::string filepath = line->Filepath;
        main.AddFile(filepath, std::move(line), static_cast<int16_t>(g_playlist.Count()),
                     main.LVFiles.Count(), false);
    }

    ReadSection(lookup, "Spindel", kSpindelValues);
    ReadSection(lookup, "Recorder", kRecorderValues);
    if (xml::Element recordings = lookup("//TolmekSettings/Recorder/Recordings")) {
        for (const xml::Element& r : recordings.Children()) {
            auto record = std::make_unique<RecordItem>();
            record->Filepath = r.Text();
            g_recordings.Add(std::move(record));
            forms::ListItem& row = main.LVRecordings.Add(0, {}, r.Text());
            row.SetSubItems(1, r.FirstAttribute());
        }
    }
    ReadSection(lookup, "Remote", kRemoteValues);
    for (auto& known : g_valuesRead) known.clear();
    if (linesLeftOut > 0 || songsLeftOut > 0) {
        const std::string leftOut = std::to_string(linesLeftOut) + " schedule lines and " + std::to_string(songsLeftOut) +
                                    " songs were left out";
        std::string failure;
        const std::string kept = SetAside(path, failure);
        // Kept where it was, the file would lose what was left out at the next save.
        if (kept.empty())
            StopSavingForThisRun("settings.xml holds more than a schedule can take (" + leftOut +
                                 ") and could not be set aside: " + failure);
        else
            TellTheOperator("lines left out",
                            "settings.xml holds more than a schedule can take: " + leftOut + "; the file was set aside as " + kept,
                            "settings.xml holds more than a schedule can take: " + leftOut +
                                ".\nThe whole file was set aside as\n" + kept + "\nand is not changed by saves.");
    }
    g_loadFinished = true;
}

bool SettingsLoaded() { return g_loadFinished; }

const std::string& SaveProblem() { return g_saveProblem; }

void StopSavingForThisRun(const std::string& why) {
    g_saveAllowed = false;
    // The panel has room for the fact; the reason goes to stderr and the log.
    g_saveProblem = "Settings are not saved in this run";
    ReportOnce("saving off", "settings will not be saved in this run: " + why);
    Main().StatusBar.SetPanelText(1, g_saveProblem);
}

void ShowSettingsNotices() {
    std::vector<std::string> notices;
    notices.swap(g_noticesToShow);
    for (const std::string& text : notices) forms::ModelessMsgBox(text, forms::vbExclamation, "", &Main());
}

void SaveSettings() {
    if (!g_saveAllowed || !g_loadFinished) return;
    // A save asked for from inside a save's message pumping runs after it.
    if (g_saving) {
        g_saveAgain = true;
        return;
    }
    // A close of the program asked while the save lets messages run comes after it.
    forms::PumpingStep step;
    g_saving = true;
    do {
        g_saveAgain = false;
        try {
            WriteSettingsFile();
        } catch (...) {
            g_saving = false;
            throw;
        }
    } while (g_saveAgain);
    g_saving = false;
}

void ResetSettingsState() {
    g_settings = AppSettings{};
    g_cddbServers.Clear();
    g_recordings.Clear();
    g_saveAllowed = false;
    g_loadFinished = false;
    g_saveProblem.clear();
    g_noticesToShow.clear();
    g_saving = false;
    g_saveAgain = false;
}

}  // namespace campanor
