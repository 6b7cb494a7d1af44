// Veltrin's and setup's windows as the desktop view draws them, offscreen:
// every control inside its window's client area and every caption whole. The
// pictures land in the build folder for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <filesystem>
#include <functional>

#include "platform/forms-qt/testing/window_check.h"
#include "platform/forms-qt/widgets.h"
#include "platform/msg/loop.h"
#include "platform/testing/temporary_folder.h"
#include "platform/testing/temporary_registry_store.h"
#include "platform/testing/wait_for.h"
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

// The operator closes setup's main window on the desktop, over the choice dialog,
// or after closing that dialog first: setup ends, its windows go, nothing is
// installed.
TEST(SetupOnTheDesktop, ClosingTheMainWindowEndsSetup) {
    forms_qt::testing::UseOffscreenView();
    testing::TemporaryRegistryStore registry;
    testing::TemporaryFolder runtime, source, installed;
    testing::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.path().string());
    const bool closeChoiceFirst[] = {false, true};
    for (bool choiceFirst : closeChoiceFirst) {
        SCOPED_TRACE(choiceFirst ? "after the choice dialog" : "over the choice dialog");
        Installer setup({installed / "program", installed / "applet"}, source.path());
        ASSERT_TRUE(setup.Start());
        auto settle = [] {
            msg::DoEvents();
            QApplication::processEvents();
        };
        QWidget* main = forms_qt::WindowOf(forms::Forms::Get<FrmInstaller>());
        QWidget* choice = forms_qt::WindowOf(forms::Forms::Get<FrmChoice>());
        ASSERT_TRUE(main && choice);
        ASSERT_TRUE(testing::WaitFor([&] { return settle(), main->isVisible() && choice->isVisible(); },
                                     std::chrono::seconds(5)));
        if (choiceFirst) {
            choice->close();
            ASSERT_TRUE(testing::WaitFor([&] { return settle(), !choice->isVisible(); }, std::chrono::seconds(5)));
        }
        main->close();
        ASSERT_TRUE(testing::WaitFor([&] { return settle(), !msg::IsWindow(setup.Window()); }, std::chrono::seconds(5)));
        for (QWidget* window : QApplication::topLevelWidgets()) EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString();
        EXPECT_EQ(msg::RunMessageLoop(), 0);  // the quit that the window's end posted
        EXPECT_FALSE(std::filesystem::exists(installed / "program"));
    }
}

}  // namespace
}  // namespace veltrin
