// The started program through the Qt view, offscreen: the operator's clicks
// and picks reach the main window's handlers, and the window is grabbed.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/editor/frm_add_folder.h"
#include "app/shell/frm_about.h"
#include "app/shell/frm_log.h"
#include "app/shell/frm_options.h"
#include "app/shell/settings.h"
#include "app/shell/program_folder.h"
#include "app/shell/tests/failure_fixtures.h"
#include "app/shell/tests/started_program.h"
#include "platform/forms-qt/testing/window_check.h"
#include "platform/forms-qt/tests/offscreen.h"
#include "platform/forms-qt/widgets.h"
#include "platform/forms/ui.h"
#include "platform/msg/window.h"
#include "platform/testing/cannot_run_here.h"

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

// What status-bar panel 1 says about settings that are not saved fits the
// panel whole; the whole reason is on stderr and in the log.
TEST_F(MainWindowView, PanelOneSaysWhySettingsAreNotSavedWhole) {
    const auto locked = campanor_test::UnwritableFolder(folder_ / "locked");
    if (!locked) CANNOT_RUN_HERE("no folder here keeps files out");
    FrmMain& main = Start();
    auto panelOne = [&]() -> QLabel* {
        testing::Settle();
        for (auto* label : forms_qt::WidgetOf(main.StatusBar)->findChildren<QLabel*>())
            if (label->text().toStdString() == main.StatusBar.Panels(1).text) return label;
        return nullptr;
    };
    campanor_test::StderrFile err(folder_ / "stderr.txt");
    SetProgramFolder(locked->string());
    main.mnuSave.UserClick();
    for (int state = 0; state < 2; ++state) {
        if (state == 1) StopSavingForThisRun("settings.xml could not be read and could not be set aside: Permission denied");
        QLabel* label = panelOne();
        ASSERT_NE(label, nullptr) << main.StatusBar.Panels(1).text;
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
    }
    err.Restore();
    SetProgramFolder(folder_.string());
    ::chmod(locked->c_str(), 0755);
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
using Look = MainWindowView;

// Every control of a container and of the containers inside it.
void ForEachControl(const forms::Container& container, const std::function<void(const forms::Control&)>& visit) {
    for (const forms::Control* c : container.Controls()) {
        visit(*c);
        if (auto* inner = dynamic_cast<const forms::Container*>(c)) ForEachControl(*inner, visit);
    }
}

// A tool button shows its caption as the window has it, "..." included.
TEST_F(Look, ToolButtonsShowTheirCaptionsWhole) {
    FrmMain& main = Start();
    testing::Settle();
    forms_qt::testing::ShowAndSettle(forms::Forms::Get<FrmAddFolder>());
    std::vector<std::string> shown;
    for (forms::Form* form : std::initializer_list<forms::Form*>{&main, &forms::Forms::Get<FrmAddFolder>()})
        ForEachControl(*form, [&](const forms::Control& c) {
            auto* model = const_cast<forms::Toolbar*>(dynamic_cast<const forms::Toolbar*>(&c));
            auto* bar = qobject_cast<QToolBar*>(forms_qt::WidgetOf(c));
            if (!model || !bar) return;
            ASSERT_EQ(bar->actions().size(), model->ButtonCount()) << c.Name();
            for (int i = 1; i <= model->ButtonCount(); ++i) {
                auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions()[i - 1]));
                if (!button || model->Buttons(i).Caption().empty()) continue;
                EXPECT_EQ(button->text().toStdString(), QString::fromStdString(model->Buttons(i).Caption()).trimmed().toStdString())
                    << c.Name() << " button " << i;
                shown.push_back(button->text().toStdString());
            }
        });
    for (const char* caption : {"Settings...", "Add File..."})
        EXPECT_NE(std::find(shown.begin(), shown.end(), caption), shown.end()) << caption;
}

// Whether a frame draws a line down its left edge, as the operator sees it.
bool DrawsLeftEdge(QWidget& box) {
    const QImage image = box.grab().toImage();
    const int face = box.palette().color(QPalette::Window).lightness();
    for (int x = 0; x < 3 && x < image.width(); ++x)
        if (std::abs(QColor(image.pixel(x, image.height() / 2)).lightness() - face) > 12) return true;
    return false;
}

// The three views lose their frames' line; every captioned box inside them
// keeps its own.
TEST_F(Look, OnlyTheThreeViewFramesLoseTheirLine) {
    FrmMain& main = Start();
    testing::Settle();
    const forms::Frame* views[] = {&main.FrameSchedule, &main.FrameSpindel, &main.FrameSoundRecord};
    for (int view = 0; view < 3; ++view) {
        main.SwitchView(view);
        testing::Settle();
        auto* frame = qobject_cast<QGroupBox*>(forms_qt::WidgetOf(*views[view]));
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(DrawsLeftEdge(*frame)) << views[view]->Name();
        std::vector<std::string> boxes;
        ForEachControl(*views[view], [&](const forms::Control& c) {
            auto* model = dynamic_cast<const forms::Frame*>(&c);
            if (!model || model->Caption().empty()) return;
            auto* box = qobject_cast<QGroupBox*>(forms_qt::WidgetOf(c));
            ASSERT_NE(box, nullptr) << c.Name();
            EXPECT_TRUE(DrawsLeftEdge(*box)) << model->Caption();
            boxes.push_back(model->Caption());
        });
        EXPECT_FALSE(boxes.empty()) << views[view]->Name();
    }
}

// "Schedule Log..." shows the week's file in a box that scrolls down; asked
// for again, the week's file again below it.
TEST_F(Look, TheLogWindowScrollsAndShowsTheWeekAgainAtEachAsk) {
    FrmMain& main = Start();
    testing::Settle();
    QAction* entry = MenuEntry(main, "&View", "Schedule Log...");
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    testing::Settle();
    auto* box = qobject_cast<QPlainTextEdit*>(forms_qt::WidgetOf(forms::Forms::Get<FrmLog>().TxtLog));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(box->toPlainText().count("Application started"), 1);
    entry->trigger();
    testing::Settle();
    EXPECT_EQ(box->toPlainText().count("Application started"), 2);
    if (const char* dir = std::getenv("TK_GRAB_DIR"))
        forms_qt::SaveWindowImage(forms::Forms::Get<FrmLog>(), (std::filesystem::path(dir) / "campanor-log.png").string());
}

// The hint label stands at 240 twips in the detail pane, 5790 wide, its text
// whole above the marquee.
TEST_F(Look, TheHintLabelStandsAtItsPlace) {
    FrmMain& main = Start();
    testing::Settle();
    QWidget* hint = forms_qt::WidgetOf(main.ucFormattedLabel);
    QWidget* marquee = forms_qt::WidgetOf(main.Label27);
    ASSERT_TRUE(hint && marquee);
    EXPECT_EQ(hint->x(), 240 / forms::kTwipsPerPixel);
    EXPECT_EQ(hint->width(), 5790 / forms::kTwipsPerPixel);
    EXPECT_EQ(hint->y(), 5700 / forms::kTwipsPerPixel);
    EXPECT_LE(hint->geometry().bottom(), marquee->geometry().top());
}

// The notice scrolls as it always drew: at each step of a pass, the marquee
// shows what a plain label shows for the whole rest of the notice.
TEST_F(Look, EachStepOfTheNoticeShowsWhatALabelOfTheWholeRestShows) {
    FrmMain& main = Start();
    testing::Settle();
    auto* marquee = qobject_cast<QLabel*>(forms_qt::WidgetOf(main.Label27));
    ASSERT_NE(marquee, nullptr);
    QLabel whole;
    whole.setWordWrap(true);
    whole.setAlignment(marquee->alignment());
    whole.setFont(marquee->font());
    whole.setPalette(marquee->palette());
    whole.resize(marquee->size());
    const std::string notice = g_marqueeText;
    ASSERT_GT(notice.size(), 300u);
    for (size_t from = 1; from < notice.size(); ++from) {
        g_marqueePos = static_cast<int16_t>(from);  // the pass is under way
        main.MarqueeStep();
        ASSERT_EQ(marquee->text().toStdString(), notice.substr(from));
        whole.setText(marquee->text());
        ASSERT_EQ(marquee->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  whole.grab().toImage().convertToFormat(QImage::Format_RGB32))
            << "at " << from;
    }
}

// A label of the window's own colour shows the face of the frame it stands
// in: no lighter box around its caption.
TEST_F(Look, LabelsInTheSettingsWindowShowTheirFramesFace) {
    Start();
    testing::Settle();
    FrmOptions& options = forms::Forms::Get<FrmOptions>();
    options.Show(false, &Main());
    testing::Settle();
    QWidget* client = forms_qt::ClientOf(options);
    const QImage window = client->grab().toImage();
    int checked = 0;
    for (const forms::Label* label : {&options.Label15, &options.Label16, &options.Label7, &options.Label1}) {
        QWidget* w = forms_qt::WidgetOf(*label);
        auto* frame = qobject_cast<QGroupBox*>(w->parentWidget());
        ASSERT_NE(frame, nullptr) << label->Name();
        // Below the caption's last line, at the label's lower right corner,
        // and in the frame just left of the label.
        const QPoint corner = w->mapTo(client, QPoint(w->width() - 1, w->height() - 1));
        const QPoint beside = w->mapTo(client, QPoint(-2, w->height() - 1));
        EXPECT_EQ(QColor(window.pixel(corner)).name().toStdString(), QColor(window.pixel(beside)).name().toStdString())
            << label->Caption();
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

// The about box shows the bell of the program's icon.
TEST_F(Look, TheAboutBoxShowsTheProgramsBell) {
    FrmMain& main = Start();
    testing::Settle();
    FrmAbout& about = forms::Forms::Get<FrmAbout>();
    forms_qt::testing::ShowAndSettle(about);
    auto* picture = qobject_cast<QLabel*>(forms_qt::WidgetOf(about.Image1));
    ASSERT_NE(picture, nullptr);
    const QImage shown = picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(shown.isNull());
    const QImage icon =
        forms_qt::WindowOf(main)->windowIcon().pixmap(shown.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(shown == icon);
}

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

class ExitView : public MainWindowView {
protected:
    // A fresh start on two saved lines, the scheduler off (edits reach the
    // selected rows only while it is), and the first row clicked.
    FrmMain& StartOnTwoLinesWithTheFirstClicked() {
        std::filesystem::remove(SettingsPath());
        ResetScheduleState();
        ResetScanState();
        ResetSettingsState();
        WriteSettings(2, 0, true);
        FrmMain& main = Start();
        testing::Settle();
        main.SetSchedulerEnabled(false);
        ClickRowOf(main.LVFiles, 1);
        testing::Settle();
        return main;
    }
};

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
        FrmMain& main = StartOnTwoLinesWithTheFirstClicked();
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

// A night time typed into the pane and not confirmed when the program ends.
// At the operator's Exit the question stands over the pane: a main window
// hidden (from the tray icon's menu) or minimised is shown again, restored,
// before it is asked. The system's stop answers it No, so no bell rings at
// night on a half-made entry, and the log names the line and the time.
TEST_F(ExitView, ANightTimeLeftInThePaneIsAskedOverTheWindowAtExitAndLoggedAtAStop) {
    const std::string night = "This date lies between 10pm and 6am. Are you sure you want to select it?";
    const std::string dropped = "The program was stopped: the night time 11:00:00 PM typed for hour.wav (play time 2) was not stored";
    enum class Before { Nothing, Hide, Minimise };
    struct Case {
        const char* name;
        Before before;
        bool stop;  // the system's stop, else Exit from the tray icon's menu
    } cases[] = {
        {"hidden, then Exit from the tray icon's menu", Before::Hide, false},
        {"minimised, then Exit from the tray icon's menu", Before::Minimise, false},
        {"shown, then Exit from the tray icon's menu", Before::Nothing, false},
        {"the system's stop", Before::Nothing, true},
        {"hidden, then the system's stop", Before::Hide, true},
    };
    // The stop as the system asks it: a close of the program that no one may be there to answer.
    const msg::Hwnd stopWindow = forms::MakeProgramCloseWindow("ExitViewStop", [] {
        if (forms::Forms::Exists<FrmMain>()) forms::Forms::Unload<FrmMain>(forms::vbAppTaskManager);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(FrmLog::LogFilePath(FrmLog::WeekInYear()));
        FrmMain& main = StartOnTwoLinesWithTheFirstClicked();
        TypeInto(forms_qt::WidgetOf(*main.TextTime[1]), "23:00");
        testing::Settle();
        QWidget* window = forms_qt::WindowOf(main);
        ASSERT_NE(window, nullptr);
        if (c.before == Before::Hide) {
            main.mnuHide.UserClick();
        } else if (c.before == Before::Minimise) {
            window->setWindowState(Qt::WindowMinimized);  // the operator minimises it
        }
        testing::Settle();
        ASSERT_EQ(main.Visible(), c.before != Before::Hide);

        std::vector<std::string> asked;
        bool overThePane = false;
        ui_->boxes.clear();
        ui_->whileOpen = [&](const ::testing::ShownBox& box) {
            asked.push_back(box.prompt);
            overThePane = window->isVisible() && !(window->windowState() & Qt::WindowMinimized) && main.Visible() &&
                          main.State() == forms::WindowState::Normal;
        };
        if (c.stop) {
            msg::PostMessage(stopWindow, msg::WM_CLOSE);
        } else {
            ui_->popupChoices.push_back("mnuExit");
            main.TrayIcon.picArea.UserMouseMessage(forms::WM_RBUTTONDOWN);
        }
        testing::Settle();
        ui_->whileOpen = nullptr;
        EXPECT_FALSE(forms::Forms::Exists<FrmMain>());
        const std::vector<std::string> log = LogMessages();
        const bool logged = std::find(log.begin(), log.end(), dropped) != log.end();
        if (c.stop) {
            EXPECT_TRUE(asked.empty());  // answered at once, shown to no one
            EXPECT_TRUE(logged);
        } else {
            EXPECT_EQ(asked, std::vector<std::string>{night});
            EXPECT_TRUE(overThePane);
            EXPECT_FALSE(logged);
        }

        ResetScheduleState();
        LoadSettings();
        ASSERT_EQ(g_playlist.Count(), 2);
        EXPECT_EQ(g_playlist(1).StartTime2, c.stop ? 0 : oa::TimeSerial(23, 0, 0).Value());
        forms::Forms::UnloadAll();
        FrmMain::ForgetConfiguration();
    }
    msg::DestroyWindow(stopWindow);
}

// A close asked while Remove Line collapses an open group (the collapse lets
// messages run) waits for the removal: the removal completes on a whole
// window, then the shutdown runs once from the loop and its save holds the
// removal. The close is the system's stop or the operator's Exit, queued.
TEST_F(ExitView, ACloseAskedWhileRemoveLineCollapsesAGroupWaitsForTheRemoval) {
    enum class Way { SystemStop, MenuExit };
    const struct {
        const char* name;
        Way way;
    } cases[] = {{"the system's stop", Way::SystemStop}, {"Exit from the File menu", Way::MenuExit}};
    int stops = 0;
    const msg::Hwnd stopWindow = forms::MakeProgramCloseWindow("RemoveLineStop", [&stops] {
        ++stops;
        if (forms::Forms::Exists<FrmMain>()) forms::Forms::Unload<FrmMain>(forms::vbAppTaskManager);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stops = 0;
        std::filesystem::remove(SettingsPath());
        ResetScheduleState();
        ResetScanState();
        ResetSettingsState();
        testing::WriteGeneratedSettings(3, 2);  // row 1 a group of two songs, then two lines
        FrmMain& main = Start();
        testing::Settle();
        main.SetSchedulerEnabled(false);
        main.AddSubItemsOfLVItem(1, false);  // the group open: its songs on rows 2 and 3
        ASSERT_EQ(main.LVFiles.Count(), 5);
        ClickRowOf(main.LVFiles, 1);
        testing::Settle();
        ASSERT_EQ(main.GetSelectedCount(), 1);
        auto* bar = qobject_cast<QToolBar*>(forms_qt::WidgetOf(main.TbSchedule));
        ASSERT_NE(bar, nullptr);
        auto* remove = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().at(3)));
        ASSERT_NE(remove, nullptr);
        ASSERT_EQ(remove->text().trimmed(), "Remove Line");

        // The close waits in the queue, so the collapse's pumping takes it.
        if (c.way == Way::SystemStop) {
            msg::PostMessage(stopWindow, msg::WM_CLOSE);
        } else {
            QAction* exit = MenuEntry(main, "&File", "Exit");
            ASSERT_NE(exit, nullptr);
            QMetaObject::invokeMethod(exit, &QAction::trigger, Qt::QueuedConnection);
        }
        remove->click();
        ASSERT_TRUE(forms::Forms::Exists<FrmMain>());
        std::vector<std::string> rows;
        for (int r = 1; r <= main.LVFiles.Count(); ++r) rows.push_back(main.LVFiles.Item(r).Text());
        EXPECT_EQ(rows, (std::vector<std::string>{"bell1.mp3", "bell2.mp3"}));
        EXPECT_EQ(g_playlist.Count(), 2);

        testing::Settle();
        EXPECT_FALSE(forms::Forms::Exists<FrmMain>());
        EXPECT_EQ(stops, c.way == Way::SystemStop ? 1 : 0);
        ResetScheduleState();
        LoadSettings();
        ASSERT_EQ(g_playlist.Count(), 2);
        EXPECT_EQ(g_playlist(1).Filepath, "/home/bells/music/bell1.mp3");
        forms::Forms::UnloadAll();
        FrmMain::ForgetConfiguration();
    }
    msg::DestroyWindow(stopWindow);
}

}  // namespace
