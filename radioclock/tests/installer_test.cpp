#include "radioclock/installer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/forms/ui.h"
#include "platform/msg/loop.h"
#include "platform/sys/autostart.h"
#include "platform/sys/instance_endpoint.h"
#include "platform/sys/registry.h"
#include "platform/testing/temporary_folder.h"
#include "platform/testing/scripted_ui.h"
#include "platform/testing/temporary_registry_store.h"
#include "platform/testing/virtual_clock.h"
#include "platform/testing/wait_for.h"
#include "radioclock/tests/simulated_module.h"
#include "radioclock/tests/szdd_writer.h"
#include "radioclock/tray_program.h"

namespace veltrin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ::testing::ScopedEnv;
using ::testing::Slurp;
using ::testing::Spit;
using TempDir = ::testing::TemporaryFolder;
using test::SimulatedModule;
using Mode = SimulatedModule::Mode;

enum class PortKind { Unopenable, Silent, Module, WrongBytes };

const char* kNotFound =
    "Could not found Veltrin Clock...\nPlease connect Veltrin Clock to\na free serial port (COM1 ... COM4)\n"
    "and start Veltrin Setup again.";
// A program that leaves a mark in the folder it was started in.
const char* kProgramScript = "#!/bin/sh\ntouch started\n";

std::optional<sys::RegValue> Value(std::string_view key, std::string_view name) {
    sys::HKEY k = nullptr;
    if (sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, key, &k) != sys::ERROR_SUCCESS) return std::nullopt;
    sys::RegValue v;
    sys::LONG r = sys::RegQueryValueEx(k, name, &v);
    sys::RegCloseKey(k);
    if (r != sys::ERROR_SUCCESS) return std::nullopt;
    return v;
}

bool KeyExists(std::string_view key) {
    sys::HKEY k = nullptr;
    if (sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, key, &k) != sys::ERROR_SUCCESS) return false;
    sys::RegCloseKey(k);
    return true;
}

// setup with its four ports, the registry, the endpoint folder, the autostart
// folder, the source folder and the install folders all in temporary places,
// scripted boxes and a virtual clock.
class Setup : public ::testing::Test {
protected:
    Setup() { forms::SetUiService(ui_); }
    ~Setup() override {
        installer_.reset();
        if (started_) msg::RunMessageLoop();  // takes the quit that the window's end posted
        forms::SetUiService(nullptr);
    }

    void Ports(std::array<PortKind, 4> kinds) {
        for (int n = 1; n <= 4; ++n) {
            PortKind kind = kinds[static_cast<std::size_t>(n - 1)];
            if (kind == PortKind::Unopenable) {
                unopenable_.push_back(std::make_unique<ScopedEnv>(names_[n - 1].c_str(), "/dev/null"));
                continue;
            }
            auto m = std::make_unique<SimulatedModule>(n);
            m->SetMode(kind == PortKind::Silent ? Mode::Silent : kind == PortKind::WrongBytes ? Mode::WrongBytes : Mode::Normal);
            m->Start();
            modules_.push_back(std::move(m));
        }
    }
    void Sources(bool program, bool applet, bool help) {
        if (program) {
            auto bytes = test::SzddLiterals(kProgramScript);
            Spit(source_ / "VELTRIN.EX_", std::string(bytes.begin(), bytes.end()));
        }
        if (applet) Spit(source_ / "VELTRIN.CPL", "#!/bin/sh\n");
        if (help) Spit(source_ / "VELTRIN.HLP", "help text");
    }

    // Starts setup, presses one of its buttons and runs it until it has quit.
    void Choose(forms::CommandButton FrmChoice::*button) {
        StartSetup();
        (forms::Forms::Get<FrmChoice>().*button).UserClick();
        RunFor(30s);
        EXPECT_FALSE(msg::IsWindow(installer_->Window()));
    }
    void StartSetup() {
        installer_ = std::make_unique<Installer>(folders_, source_.path());
        ASSERT_TRUE(installer_->Start());
        started_ = true;
    }
    // Runs setup for `d` of virtual time, or until it has quit.
    void RunFor(msg::Duration d) {
        for (auto end = clock_->Now() + d; clock_->Now() < end && msg::IsWindow(installer_->Window());) {
            for (auto& m : modules_) m->Settle(installer_->Link());
            clock_->AdvanceAndRun(10ms);
        }
    }
    // The operator closes a window, as its frame's close button does.
    template <class F>
    static void CloseWindow() {
        forms::Forms::UnloadForm(forms::Forms::Get<F>(), forms::vbFormControlMenu);
    }

    // Ends the run that Choose made and returns setup's exit code.
    int ExitCode() {
        installer_.reset();
        started_ = false;
        return msg::RunMessageLoop();
    }

    static std::string Compressed(std::string_view program) {
        auto bytes = test::SzddLiterals(program);
        return std::string(bytes.begin(), bytes.end());
    }
    // A Veltrin that answers at its endpoint but does not close when asked.
    void StayingVeltrin() {
        std::atomic<bool> listening{false};
        staying_ = std::thread([this, &listening] {
            sys::InstanceEndpoint endpoint;
            bool ends = false;
            ASSERT_TRUE(endpoint.Listen(kWindowClass, [&](const std::string& m) { ends = ends || m == "end"; }));
            listening = true;
            msg::RunLoopUntil([&] { return ends; });
            endpoint.Close();
        });
        while (!listening) std::this_thread::sleep_for(1ms);
    }
    void EndStayingVeltrin() {
        if (!staying_.joinable()) return;
        EXPECT_TRUE(sys::InstanceEndpoint::Send(kWindowClass, "end"));
        staying_.join();
    }
    // Takes away what an installation left in the registry and the autostart folder.
    static void Deregister() {
        sys::HKEY key = nullptr;
        if (sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik", &key) == sys::ERROR_SUCCESS) {
            sys::RegDeleteKey(key, "VELTRIN");
            sys::RegCloseKey(key);
        }
        if (sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, sys::kRunKeyPath, &key) == sys::ERROR_SUCCESS) {
            sys::RegDeleteValue(key, "VELTRIN");
            sys::RegCloseKey(key);
        }
    }

    std::vector<std::string> Prompts() const {
        std::vector<std::string> p;
        for (const auto& b : ui_->boxes) p.push_back(b.prompt);
        return p;
    }

    fs::path ProgramFolder() const { return folders_.program; }
    // Whether the installed program ran (it leaves its mark in its folder); a
    // started program may take long to get there on a busy machine.
    bool ProgramStarted() const {
        return testing::WaitFor([&] { return fs::exists(ProgramFolder() / "started"); }, 30s);
    }

    testing::ScopedVirtualClock clock_;
    testing::TemporaryRegistryStore registry_;
    TempDir runtime_, config_, source_, installed_;
    ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.path().string()};
    ScopedEnv configEnv_{"XDG_CONFIG_HOME", config_.path().string()};
    InstallFolders folders_{installed_ / "program", installed_ / "applet"};
    std::shared_ptr<testing::ScriptedUi> ui_ = std::make_shared<testing::ScriptedUi>();
    std::string names_[4] = {"TOLMEK_COM1", "TOLMEK_COM2", "TOLMEK_COM3", "TOLMEK_COM4"};
    std::vector<std::unique_ptr<ScopedEnv>> unopenable_;
    std::vector<std::unique_ptr<SimulatedModule>> modules_;
    std::unique_ptr<Installer> installer_;
    bool started_ = false;
    std::thread staying_;
};

struct ProbeCase {
    const char* name;
    std::array<PortKind, 4> ports;
    const char* prompt;
};

class Probe : public Setup, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(Probe, FindsTheModuleOrReportsItMissingAndFreesEveryPort) {
    Ports(GetParam().ports);
    Sources(true, true, true);
    ui_->msgBoxAnswers = {forms::vbNo};
    Choose(&FrmChoice::CmdInstall);
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes[0].prompt, GetParam().prompt);
    bool found = std::string(GetParam().prompt) != kNotFound;
    EXPECT_EQ(ui_->boxes[0].title, found ? "Veltrin Installation" : "Installation Error");
    EXPECT_EQ(ui_->boxes[0].style, found ? forms::vbYesNo | forms::vbQuestion : forms::vbCritical);
    // Nothing is installed (no module, or the answer No), and every probed port is free.
    EXPECT_FALSE(KeyExists("SOFTWARE\\Morvik\\VELTRIN"));
    EXPECT_FALSE(fs::exists(ProgramFolder() / "veltrin"));
    // An installation that installed nothing ends with a failing code.
    EXPECT_NE(ExitCode(), 0);
    for (const auto& m : modules_) {
        ModuleLink other;
        EXPECT_EQ(other.OpenModulePort(static_cast<unsigned>(serial::ComNumber(m->Com()))), kPortOk) << m->Com();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Setup, Probe,
    ::testing::Values(
        ProbeCase{"ModuleOnCom3",
                  {PortKind::Unopenable, PortKind::Silent, PortKind::Module, PortKind::Unopenable},
                  "Found Veltrin Clock connected to COM3.\n     Continue installation?"},
        ProbeCase{"WrongBytesAreNoModule",
                  {PortKind::WrongBytes, PortKind::Module, PortKind::Unopenable, PortKind::Unopenable},
                  "Found Veltrin Clock connected to COM2.\n     Continue installation?"},
        ProbeCase{"NoModuleAnywhere",
                  {PortKind::Unopenable, PortKind::Silent, PortKind::WrongBytes, PortKind::Silent}, kNotFound}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Setup, InstallsStartsAndDeinstallRemovesItAll) {
    Ports({PortKind::Unopenable, PortKind::Module, PortKind::Unopenable, PortKind::Unopenable});
    Sources(true, true, true);
    Choose(&FrmChoice::CmdInstall);
    EXPECT_EQ(Prompts(), (std::vector<std::string>{
                             "Found Veltrin Clock connected to COM2.\n     Continue installation?",
                             "Veltrin now installed!\nPlease use Control Panel for further options."}));
    fs::path program = ProgramFolder() / "veltrin";
    EXPECT_EQ(Slurp(program), kProgramScript);  // expanded
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(Slurp(folders_.applet / "VELTRIN.CPL"), "#!/bin/sh\n");
    EXPECT_EQ(Slurp(ProgramFolder() / "VELTRIN.HLP"), "help text");
    EXPECT_FALSE(fs::exists(ProgramFolder() / "~eltrin"));

    const std::pair<const char*, sys::DWORD> expected[] = {{"Com", 2}, {"Offset", 0}, {"Interval", 10},
                                                           {"Zone", 0}, {"Other", 0}, {"Once", 0}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Value("SOFTWARE\\Morvik\\VELTRIN", name), sys::RegValue::Dword(value)) << name;
    EXPECT_EQ(Value(sys::kRunKeyPath, "VELTRIN"), sys::RegValue::Sz(program.string()));
    EXPECT_TRUE(fs::exists(sys::AutostartEntryPath("VELTRIN")));

    EXPECT_TRUE(ProgramStarted());  // in its folder
    EXPECT_EQ(ExitCode(), 0);
    fs::remove(ProgramFolder() / "started");  // the stand-in program's own mark

    ui_->boxes.clear();
    Choose(&FrmChoice::CmdDeinstall);
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_EQ(ui_->boxes[0].prompt, "Veltrin deinstalled!");
    EXPECT_EQ(ui_->boxes[0].title, "Veltrin Deinstallation");
    EXPECT_EQ(ui_->boxes[0].style, forms::vbExclamation);
    EXPECT_FALSE(fs::exists(program));
    EXPECT_FALSE(fs::exists(folders_.applet / "VELTRIN.CPL"));
    EXPECT_FALSE(fs::exists(ProgramFolder() / "VELTRIN.HLP"));
    EXPECT_FALSE(KeyExists("SOFTWARE\\Morvik\\VELTRIN"));
    EXPECT_TRUE(KeyExists("SOFTWARE\\Morvik"));
    EXPECT_FALSE(Value(sys::kRunKeyPath, "VELTRIN"));
    EXPECT_FALSE(fs::exists(sys::AutostartEntryPath("VELTRIN")));
    // The folders, left empty, go too.
    EXPECT_FALSE(fs::exists(folders_.applet));
    EXPECT_FALSE(fs::exists(ProgramFolder()));
    EXPECT_EQ(ExitCode(), 0);
}

// A folder that still holds something of its owner's stays.
TEST_F(Setup, DeinstallKeepsAFolderThatStillHoldsOtherFiles) {
    fs::create_directories(folders_.applet);
    fs::create_directories(ProgramFolder());
    Spit(ProgramFolder() / "veltrin", kProgramScript);
    Spit(ProgramFolder() / "notes.txt", "keep me");
    Choose(&FrmChoice::CmdDeinstall);
    EXPECT_FALSE(fs::exists(ProgramFolder() / "veltrin"));
    EXPECT_EQ(Slurp(ProgramFolder() / "notes.txt"), "keep me");
    EXPECT_FALSE(fs::exists(folders_.applet));
}

TEST_F(Setup, AProgramThatCannotBeInstalledStopsBeforeTheRegistryAndTheStart) {
    Sources(false, true, true);
    auto cutShort = test::SzddLiterals(kProgramScript);
    cutShort.resize(cutShort.size() - 4);
    struct Case {
        const char* name;
        std::optional<std::string> programSource;
    } cases[] = {{"missing", std::nullopt}, {"compressed form cut short", std::string(cutShort.begin(), cutShort.end())}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh module for each run: its byte counts start with the link's.
        modules_.clear();
        unopenable_.clear();
        Ports({PortKind::Module, PortKind::Unopenable, PortKind::Unopenable, PortKind::Unopenable});
        if (c.programSource) Spit(source_ / "VELTRIN.EX_", *c.programSource);
        ui_->boxes.clear();
        Choose(&FrmChoice::CmdInstall);
        EXPECT_NE(ExitCode(), 0);
        ASSERT_EQ(ui_->boxes.size(), 2u);
        EXPECT_EQ(ui_->boxes[1].prompt, "Could not install VELTRIN.EXE.\nInstallation stopped.");
        EXPECT_EQ(ui_->boxes[1].title, "Installation Error");
        EXPECT_FALSE(KeyExists("SOFTWARE\\Morvik\\VELTRIN"));
        EXPECT_FALSE(Value(sys::kRunKeyPath, "VELTRIN"));
        EXPECT_FALSE(fs::exists(ProgramFolder() / "veltrin"));
        EXPECT_FALSE(fs::exists(ProgramFolder() / "~eltrin"));
    }
    started_ = false;
}

TEST_F(Setup, AMissingAppletAndHelpFileDoNotStopTheInstallation) {
    Ports({PortKind::Module, PortKind::Unopenable, PortKind::Unopenable, PortKind::Unopenable});
    Sources(true, false, false);
    Choose(&FrmChoice::CmdInstall);
    EXPECT_EQ(ui_->boxes.back().prompt, "Veltrin now installed!\nPlease use Control Panel for further options.");
    EXPECT_TRUE(fs::exists(ProgramFolder() / "veltrin"));
    EXPECT_EQ(Value("SOFTWARE\\Morvik\\VELTRIN", "Com"), sys::RegValue::Dword(1));
    EXPECT_TRUE(ProgramStarted());
}

// "In use" means a Veltrin runs: one that did not close when asked. A program
// file that cannot be replaced for another reason is a failed installation, and a
// read-only one is replaced like any other.
TEST_F(Setup, OnlyARunningVeltrinIsInUse) {
    Sources(true, true, true);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* prompt;
    } cases[] = {
        {"a folder in the program's place", [&] { fs::create_directories(ProgramFolder() / "veltrin"); },
         "Could not install VELTRIN.EXE.\nInstallation stopped."},
        {"a read-only program file",
         [&] {
             fs::create_directories(ProgramFolder());
             Spit(ProgramFolder() / "veltrin", "old");
             fs::permissions(ProgramFolder() / "veltrin", fs::perms::owner_read | fs::perms::owner_exec);
         },
         "Veltrin now installed!\nPlease use Control Panel for further options."},
        {"a Veltrin that stays", [&] { StayingVeltrin(); }, "Veltrin is already in use!\nCannot continue Installation."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modules_.clear();
        unopenable_.clear();
        Ports({PortKind::Module, PortKind::Unopenable, PortKind::Unopenable, PortKind::Unopenable});
        c.arrange();
        ui_->boxes.clear();
        Choose(&FrmChoice::CmdInstall);
        ASSERT_EQ(ui_->boxes.size(), 2u);
        EXPECT_EQ(ui_->boxes[1].prompt, c.prompt);
        const bool installed = std::string(c.prompt).starts_with("Veltrin now");
        EXPECT_EQ(ui_->boxes[1].title, installed ? "Veltrin Installation" : "Installation Error");
        EXPECT_EQ(KeyExists("SOFTWARE\\Morvik\\VELTRIN"), installed);
        EXPECT_EQ(fs::exists(folders_.applet / "VELTRIN.CPL"), installed);
        EXPECT_EQ(ExitCode() == 0, installed);
        if (installed) {
            EXPECT_EQ(Slurp(ProgramFolder() / "veltrin"), kProgramScript);
        }
        EndStayingVeltrin();
        fs::remove_all(installed_.path() / "program");
        fs::remove_all(installed_.path() / "applet");
        Deregister();
    }
}

// Each failure to write the settings, expand the program or start it is said in
// its box and ends setup with a failing code, after everything this installation
// wrote has been taken back: an earlier installation is left as it was.
TEST_F(Setup, AFailedInstallationIsSaidAndTakenBack) {
    const auto bytes = test::DamagedCompressedProgram();
    const std::string damaged(bytes.begin(), bytes.end());
    const fs::path blocked = source_ / "not a folder";
    Spit(blocked, "");
    struct Case {
        const char* name;
        std::string programSource;
        bool storeWritable;
        bool earlierInstallation;
        const char* prompt;
    } cases[] = {
        {"a registry store that cannot be written", Compressed(kProgramScript), false, false,
         "Could not write the Veltrin settings.\nInstallation stopped."},
        {"a damaged compressed program", damaged, true, false, "Could not start VELTRIN.EXE"},
        {"an empty program source", "", true, false, "Could not start VELTRIN.EXE"},
        {"a damaged program over an earlier installation", damaged, true, true, "Could not start VELTRIN.EXE"},
    };
    Sources(false, true, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modules_.clear();
        unopenable_.clear();
        Ports({PortKind::Unopenable, PortKind::Unopenable, PortKind::Module, PortKind::Unopenable});
        Spit(source_ / "VELTRIN.EX_", c.programSource);
        if (c.earlierInstallation) {
            fs::create_directories(ProgramFolder());
            Spit(ProgramFolder() / "veltrin", "earlier");
            fs::permissions(ProgramFolder() / "veltrin", fs::perms::owner_all);
            WriteInstallRegistry(2, ProgramFolder() / "veltrin");
        }
        if (!c.storeWritable) sys::SetRegistryDirectory(blocked / "registry");
        ui_->boxes.clear();
        Choose(&FrmChoice::CmdInstall);
        sys::SetRegistryDirectory(registry_.Folder());
        ASSERT_EQ(ui_->boxes.size(), 2u);
        EXPECT_EQ(ui_->boxes[1].prompt, c.prompt);
        EXPECT_EQ(ui_->boxes[1].title, "Installation Error");
        EXPECT_EQ(ui_->boxes[1].style, forms::vbCritical);
        EXPECT_NE(ExitCode(), 0);
        if (c.earlierInstallation) {
            EXPECT_EQ(Slurp(ProgramFolder() / "veltrin"), "earlier");
            EXPECT_NE(fs::status(ProgramFolder() / "veltrin").permissions() & fs::perms::owner_exec, fs::perms::none);
            EXPECT_EQ(Value("SOFTWARE\\Morvik\\VELTRIN", "Com"), sys::RegValue::Dword(2));
            EXPECT_TRUE(Value(sys::kRunKeyPath, "VELTRIN"));
            EXPECT_TRUE(fs::exists(sys::AutostartEntryPath("VELTRIN")));
        } else {
            EXPECT_FALSE(fs::exists(ProgramFolder())) << "files left behind";
            EXPECT_FALSE(fs::exists(folders_.applet));
            EXPECT_FALSE(KeyExists("SOFTWARE\\Morvik\\VELTRIN"));
            EXPECT_FALSE(Value(sys::kRunKeyPath, "VELTRIN"));
            EXPECT_FALSE(fs::exists(sys::AutostartEntryPath("VELTRIN")));
        }
        fs::remove_all(installed_.path() / "program");
        Deregister();
    }
}

// Closing the main window ends setup at any point: before a choice, over the
// choice dialog, after that dialog was closed, and while the probe runs. Nothing
// is asked or installed, and every port is free again.
TEST_F(Setup, ClosingTheMainWindowEndsSetupAtAnyPoint) {
    Sources(true, true, true);
    struct Case {
        const char* name;
        std::function<void()> before;
    } cases[] = {
        {"over the choice dialog", [] {}},
        {"after the choice dialog was closed", [] { CloseWindow<FrmChoice>(); }},
        {"during the probe",
         [&] {
             forms::Forms::Get<FrmChoice>().CmdInstall.UserClick();
             RunFor(3s);  // COM1 and COM2 stay silent; COM3 is being tried
             ASSERT_TRUE(msg::IsWindow(installer_->Window()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modules_.clear();
        unopenable_.clear();
        Ports({PortKind::Silent, PortKind::Silent, PortKind::Silent, PortKind::Module});
        ui_->boxes.clear();
        StartSetup();
        c.before();
        CloseWindow<FrmInstaller>();
        RunFor(30s);
        EXPECT_FALSE(msg::IsWindow(installer_->Window()));
        EXPECT_FALSE(forms::Forms::Exists<FrmChoice>() && forms::Forms::Get<FrmChoice>().Visible());
        EXPECT_TRUE(ui_->boxes.empty());
        EXPECT_TRUE(modules_.back()->Commands().empty()) << "the module's port was probed";
        EXPECT_FALSE(KeyExists("SOFTWARE\\Morvik\\VELTRIN"));
        EXPECT_FALSE(fs::exists(ProgramFolder() / "veltrin"));
        ExitCode();
        for (const auto& m : modules_) {
            ModuleLink other;
            EXPECT_EQ(other.OpenModulePort(static_cast<unsigned>(serial::ComNumber(m->Com()))), kPortOk) << m->Com();
        }
    }
}

TEST_F(Setup, ARunningVeltrinIsClosedBeforeTheProbe) {
    Ports({PortKind::Module, PortKind::Unopenable, PortKind::Unopenable, PortKind::Unopenable});
    Sources(true, true, true);
    // Veltrin, in another thread, holding the module's port until it is told to close.
    std::atomic<bool> closed{false}, listening{false};
    std::thread veltrin([&] {
        ModuleLink port;
        ASSERT_EQ(port.OpenModulePort(1), kPortOk);
        sys::InstanceEndpoint endpoint;
        ASSERT_TRUE(endpoint.Listen(kWindowClass, [&](const std::string& m) {
            if (m != "close") return;
            port.ClosePort();
            endpoint.Close();
            closed = true;
        }));
        listening = true;
        msg::RunLoopUntil([&] { return closed.load(); });
    });
    while (!listening) std::this_thread::sleep_for(1ms);
    Choose(&FrmChoice::CmdInstall);
    veltrin.join();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(ProgramStarted());
    EXPECT_EQ(ui_->boxes.front().prompt, "Found Veltrin Clock connected to COM1.\n     Continue installation?");
}

TEST_F(Setup, DeinstallOnAnEmptyMachineSaysTheSame) {
    Choose(&FrmChoice::CmdDeinstall);
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Veltrin deinstalled!"});
}

// A stop asked while the question is open takes its No (a stop never goes on
// to install); setup ends once the box has returned, never under it.
TEST_F(Setup, AStopAskedWhileItsQuestionIsOpenAnswersNoAndEnds) {
    Ports({PortKind::Unopenable, PortKind::Module, PortKind::Unopenable, PortKind::Unopenable});
    Sources(true, true, true);
    ui_->msgBoxAnswers = {forms::vbYes};  // the operator's answer, never given
    bool aliveWhileOpen = false;
    ui_->whileOpen = [&](const testing::ShownBox&) {
        msg::SendMessage(installer_->Window(), msg::WM_CLOSE);
        aliveWhileOpen = msg::IsWindow(installer_->Window());
    };
    Choose(&FrmChoice::CmdInstall);
    EXPECT_TRUE(aliveWhileOpen);
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Found Veltrin Clock connected to COM2.\n     Continue installation?"});
    EXPECT_FALSE(fs::exists(ProgramFolder() / "veltrin"));
    EXPECT_NE(ExitCode(), 0);
}

TEST_F(Setup, CancelQuitsAtOnce) {
    Choose(&FrmChoice::CmdCancel);
    EXPECT_TRUE(ui_->boxes.empty());
}

}  // namespace
}  // namespace veltrin

namespace veltrin {
namespace {

TEST(InstallerWindow, ABlueGradientInHundredBandsUnderAShadowedTitle) {
    auto& window = forms::Forms::Get<FrmInstaller>();
    std::vector<forms::DrawOp> bands, texts;
    for (const auto& op : window.PicBackground.DisplayList()) {
        if (op.kind == forms::DrawOp::FilledBox) bands.push_back(op);
        if (op.kind == forms::DrawOp::Text) texts.push_back(op);
    }
    ASSERT_EQ(bands.size(), 100u);
    EXPECT_EQ(bands.front().color, forms::RGB(0, 0, 255));
    EXPECT_EQ(bands[50].color, forms::RGB(0, 0, 175));
    EXPECT_EQ(bands.back().color, forms::RGB(0, 0, 97));
    EXPECT_EQ(bands.front().y1, 0);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Veltrin Installation");
    EXPECT_EQ(texts[0].color, forms::vbBlack);
    EXPECT_EQ(texts[1].color, forms::vbWhite);
    EXPECT_GT(texts[0].x1, texts[1].x1);  // the shadow lies right of and below the title
    EXPECT_GT(texts[0].y1, texts[1].y1);
    EXPECT_TRUE(texts[1].font.italic);
    EXPECT_EQ(texts[1].font.EffectiveWeight(), 900);
    forms::Forms::Unload<FrmInstaller>();
}

}  // namespace
}  // namespace veltrin
