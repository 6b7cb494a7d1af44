#include "radioclock/tray_program.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/forms/screen.h"
#include "platform/forms/ui.h"
#include "platform/msg/loop.h"
#include "platform/msg/timer.h"
#include "platform/sys/process.h"
#include "radioclock/object_window.h"
#include "radioclock/pictures.h"
#include "radioclock/status_report.h"

namespace veltrin {

bool RememberedTray::Add(int newIcon, const std::string& newTip) {
    inArea = areaAvailable;
    tip = newTip;
    SetIcon(newIcon);
    return inArea;
}

void RememberedTray::SetIcon(int newIcon) {
    icon = newIcon;
    shown.push_back(newIcon);
}

bool FormsTray::Add(int icon, const std::string& tip) {
    auto& form = forms::Forms::Get<FrmVeltrin>();
    form.TrayIcon.MouseMove = [this](int, int, float x, float) {
        // The mouse message stands where the pixel X would.
        if (mouseMessage) mouseMessage(static_cast<int>(x) / forms::Screen().TwipsPerPixelX());
    };
    form.TrayIcon.SetIcon(TrayIconPicture(icon));
    form.TrayIcon.SetToolTip(tip);
    return form.TrayIcon.Add();
}

void FormsTray::SetIcon(int icon) {
    auto& form = forms::Forms::Get<FrmVeltrin>();
    form.TrayIcon.SetIcon(TrayIconPicture(icon));
    form.TrayIcon.Modify();
}

void FormsTray::Remove() {
    if (forms::Forms::Exists<FrmVeltrin>()) forms::Forms::Get<FrmVeltrin>().TrayIcon.Remove();
}

FrmSignalCheck::FrmSignalCheck() : forms::Form("FrmSignalCheck") {}

void FrmSignalCheck::Form_Load() {
    // A client area of 120 x 81 dialog units, at three fifths of the screen's
    // width and height; the frame and title bar lie around it.
    constexpr int kWidth = 180 * forms::kTwipsPerPixel, kHeight = 132 * forms::kTwipsPerPixel;
    SetCaption("WWVB Radio Signal Check");
    SetBorder(forms::BorderStyle::Sizable);
    SetControlBox(false);
    SetShowInTaskbar(false);
    SetLeft(forms::Screen().Width() * 3 / 5);
    SetTop(forms::Screen().Height() * 3 / 5);
    SetClientSize(kWidth, kHeight);
    PicLevel.SetBorderStyle(0);
    PicLevel.SetScaleMode(forms::vbPixels);
    PicLevel.Move(0, 0, ScaleWidth(), ScaleHeight());
    CmdOK.SetCaption("OK");
    CmdOK.Move(60 * forms::kTwipsPerPixel, 97 * forms::kTwipsPerPixel, 66 * forms::kTwipsPerPixel,
               26 * forms::kTwipsPerPixel);
    CmdOK.Click = [this] {
        if (onClose) onClose();
    };
}

void FrmSignalCheck::ShowLevel(int level) {
    shownLevel_ = std::clamp(level, 0, 5);
    // Centred across, a third of the way down (divisions truncated toward zero).
    int x = static_cast<int>(PicLevel.ScaleWidth()) / 2 - kLevelPictureWidth / 2;
    int y = static_cast<int>(PicLevel.ScaleHeight()) / 3 - kLevelPictureHeight / 2;
    PicLevel.Cls();
    PicLevel.PaintPicture(LevelPicture(shownLevel_), x, y);
}

TrayProgram::TrayProgram(TrayView& tray, InstallFolders folders) : tray_(tray), folders_(std::move(folders)) {
    struct Entry {
        const char* name;
        const char* caption;
        int command;
    } entries[] = {
        {"mnuSignalCheck", "&Radio Signal Check", kCmdSignalCheck},
        {"mnuStatus", "Veltrin &Status", kCmdStatus},
        {"mnuControlPanel", "Veltrin Control &Panel", kCmdControlPanel},
        {"mnuHelp", "Veltrin &Help", kCmdHelp},
        {"mnuCancel", "&Cancel", kCmdCancel},
        {"mnuSeparator", "-", 0},
        {"mnuExit", "E&xit and stop Veltrin", kCmdExit},
    };
    for (const auto& e : entries) {
        forms::Menu& item = menu_.Add(e.name, e.caption);
        if (e.command) item.Click = [this, command = e.command] { OnMenuCommand(command); };
    }
}

TrayProgram::~TrayProgram() {
    if (msg::IsWindow(window_)) msg::DestroyWindow(window_);
}

bool TrayProgram::Start() {
    msg::RegisterClass(kWindowClass, &ObjectWndProc<TrayProgram, &TrayProgram::TrayWndProc>);  // false when already registered
    window_ = msg::CreateWindow(kWindowClass, kWindowClass, this);
    if (!window_) return false;
    tray_.mouseMessage = [this](int message) {
        msg::PostMessage(window_, WM_TRAY_NOTIFY, 0, static_cast<msg::LPARAM>(message));
    };
    ReadSettings(settings_);
    inArea_ = tray_.Add(kIconBusy, kTrayTip);
    // The port is opened only here: a Com changed later takes effect at the next start.
    link_.portResult = link_.OpenModulePort(static_cast<unsigned>(settings_.com));
    if (link_.portResult != kPortOk) ReportStatusWithoutArea();
    sync_.RequestSync();
    sys::Status listening = endpoint_.Listen(kWindowClass, [this](const std::string& message) {
        if (message == "close") msg::SendMessage(window_, msg::WM_CLOSE);
        else if (message == "reload") msg::SendMessage(window_, WM_RELOAD_SETTINGS);
    });
    if (!listening) std::fprintf(stderr, "veltrin: no endpoint for other programs: %s\n", listening.reason.c_str());
    return true;
}

int TrayProgram::Run() { return msg::RunMessageLoop(); }

msg::LRESULT TrayProgram::TrayWndProc(msg::Hwnd hwnd, msg::UINT message, msg::WPARAM wParam, msg::LPARAM lParam) {
    switch (message) {
        case msg::WM_CREATE:
            msg::SetTimer(hwnd, kTimerId, kFastTickMs);
            return 0;
        case msg::WM_TIMER:
            OnTimer();
            return 0;
        case msg::WM_CLOSE:
            // The system's stop, or "close" from another program: a box or the
            // signal check open now is ended first.
            forms::CloseProgram([this] { EndProgram(); }, true);
            return 0;
        case WM_TRAY_NOTIFY:
            if (lParam == forms::WM_LBUTTONDBLCLK) StartControlPanel();
            else if (lParam == forms::WM_RBUTTONUP) ShowMenu();
            return 0;
        case WM_RELOAD_SETTINGS:
            sync_.RequestSync();
            ReadSettings(settings_);
            return 0;
        case WM_SIGNAL_LEVEL:
            if (ForOpenDialog(lParam)) forms::Forms::Get<FrmSignalCheck>().ShowLevel(static_cast<int>(wParam));
            return 0;
        case WM_SIGNAL_CHECK_DONE:
            if (ForOpenDialog(lParam)) CloseSignalCheck();
            return 0;
        case msg::WM_DESTROY:
            OnDestroy();
            return 0;
        default:
            return msg::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void TrayProgram::OnTimer() {
    unsigned next = sync_.OnTimerTick();
    // The timer is set again on every tick, which fixes the time to the next one.
    if (msg::IsWindow(window_)) msg::SetTimer(window_, kTimerId, next);
}

void TrayProgram::OnDestroy() {
    CloseSignalCheck();
    tray_.Remove();
    msg::PostQuitMessage(0);
    msg::KillTimer(window_, kTimerId);
    link_.ClosePort();
    endpoint_.Close();
}

void TrayProgram::ShowMenu() { menuOwner_.PopupMenu(menu_); }

void TrayProgram::OnMenuCommand(int command) {
    switch (command) {
        case kCmdExit:
            forms::CloseProgram([this] { EndProgram(); });
            break;
        case kCmdControlPanel:
            StartControlPanel();
            break;
        case kCmdSignalCheck:
            OpenSignalCheck();
            break;
        case kCmdStatus:
            forms::MsgBox(StatusReport(), forms::vbOKOnly, kStatusReportTitle);
            break;
        case kCmdHelp:
            OpenHelp();
            break;
        default:
            break;
    }
}

std::string TrayProgram::StatusReport() const { return StatusReportText(link_, sync_); }

void TrayProgram::OpenSignalCheck() {
    if (signalCheckOpen_) return;
    sync_.RequestSignalCheck();
    signalCheckOpen_ = true;
    ++signalCheckOpenings_;
    auto& dialog = forms::Forms::Get<FrmSignalCheck>();
    dialog.onClose = [this] { CloseSignalCheck(); };
    // Modal: the window's timer keeps running in the dialog's loop, so the check
    // and the synchronisation go on while it is open.
    dialog.Show(true);
    // However it ended (OK, the end of the check, or its window closed from the
    // desktop), the dialog is closed now and may be opened again.
    CloseSignalCheck();
}

void TrayProgram::CloseSignalCheck() {
    if (!signalCheckOpen_) return;
    signalCheckOpen_ = false;
    forms::Forms::Unload<FrmSignalCheck>();
}

void TrayProgram::StartControlPanel() {
    std::filesystem::path applet = folders_.applet / kAppletFile;
    if (!std::filesystem::is_regular_file(applet)) {
        std::fprintf(stderr, "veltrin: the control-panel applet is not installed (%s)\n", applet.c_str());
        return;
    }
    sys::SpawnResult started = sys::StartProcess(applet, {});
    if (!started) {
        std::fprintf(stderr, "veltrin: the control-panel applet could not be started: %s\n", started.reason.c_str());
        return;
    }
    std::thread([pid = started.pid] { sys::WaitProcess(pid); }).detach();
}

void TrayProgram::OpenHelp() {
    std::filesystem::path help = folders_.program / kHelpFile;
    if (!std::filesystem::is_regular_file(help)) {
        std::fprintf(stderr, "veltrin: the help file is not installed (%s)\n", help.c_str());
        return;
    }
    sys::Status opened = sys::ShellOpen(help.string());
    if (!opened) std::fprintf(stderr, "veltrin: the help file could not be opened: %s\n", opened.reason.c_str());
}

void TrayProgram::SetTrayIcon(int icon) {
    tray_.SetIcon(icon);
    if (icon != kIconBusy) ReportStatusWithoutArea();
}

void TrayProgram::UpdateTrayIcon() {
    tray_.SetIcon(ChooseTrayIcon(link_, sync_));
    ReportStatusWithoutArea();
}

void TrayProgram::ReportStatusWithoutArea() {
    if (inArea_) return;
    // The report's lines as one.
    std::string text = StatusReport();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text == reportedStatus_) return;
    reportedStatus_ = text;
    std::fprintf(stderr, "veltrin: %s\n", text.c_str());
}

void TrayProgram::ClockSet(const msg::CivilTime& t, double seconds) {
    if (inArea_) return;
    std::fprintf(stderr, "veltrin: clock set to %04d-%02d-%02d %02d:%02d:%02d, %+.1f s\n", t.year, t.month, t.day, t.hour,
                 t.minute, t.second, seconds);
}

// Both are meant for the dialog as it is open now: they go only while it is open
// and carry which opening they belong to, so news of a check that ended before the
// dialog was opened again neither draws on it nor closes it.
void TrayProgram::SignalLevelChanged(int level) {
    if (signalCheckOpen_)
        msg::PostMessage(window_, WM_SIGNAL_LEVEL, static_cast<msg::WPARAM>(level), signalCheckOpenings_);
}

void TrayProgram::SignalCheckDone() {
    if (signalCheckOpen_) msg::PostMessage(window_, WM_SIGNAL_CHECK_DONE, 0, signalCheckOpenings_);
}

bool TrayProgram::ForOpenDialog(msg::LPARAM opening) const {
    return signalCheckOpen_ && opening == signalCheckOpenings_;
}

void TrayProgram::EndProgram() { msg::DestroyWindow(window_); }

}  // namespace veltrin
