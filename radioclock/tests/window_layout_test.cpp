// Veltrin's and setup's windows as the desktop view draws them, offscreen:
// every control inside its window's client area and every caption whole. The
// pictures land in the build folder for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/forms-qt/testing/window_check.h"
#include "platform/forms-qt/widgets.h"
#include "radioclock/installer.h"
#include "radioclock/tray_program.h"

namespace veltrin {
namespace {

struct Window {
    const char* name;
    std::function<forms::Form&()> make;
};

TEST(RadioClockWindowLayout, EveryControlFitsAndShowsItsTextWhole) {
    forms_qt::testing::UseOffscreenView();
    const Window windows[] = {
        {"veltrin_signal_check", [] () -> forms::Form& {
             auto& dialog = forms::Forms::Get<FrmSignalCheck>();
             dialog.ShowLevel(3);
             return dialog;
         }},
        {"veltrin_tray_window", [] () -> forms::Form& { return forms::Forms::Get<FrmVeltrin>(); }},
        {"setup_installer", [] () -> forms::Form& { return forms::Forms::Get<FrmInstaller>(); }},
        {"setup_choice", [] () -> forms::Form& { return forms::Forms::Get<FrmChoice>(); }},
        {"setup_copy_files", [] () -> forms::Form& {
             auto& dialog = forms::Forms::Get<FrmCopyFiles>();
             dialog.TxtSource.SetText("/media/install/VELTRIN.EX_");
             dialog.TxtDestination.SetText("/home/tower/.local/lib/veltrin/veltrin");
             return dialog;
         }},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        forms::Form& form = window.make();
        forms_qt::testing::ShowAndSettle(form);
        const auto path = std::filesystem::path(TK_TEST_OUTPUT_DIR) / (std::string("window_") + window.name + ".png");
        EXPECT_TRUE(forms_qt::SaveWindowImage(form, path.string())) << path;
        for (const std::string& fault : forms_qt::testing::LayoutFaults(form)) ADD_FAILURE() << fault;
        forms::Forms::UnloadAll();
    }
}

}  // namespace
}  // namespace veltrin
