#include "app/shell/frm_log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/shell/handler_guard.h"
#include "app/shell/program_folder.h"
#include "platform/oa/convert.h"
#include "platform/oa/date.h"
#include "platform/sys/process.h"

namespace campanor {

namespace fs = std::filesystem;

namespace {

std::string LogFolder() { return ProgramFolder() + "/log/"; }

// One message is one line: line breaks inside it become blanks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

}  // namespace

FrmLog::FrmLog() : Form("FrmLog") {
    SetCaption("Scheduler Log");
    Move(0, 0, 7515, 6990);
    CmdShowLog.SetCaption("Open old log file...");
    CmdShowLog.Move(135, 60, 2130, 360);
    TxtLog.SetMultiLine(true);
    TxtLog.SetScrollBars(forms::TextBox::vbVertical);
    CmdShowLog.Click = [this] { CmdShowLog_Click(); };
}

FrmLog::~FrmLog() { EndLogging(); }

long FrmLog::WeekInYear() {
    oa::Date today = oa::Today();
    return 4 * (oa::Month(today) - 1) + oa::Day(today) / 7 + 1;
}

std::string FrmLog::LogFilePath(long week) {
    return LogFolder() + "campanor" + "_week_" + std::to_string(week) + ".log";
}

void FrmLog::InitLogging() {
    std::error_code ec;
    fs::create_directories(fs::path(LogFolder()), ec);
    if (file_) std::fclose(file_);
    // A log that cannot be opened leaves the handle empty: Trace then writes
    // nothing, and the operator hears of it once.
    const std::string path = LogFilePath(WeekInYear());
    file_ = std::fopen(path.c_str(), "ab");
    if (!file_) ReportOnce("log not written", "the log cannot be written: " + path + ": " + std::strerror(errno));
    RemoveOldestLogFile();
}

void FrmLog::EndLogging() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void FrmLog::RemoveOldestLogFile() {
    long target = WeekInYear() - 14;
    if (target < 1) target += 49;
    std::error_code ec;
    fs::remove(fs::path(LogFilePath(target)), ec);
}

void FrmLog::Trace(const std::string& text) {
    std::string lines;
    std::string forWindow;
    if (text == " ") {
        lines = " \r\n";
        forWindow = "\r\n";
    } else if (text == "-") {
        lines = " \r\n----------------------------------\r\n \r\n";
        forWindow = "\r\n--------------\r\n";
    } else {
        std::string record = oa::CStr(oa::Now()) + ": " + OneLine(text);
        lines = record + "\r\n";
        forWindow = record;
    }
    if (file_) {
        std::fwrite(lines.data(), 1, lines.size(), file_);
        std::fflush(file_);
    }
    if (Visible()) AppendToWindow(forWindow);
}

void FrmLog::AppendToWindow(const std::string& text) {
    TxtLog.SetText(TxtLog.Text() + "\r\n" + text);
    TxtLog.SetSelStart(static_cast<int>(TxtLog.Text().size()));
}

void FrmLog::DisplayLogInWindow() {
    EndLogging();
    // The week's file goes below what the box shows already: asked for again,
    // it shows the whole week again, each line after a line break.
    std::ifstream in(LogFilePath(WeekInYear()), std::ios::binary);
    std::string line;
    std::string shown = TxtLog.Text();
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        shown += "\r\n" + line;
    }
    TxtLog.SetText(shown);
    TxtLog.SetSelStart(static_cast<int>(shown.size()));
    InitLogging();
}

void FrmLog::CmdShowLog_Click() {
    // The earlier weeks' files are opened from the desktop's file browser; the
    // result is not looked at.
    sys::ShellOpen(LogFolder());
}

void FrmLog::Form_Resize() {
    int top = CmdShowLog.Top() + CmdShowLog.Height() + 50;
    int width = ScaleWidth() - 100;
    int height = ScaleHeight() - top - 100;
    TxtLog.Move(100, top, width < 0 ? 0 : width, height < 0 ? 0 : height);
}

void LogTrace(const std::string& text) { forms::Forms::Get<FrmLog>().Trace(text); }

}  // namespace campanor
