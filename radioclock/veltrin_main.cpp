// Veltrin: keeps the PC clock in step with the radio-clock module from the
// notification area. Runs on the desktop, or without a display under
// QT_QPA_PLATFORM=offscreen.
#include "platform/forms-qt/view.h"
#include "platform/msg/loop.h"
#include "platform/sys/process.h"
#include "radioclock/tray_program.h"

int main(int argc, char** argv) {
    msg::IgnoreBrokenPipes();
    sys::SetIdlePriority();
    forms_qt::InstallQtView(argc, argv);
    // A stop asked while it starts is carried out once its window is there.
    msg::InstallTerminationHandler({});
    veltrin::FormsTray tray;
    veltrin::TrayProgram program(tray, veltrin::InstallFolders::FromEnvironment());
    if (!program.Start()) return 1;
    msg::SetMainWindow(program.Window());
    return program.Run();
}
