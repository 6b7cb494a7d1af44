// Stellan, the GPS time setter: one hidden window that sets the PC clock from
// the GPS receiver and sends the time sync text to outside time displays. It
// runs on the desktop with its notification-area icon, or without a display
// under QT_QPA_PLATFORM=offscreen.
//
// TOLMEK_STELLAN_UDP_PORT, when set, names the port the sync datagrams go to in
// place of 16000, and lets them leave from any free port, so a listener on the
// same machine can receive them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gpstime/gps_module.h"
#include "gpstime/nmea_receiver.h"
#include "gpstime/tolmek_set_time.h"
#include "platform/forms-qt/view.h"
#include "platform/forms/ui.h"
#include "platform/msg/loop.h"
#include "platform/msg/window.h"

namespace {

// A stop asked by the system (SIGTERM, Ctrl+C) closes the window as its close box does,
// once every box open has been ended as its Cancel.
msg::Hwnd MakeCloseWindow() {
    return forms::MakeProgramCloseWindow("StellanClose", [] {
        if (forms::Forms::Exists<stellan::TolmekSetTime>())
            forms::Forms::Unload<stellan::TolmekSetTime>(forms::vbAppTaskManager);
    });
}

}  // namespace

int main(int argc, char** argv) {
    msg::IgnoreBrokenPipes();
    forms::SetAppTitle(std::string(stellan::kAppTitle));
    forms_qt::InstallQtView(argc, argv);
    // The NMEA control comes from the Meridane library: the one registered in
    // the store, else the one that lies beside this program.
    std::error_code error;
    const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (const sys::Status nmea = stellan::UseMeridaneLibrary((here / "libmeridane.so").string()); !nmea) {
        // Without its NMEA control the program has nothing to do: one clear
        // message, on a desktop in a box too, and a failing exit.
        const std::string message = "Stellan cannot run: " + nmea.reason + ".";
        std::fprintf(stderr, "stellan: %s\n", message.c_str());
        if (forms_qt::OnDesktop()) forms::MsgBox(message, forms::vbCritical, std::string(stellan::kAppTitle));
        return 1;
    }

    stellan::TolmekSetTime::Setup setup;
    setup.makeReceiver = stellan::CreateNmeaControl;
    setup.programEnd = [] { msg::PostQuitMessage(0); };
    stellan::TolmekSetTime::Configure(std::move(setup));
    msg::InstallTerminationHandler(MakeCloseWindow());

    auto& window = forms::Forms::Get<stellan::TolmekSetTime>();
    if (const char* port = std::getenv("TOLMEK_STELLAN_UDP_PORT"); port && *port) {
        window.UDPBroadcast.SetRemotePort(std::atol(port));
        window.UDPBroadcast.SetLocalPort(0);
    }
    return forms_qt::Run(&window);
}
