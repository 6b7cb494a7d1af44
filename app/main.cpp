// Campanor, the carillon player: the main window FrmMain is the start object.
// The program starts by creating it (its load brings everything up) and ends
// when it is unloaded: by "Exit", the close box, SIGTERM or Ctrl+C, each of
// which runs the full shutdown and saves settings.xml. A second start on a
// program folder that a running Campanor holds says so and ends with 1.
//
// It runs on the desktop, or without a display under QT_QPA_PLATFORM=offscreen.
// The device controls come from the libraries registered in the store, else
// from those that lie beside this program; a control that cannot be created
// leaves its functions out and the bells still ring.
//
// CAMPANOR_GRAB=FILE.png writes pictures for the documentation three seconds
// after start: the main window's Scheduler view to FILE.png, its CD Reader and
// Sound Recorder views to FILE-cd.png and FILE-recorder.png, and the settings
// window to FILE-settings.png.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/shell/device_adapters.h"
#include "app/shell/frm_main.h"
#include "app/shell/frm_options.h"
#include "app/shell/program_folder.h"
#include "app/shell/settings.h"
#include "platform/com/create.h"
#include "platform/forms-qt/view.h"
#include "platform/forms-qt/widgets.h"
#include "platform/forms/ui.h"
#include "platform/msg/loop.h"
#include "platform/msg/timer.h"
#include "platform/msg/window.h"
#include "platform/oa/com_error.h"
#include "platform/sys/folder_lock.h"
#include "platform/sys/process.h"

namespace {

// The control of `progId`, registered from the library beside the program when
// the store does not know it yet. Silent: a missing control is reported once,
// by the creation of the devices.
void UseControlLibrary(const char* progId, const std::filesystem::path& library) {
    try {
        com::CreateObject(progId);
        return;
    } catch (const oa::ComError&) {
    }
    if (!std::filesystem::exists(library)) return;
    if (com::RegisterLibrary(library.string()) == com::kOk) com::ForgetCachedClasses();
}

// A stop asked by the system (SIGTERM, Ctrl+C) closes the main window as its close box does,
// once every box or dialog open has been ended as its Cancel.
msg::Hwnd MakeCloseWindow() {
    return forms::MakeProgramCloseWindow("CampanorClose", [] {
        if (forms::Forms::Exists<campanor::FrmMain>()) forms::Forms::Unload<campanor::FrmMain>(forms::vbAppTaskManager);
    });
}

}  // namespace

int main(int argc, char** argv) {
    msg::IgnoreBrokenPipes();
    forms::SetAppTitle("Tolmek Kestrune");
    forms_qt::InstallQtView(argc, argv);

    // One Campanor per program folder: a second would ring every bell again and
    // overwrite the first one's settings at its end. It ends before it touches anything.
    sys::FolderLock folderLock;
    if (const sys::Status held = folderLock.Take(campanor::ProgramFolder()); !held) {
        if (folderLock.Taken()) {
            const std::string message = "Campanor is already running on the program folder " + campanor::ProgramFolder() + ".";
            std::cerr << "campanor: " << message << '\n';
            if (forms_qt::OnDesktop()) forms::MsgBox(message, forms::vbCritical);
            return 1;
        }
        std::cerr << "campanor: a second copy on the program folder cannot be kept out: " << held.reason << '\n';
    }

    const auto here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    UseControlLibrary(controls::kSoundCardProgId, here / "libmixwell.so");
    UseControlLibrary(controls::nocturo::kProgId, here / "libnocturo.so");
    UseControlLibrary(campanor::kSpindelProgId, here / "libspindel.so");

    campanor::FrmMain::ProgramSetup setup;
    setup.makeDevices = [] { return campanor::CreateDevices(audio::AudioSettings{}, std::cerr); };
    setup.openDocument = [](std::string_view path) { return sys::ShellOpen(path); };
    campanor::FrmMain::Configure(std::move(setup));
    const msg::Hwnd closeWindow = MakeCloseWindow();
    msg::InstallTerminationHandler(closeWindow);

    campanor::FrmMain& main = campanor::Main();
    if (const char* grab = std::getenv("CAMPANOR_GRAB"); grab && *grab) {
        const std::string file = grab;
        msg::SetTimer(closeWindow, 1, 3000, [file](msg::Hwnd hwnd, msg::UINT_PTR id) {
            msg::KillTimer(hwnd, id);
            if (!forms::Forms::Exists<campanor::FrmMain>()) return;
            // Each picture lets messages run and the windows are used after it:
            // a stop asked meanwhile waits until the pictures are written.
            forms::PumpingStep step;
            const std::string stem = file.size() > 4 && file.ends_with(".png") ? file.substr(0, file.size() - 4) : file;
            const auto save = [](forms::Form& form, const std::string& to) {
                msg::DoEvents();
                if (!forms_qt::SaveWindowImage(form, to))
                    std::cerr << "campanor: the window picture could not be written to " << to << '\n';
            };
            campanor::FrmMain& main = campanor::Main();
            save(main, file);
            main.SwitchView(1);
            save(main, stem + "-cd.png");
            main.SwitchView(2);
            save(main, stem + "-recorder.png");
            main.SwitchView(0);
            auto& settings = forms::Forms::Get<campanor::FrmOptions>();
            settings.Show(false, &main);
            save(settings, stem + "-settings.png");
            forms::Forms::Unload<campanor::FrmOptions>();
        });
    }
    const int code = forms_qt::Run(&main);
    // Settings that could not be saved at shutdown (or not at all this run)
    // are work lost: the exit says so.
    return code == 0 && !campanor::SaveProblem().empty() ? 1 : code;
}
