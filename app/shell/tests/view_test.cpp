// The started program through the Qt view, offscreen: the operator's clicks
// and picks reach the main window's handlers, and the window is grabbed.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <cstdlib>

#include "app/shell/tests/started_program.h"
#include "platform/forms-qt/tests/offscreen.h"
#include "platform/forms-qt/widgets.h"

namespace {

using namespace campanor;
using View = campanor_test::StartedProgram;

QAction* MenuEntry(forms::Form& form, const QString& menu, const QString& entry) {
    auto* bar = forms_qt::WindowOf(form)->findChild<QMenuBar*>();
    if (!bar) return nullptr;
    for (QAction* top : bar->actions())
        if (top->text() == menu && top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->text() == entry) return a;
    return nullptr;
}

class MainWindowView : public View {
protected:
    void SetUp() override {
        testing::EnsureOffscreenView();
        watchWindows_ = false;
        View::SetUp();
    }
};

TEST_F(MainWindowView, ClicksAndPicksReachTheHandlersAndTheWindowIsGrabbed) {
    WriteSettings(6, 0, true);
    FrmMain& main = Start();
    testing::Settle();
    QWidget* window = forms_qt::WindowOf(main);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Tolmek Kestrune");
    EXPECT_TRUE(window->isVisible());

    // The grab: written beside the test's files, and where TK_GRAB_DIR asks.
    EXPECT_TRUE(forms_qt::SaveWindowImage(main, (folder_ / "main.png").string()));
    if (const char* dir = std::getenv("TK_GRAB_DIR"))
        forms_qt::SaveWindowImage(main, (std::filesystem::path(dir) / "campanor-main.png").string());

    // The main toolbar's "Recorder" button.
    auto* toolbar = qobject_cast<QToolBar*>(forms_qt::WidgetOf(main.TbMain));
    ASSERT_NE(toolbar, nullptr);
    QAction* recorder = nullptr;
    for (QAction* a : toolbar->actions())
        if (a->text() == "Recorder") recorder = a;
    ASSERT_NE(recorder, nullptr);
    recorder->trigger();
    testing::Settle();
    EXPECT_TRUE(main.FrameSoundRecord.Visible());
    EXPECT_FALSE(main.FrameSchedule.Visible());
    EXPECT_TRUE(main.TbMain.Buttons(3).Value());
    if (const char* dir = std::getenv("TK_GRAB_DIR"))
        forms_qt::SaveWindowImage(main, (std::filesystem::path(dir) / "campanor-recorder.png").string());

    QAction* cdReader = MenuEntry(main, "&View", "CD Reader");
    ASSERT_NE(cdReader, nullptr);
    cdReader->trigger();
    testing::Settle();
    EXPECT_TRUE(main.FrameSpindel.Visible());
    EXPECT_TRUE(main.TbMain.Buttons(2).Value());
    if (const char* dir = std::getenv("TK_GRAB_DIR"))
        forms_qt::SaveWindowImage(main, (std::filesystem::path(dir) / "campanor-cd.png").string());

    // "View" > "Scheduler" back, then the "Enable Schedule" box off.
    QAction* scheduler = MenuEntry(main, "&View", "Scheduler");
    ASSERT_NE(scheduler, nullptr);
    scheduler->trigger();
    testing::Settle();
    EXPECT_TRUE(main.FrameSchedule.Visible());
    auto* box = qobject_cast<QCheckBox*>(forms_qt::WidgetOf(main.CheckSchedule));
    ASSERT_NE(box, nullptr);
    box->click();
    testing::Settle();
    EXPECT_FALSE(main.SchedulerEnabled());
    EXPECT_FALSE(main.mnuStopScheduler.Checked());

    // "Actions" > "Scheduler Enabled" switches it on again and ticks the box.
    QAction* enabled = MenuEntry(main, "&Actions", "Scheduler Enabled");
    ASSERT_NE(enabled, nullptr);
    enabled->trigger();
    testing::Settle();
    EXPECT_TRUE(main.SchedulerEnabled());
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(main.mnuStopScheduler.Checked());
}

// Without a notification area "Hide" minimises the window, which stays on the
// desktop; restored there, it can be minimised by "Hide" again.
TEST_F(MainWindowView, HideWithoutANotificationAreaMinimisesTheWindow) {
    ui_->notificationArea = false;
    FrmMain& main = Start();
    testing::Settle();
    QWidget* window = forms_qt::WindowOf(main);
    ASSERT_NE(window, nullptr);
    QAction* hide = MenuEntry(main, "&File", "Hide");
    ASSERT_NE(hide, nullptr);
    for (int time = 0; time < 2; ++time) {
        hide->trigger();
        testing::Settle();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
        window->setWindowState(Qt::WindowNoState);  // the operator restores it
        testing::Settle();
        EXPECT_EQ(main.State(), forms::WindowState::Normal);
    }
}

}  // namespace

namespace {

using namespace campanor;
using SplashView = MainWindowView;

TEST_F(SplashView, ASaveWhileHiddenShowsItsProgressInTheSplashWindow) {
    WriteSettings(21, 0, true);
    FrmMain& main = Start();
    testing::Settle();
    main.mnuHide.UserClick();
    main.mnuSave.UserClick();
    testing::Settle();
    ASSERT_TRUE(forms::Forms::Exists<FrmSplash>());
    FrmSplash& splash = forms::Forms::Get<FrmSplash>();
    QWidget* window = forms_qt::WindowOf(splash);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Saving...");
    auto* caption = qobject_cast<QLabel*>(forms_qt::WidgetOf(splash.LabelCaption));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Done");
    auto* title = qobject_cast<QLabel*>(forms_qt::WidgetOf(splash.Label1));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Tolmek Kestrune");
    EXPECT_TRUE(title->font().bold());
    if (const char* dir = std::getenv("TK_GRAB_DIR"))
        forms_qt::SaveWindowImage(splash, (std::filesystem::path(dir) / "campanor-splash.png").string());
}

}  // namespace
