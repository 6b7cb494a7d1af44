// Veltrin's shell: a hidden window "Morvik_VELTRIN" whose timer drives the
// synchronisation, the tray icon with its menu, the signal check dialog, the
// status report and the settings. Other programs reach it through the
// single-instance endpoint of its class: "close" ends it (the installer frees the
// port that way), "reload" rereads the settings and synchronises.
#pragma once

#include <memory>
#include <string>

#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/tray.h"
#include "platform/msg/window.h"
#include "platform/sys/instance_endpoint.h"
#include "radioclock/install_folders.h"
#include "radioclock/module_link.h"
#include "radioclock/settings.h"
#include "radioclock/sync_machine.h"

namespace veltrin {

inline constexpr const char* kWindowClass = "Morvik_VELTRIN";
inline constexpr msg::UINT_PTR kTimerId = 666;
inline constexpr msg::UINT WM_TRAY_NOTIFY = msg::WM_USER + 1;
inline constexpr msg::UINT WM_RELOAD_SETTINGS = msg::WM_USER + 2;
inline constexpr msg::UINT WM_SIGNAL_LEVEL = msg::WM_USER + 3;
inline constexpr msg::UINT WM_SIGNAL_CHECK_DONE = msg::WM_USER + 4;
// Menu commands.
enum MenuCommand {
    kCmdExit = 23, kCmdControlPanel = 24, kCmdSignalCheck = 25, kCmdStatus = 26, kCmdCancel = 27, kCmdHelp = 28,
};
inline constexpr const char* kTrayTip = "Click right to get menue";

// The notification-area icon as the program uses it. The mouse messages on the
// icon (forms::WM_LBUTTONDBLCLK and the others) go to `mouseMessage`, which the program sends on to its window as
// WM_TRAY_NOTIFY.
class TrayView {
public:
    virtual ~TrayView() = default;
    virtual bool Add(int icon, const std::string& tip) = 0;
    virtual void SetIcon(int icon) = 0;
    virtual void Remove() = 0;

    std::function<void(int message)> mouseMessage;
};

// The hidden window that holds the notification-area icon.
class FrmVeltrin : public forms::Form {
public:
    FrmVeltrin() : forms::Form("FrmVeltrin") {}
    forms::TrayIcon TrayIcon{this, "TrayIcon"};
};

// The icon in the desktop's notification area.
class FormsTray : public TrayView {
public:
    bool Add(int icon, const std::string& tip) override;
    void SetIcon(int icon) override;
    void Remove() override;
};

// A tray that only remembers what it would show (no notification area).
class RememberedTray : public TrayView {
public:
    bool Add(int icon, const std::string& tip) override;
    void SetIcon(int icon) override;
    void Remove() override { inArea = false; }

    bool areaAvailable = true;  // whether the desktop has a notification area
    bool inArea = false;
    int icon = 0;
    std::string tip;
    std::vector<int> shown;  // every icon shown, oldest first
};

// "WWVB Radio Signal Check": the level picture and an OK button.
class FrmSignalCheck : public forms::Form {
public:
    FrmSignalCheck();
    void Form_Load() override;
    // Shows the picture of the level (0 to 5).
    void ShowLevel(int level);
    int ShownLevel() const { return shownLevel_; }

    forms::PictureBox PicLevel{this, "PicLevel"};
    forms::CommandButton CmdOK{this, "CmdOK"};
    std::function<void()> onClose;

private:
    int shownLevel_ = -1;
};

class TrayProgram : public SyncHost {
public:
    TrayProgram(TrayView& tray, InstallFolders folders);
    ~TrayProgram() override;
    TrayProgram(const TrayProgram&) = delete;
    TrayProgram& operator=(const TrayProgram&) = delete;

    // The start-up steps: idle priority, the window and its timer, the settings,
    // the tray icon, the port, the first synchronisation requested, the endpoint.
    // False when the window cannot be made.
    bool Start();
    // Runs the message loop until the window is gone; returns the exit code.
    int Run();

    msg::Hwnd Window() const { return window_; }
    const Settings& CurrentSettings() const { return settings_; }
    const ModuleLink& Link() const { return link_; }
    const SyncMachine& Sync() const { return sync_; }
    std::string StatusReport() const;

    // SyncHost.
    void SetTrayIcon(int icon) override;
    void UpdateTrayIcon() override;
    void SignalLevelChanged(int level) override;
    void SignalCheckDone() override;
    void EndProgram() override;
    void ClockSet(const msg::CivilTime& local, double seconds) override;

private:
    msg::LRESULT TrayWndProc(msg::Hwnd hwnd, msg::UINT message, msg::WPARAM wParam, msg::LPARAM lParam);
    void OnTimer();
    void OnDestroy();
    void ShowMenu();
    void OnMenuCommand(int command);
    void OpenSignalCheck();
    void CloseSignalCheck();
    // Whether a dialog message posted for the given opening meets that dialog still open.
    bool ForOpenDialog(msg::LPARAM opening) const;
    void StartControlPanel();
    void OpenHelp();

    TrayView& tray_;
    InstallFolders folders_;
    Settings settings_;
    ModuleLink link_;
    SyncMachine sync_{link_, settings_, *this};
    msg::Hwnd window_;
    sys::InstanceEndpoint endpoint_;
    forms::Form menuOwner_{"FrmVeltrin"};
    forms::Menu menu_{"mnuTaskBar", "TASK BAR MENU"};
    bool signalCheckOpen_ = false;
    msg::LPARAM signalCheckOpenings_ = 0;  // how often the dialog was opened
    // Without a notification area the status goes to stderr, a line at each change.
    void ReportStatusWithoutArea();
    bool inArea_ = false;
    std::string reportedStatus_;
};

}  // namespace veltrin
