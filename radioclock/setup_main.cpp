// setup: finds the radio-clock module, installs Veltrin and starts it, or removes it.
// An argument "install" or "deinstall" makes that choice without the dialog and
// runs without windows: each message box is written to stderr and answered with
// its default button.
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/forms-qt/view.h"
#include "platform/forms/form.h"
#include "platform/msg/loop.h"
#include "platform/sys/process.h"
#include "radioclock/installer.h"

int main(int argc, char** argv) {
    msg::IgnoreBrokenPipes();
    const bool unattended = argc > 1;
    const std::string_view choice = unattended ? argv[1] : "";
    if (unattended && choice != "install" && choice != "deinstall") {
        std::fprintf(stderr, "setup: usage: setup [install | deinstall]\n");
        return 2;
    }
    sys::SetIdlePriority();
    if (!unattended) forms_qt::InstallQtView(argc, argv);
    // A stop asked while it starts is carried out once its window is there.
    msg::InstallTerminationHandler({});
    std::error_code ec;
    veltrin::Installer setup(veltrin::InstallFolders::FromEnvironment(), std::filesystem::current_path(ec));
    if (!setup.Start()) return 1;
    msg::SetMainWindow(setup.Window());
    if (unattended) {
        auto& dialog = forms::Forms::Get<veltrin::FrmChoice>();
        (choice == "install" ? dialog.CmdInstall : dialog.CmdDeinstall).UserClick();
    }
    return setup.Run();
}
