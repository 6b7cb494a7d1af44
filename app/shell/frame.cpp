// The main window's frame: the view switch, the layout applied on resize, the
// main toolbar and menus, the scheduler switch, the marquee and the
// notification-area icon's clicks.
#include <cmath>
#include <iostream>

#include "app/engine/remote_forms.h"
#include "app/shell/frm_about.h"
#include "app/shell/frm_log.h"
#include "app/shell/frm_options.h"
#include "app/shell/frm_main.h"
#include "app/shell/program_folder.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "platform/forms/ui.h"
#include "platform/oa/date.h"
#include "platform/sys/process.h"

namespace campanor {

void FrmMain::SwitchView(int16_t index) {
    FrameSchedule.SetVisible(false);
    FrameSpindel.SetVisible(false);
    FrameSoundRecord.SetVisible(false);
    forms::Frame* views[] = {&FrameSchedule, &FrameSpindel, &FrameSoundRecord};
    if (index < 0 || index > 2) return;
    views[index]->SetVisible(true);
    // Buttons 1 to 3 form a group: pressing one releases the other two.
    for (int b = 1; b <= 3; ++b) TbMain.Buttons(b).SetValue(b == index + 1);
}

void FrmMain::Form_Resize() {
    // The main toolbar is docked at the top and the status bar at the bottom.
    TbMain.Move(0, 0, ScaleWidth(), TbMain.Height());
    StatusBar.Move(0, ScaleHeight() - StatusBar.Height(), ScaleWidth(), StatusBar.Height());
    LayoutMainForm();
}

void FrmMain::LayoutMainForm() {
    // The rule under the toolbar and the three views span the client area
    // and end at its edges, the views' bottom under the status bar.
    const int W = ScaleWidth();
    const int H = ScaleHeight();
    FrameSep.Move(0, FrameSep.Top(), W, FrameSep.Height());
    for (forms::Frame* view : {&FrameSchedule, &FrameSoundRecord, &FrameSpindel}) view->Move(0, 700, W, H - 700);
    LVFiles.SetColumnWidth(1, LVFiles.Width() - 1200);
    LVFiles.SetColumnWidth(2, 700);
    for (forms::ListView* list : {&LVCD, &LVRecordings})
        list->Move(LVFiles.Left(), LVFiles.Top(), LVFiles.Width(), LVFiles.Height());
    LVRecordings.SetColumnWidth(1, LVRecordings.Width() - 1400);
    LVRecordings.SetColumnWidth(2, 1000);
    LVCD.SetColumnWidth(1, LVCD.Width() - 1900);
    LVCD.SetColumnWidth(2, 1500);
    const int x = LVFiles.Left() + LVFiles.Width() + 150;
    SSTabSchedule.Move(x, LVFiles.Top(), SSTabSchedule.Width(), LVFiles.Height());
    for (forms::Frame* box : {&FrameDrive, &FrameID3, &FramePrefs, &FrameRec}) box->SetLeft(x);
    forms::Frame& rule = FrameBottomSep(0);
    rule.Move(0, rule.Top(), W, rule.Height());
    for (int i : {1, 2}) FrameBottomSep(i).Move(rule.Left(), rule.Top(), rule.Width(), rule.Height());
    const int y = rule.Top() + 130;
    for (forms::Toolbar* bar : {&TbPlayer, &TbSchedule, &TbMove, &TBPlayCD, &TBRipper, &TBRecorder}) bar->SetTop(y);
}

void FrmMain::MarqueeStep() {
    // The last digit of the minute: a pass starts only in an odd minute.
    const bool evenMinute = oa::Minute(oa::Now()) % 2 == 0;
    if (g_marqueePos <= 0 && evenMinute) {
        g_marqueePos = 0;
        Label27.SetCaption("");
        return;
    }
    ++g_marqueePos;
    const size_t from = static_cast<size_t>(g_marqueePos - 1);
    Label27.SetCaption(from < g_marqueeText.size() ? g_marqueeText.substr(from) : std::string());
    if (static_cast<size_t>(g_marqueePos) >= g_marqueeText.size()) g_marqueePos = 0;
}

void FrmMain::Timer1_Timer() {
    MarqueeStep();
    // A close asked while start-up ran comes now that it has ended.
    if (closeAfterStartUp_ && !startingUp_) {
        closeAfterStartUp_ = false;
        forms::Forms::UnloadForm(*this, forms::vbFormCode);
    }
}

// --- The scheduler switch: the box and the menu mark always agree ----------------

void FrmMain::CheckSchedule_Click() { SetSchedulerEnabled(CheckSchedule.Value() == 1); }

void FrmMain::mnuStopScheduler_Click() {
    mnuStopScheduler.SetChecked(!mnuStopScheduler.Checked());
    CheckSchedule.SetValue(mnuStopScheduler.Checked() ? 1 : 0);
    // Setting the box to the value it holds raises nothing; keep both in step.
    SetSchedulerEnabled(CheckSchedule.Value() == 1);
}

// --- Main toolbar and menus ---------------------------------------------------------

void FrmMain::TbMain_ButtonClick(forms::ToolbarButton& button) {
    switch (button.Index()) {
        case 1:
        case 2:
        case 3: SwitchView(static_cast<int16_t>(button.Index() - 1)); break;
        case 5: forms::Forms::Get<FrmOptions>().Show(true, this); break;
        case 6: SaveSettings(); break;
        case 7: mnuHelpFiles_Click(); break;
        default: break;
    }
}

void FrmMain::mnuViewSchedule_Click() { SwitchView(0); }
void FrmMain::mnuViewCDRipper_Click() { SwitchView(1); }
void FrmMain::mnuViewSndRrcord_Click() { SwitchView(2); }

// Hiding keeps everything running; the tray icon's left click shows the window
// again. Where no notification area holds the icon now (the desktop has none,
// or its area has gone since start-up) there is no icon to bring it back: the
// window is minimised instead.
void FrmMain::mnuHide_Click() {
    if (TrayIcon.picArea.HeldByArea())
        Hide();
    else
        SetState(forms::WindowState::Minimized);
}

// From the tray icon's menu a box may be open under it: it is ended first.
void FrmMain::mnuExit_Click() {
    forms::CloseProgram([] {
        if (forms::Forms::Exists<FrmMain>()) forms::Forms::Unload<FrmMain>(forms::vbFormCode);
    });
}

void FrmMain::mnuSave_Click() { SaveSettings(); }

void FrmMain::mnuLog_Click() {
    FrmLog& log = forms::Forms::Get<FrmLog>();
    log.Show(false, this);
    log.DisplayLogInWindow();
}

void FrmMain::mnuOptions_Click() {
    try {
        forms::Forms::Unload<FrmOptions>();
        forms::Forms::Get<FrmOptions>().Show(true, this);
    } catch (const std::exception& e) {
        LogTrace(std::string("Settings window: ") + e.what());
    }
}

void FrmMain::mnuAbout_Click() { forms::Forms::Get<FrmAbout>().Show(true, this); }

void FrmMain::mnuHelpFiles_Click() {
    const std::string help = AppendToPath(ProgramFolder(), "campanor.chm");
    if (!FileExists(help)) {
        std::cerr << "campanor: the help file " << help << " is not there\n";
        return;
    }
    sys::Status opened = OpenDocument(help);
    if (!opened) std::cerr << "campanor: the help file could not be opened: " << opened.reason << '\n';
}

void FrmMain::mnuAnalyse_Click() { RefreshCD(false); }

// --- The notification-area icon -----------------------------------------------------

void FrmMain::TrayIcon_Click(int button, int, float, float) {
    if (button == 1) Show();
}

void FrmMain::TrayIcon_MouseDown(int button, int, float, float) {
    if (button == 2) PopupMenu(mnuFile);
}

}  // namespace campanor
