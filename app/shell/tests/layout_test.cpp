// Every Campanor window as the desktop view draws it, offscreen: each control
// lies inside its window's client area and each caption fits its control.
// Each window's picture lands beside the test's files (and in TK_GRAB_DIR when
// set) for a look.
#include <QApplication>
#include <QTabBar>
#include <QToolBar>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/editor/frm_add_folder.h"
#include "app/editor/frm_rename.h"
#include "app/shell/frm_about.h"
#include "app/shell/frm_add_server.h"
#include "app/shell/frm_advanced_ir_options.h"
#include "app/shell/frm_log.h"
#include "app/shell/frm_options.h"
#include "app/shell/tests/started_program.h"
#include "platform/forms-qt/testing/window_check.h"
#include "platform/forms-qt/tests/offscreen.h"
#include "platform/forms-qt/widgets.h"

namespace {

using namespace campanor;
using forms::Forms;

// Fixture for the layout tests: each test starts the program on the offscreen view, shows one or
// more windows and hands each one to Check, which fails on layout faults and saves a picture.
class WindowLayout : public campanor_test::StartedProgram {
protected:
    void SetUp() override {
        // The offscreen view is chosen before the started program's own set-up runs, so the
        // program comes up on it.
        forms_qt::testing::UseOffscreenView();
        watchWindows_ = false;
        StartedProgram::SetUp();
    }

    // The faults of the controls the operator sees: a window may keep hidden
    // controls outside its client area.
    static std::vector<std::string> VisibleFaults(const forms::Form& form) {
        // A fault is dropped when it starts with "FormName.ControlName:" for a named child widget
        // that is not visible to the window; for example, with Frame2 hidden, "FrmOptions.Frame2:
        // ..." is dropped.
        std::vector<std::string> faults;
        QWidget* window = forms_qt::WindowOf(form);
        for (auto& fault : forms_qt::testing::LayoutFaults(form)) {
            bool hidden = false;
            // Widgets with an empty object name can never match a fault's prefix, so their faults
            // are always kept.
            for (QWidget* w : window->findChildren<QWidget*>())
                if (!w->objectName().isEmpty() && !w->isVisibleTo(window) &&
                    fault.rfind(form.Name() + "." + w->objectName().toStdString() + ":", 0) == 0)
                    hidden = true;
            if (!hidden) faults.push_back(std::move(fault));
        }
        return faults;
    }

    // Shows nothing itself: checks the shown window and writes its picture.
    void Check(forms::Form& form, const std::string& picture) {
        // Settled first, so the fault check and the saved picture see the same state of the
        // window.
        testing::Settle();
        for (const auto& fault : VisibleFaults(form)) ADD_FAILURE() << picture << ": " << fault;
        // The picture beside the test's files must be written; the copy into TK_GRAB_DIR is made
        // only when that variable is set, and its result is not checked.
        EXPECT_TRUE(forms_qt::SaveWindowImage(form, (folder_ / picture).string())) << picture;
        if (const char* dir = std::getenv("TK_GRAB_DIR"))
            forms_qt::SaveWindowImage(form, (std::filesystem::path(dir) / picture).string());
    }
    // Pairs of the given controls whose widgets overlap.
    static std::vector<std::string> Overlaps(const std::vector<const forms::Control*>& controls) {
        // Each unordered pair is tested once (j starts past i), so three controls give three
        // comparisons; a control without a widget is skipped, and an empty result means no
        // overlap.
        std::vector<std::string> pairs;
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                QWidget* a = forms_qt::WidgetOf(*controls[i]);
                QWidget* b = forms_qt::WidgetOf(*controls[j]);
                // geometry() is in the parent's coordinates, so this comparison only holds for
                // controls that share a parent widget.
                if (a && b && a->geometry().intersects(b->geometry()))
                    pairs.push_back(controls[i]->Name() + " / " + controls[j]->Name());
            }
        return pairs;
    }
    void ShowAndCheck(forms::Form& form, const std::string& picture) {
        // Unlike Check, this shows the form itself before checking it.
        forms_qt::testing::ShowAndSettle(form);
        Check(form, picture);
    }
};

TEST_F(WindowLayout, TheMainWindowInEachView) {
    WriteSettings(6, 0, true);
    FrmMain& main = Start();
    testing::Settle();
    ASSERT_TRUE(main.Visible());
    // The view index passed to SwitchView, paired with the picture that view is saved as.
    const std::pair<int, const char*> views[] = {{0, "layout_main_scheduler.png"},
                                                 {1, "layout_main_cd_reader.png"},
                                                 {2, "layout_main_recorder.png"}};
    for (auto [view, picture] : views) {
        SCOPED_TRACE(picture);
        main.SwitchView(view);
        Check(main, picture);
        // Every toolbar button of the view stands in its bar, none pushed
        // into the bar's overflow menu.
        for (QToolBar* bar : forms_qt::WindowOf(main)->findChildren<QToolBar*>()) {
            // Bars the view hides are skipped; only the bars of the current view count.
            if (!bar->isVisibleTo(forms_qt::WindowOf(main))) continue;
            for (QAction* action : bar->actions()) {
                QWidget* button = bar->widgetForAction(action);
                // Hidden actions and separators need no button; any other action whose button is
                // missing or hidden was pushed into the overflow menu, and that fails.
                if (action->isVisible() && !action->isSeparator()) {
                    EXPECT_TRUE(button && button->isVisible()) << bar->objectName().toStdString() << ": "
                                                               << action->text().toStdString();
                }
            }
        }
    }
}

TEST_F(WindowLayout, TheSplashWindow) {
    ShowAndCheck(Forms::Get<FrmSplash>(), "layout_splash.png");
}

TEST_F(WindowLayout, EveryTabOfTheSettingsWindowAndItsDialogs) {
    Start();
    testing::Settle();
    FrmOptions& options = Forms::Get<FrmOptions>();
    options.Show(false, &Main());
    // The pictures layout_settings_tab1 to layout_settings_tab5, one for each selected tab.
    for (int tab = 1; tab <= 5; ++tab) {
        SCOPED_TRACE(tab);
        options.SSTab1.SetSelectedItem(tab);
        Check(options, "layout_settings_tab" + std::to_string(tab) + ".png");
    }
    // The five tabs stand side by side, none of them cut or scrolled away.
    auto* tabs = forms_qt::WidgetOf(options.SSTab1)->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // A tab bar wider than its hint has room for every tab, so it needs no scroll buttons; a hint
    // of 520 on a bar 500 wide fails.
    EXPECT_LE(tabs->sizeHint().width(), tabs->width());
    ShowAndCheck(Forms::Get<FrmAddServer>(), "layout_add_server.png");
    ShowAndCheck(Forms::Get<FrmAdvancedIROptions>(), "layout_remote_port.png");
}

TEST_F(WindowLayout, TheAboutLogAndDiagnosticsWindows) {
    Start();
    testing::Settle();
    ShowAndCheck(Forms::Get<FrmAbout>(), "layout_about.png");
    ShowAndCheck(Forms::Get<FrmLog>(), "layout_log.png");
    FrmDiagnostics& diagnostics = Forms::Get<FrmDiagnostics>();
    ShowAndCheck(diagnostics, "layout_diagnostics.png");
    EXPECT_EQ(Overlaps({&diagnostics.LabelInfo, &diagnostics.FramePlayback}), std::vector<std::string>{});
    EXPECT_EQ(Overlaps({&diagnostics.LabTrace, &diagnostics.TextTrace}), std::vector<std::string>{});
}

TEST_F(WindowLayout, TheRemoteWindows) {
    Start();
    testing::Settle();
    FrmRemote& remote = Forms::Get<FrmRemote>();
    ShowAndCheck(remote, "layout_remote.png");
    std::vector<const forms::Control*> buttons = {&remote.CmdVolPlus, &remote.CmdVolMinus, &remote.CmdPlay,
                                                  &remote.CmdCancel, &remote.CmdClear, &remote.Status};
    // The digit buttons are added to the same list, so a digit overlapping a volume or play button
    // is caught as well.
    for (const auto& digit : remote.Command1) buttons.push_back(digit.get());
    EXPECT_EQ(Overlaps(buttons), std::vector<std::string>{});

    FrmRemoteStatus& status = Forms::Get<FrmRemoteStatus>();
    // A number is set before the window is shown, so the labels are laid out with text in them.
    status.DisplayNumber("12");
    ShowAndCheck(status, "layout_remote_status.png");
    EXPECT_EQ(Overlaps({&status.LabelNo, &status.LabelDesc}), std::vector<std::string>{});
}

TEST_F(WindowLayout, TheRenameAndPlayGroupWindows) {
    Start();
    testing::Settle();
    // Set before the rename window is shown, so the window opens with this text.
    g_renameText = "Christmas Carols";
    ShowAndCheck(Forms::Get<FrmRename>(), "layout_rename.png");
    ShowAndCheck(Forms::Get<FrmAddFolder>(), "layout_play_group.png");
}

}  // namespace
