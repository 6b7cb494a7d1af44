// setup: installs and removes Veltrin. On install it closes a running Veltrin (so
// its port is free), looks for the module on COM1 to COM4 with the "g" command,
// asks for confirmation, copies the program, its applet and its help file into the
// install folders, writes the settings and the start entry, and starts Veltrin.
// On deinstall it removes all of that again.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picturebox.h"
#include "platform/msg/window.h"
#include "radioclock/install_folders.h"
#include "radioclock/module_link.h"

namespace veltrin {

inline constexpr const char* kInstallerClass = "VELTRIN_Installer";
inline constexpr const char* kInstallerTitle = "Veltrin Installation";
inline constexpr msg::UINT WM_START_INSTALL = msg::WM_USER + 5;
inline constexpr msg::UINT WM_START_DEINSTALL = msg::WM_USER + 6;

// The source files in the folder setup starts from.
inline constexpr const char* kProgramSource = "VELTRIN.EX_";

// The installer's window: a blue gradient, darker downwards, with the title in
// large white italics over a black shadow.
class FrmInstaller : public forms::Form {
public:
    FrmInstaller();
    void Form_Load() override;
    void Form_Resize() override { PaintBackground(); }
    // Closing the window, at any point, ends setup.
    void Form_Unload(int& cancel) override {
        if (onClose) onClose();
    }
    void PaintBackground();

    std::function<void()> onClose;

    forms::PictureBox PicBackground{this, "PicBackground"};
};

// "Veltrin Installation": the choice of install, deinstall or cancel.
class FrmChoice : public forms::Form {
public:
    FrmChoice();
    void Form_Load() override;

    forms::CommandButton CmdInstall{this, "CmdInstall"};
    forms::CommandButton CmdDeinstall{this, "CmdDeinstall"};
    forms::CommandButton CmdCancel{this, "CmdCancel"};
};

// "Copy Files": the file being copied and where it goes.
class FrmCopyFiles : public forms::Form {
public:
    FrmCopyFiles();
    void Form_Load() override;

    forms::Label LblSource{this, "LblSource"};
    forms::Label LblDestination{this, "LblDestination"};
    forms::TextBox TxtSource{this, "TxtSource"};
    forms::TextBox TxtDestination{this, "TxtDestination"};
};

// Writes Veltrin's settings as installed (the module's port, Offset 0, Interval
// 10, Zone 0, Other 0, Once 0) and the start entry that runs `program`; false
// when any of them could not be written.
bool WriteInstallRegistry(int com, const std::filesystem::path& program);

enum class FileInstall { Installed, Failed };

// Copies `sourceName` from `sourceFolder` to `installedName` in `destination`
// through a temporary name ("~" for the first character) and a rename, expanding
// a compressed source.
FileInstall InstallFile(const std::filesystem::path& sourceFolder, const std::string& sourceName,
                        const std::filesystem::path& destination, const std::string& installedName,
                        bool executable);

class Installer {
public:
    Installer(InstallFolders folders, std::filesystem::path sourceFolder);
    ~Installer();
    Installer(const Installer&) = delete;
    Installer& operator=(const Installer&) = delete;

    // Makes the window and shows the choice; false when the window cannot be made.
    bool Start();
    // Runs the message loop until setup quits; returns the exit code: non-zero when an
    // installation was chosen and installed nothing.
    int Run();

    msg::Hwnd Window() const { return window_; }
    const ModuleLink& Link() const { return link_; }

private:
    msg::LRESULT InstallerWndProc(msg::Hwnd hwnd, msg::UINT message, msg::WPARAM wParam, msg::LPARAM lParam);
    void OnInstallerTimer();
    void ProbeStep();
    void NextPort();
    void ReportClockNotFound();
    void ConfirmInstall();
    void InstallAll();
    void Deinstall();
    void Quit();
    void StopOnClose();

    InstallFolders folders_;
    std::filesystem::path sourceFolder_;
    msg::Hwnd window_;
    ModuleLink link_;
    unsigned portNumber_ = 1;
    int probeState_ = 1;
    bool probing_ = false;
    bool closing_ = false;  // the main window was closed: setup ends
    int exitCode_ = 0;
};

}  // namespace veltrin
