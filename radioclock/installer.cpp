#include "radioclock/installer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/forms/screen.h"
#include "platform/forms/ui.h"
#include "platform/msg/loop.h"
#include "platform/msg/timer.h"
#include "platform/sys/autostart.h"
#include "platform/sys/instance_endpoint.h"
#include "platform/sys/process.h"
#include "platform/sys/registry.h"
#include "radioclock/object_window.h"
#include "radioclock/settings.h"
#include "radioclock/szdd.h"
#include "radioclock/tray_program.h"

namespace veltrin {

namespace fs = std::filesystem;

namespace {

constexpr const char* kErrorTitle = "Installation Error";
constexpr const char* kRunValue = "VELTRIN";
constexpr int kLastPort = 4;

// The temporary name a file is written under before it replaces the installed one.
std::string TemporaryName(const std::string& installedName) { return "~" + installedName.substr(1); }

bool ReadWhole(const fs::path& file, std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (ec || size > kMaxExpandedSize) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWhole(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// Dialog units to twips, for the installer's dialogs (8-point font: 3 pixels to
// 2 units across, 13 to 8 down).
int DluX(int units) { return units * 3 / 2 * forms::kTwipsPerPixel; }
int DluY(int units) { return units * 13 / 8 * forms::kTwipsPerPixel; }

void CloseRunningVeltrin() {
    if (sys::InstanceEndpoint::IsAlive(kWindowClass)) sys::InstanceEndpoint::Send(kWindowClass, "close");
}

// How long a started program has to show that it runs (its endpoint answers)
// before it counts as started all the same.
constexpr auto kStartWait = std::chrono::seconds(10);

// Starts the installed program in its folder and waits until it answers at its
// endpoint or ends: one that ends at start with a failure, or by a signal (a
// damaged program), has not started.
bool StartInstalledProgram(const fs::path& program, const fs::path& folder) {
    sys::SpawnResult started = sys::StartProcess(program, {}, folder);
    if (!started) {
        std::fprintf(stderr, "setup: %s: %s\n", program.c_str(), started.reason.c_str());
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    sys::ExitResult end;
    while (std::chrono::steady_clock::now() < deadline) {
        if (sys::WaitProcessFor(started.pid, std::chrono::milliseconds(50), end)) {
            if (end.exited && end.code == 0) return true;
            const std::string why = end.exited ? "exit code " + std::to_string(end.code) : end.reason;
            std::fprintf(stderr, "setup: %s ended at start: %s\n", program.c_str(), why.c_str());
            return false;
        }
        if (sys::InstanceEndpoint::IsAlive(kWindowClass)) return true;
    }
    return true;
}

// "SOFTWARE\Morvik" and "SOFTWARE\Morvik\VELTRIN".
std::string MakerKeyPath() { return std::string(kSoftwareKey) + "\\" + std::string(kMakerKey); }
std::string SettingsKeyPath() { return MakerKeyPath() + "\\" + std::string(kProgramKey); }

// The install folders go when nothing is left in them (the applet's may lie inside
// the program's); a folder that still holds something stays.
void RemoveEmptyFolders(const InstallFolders& folders) {
    std::error_code ec;
    for (const fs::path& folder : {folders.applet, folders.program})
        if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec)) fs::remove(folder, ec);
}

// The names of a key path ("SOFTWARE\Morvik" gives "SOFTWARE" and "Morvik").
std::vector<std::string> KeyNames(std::string_view path) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = std::min(path.find('\\', at), path.size());
        if (end > at) names.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

std::string KeyPath(const std::vector<std::string>& names, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) path += (i ? "\\" : "") + names[i];
    return path;
}

bool KeyExists(const std::string& path) {
    sys::HKEY key = nullptr;
    if (sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, path, &key) != sys::ERROR_SUCCESS) return false;
    sys::RegCloseKey(key);
    return true;
}

// Whether a key holds neither subkeys nor values (a missing key holds nothing).
bool KeyIsEmpty(sys::HKEY root, const std::string& path) {
    sys::HKEY key = nullptr;
    if (sys::RegOpenKeyEx(root, path, &key) != sys::ERROR_SUCCESS) return true;
    std::string name;
    const bool empty = sys::RegEnumKeyEx(key, 0, &name) == sys::ERROR_NO_MORE_ITEMS &&
                       sys::RegEnumValue(key, 0, &name) == sys::ERROR_NO_MORE_ITEMS;
    sys::RegCloseKey(key);
    return empty;
}

// How many keys of the path, from the root down, are there.
std::size_t KeysThere(const std::string& path) {
    const auto names = KeyNames(path);
    std::size_t n = 0;
    while (n < names.size() && KeyExists(KeyPath(names, n + 1))) ++n;
    return n;
}

// Deletes the keys of the path below its first `kept`, deepest first, as long as
// each is empty: keys an installation made and left with nothing in them.
void DeleteEmptyKeysBelow(const std::string& path, std::size_t kept) {
    const auto names = KeyNames(path);
    for (std::size_t n = names.size(); n > kept; --n) {
        const std::string key = KeyPath(names, n);
        if (!KeyExists(key)) continue;
        if (!KeyIsEmpty(sys::HKEY_LOCAL_MACHINE, key)) return;  // it and its parents hold more
        sys::HKEY parent = sys::HKEY_LOCAL_MACHINE;
        if (n > 1 && sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, KeyPath(names, n - 1), &parent) != sys::ERROR_SUCCESS)
            return;
        sys::RegDeleteKey(parent, names[n - 1]);
        sys::RegCloseKey(parent);
    }
}

// What an installation changes, as it was before, so a failed one can be taken
// back and leave the disk as it found it: each installed file (its bytes and
// permissions, or that there was none), the folders on the way to the places it
// writes that were not there, the store's files, Veltrin's settings key with its
// values and the keys above it, and the start entry with the keys above it.
class InstallUndo {
public:
    // Notes which folders on the way to `folder` are missing, so those that the
    // installation makes can go again.
    void RememberFolder(const fs::path& folder) {
        std::error_code ec;
        for (fs::path p = folder; p.has_relative_path() && !fs::exists(p, ec); p = p.parent_path())
            madeFolders_.push_back(p);
    }

    void RememberFile(const fs::path& target) {
        File f{target, false, std::nullopt, fs::perms::none};
        std::error_code ec;
        if (fs::exists(target, ec)) {
            f.existed = true;
            std::vector<std::uint8_t> bytes;
            if (fs::is_regular_file(target, ec) && ReadWhole(target, bytes)) {
                f.bytes = std::move(bytes);
                f.perms = fs::status(target, ec).permissions();
            }
        }
        files_.push_back(std::move(f));
    }

    void RememberRegistry() {
        // The store's own files first: a read of the store may make its lock.
        std::error_code ec;
        storeFileExisted_ = fs::exists(sys::RegistryStoreFile(sys::HKEY_LOCAL_MACHINE), ec);
        lockExisted_ = fs::exists(sys::RegistryLockFile(), ec);
        RememberFolder(sys::RegistryDirectory());
        RememberFolder(sys::AutostartEntryPath(kRunValue).parent_path());

        settingsKeysThere_ = KeysThere(SettingsKeyPath());
        runKeysThere_ = KeysThere(std::string(sys::kRunKeyPath));
        sys::HKEY key = nullptr;
        keyExisted_ = sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, SettingsKeyPath(), &key) == sys::ERROR_SUCCESS;
        if (keyExisted_) {
            std::string name;
            sys::RegValue value;
            for (sys::DWORD i = 0; sys::RegEnumValue(key, i, &name, &value) == sys::ERROR_SUCCESS; ++i)
                values_.emplace_back(name, value);
            sys::RegCloseKey(key);
        }
        sys::HKEY run = nullptr;
        if (sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, sys::kRunKeyPath, &run) == sys::ERROR_SUCCESS) {
            sys::RegValue value;
            if (sys::RegQueryValueEx(run, kRunValue, &value) == sys::ERROR_SUCCESS) runValue_ = value;
            sys::RegCloseKey(run);
        }
        registryRemembered_ = true;
    }

    // Puts back what was remembered, newest first; what cannot be put back stays
    // as it is.
    void TakeBack() {
        if (registryRemembered_) TakeBackRegistry();
        std::error_code ec;
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
            if (!it->existed) {
                if (fs::is_regular_file(it->target, ec)) fs::remove(it->target, ec);
            } else if (it->bytes) {
                if (WriteWhole(it->target, *it->bytes)) fs::permissions(it->target, it->perms, ec);
            }
        }
        // The folders it made go when nothing is left in them, the deepest first.
        std::sort(madeFolders_.begin(), madeFolders_.end(), [](const fs::path& a, const fs::path& b) {
            return std::distance(a.begin(), a.end()) > std::distance(b.begin(), b.end());
        });
        for (const fs::path& folder : madeFolders_)
            if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec)) fs::remove(folder, ec);
    }

private:
    struct File {
        fs::path target;
        bool existed;
        std::optional<std::vector<std::uint8_t>> bytes;  // none: not a file this can put back
        fs::perms perms;
    };

    void TakeBackRegistry() {
        sys::HKEY key = nullptr;
        if (!keyExisted_) {
            if (sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, MakerKeyPath(), &key) == sys::ERROR_SUCCESS) {
                sys::RegDeleteKey(key, kProgramKey);
                sys::RegCloseKey(key);
            }
        } else if (sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, SettingsKeyPath(), &key) == sys::ERROR_SUCCESS) {
            sys::RegDeleteTree(key, "");
            for (const auto& [name, value] : values_) sys::RegSetValueEx(key, name, value);
            sys::RegCloseKey(key);
        }
        sys::HKEY run = nullptr;
        if (sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, sys::kRunKeyPath, &run) == sys::ERROR_SUCCESS) {
            if (runValue_) sys::RegSetValueEx(run, kRunValue, *runValue_);
            else sys::RegDeleteValue(run, kRunValue);
            sys::RegCloseKey(run);
        }
        DeleteEmptyKeysBelow(SettingsKeyPath(), settingsKeysThere_);
        DeleteEmptyKeysBelow(std::string(sys::kRunKeyPath), runKeysThere_);
        // A store that this installation began, and that holds nothing again, goes;
        // so does a lock it began once no store is left to guard. The store's
        // folder goes with the folders made.
        std::error_code ec;
        if (!storeFileExisted_ && KeyIsEmpty(sys::HKEY_LOCAL_MACHINE, ""))
            fs::remove(sys::RegistryStoreFile(sys::HKEY_LOCAL_MACHINE), ec);
        if (!lockExisted_ && !fs::exists(sys::RegistryStoreFile(sys::HKEY_LOCAL_MACHINE), ec) &&
            !fs::exists(sys::RegistryStoreFile(sys::HKEY_CURRENT_USER), ec))
            fs::remove(sys::RegistryLockFile(), ec);
    }

    std::vector<File> files_;
    std::vector<fs::path> madeFolders_;
    bool registryRemembered_ = false;
    bool storeFileExisted_ = false;
    bool lockExisted_ = false;
    std::size_t settingsKeysThere_ = 0;
    std::size_t runKeysThere_ = 0;
    bool keyExisted_ = false;
    std::vector<std::pair<std::string, sys::RegValue>> values_;
    std::optional<sys::RegValue> runValue_;
};

}  // namespace

FrmInstaller::FrmInstaller() : forms::Form("FrmInstaller") {}

void FrmInstaller::Form_Load() {
    SetCaption(kInstallerTitle);
    const int w = forms::Screen().Width(), h = forms::Screen().Height();
    Move(w * 2 / 10, h * 2 / 10, w * 6 / 10, h * 6 / 10);
    PicBackground.SetBorderStyle(0);
    PicBackground.SetScaleMode(forms::vbPixels);
    PaintBackground();
}

void FrmInstaller::PaintBackground() {
    PicBackground.Move(0, 0, ScaleWidth(), ScaleHeight());
    const int w = static_cast<int>(PicBackground.ScaleWidth());
    const int h = static_cast<int>(PicBackground.ScaleHeight());
    PicBackground.Cls();
    for (int i = 0; i < 100; ++i)
        PicBackground.Line(0, h * i / 100, w, h * (i + 1) / 100, forms::RGB(0, 0, 255 - i * 160 / 100), forms::LineBF);
    forms::StdFont font;
    font.heightPx = h * 40 / 405;
    font.widthPx = w * 20 / 610;
    font.weight = 900;
    font.italic = true;
    PicBackground.SetFont(font);
    // The shadow first, the title over it; across by the height, down by the width.
    const struct {
        forms::Color colour;
        int x, y;
    } copies[] = {{forms::vbBlack, h * 35 / 405, w * 55 / 610}, {forms::vbWhite, h * 30 / 405, w * 50 / 610}};
    for (const auto& c : copies) {
        PicBackground.SetForeColor(c.colour);
        PicBackground.SetCurrentX(c.x);
        PicBackground.SetCurrentY(c.y);
        PicBackground.Print(kInstallerTitle, false);
    }
}

FrmChoice::FrmChoice() : forms::Form("FrmChoice") {}

void FrmChoice::Form_Load() {
    SetCaption(kInstallerTitle);
    SetBorder(forms::BorderStyle::Sizable);
    SetControlBox(false);
    SetShowInTaskbar(false);
    // Its top-left corner at the middle of the screen, a client area of 104 x 88
    // dialog units inside the frame.
    SetLeft(forms::Screen().Width() / 2);
    SetTop(forms::Screen().Height() / 2);
    SetClientSize(DluX(104), DluY(88));
    const struct {
        forms::CommandButton& button;
        const char* caption;
        int top;
    } buttons[] = {{CmdInstall, "Instal Veltrin", 8}, {CmdDeinstall, "Deinstal Veltrin", 28}, {CmdCancel, "Cancel", 60}};
    for (const auto& b : buttons) {
        b.button.SetCaption(b.caption);
        b.button.Move(DluX(12), DluY(b.top), DluX(80), DluY(16));
    }
}

FrmCopyFiles::FrmCopyFiles() : forms::Form("FrmCopyFiles") {}

void FrmCopyFiles::Form_Load() {
    SetCaption("Copy Files");
    SetBorder(forms::BorderStyle::FixedDialog);
    SetShowInTaskbar(false);
    SetLeft(forms::Screen().Width() * 3 / 10);
    SetTop(forms::Screen().Height() * 35 / 100);
    SetClientSize(DluX(183), DluY(115));
    LblSource.SetCaption("Source File");
    LblSource.Move(DluX(12), DluY(24), DluX(44), DluY(8));
    LblDestination.SetCaption("Destination File");
    LblDestination.Move(DluX(12), DluY(60), DluX(52), DluY(8));
    TxtSource.Move(DluX(12), DluY(36), DluX(160), DluY(12));
    TxtDestination.Move(DluX(12), DluY(72), DluX(160), DluY(12));
}

bool WriteInstallRegistry(int com, const fs::path& program) {
    bool written = false;
    sys::HKEY software = nullptr, maker = nullptr, key = nullptr;
    if (sys::RegCreateKeyEx(sys::HKEY_LOCAL_MACHINE, kSoftwareKey, &software) == sys::ERROR_SUCCESS) {
        if (sys::RegCreateKeyEx(software, kMakerKey, &maker) == sys::ERROR_SUCCESS) {
            if (sys::RegCreateKeyEx(maker, kProgramKey, &key) == sys::ERROR_SUCCESS) {
                const std::pair<const char*, sys::DWORD> values[] = {
                    {"Com", static_cast<sys::DWORD>(com)}, {"Offset", 0}, {"Interval", 10},
                    {"Zone", 0}, {"Other", 0}, {"Once", 0},
                };
                written = true;
                for (const auto& [name, value] : values)
                    written = written &&
                              sys::RegSetValueEx(key, name, sys::RegValue::Dword(value)) == sys::ERROR_SUCCESS;
                sys::RegCloseKey(key);
            }
            sys::RegCloseKey(maker);
        }
        sys::RegCloseKey(software);
    }
    if (!written) return false;
    sys::HKEY run = nullptr;
    if (sys::RegCreateKeyEx(sys::HKEY_LOCAL_MACHINE, sys::kRunKeyPath, &run) != sys::ERROR_SUCCESS) return false;
    written = sys::RegSetValueEx(run, kRunValue, sys::RegValue::Sz(program.string())) == sys::ERROR_SUCCESS;
    sys::RegCloseKey(run);
    // The start entry is the autostart entry that the Run value makes.
    std::error_code ec;
    return written && fs::exists(sys::AutostartEntryPath(kRunValue), ec);
}

FileInstall InstallFile(const fs::path& sourceFolder, const std::string& sourceName, const fs::path& destination,
                        const std::string& installedName, bool executable) {
    std::error_code ec;
    fs::create_directories(destination, ec);
    fs::path target = destination / installedName;

    std::vector<std::uint8_t> bytes;
    if (!ReadWhole(sourceFolder / sourceName, bytes)) return FileInstall::Failed;
    if (IsSzdd(bytes)) {
        Expansion expanded = ExpandSzdd(bytes);
        if (!expanded.ok) {
            std::fprintf(stderr, "setup: %s: %s\n", sourceName.c_str(), expanded.error.c_str());
            return FileInstall::Failed;
        }
        bytes = std::move(expanded.data);
    }

    fs::path temporary = destination / TemporaryName(installedName);
    if (!WriteWhole(temporary, bytes)) {
        fs::remove(temporary, ec);
        return FileInstall::Failed;
    }
    using fs::perms;
    perms mode = perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
    if (executable) mode |= perms::owner_exec | perms::group_exec | perms::others_exec;
    fs::permissions(temporary, mode, ec);
    fs::rename(temporary, target, ec);
    if (ec) {  // a folder in its place, say
        std::fprintf(stderr, "setup: %s: %s\n", target.c_str(), ec.message().c_str());
        fs::remove(temporary, ec);
        return FileInstall::Failed;
    }
    return FileInstall::Installed;
}

Installer::Installer(InstallFolders folders, fs::path sourceFolder)
    : folders_(std::move(folders)), sourceFolder_(std::move(sourceFolder)) {}

Installer::~Installer() {
    if (forms::Forms::Exists<FrmInstaller>()) forms::Forms::Get<FrmInstaller>().onClose = nullptr;
    if (msg::IsWindow(window_)) msg::DestroyWindow(window_);
    forms::Forms::Unload<FrmCopyFiles>();
    forms::Forms::Unload<FrmChoice>();
    forms::Forms::Unload<FrmInstaller>();
}

bool Installer::Start() {
    msg::RegisterClass(kInstallerClass, &ObjectWndProc<Installer, &Installer::InstallerWndProc>);  // false when already registered
    window_ = msg::CreateWindow(kInstallerClass, kInstallerTitle, this);
    return static_cast<bool>(window_);
}

int Installer::Run() { return msg::RunMessageLoop(); }

msg::LRESULT Installer::InstallerWndProc(msg::Hwnd hwnd, msg::UINT message, msg::WPARAM wParam, msg::LPARAM lParam) {
    switch (message) {
        case msg::WM_CREATE: {
            auto& main = forms::Forms::Get<FrmInstaller>();
            main.onClose = [this] { StopOnClose(); };
            main.Show();
            auto& choice = forms::Forms::Get<FrmChoice>();
            // Each button ends the dialog; the work runs from the window's queue.
            choice.CmdInstall.Click = [hwnd, &choice] {
                msg::PostMessage(hwnd, WM_START_INSTALL);
                choice.Hide();
            };
            choice.CmdDeinstall.Click = [hwnd, &choice] {
                msg::PostMessage(hwnd, WM_START_DEINSTALL);
                choice.Hide();
            };
            choice.CmdCancel.Click = [this, &choice] {
                choice.Hide();
                Quit();
            };
            choice.Show();
            return 0;
        }
        case msg::WM_TIMER:
            OnInstallerTimer();
            return 0;
        case WM_START_INSTALL:
            if (closing_) return 0;  // the window was closed before the choice came through
            exitCode_ = 1;          // until the program is in place
            CloseRunningVeltrin();  // Veltrin ends and frees the port
            probing_ = true;
            msg::SetTimer(hwnd, kTimerId, kFastTickMs);
            return 0;
        case msg::WM_CLOSE:
            // The system's stop: a box open now is ended first, with its Cancel.
            forms::CloseProgram([hwnd] { msg::DestroyWindow(hwnd); }, true);
            return 0;
        case WM_START_DEINSTALL:
            if (closing_) return 0;
            Deinstall();
            Quit();
            return 0;
        case msg::WM_DESTROY:
            if (forms::Forms::Exists<FrmInstaller>()) forms::Forms::Get<FrmInstaller>().Hide();
            if (forms::Forms::Exists<FrmChoice>()) forms::Forms::Get<FrmChoice>().Hide();
            msg::PostQuitMessage(exitCode_);
            msg::KillTimer(hwnd, kTimerId);
            link_.ClosePort();
            return 0;
        default:
            return msg::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void Installer::OnInstallerTimer() {
    msg::SetTimer(window_, kTimerId, kFastTickMs);
    if (link_.Busy()) link_.SerialStep();
    else if (probing_) ProbeStep();
}

void Installer::ProbeStep() {
    if (probeState_ == 1) {
        if (link_.OpenModulePort(portNumber_) == kPortOk) {
            probeState_ = 2;
            link_.SendCommand("g", kLevelReplyLength);
            return;
        }
        link_.ClosePort();  // a port whose settings were refused is still open
        NextPort();
        return;
    }
    // The port is closed on every way out of the judgement.
    link_.ClosePort();
    if (link_.complete && IsLevelReply(link_.reply.data(), link_.received)) {
        ConfirmInstall();
        return;
    }
    probeState_ = 1;
    NextPort();
}

void Installer::NextPort() {
    if (portNumber_ < kLastPort) ++portNumber_;
    else ReportClockNotFound();
}

void Installer::ReportClockNotFound() {
    probing_ = false;
    msg::KillTimer(window_, kTimerId);
    forms::MsgBox("Could not found Veltrin Clock...\nPlease connect Veltrin Clock to\na free serial port (COM1 ... COM4)\n"
                  "and start Veltrin Setup again.",
                  forms::vbCritical, kErrorTitle);
    Quit();
}

void Installer::ConfirmInstall() {
    probing_ = false;
    char question[96];
    std::snprintf(question, sizeof question, "Found Veltrin Clock connected to COM%1u.\n     Continue installation?",
                  portNumber_);
    msg::KillTimer(window_, kTimerId);
    if (forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion, kInstallerTitle) == forms::vbYes) InstallAll();
    Quit();
}

void Installer::InstallAll() {
    struct File {
        const char* source;
        const char* installed;
        const fs::path& folder;
        bool executable;
    } files[] = {
        {kProgramSource, kProgramFile, folders_.program, true},
        {kAppletFile, kAppletFile, folders_.applet, true},
        {kHelpFile, kHelpFile, folders_.program, false},
    };
    InstallUndo undo;
    undo.RememberFolder(folders_.program);
    undo.RememberFolder(folders_.applet);
    // Every failure stops the installation, takes back what it wrote, and says so.
    auto stop = [&](const char* text) {
        forms::Forms::Unload<FrmCopyFiles>();
        undo.TakeBack();
        forms::MsgBox(text, forms::vbCritical, kErrorTitle);
    };
    auto& copy = forms::Forms::Get<FrmCopyFiles>();
    copy.Show();
    for (const auto& f : files) {
        copy.TxtSource.SetText((sourceFolder_ / f.source).string());
        copy.TxtDestination.SetText((f.folder / f.installed).string());
        bool isProgram = &f == &files[0];
        if (isProgram && sys::InstanceEndpoint::IsAlive(kWindowClass)) {
            stop("Veltrin is already in use!\nCannot continue Installation.");
            return;
        }
        undo.RememberFile(f.folder / f.installed);
        FileInstall result = InstallFile(sourceFolder_, f.source, f.folder, f.installed, f.executable);
        // Without the program nothing else is worth doing; the applet and the help
        // file are extras whose absence does not stop the installation.
        if (result != FileInstall::Installed && isProgram) {
            stop("Could not install VELTRIN.EXE.\nInstallation stopped.");
            return;
        }
    }
    forms::Forms::Unload<FrmCopyFiles>();

    fs::path program = folders_.program / kProgramFile;
    undo.RememberRegistry();
    if (!WriteInstallRegistry(static_cast<int>(portNumber_), program)) {
        stop("Could not write the Veltrin settings.\nInstallation stopped.");
        return;
    }
    if (!StartInstalledProgram(program, folders_.program)) {
        stop("Could not start VELTRIN.EXE");
        return;
    }
    exitCode_ = 0;
    forms::MsgBox("Veltrin now installed!\nPlease use Control Panel for further options.", forms::vbInformation,
                  kInstallerTitle);
}

void Installer::Deinstall() {
    CloseRunningVeltrin();
    sys::HKEY maker = nullptr;
    if (sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, MakerKeyPath(), &maker) == sys::ERROR_SUCCESS) {
        sys::RegDeleteKey(maker, kProgramKey);
        sys::RegCloseKey(maker);
    }
    sys::HKEY run = nullptr;
    if (sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, sys::kRunKeyPath, &run) == sys::ERROR_SUCCESS) {
        sys::RegDeleteValue(run, kRunValue);
        sys::RegCloseKey(run);
    }
    const fs::path files[] = {
        folders_.program / kProgramFile,
        folders_.program / kHelpFile,
        folders_.applet / kAppletFile,
        folders_.program / TemporaryName(kProgramFile),
        folders_.program / TemporaryName(kHelpFile),
        folders_.applet / TemporaryName(kAppletFile),
    };
    std::error_code ec;
    for (const auto& f : files) fs::remove(f, ec);
    RemoveEmptyFolders(folders_);
    forms::MsgBox("Veltrin deinstalled!", forms::vbExclamation, "Veltrin Deinstallation");
}

// The main window closed by the operator: the probe stops at once, so nothing is
// asked or installed, and setup ends as at the system's stop (a box open now is
// ended first, with the answer that goes no further).
void Installer::StopOnClose() {
    if (!msg::IsWindow(window_)) return;
    closing_ = true;
    probing_ = false;
    msg::KillTimer(window_, kTimerId);
    link_.ClosePort();
    msg::PostMessage(window_, msg::WM_CLOSE);
}

void Installer::Quit() {
    if (msg::IsWindow(window_)) msg::DestroyWindow(window_);
}

}  // namespace veltrin
