// The started program through the Qt view, offscreen: the operator's clicks
// and picks reach the main window's handlers, and the window is grabbed.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/settings.h"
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

namespace {

using namespace campanor;
using ExitView = MainWindowView;

void ClickRowOf(forms::ListView& list, int row) {
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(list));
    ASSERT_NE(tree, nullptr);
    QRect rect = tree->visualItemRect(tree->topLevelItem(row - 1));
    QPoint at(rect.left() + 60, rect.center().y());
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
    }
}

void TypeInto(QWidget* w, const std::string& text) {
    w->setFocus();
    for (char ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
        QApplication::sendEvent(w, &press);
    }
}

// Every way the program ends carries out an edit the operator has made in the
// detail pane but not yet confirmed, while the window is still on screen,
// before the save; nothing of the editor runs after it.
TEST_F(ExitView, TheFocusedBoxsPendingEditIsCarriedOutBeforeTheWindowGoesAndTheSave) {
    const std::string night = "This date lies between 10pm and 6am. Are you sure you want to select it?";
    enum class Edit { UntickMonday, TypeMorning, TypeNight };
    enum class Way { MenuExit, CloseBox, SystemStop };
    struct Case {
        const char* name;
        Edit edit;
        Way way;
    } cases[] = {
        {"a weekday unticked, then Exit", Edit::UntickMonday, Way::MenuExit},
        {"a weekday unticked, then the close box", Edit::UntickMonday, Way::CloseBox},
        {"a time typed, then the system's stop", Edit::TypeMorning, Way::SystemStop},
        {"a time typed, then Exit", Edit::TypeMorning, Way::MenuExit},
        {"a night time typed, then Exit", Edit::TypeNight, Way::MenuExit},
        {"a night time typed, then the system's stop", Edit::TypeNight, Way::SystemStop},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(SettingsPath());
        ResetScheduleState();
        ResetScanState();
        ResetSettingsState();
        WriteSettings(2, 0, true);
        FrmMain& main = Start();
        testing::Settle();
        main.SetSchedulerEnabled(false);  // edits reach the selected rows only while it is off
        ClickRowOf(main.LVFiles, 1);
        testing::Settle();
        ASSERT_TRUE(main.LVFiles.Item(1).Selected()) << c.name;
        if (c.edit == Edit::UntickMonday) {
            auto* monday = qobject_cast<QCheckBox*>(forms_qt::WidgetOf(*main.CheckDay[0]));
            ASSERT_NE(monday, nullptr);
            monday->setFocus();
            monday->click();
        } else {
            TypeInto(forms_qt::WidgetOf(*main.TextTime[1]), c.edit == Edit::TypeNight ? "23:00" : "9:15");
        }
        testing::Settle();

        // The night question is answered Yes (its default); whether the window
        // still showed then is noted.
        std::vector<std::string> asked;
        bool shownWhenAsked = false;
        ui_->boxes.clear();
        ui_->whileOpen = [&](const ::testing::ShownBox& box) {
            asked.push_back(box.prompt);
            QWidget* window = forms::Forms::Exists<FrmMain>() ? forms_qt::WindowOf(main) : nullptr;
            shownWhenAsked = window && window->isVisible() && main.Visible();
        };
        if (c.way == Way::MenuExit) {
            QAction* exit = MenuEntry(main, "&File", "Exit");
            ASSERT_NE(exit, nullptr);
            exit->trigger();
        } else if (c.way == Way::CloseBox) {
            forms_qt::WindowOf(main)->close();
        } else {
            forms::Forms::Unload<FrmMain>(forms::vbAppTaskManager);
        }
        testing::Settle();
        ui_->whileOpen = nullptr;
        EXPECT_FALSE(forms::Forms::Exists<FrmMain>()) << c.name;
        EXPECT_EQ(asked, c.edit == Edit::TypeNight ? std::vector<std::string>{night} : std::vector<std::string>{})
            << c.name;
        if (c.edit == Edit::TypeNight) {
            EXPECT_TRUE(shownWhenAsked) << c.name;
        }

        // What the save wrote.
        ResetScheduleState();
        LoadSettings();
        ASSERT_EQ(g_playlist.Count(), 2) << c.name;
        EXPECT_EQ(g_playlist(1).DayChecked(0), c.edit != Edit::UntickMonday) << c.name;
        const double second = c.edit == Edit::TypeNight    ? oa::TimeSerial(23, 0, 0).Value()
                              : c.edit == Edit::TypeMorning ? oa::TimeSerial(9, 15, 0).Value()
                                                            : 0;
        EXPECT_EQ(g_playlist(1).StartTime2, second) << c.name;
        EXPECT_EQ(g_playlist(2).StartTime2, 0) << c.name;
        forms::Forms::UnloadAll();
        FrmMain::ForgetConfiguration();
    }
}

}  // namespace
