// The operator builds a schedule in the Scheduler view as the desktop view
// draws it, offscreen: toolbar clicks, the real open-file dialog with its
// preview panel, the play-group window, clicks in the list and typed times;
// the schedule is then saved and read back. The window's picture lands in the
// build folder for a look.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTimer>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/editor/frm_add_folder.h"
#include "app/editor/frm_rename.h"
#include "app/editor/new_line.h"
#include "app/editor/open_file_dialog.h"
#include "app/editor/tests/full_schedule.h"
#include "app/engine/line_index.h"
#include "app/engine/scan.h"
#include "app/shell/frm_main.h"
#include "app/shell/program_folder.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "app/testing/fake_devices.h"
#include "platform/forms-qt/view.h"
#include "platform/forms-qt/widgets.h"
#include "platform/msg/loop.h"
#include "platform/oa/date.h"
#include "platform/oa/locale.h"

namespace {

using namespace campanor;
namespace fs = std::filesystem;

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        msg::DoEvents();
    }
}

// Runs `act` on the modal window once it is up, or each of `steps` in turn,
// each once it can act (polling, so the test never hangs: when a step cannot
// act for about four seconds `giveUp` closes whatever is open).
class Operator {
public:
    Operator(std::function<bool()> act, std::function<void()> giveUp)
        : Operator(std::vector<std::function<bool()>>{std::move(act)}, std::move(giveUp)) {}
    Operator(std::vector<std::function<bool()>> steps, std::function<void()> giveUp)
        : steps_(std::move(steps)), giveUp_(std::move(giveUp)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (done_) return;
            if (steps_[next_]()) {
                attempts_ = 0;
                done_ = ++next_ == steps_.size();
            } else if (++attempts_ > 80) {
                done_ = true;
                giveUp_();
            }
        });
        timer_.start(50);
    }
    bool Acted() const { return done_ && next_ == steps_.size(); }
    // Lets the loop run until every step has acted or the operator gave up.
    void Finish() {
        while (!done_) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

private:
    std::vector<std::function<bool()>> steps_;
    std::function<void()> giveUp_;
    QTimer timer_;
    size_t next_ = 0;
    int attempts_ = 0;
    bool done_ = false;
};

// Closes the modal windows that are open, message boxes first.
void CloseModalWindows() {
    for (int i = 0; i < 5; ++i)
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
}

// A step that answers the message box on screen with `button` and notes its text.
std::function<bool()> Answer(QMessageBox::StandardButton button, std::vector<std::string>& shown) {
    return [button, &shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->button(button)) return false;
        shown.push_back(box->text().toStdString());
        QTimer::singleShot(0, box->button(button), &QAbstractButton::click);
        return true;
    };
}

// The open-file dialog on screen once its file list shows the folder's (two
// or more) entries, with that list; null while it is still reading.
QFileDialog* FileDialogWithFolderRead(QAbstractItemView*& list) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    list = dialog ? dialog->findChild<QAbstractItemView*>("listView") : nullptr;
    return list && list->model()->rowCount(list->rootIndex()) >= 2 ? dialog : nullptr;
}

void Type(QWidget* w, const std::string& text) {
    w->setFocus();
    for (char ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
        QApplication::sendEvent(w, &press);
    }
}

void PressKey(QWidget* w, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

void PressEnter(QWidget* w) { PressKey(w, Qt::Key_Return, "\r"); }

// Replaces the whole text of a box, as the operator does: all of it selected,
// Backspace, then the keys.
void Retype(QWidget* w, const std::string& text) {
    w->setFocus();
    auto* edit = qobject_cast<QLineEdit*>(w);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    PressKey(w, Qt::Key_Backspace, "");
    ASSERT_EQ(edit->text(), "");
    Type(w, text);
}

void ClickToolbar(forms::Toolbar& bar, int button) {
    auto* widget = qobject_cast<QToolBar*>(forms_qt::WidgetOf(bar));
    ASSERT_NE(widget, nullptr);
    widget->actions().at(button - 1)->trigger();
}

void ClickRow(forms::ListView& list, int row) {
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(list));
    ASSERT_NE(tree, nullptr);
    QRect rect = tree->visualItemRect(tree->topLevelItem(row - 1));
    QPoint at(rect.left() + 60, rect.center().y());  // on the title, past the icon
    QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &press);
}

// A press of the right button on a row's title, as the operator makes it.
void RightClickRow(forms::ListView& list, int row) {
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(list));
    ASSERT_NE(tree, nullptr);
    QRect rect = tree->visualItemRect(tree->topLevelItem(row - 1));
    QPoint at(rect.left() + 60, rect.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &press);
}

// The operator at the popup menu: picks the entry with the caption given; a
// message box that comes up instead is closed and its text kept.
struct MenuPick {
    explicit MenuPick(const char* caption)
        : op([this, caption] {
                 if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                     message = box->text().toStdString();
                     box->accept();
                     return true;
                 }
                 auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                 if (!menu) return false;
                 for (QAction* action : menu->actions()) {
                     if (action->text() != caption) continue;
                     menu->setActiveAction(action);
                     QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                     QApplication::sendEvent(menu, &enter);
                     picked = true;
                     return true;
                 }
                 menu->close();
                 return true;
             },
             [] {
                 if (auto* menu = QApplication::activePopupWidget()) menu->close();
             }) {}
    bool picked = false;
    std::string message;
    Operator op;
};

std::vector<std::string> Titles(forms::ListView& list) {
    std::vector<std::string> out;
    for (int r = 1; r <= list.Count(); ++r) out.push_back(list.Item(r).Text());
    return out;
}

std::vector<std::string> Tags(forms::ListView& list) {
    std::vector<std::string> out;
    for (int r = 1; r <= list.Count(); ++r) out.push_back(list.Item(r).Tag());
    return out;
}

std::vector<std::string> Paths() {
    std::vector<std::string> out;
    for (const auto& line : g_playlist) out.push_back(line->Filepath);
    return out;
}

class EditorView : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "tk_campanor_editor_view_tests";
        static char* argv[] = {name, nullptr};
        forms_qt::InstallQtView(argc, argv);
    }
    void SetUp() override {
        oa::SetLocale("en_US");
        folder_ = fs::temp_directory_path() / ("campanor-view-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "songs");
        SetProgramFolder(folder_.string());
        ResetScheduleState();
        ResetScanState();
        ResetSettingsState();
        LineIndex::CheckEveryUse(true);
        LoadSettings();  // none yet
        g_saveAllowed = true;
        g_previewFile.clear();
        Main().AttachDevices(Devices{player, preview, nullptr, nullptr, nullptr, nullptr, nullptr});
        Main().SetSchedulerEnabled(false);
    }
    void TearDown() override {
        forms::Forms::UnloadAll();
        fs::remove_all(folder_);
    }

    std::shared_ptr<testing::FakePlayer> player = std::make_shared<testing::FakePlayer>();
    std::shared_ptr<testing::FakePlayer> preview = std::make_shared<testing::FakePlayer>();
    fs::path folder_;
};

TEST_F(EditorView, TheOperatorBuildsASchedulePreviewsSavesAndReadsItBack) {
    const fs::path songs = folder_ / "songs";
    for (const char* name : {"angelus.wav", "noon.mp3", "readme.txt"}) std::ofstream(songs / name) << "RIFF";
    g_settings.LastDialogPath = songs.string();
    auto& main = Main();
    // The Scheduler view alone, as the view switch leaves it.
    main.FrameSpindel.SetVisible(false);
    main.FrameSoundRecord.SetVisible(false);
    main.Show();
    Settle();

    // "Add Song": the dialog lends its panel to the preview; the operator
    // selects one file, previews it, then opens two.
    bool panelInDialog = false;
    Operator pickFiles(
        [&] {
            QAbstractItemView* list = nullptr;
            QFileDialog* dialog = FileDialogWithFolderRead(list);
            if (!dialog) return false;
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                QModelIndex index = list->model()->index(row, 0, list->rootIndex());
                if (index.data().toString() == "angelus.wav") list->setCurrentIndex(index);
            }
            QWidget* panel = forms_qt::WidgetOf(main.FramePreview(0));
            panelInDialog = panel && panel->window() == dialog && panel->isVisible();
            if (auto* play = qobject_cast<QPushButton*>(forms_qt::WidgetOf(main.CmdPreviewPlay))) play->click();
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!name) return false;
            name->setText("\"angelus.wav\" \"noon.mp3\"");
            static_cast<QDialog*>(dialog)->accept();
            return true;
        },
        [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        });
    ClickToolbar(main.TbSchedule, 1);
    Settle();
    EXPECT_TRUE(pickFiles.Acted());
    EXPECT_TRUE(panelInDialog);
    ASSERT_FALSE(preview->Of(PlayerProxy::kOpen).empty());
    EXPECT_EQ(preview->Of(PlayerProxy::kOpen).back().args[0].Get<std::string>(), (songs / "angelus.wav").string());
    EXPECT_GE(preview->Count(PlayerProxy::kStop), 1u);  // stopped when the dialog closed
    ASSERT_EQ(g_playlist.Count(), 2);
    EXPECT_EQ(g_playlist(1).Filepath, (songs / "angelus.wav").string());
    EXPECT_EQ(g_playlist(2).Filepath, (songs / "noon.mp3").string());
    EXPECT_EQ(g_settings.LastDialogPath, songs.string());

    // "Define Group" with a title alone: a comment line.
    Operator defineComment(
        [] {
            if (!forms::Forms::Exists<FrmAddFolder>()) return false;
            auto& window = forms::Forms::Get<FrmAddFolder>();
            QWidget* title = forms_qt::WidgetOf(window.TxtTitle);
            auto* add = qobject_cast<QPushButton*>(forms_qt::WidgetOf(window.CmdAddFolder));
            if (!title || !add || !title->isVisible()) return false;
            Type(title, "Evening");
            add->click();
            return true;
        },
        [] {
            if (forms::Forms::Exists<FrmAddFolder>()) forms::Forms::Unload<FrmAddFolder>();
        });
    ClickToolbar(main.TbSchedule, 3);
    Settle();
    EXPECT_TRUE(defineComment.Acted());
    ASSERT_EQ(g_playlist.Count(), 3);
    EXPECT_EQ(g_playlist(3).Filepath, "*Comment*\\<b>Evening");

    // Play times typed into the pane for the first two rows, and a play count.
    QWidget* time1 = forms_qt::WidgetOf(*main.TextTime[0]);
    QWidget* time2 = forms_qt::WidgetOf(*main.TextTime[1]);
    ClickRow(main.LVFiles, 1);
    Settle();
    EXPECT_EQ(main.LabelFileTitle.Caption(), "angelus.wav");
    Type(time1, "9:15");
    PressEnter(time1);
    Type(time2, "18:00");
    PressEnter(time2);
    Settle();
    EXPECT_EQ(qobject_cast<QLineEdit*>(time1)->text(), "9:15:00 AM");
    ClickRow(main.LVFiles, 2);
    Settle();
    EXPECT_EQ(main.LabelFileTitle.Caption(), "noon.mp3");
    Type(time1, "12:00");
    PressEnter(time1);
    QWidget* count = forms_qt::WidgetOf(main.TextPlayCount);
    count->setFocus();
    for (auto key : {Qt::Key_End, Qt::Key_Backspace}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(count, &press);
    }
    Type(count, "3");
    Settle();
    EXPECT_EQ(g_playlist(1).StartTime, oa::TimeSerial(9, 15, 0).Value());
    EXPECT_EQ(g_playlist(1).StartTime2, oa::TimeSerial(18, 0, 0).Value());
    EXPECT_EQ(g_playlist(2).StartTime, oa::TimeSerial(12, 0, 0).Value());
    EXPECT_EQ(g_playlist(2).PlayCount, 3);
    EXPECT_EQ(main.LVFiles.Item(1).SmallIcon(), 8);

    const fs::path picture = fs::path(TK_TEST_OUTPUT_DIR) / "scheduler_view_built.png";
    EXPECT_TRUE(forms_qt::SaveWindowImage(main, picture.string()));

    // Saved and read back: the same three lines.
    std::vector<std::unique_ptr<ScheduleItem>> before;
    for (const auto& line : g_playlist) before.push_back(line->Clone());
    SaveSettings();
    ResetScheduleState();
    main.LVFiles.Clear();
    LoadSettings();
    ASSERT_EQ(g_playlist.Count(), 3);
    for (long n = 1; n <= 3; ++n) {
        const ScheduleItem& a = *before[static_cast<size_t>(n - 1)];
        const ScheduleItem& b = g_playlist(n);
        EXPECT_EQ(b.Filepath, a.Filepath) << n;
        EXPECT_EQ(b.StartDate, a.StartDate) << n;
        EXPECT_EQ(b.EndDate, a.EndDate) << n;
        for (int s = 1; s <= 12; ++s) EXPECT_EQ(b.Slot(s), a.Slot(s)) << n << " slot " << s;
        EXPECT_EQ(b.StartTimeValid, a.StartTimeValid) << n;
        EXPECT_EQ(b.PlayCount, a.PlayCount) << n;
        EXPECT_EQ(b.Volume, a.Volume) << n;
        EXPECT_EQ(b.InsideSpeaker, a.InsideSpeaker) << n;
        EXPECT_EQ(b.OutsideSpeaker, a.OutsideSpeaker) << n;
        for (int16_t d = 0; d < 7; ++d) EXPECT_EQ(b.DayChecked(d), a.DayChecked(d)) << n << " day " << d;
    }
    EXPECT_EQ(main.LVFiles.Count(), 3);
    EXPECT_TRUE(main.LVFiles.Item(3).Bold());
}

TEST_F(EditorView, NumbersTypedIntoThePaneIgnoreBlanksAndReadHexAndOctal) {
    auto& main = Main();
    main.Show();
    ClickToolbar(main.TbSchedule, 2);  // a season line: both number boxes take entries
    Settle();
    ClickRow(main.LVFiles, 1);
    Settle();
    ASSERT_TRUE(main.LVFiles.Item(1).Selected());
    QWidget* duration = forms_qt::WidgetOf(main.TxtDuration);
    QWidget* remote = forms_qt::WidgetOf(main.TxtRemoteNo);
    ASSERT_TRUE(duration && duration->isEnabled());
    ASSERT_TRUE(remote && remote->isEnabled());

    const struct {
        const char* typed;
        double seconds;
        const char* shown;
    } durations[] = {
        {"1 5", 900, "15:00"},      // blanks inside the number do not end it
        {"&H10", 960, "16:00"},     // hexadecimal minutes
        {"&O10:1 2", 492, "8:12"},  // octal minutes, seconds with a blank
        {"2 :3 0", 150, "2:30"},
    };
    for (const auto& c : durations) {
        Retype(duration, c.typed);
        PressEnter(duration);
        Settle();
        EXPECT_EQ(g_playlist(1).Duration, c.seconds) << c.typed;
        EXPECT_EQ(qobject_cast<QLineEdit*>(duration)->text().toStdString(), c.shown) << c.typed;
    }

    const std::pair<const char*, int32_t> remotes[] = {{"1 5", 15}, {"&H9", 9}, {"&O7", 7}, {" 07", 7}};
    for (const auto& [typed, number] : remotes) {
        Retype(remote, typed);
        Settle();
        EXPECT_EQ(g_playlist(1).RemoteNo, number) << typed;
    }
}

TEST_F(EditorView, TheContextMenuActsOnTheRowUnderTheRightClick) {
    auto& main = Main();
    main.Show();
    auto fill = [&] {
        for (const char* name : {"angelus.wav", "easter-peal.wav", "chime-three.wav"})
            main.AddFile(name, nullptr, static_cast<int16_t>(g_playlist.Count()),
                         static_cast<int16_t>(main.LVFiles.Count()), false);
        Settle();
    };
    auto titles = [] {
        std::vector<std::string> out;
        for (const auto& line : g_playlist) out.push_back(line->Filepath);
        return out;
    };
    const std::vector<std::string> kFirst{"angelus.wav", "easter-peal.wav", "chime-three.wav"};
    const struct {
        const char* entry;
        int leftClicked;  // the row the operator clicked before, 0 for none
        int rightClicked;
        std::vector<std::string> order;
    } cases[] = {
        {"Move Up", 2, 3, {"angelus.wav", "chime-three.wav", "easter-peal.wav"}},
        {"Move Up", 0, 3, {"angelus.wav", "chime-three.wav", "easter-peal.wav"}},
        {"Move Down", 2, 1, {"easter-peal.wav", "angelus.wav", "chime-three.wav"}},
        {"Move Down", 0, 1, {"easter-peal.wav", "angelus.wav", "chime-three.wav"}},
        {"Play", 1, 3, kFirst},
        {"Play", 0, 2, kFirst},
        {"Copy", 1, 3, kFirst},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " after a left click on row " + std::to_string(c.leftClicked) +
                     ", right click on row " + std::to_string(c.rightClicked));
        ResetScheduleState();
        main.LVFiles.Clear();
        player->calls.clear();
        fill();
        if (c.leftClicked) {
            ClickRow(main.LVFiles, c.leftClicked);
            Settle();
        }
        const std::string target = g_playlist(c.rightClicked).Filepath;
        MenuPick pick(c.entry);
        RightClickRow(main.LVFiles, c.rightClicked);
        Settle();
        EXPECT_TRUE(pick.picked);
        EXPECT_EQ(pick.message, "");
        EXPECT_EQ(titles(), c.order);
        if (std::string(c.entry) == "Play") {
            ASSERT_EQ(player->Of(PlayerProxy::kPlayFile).size(), 1u);
            EXPECT_EQ(player->Of(PlayerProxy::kPlayFile)[0].args[0].Get<std::string>(), target);
        } else if (std::string(c.entry) == "Copy") {
            ASSERT_EQ(g_clipboard.Count(), 1);
            EXPECT_EQ(g_clipboard(1).Filepath, target);
        } else {
            // The moved line's row is the current and selected one.
            ASSERT_NE(main.LVFiles.SelectedItem(), nullptr);
            EXPECT_EQ(main.LVFiles.SelectedItem()->Text(), target);
            EXPECT_TRUE(main.LVFiles.SelectedItem()->Selected());
        }
    }
}

// A group line of the given songs.
std::unique_ptr<ScheduleItem> Group(const char* title, std::initializer_list<const char*> songs) {
    auto group = NewLine(std::string("*Folder*\\") + title);
    group->IsFolder = true;
    for (const char* song : songs) group->AddSubItem(NewLine(song));
    return group;
}

// Appends lines to the schedule as the editor's commands do, groups expanded.
void Append(std::unique_ptr<ScheduleItem> line) {
    std::string path = line->Filepath;
    Main().AddFile(path, std::move(line), static_cast<int16_t>(g_playlist.Count()),
                   static_cast<int16_t>(Main().LVFiles.Count()), true);
}

QMouseEvent* LeftMouse(QWidget* w, QPoint at, QEvent::Type type) {
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    return new QMouseEvent(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
}

// A toolbar's button by its position and caption.
QWidget* ToolbarButton(forms::Toolbar& toolbar, int index, const char* caption) {
    auto* bar = qobject_cast<QToolBar*>(forms_qt::WidgetOf(toolbar));
    if (!bar) return nullptr;
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().at(index - 1)));
    return button && button->text().trimmed() == caption ? button : nullptr;
}
QWidget* RemoveLineButton() { return ToolbarButton(Main().TbSchedule, 4, "Remove Line"); }

// A left click on the icon of row `row`, waiting in the queue.
void QueueIconClick(forms::ListView& list, int row) {
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(list));
    const forms::RowLayout place = list.Layout(list.Item(row));
    const int y = tree->visualItemRect(tree->topLevelItem(row - 1)).center().y();
    const QPoint icon(place.iconLeft / forms::kTwipsPerPixel + 3, y);
    QApplication::postEvent(tree->viewport(), LeftMouse(tree->viewport(), icon, QEvent::MouseButtonPress));
    QApplication::postEvent(tree->viewport(), LeftMouse(tree->viewport(), icon, QEvent::MouseButtonRelease));
}

// A click on the button now; `queued` (posted before it) waits for the loop,
// as the operator's next click does while the command of this one runs.
void ClickWithQueued(QWidget* button, const std::function<void()>& queued) {
    queued();
    const QPoint at = button->rect().center();
    std::unique_ptr<QMouseEvent> press(LeftMouse(button, at, QEvent::MouseButtonPress));
    std::unique_ptr<QMouseEvent> release(LeftMouse(button, at, QEvent::MouseButtonRelease));
    QApplication::sendEvent(button, press.get());
    QApplication::sendEvent(button, release.get());
    Settle();
}

// Rows: 1 Lent, 2-4 its three songs, 5 Advent, 6-7 its two songs, 8 after.wav.
void LentAdventAndALine() {
    Append(Group("Lent", {"psalm-one.wav", "psalm-two.wav", "psalm-three.wav"}));
    Append(Group("Advent", {"carol-one.wav", "carol-two.wav"}));
    Append(NewLine("after.wav"));
    Settle();
}

// While Lent plays, a double click on "Remove Line" with Advent selected
// removes Advent once: not the line after it, and the removal waiting on
// the first click never reads the group the second click freed.
TEST_F(EditorView, ADoubleClickOnRemoveLineRemovesTheSelectedGroupAndNothingElse) {
    auto& main = Main();
    main.Show();
    LentAdventAndALine();
    ASSERT_EQ(main.LVFiles.Count(), 8);
    main.LVFiles.SetSelectedItem(&main.LVFiles.Item(1));
    main.PlaySelected();  // Lent's songs wait in the group's song queue
    ASSERT_EQ(player->Count(PlayerProxy::kPlayGroup), 1u);
    main.LVFiles.Item(1).SetSelected(false);
    main.LVFiles.Item(5).SetSelected(true);
    Settle();
    QWidget* remove = RemoveLineButton();
    ASSERT_NE(remove, nullptr);

    ClickWithQueued(remove, [remove] {
        const QPoint at = remove->rect().center();
        QApplication::postEvent(remove, LeftMouse(remove, at, QEvent::MouseButtonDblClick));
        QApplication::postEvent(remove, LeftMouse(remove, at, QEvent::MouseButtonRelease));
    });

    EXPECT_EQ(Paths(), (std::vector<std::string>{"*Folder*\\Lent", "after.wav"}));
    EXPECT_EQ(Titles(main.LVFiles),
              (std::vector<std::string>{"Lent", "psalm-one.wav", "psalm-two.wav", "psalm-three.wav", "after.wav"}));
    EXPECT_EQ(main.LVFiles.Item(5).Tag(), "Index:2\\0");
}

// A click that collapses a group above the one being removed, taken while
// the removal lets messages run, moves its row up: the removal follows it.
// (With the scheduler on, that click leaves no row selected.)
TEST_F(EditorView, RemoveLineFindsItsGroupAgainWhenRowsAboveItChangedMeanwhile) {
    auto& main = Main();
    main.SetSchedulerEnabled(true);
    main.Show();
    LentAdventAndALine();
    ASSERT_EQ(main.LVFiles.Count(), 8);
    main.LVFiles.Item(5).SetSelected(true);  // Advent
    Settle();
    QWidget* remove = RemoveLineButton();
    ASSERT_NE(remove, nullptr);

    ClickWithQueued(remove, [&main] { QueueIconClick(main.LVFiles, 1); });

    EXPECT_EQ(Paths(), (std::vector<std::string>{"*Folder*\\Lent", "after.wav"}));
    EXPECT_EQ(g_playlist(1).SubItemCount(), 3);
    ASSERT_EQ(main.LVFiles.Count(), 2);  // Lent collapsed by the click
    EXPECT_EQ(main.LVFiles.Item(1).Text(), "Lent");
    EXPECT_EQ(main.LVFiles.Item(1).StateImage(), kStateCollapsed);
    EXPECT_EQ(main.LVFiles.Item(2).Text(), "after.wav");
    EXPECT_EQ(main.LVFiles.Item(2).Tag(), "Index:2\\0");
}

// With 32,767 lines the toolbar's add commands say that the schedule is full
// and add nothing; no dialog opens. (The lines have no rows: the commands
// refuse before they look at the list.)
TEST_F(EditorView, TheToolbarSaysAFullScheduleIsFullAndAddsNothing) {
    auto& main = Main();
    editor_test::FillSchedule(kMostLines, false);
    main.Show();
    Settle();
    for (int button : {1, 2, 3}) {
        std::string shown;
        bool otherWindow = false;
        Operator answer(
            [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (!modal) return false;
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    shown = box->text().toStdString();
                    box->button(QMessageBox::Ok)->click();
                } else {
                    otherWindow = true;
                    modal->close();
                }
                return true;
            },
            [] {});
        ClickToolbar(main.TbSchedule, button);
        Settle();
        EXPECT_TRUE(answer.Acted()) << button;
        EXPECT_EQ(shown, "The schedule is full: it holds at most 32,767 lines.") << button;
        EXPECT_FALSE(otherWindow) << button;
        EXPECT_EQ(g_playlist.Count(), kMostLines) << button;
        EXPECT_EQ(main.LVFiles.Count(), 0) << button;
    }
}

// A song moved within its group has the group's rows redrawn, which lets
// messages run: a click that collapses a group above meanwhile moves the rows
// up, and the redraw and the selection follow the group.
TEST_F(EditorView, MovingASongFollowsItsGroupWhenRowsAboveItChangedMeanwhile) {
    auto& main = Main();
    main.Show();
    LentAdventAndALine();
    ASSERT_EQ(main.LVFiles.Count(), 8);
    ClickRow(main.LVFiles, 6);  // carol-one, current
    Settle();
    ASSERT_EQ(main.LVFiles.SelectedItem(), &main.LVFiles.Item(6));
    QWidget* down = ToolbarButton(main.TbMove, 2, "Move Down");
    ASSERT_NE(down, nullptr);

    ClickWithQueued(down, [&main] { QueueIconClick(main.LVFiles, 1); });

    std::vector<std::string> songs;
    for (const auto& song : g_playlist(2).SubItems) songs.push_back(song->Filepath);
    EXPECT_EQ(songs, (std::vector<std::string>{"carol-two.wav", "carol-one.wav"}));
    EXPECT_EQ(Titles(main.LVFiles),
              (std::vector<std::string>{"Lent", "Advent", "carol-two.wav", "carol-one.wav", "after.wav"}));
    EXPECT_EQ(Tags(main.LVFiles),
              (std::vector<std::string>{"Index:1", "Index:2", "Index:2\\1", "Index:2\\2", "Index:3"}));
    ASSERT_NE(main.LVFiles.SelectedItem(), nullptr);
    EXPECT_EQ(main.LVFiles.SelectedItem()->Text(), "carol-one.wav");
}

}  // namespace

namespace {

using namespace campanor;

// The schedule holds exactly `path` as its one line, its row selected and current.
void OneLine(FrmMain& main, const std::string& path, bool group) {
    ResetScheduleState();
    main.LVFiles.Clear();
    auto line = NewLine(path);
    line->IsFolder = group;
    main.AddFile(path, std::move(line), 0, 0, true);
    main.LVFiles.Item(1).SetSelected(true);
    main.LVFiles.SetSelectedItem(&main.LVFiles.Item(1));
}

TEST_F(EditorView, RenameTakesANameOnEnterRefusesWhatDefineGroupRefusesAndEscapeKeepsTheOldName) {
    const std::string refused = "Please enter a title for the folder";
    struct Case {
        const char* name;
        const char* path;
        const char* typed;
        Qt::Key key;
        const char* after;
    } cases[] = {
        {"a group's new name", "*Folder*\\Christmas", "Advent", Qt::Key_Return, "*Folder*\\Advent"},
        {"a comment's new text", "*Comment*\\<b>Evening", "Night", Qt::Key_Return, "*Comment*\\<b>Night"},
        {"escape keeps the old name", "*Folder*\\Christmas", "Advent", Qt::Key_Escape, "*Folder*\\Christmas"},
        {"an empty name", "*Folder*\\Christmas", "", Qt::Key_Return, "*Folder*\\Christmas"},
        {"a backslash in a group's name", "*Folder*\\Christmas", "Eve\\Day", Qt::Key_Return, "*Folder*\\Christmas"},
        {"a backslash in a comment", "*Comment*\\<b>Evening", "a\\b", Qt::Key_Return, "*Comment*\\<b>Evening"},
    };
    auto& main = Main();
    main.Show();
    for (const Case& c : cases) {
        OneLine(main, c.path, std::string(c.path).rfind("*Folder*", 0) == 0);
        const bool refusal = c.key == Qt::Key_Return && std::string(c.path) == c.after;
        std::vector<std::string> shown;
        bool stayedOpen = false;
        auto renameWindowText = []() -> QLineEdit* {
            if (!forms::Forms::Exists<FrmRename>()) return nullptr;
            auto* text = qobject_cast<QLineEdit*>(forms_qt::WidgetOf(forms::Forms::Get<FrmRename>().Text1));
            return text && text->isVisible() ? text : nullptr;
        };
        std::vector<std::function<bool()>> steps{[&] {
            QLineEdit* text = renameWindowText();
            if (!text) return false;
            text->setFocus();
            text->selectAll();
            PressKey(text, Qt::Key_Backspace, "\b");
            Type(text, c.typed);
            // Pressed from a turn of the loop of its own, so a message box it
            // raises leaves this operator free to answer it.
            QTimer::singleShot(0, text, [text, key = c.key] { PressKey(text, key, key == Qt::Key_Return ? "\r" : "\x1b"); });
            return true;
        }};
        if (refusal) {
            steps.push_back(Answer(QMessageBox::Ok, shown));
            steps.push_back([&] {
                QLineEdit* text = renameWindowText();
                if (!text || QApplication::activeModalWidget() != text->window()) return false;
                stayedOpen = true;
                QTimer::singleShot(0, text, [text] { PressKey(text, Qt::Key_Escape, "\x1b"); });
                return true;
            });
        }
        // The window is gone once the key has been taken (else the operator gives up and closes it).
        steps.push_back([] { return !forms::Forms::Exists<FrmRename>(); });
        Operator rename(steps, CloseModalWindows);
        main.mnuRename.UserClick();
        rename.Finish();
        EXPECT_TRUE(rename.Acted()) << c.name;
        EXPECT_FALSE(forms::Forms::Exists<FrmRename>()) << c.name;
        EXPECT_EQ(g_playlist(1).Filepath, c.after) << c.name;
        EXPECT_EQ(main.LVFiles.Item(1).Text(), GetFileTitle(c.after)) << c.name;
        EXPECT_EQ(shown, refusal ? std::vector<std::string>{refused} : std::vector<std::string>{}) << c.name;
        EXPECT_EQ(stayedOpen, refusal) << c.name;
    }
}

TEST_F(EditorView, APlayTimeBoxReadsAnHourWithItsAmOrPmAndRefusesANegativeTime) {
    const std::string night = "This date lies between 10pm and 6am. Are you sure you want to select it?";
    const std::string invalid = "The specified time is invalid. Please correct it and try again.";
    struct Case {
        const char* typed;
        std::optional<QMessageBox::StandardButton> answer;
        double stored;
        const char* shows;
        std::vector<std::string> messages;
    } cases[] = {
        {"10 pm", QMessageBox::Yes, oa::TimeSerial(22, 0, 0).Value(), "10:00:00 PM", {night}},
        {"10pm", QMessageBox::Yes, oa::TimeSerial(22, 0, 0).Value(), "10:00:00 PM", {night}},
        {"7 am", std::nullopt, oa::TimeSerial(7, 0, 0).Value(), "7:00:00 AM", {}},
        {"3PM", std::nullopt, oa::TimeSerial(15, 0, 0).Value(), "3:00:00 PM", {}},
        {"-1:00", QMessageBox::Ok, 0, "", {invalid}},
        {"-7 am", QMessageBox::Ok, 0, "", {invalid}},
    };
    auto& main = Main();
    main.Show();
    QWidget* time1 = forms_qt::WidgetOf(*main.TextTime[0]);
    ASSERT_NE(time1, nullptr);
    for (const Case& c : cases) {
        OneLine(main, "/songs/angelus.wav", false);
        ClickRow(main.LVFiles, 1);
        Settle();
        std::vector<std::string> shown;
        std::optional<Operator> answer;
        if (c.answer) answer.emplace(std::vector<std::function<bool()>>{Answer(*c.answer, shown)}, CloseModalWindows);
        Type(time1, c.typed);
        PressEnter(time1);
        Settle();
        if (answer) {
            EXPECT_TRUE(answer->Acted()) << c.typed;
        }
        EXPECT_EQ(shown, c.messages) << c.typed;
        EXPECT_EQ(g_playlist(1).StartTime, c.stored) << c.typed;
        EXPECT_EQ(qobject_cast<QLineEdit*>(time1)->text().toStdString(), c.shows) << c.typed;
    }
}

}  // namespace

namespace {

using namespace campanor;

TEST_F(EditorView, TheOpenFileDialogNamesItsFiltersOnceAndShowsThePreviewPanelWhole) {
    const fs::path songs = folder_ / "songs";
    for (const char* name : {"angelus.wav", "noon.mp3", "readme.txt"}) std::ofstream(songs / name) << "RIFF";
    g_settings.LastDialogPath = songs.string();
    auto& main = Main();
    main.Show();
    Settle();
    QStringList filters, listed;
    QRect panelPlace, dialogArea;
    const fs::path picture = fs::path(TK_TEST_OUTPUT_DIR) / "open_file_dialog.png";
    Operator look(
        [&] {
            QAbstractItemView* list = nullptr;
            QFileDialog* dialog = FileDialogWithFolderRead(list);
            if (!dialog) return false;
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
            if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
                for (int i = 0; i < types->count(); ++i) filters << types->itemText(i);
            QWidget* panel = forms_qt::WidgetOf(main.FramePreview(0));
            if (panel && panel->isVisible()) panelPlace = QRect(panel->mapTo(dialog, QPoint(0, 0)), panel->size());
            dialogArea = dialog->rect();
            dialog->grab().save(QString::fromStdString(picture.string()));
            dialog->reject();
            return true;
        },
        CloseModalWindows);
    ClickToolbar(main.TbSchedule, 1);
    look.Finish();
    EXPECT_TRUE(look.Acted());
    EXPECT_EQ(filters.join(" | ").toStdString(),
              "All Audio Files | MP3 Files (*.mp3) | Wav files (*.wav) | All Files (*.*)");
    // "All Audio Files" is chosen: the sound files show, the text file does not.
    listed.sort();
    EXPECT_EQ(listed.join(" ").toStdString(), "angelus.wav noon.mp3");
    // The panel keeps at least the size it was drawn for, and lies whole inside the dialog.
    const forms::Frame& panel = main.FramePreview(0);
    EXPECT_GE(panelPlace.width(), panel.Width() / 15);
    EXPECT_GE(panelPlace.height(), panel.Height() / 15);
    EXPECT_TRUE(dialogArea.contains(panelPlace))
        << "panel " << panelPlace.left() << ".." << panelPlace.right() << " in a dialog " << dialogArea.width() << " wide";
    EXPECT_EQ(g_playlist.Count(), 0);
}

}  // namespace

namespace {

using namespace campanor;

// How many pixels of the row's state-image slot differ from the slot's corner
// (the row's background), as the list draws it.
int MarksInStateSlot(forms::ListView& list, int row) {
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(list));
    if (!tree) return -1;
    forms::RowLayout place = list.Layout(list.Item(row));
    QRect rect = tree->visualItemRect(tree->topLevelItem(row - 1));
    QRect slot(rect.left() + place.stateLeft / 15, rect.top(), place.stateWidth / 15, rect.height());
    QImage image = tree->viewport()->grab().toImage();
    QRgb background = image.pixel(slot.topLeft());
    int marks = 0;
    for (int y = slot.top(); y <= slot.bottom(); ++y)
        for (int x = slot.left(); x <= slot.right(); ++x)
            if (image.pixel(x, y) != background) ++marks;
    return marks;
}

TEST_F(EditorView, AnExpandedGroupShowsItsMinusAndItsSongsNoExpander) {
    auto& main = Main();
    main.Show();
    const std::string path = "*Folder*\\Christmas";
    auto group = NewLine(path);
    group->IsFolder = true;
    for (const char* song : {"/songs/angelus.wav", "/songs/noon.mp3"}) group->AddSubItem(NewLine(song));
    main.AddFile(path, std::move(group), 0, 0, true);
    Settle();
    ASSERT_EQ(main.LVFiles.Count(), 3);
    EXPECT_GT(MarksInStateSlot(main.LVFiles, 1), 0);
    EXPECT_EQ(MarksInStateSlot(main.LVFiles, 2), 0);
    EXPECT_EQ(MarksInStateSlot(main.LVFiles, 3), 0);
    // Collapsed, the group shows its plus.
    main.RemoveSubItemsOfLVItem(1, 0);
    Settle();
    ASSERT_EQ(main.LVFiles.Count(), 1);
    EXPECT_GT(MarksInStateSlot(main.LVFiles, 1), 0);
}

// A key pressed in the list, as the operator presses it there.
void PressInList(forms::ListView& list, Qt::Key key) {
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(list));
    ASSERT_NE(tree, nullptr);
    tree->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(tree, &press);
    QApplication::sendEvent(tree, &release);
}

// A row chosen with the keys is shown in the pane as a clicked one is, so a
// weekday unticked next goes to the line the pane names, and that is saved.
TEST_F(EditorView, ARowChosenByKeyIsShownInThePaneAndTakesTheNextEdit) {
    auto& main = Main();
    main.Show();
    forms_qt::WindowOf(main)->activateWindow();
    const std::vector<std::string> names{"chime-one.wav", "chime-two.wav", "chime-three.wav", "chime-four.wav"};
    const struct Case {
        const char* name;
        int clicked;
        Qt::Key key;
        int shown;
    } cases[] = {
        {"Down", 1, Qt::Key_Down, 2}, {"Up", 3, Qt::Key_Up, 2},          {"Home", 3, Qt::Key_Home, 1},
        {"End", 1, Qt::Key_End, 4},   {"Page Down", 1, Qt::Key_PageDown, 4}, {"Page Up", 4, Qt::Key_PageUp, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScheduleState();
        main.LVFiles.Clear();
        for (const auto& name : names) Append(NewLine(name));
        Settle();
        ClickRow(main.LVFiles, c.clicked);
        Settle();
        ASSERT_EQ(main.LabelFileTitle.Caption(), names[static_cast<size_t>(c.clicked - 1)]);

        PressInList(main.LVFiles, c.key);
        Settle();
        EXPECT_EQ(main.LabelFileTitle.Caption(), names[static_cast<size_t>(c.shown - 1)]);
        ASSERT_NE(main.LVFiles.SelectedItem(), nullptr);
        EXPECT_EQ(main.LVFiles.SelectedItem()->Index(), c.shown);

        // Wed unticked; the edit is taken when the focus leaves the box.
        auto* wednesday = qobject_cast<QCheckBox*>(forms_qt::WidgetOf(*main.CheckDay[2]));
        ASSERT_NE(wednesday, nullptr);
        wednesday->setFocus();
        wednesday->click();
        Settle();
        forms_qt::WidgetOf(main.LVFiles)->setFocus();
        Settle();

        SaveSettings();
        ResetScheduleState();
        main.LVFiles.Clear();
        LoadSettings();
        ASSERT_EQ(g_playlist.Count(), 4);
        for (long n = 1; n <= 4; ++n) EXPECT_EQ(g_playlist(n).DayChecked(2), n != c.shown) << "line " << n;
    }
}

// With the scheduler on, a click shows its line in the pane but selects no row,
// so an edit there would reach no line: the pane takes no typing or clicks
// then, and its hint says why. Unticked, a click selects the line and the
// same typing stores its play time.
TEST_F(EditorView, WithTheSchedulerOnThePaneShowsTheClickedLineAndTakesNoEdit) {
    auto& main = Main();
    main.SetSchedulerEnabled(true);
    auto line = NewLine("angelus.wav");
    line->Slot(1) = oa::TimeSerial(9, 0, 0).Value();
    line->StartTimeValid = true;
    Append(std::move(line));
    Append(NewLine("noon.wav"));
    main.Show();
    Settle();
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(main.LVFiles));
    auto* time = qobject_cast<QLineEdit*>(forms_qt::WidgetOf(*main.TextTime[0]));
    auto* monday = qobject_cast<QCheckBox*>(forms_qt::WidgetOf(*main.CheckDay[0]));
    auto* enable = qobject_cast<QCheckBox*>(forms_qt::WidgetOf(main.CheckSchedule));
    ASSERT_TRUE(tree && time && monday && enable);
    auto clickRow = [&](int row) {
        const QRect rect = tree->visualItemRect(tree->topLevelItem(row - 1));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 60, rect.center().y()));
        Settle();
    };
    // A click at the end of the box's text, then keys: Backspace to empty it,
    // the new time, Enter. The keys go where the keyboard's focus is.
    auto typeTime = [&](const char* text) {
        QTest::mouseClick(time, Qt::LeftButton, Qt::NoModifier, QPoint(time->width() - 4, time->height() / 2));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        for (int i = 0; i < 12; ++i) QTest::keyClick(focus, Qt::Key_Backspace);
        QTest::keyClicks(focus, text);
        QTest::keyClick(focus, Qt::Key_Return);
        Settle();
    };
    const double nine = oa::TimeSerial(9, 0, 0).Value();

    clickRow(1);
    ASSERT_EQ(main.LabelFileTitle.Caption(), "angelus.wav");
    ASSERT_EQ(main.GetSelectedCount(), 0);
    typeTime("10:30");
    QTest::mouseClick(monday, Qt::LeftButton);
    Settle();
    EXPECT_EQ(time->text(), "9:00:00 AM");  // what the line holds, nothing else
    EXPECT_TRUE(monday->isChecked());
    EXPECT_FALSE(time->isEnabled());
    EXPECT_EQ(main.ucFormattedLabel.Caption().rfind("<b>Untick \"Enable Schedule\" to edit.</b>", 0), 0u);
    clickRow(2);  // the pane still shows each line clicked
    EXPECT_EQ(main.LabelFileTitle.Caption(), "noon.wav");
    EXPECT_EQ(g_playlist(1).StartTime, nine);
    EXPECT_TRUE(g_playlist(1).DayChecked(0));

    // "Enable Schedule" unticked; the line shown stays unselected until clicked.
    QTest::mouseClick(enable, Qt::LeftButton);
    Settle();
    ASSERT_FALSE(main.SchedulerEnabled());
    EXPECT_FALSE(time->isEnabled());
    clickRow(1);
    ASSERT_EQ(main.GetSelectedCount(), 1);
    EXPECT_TRUE(time->isEnabled());
    typeTime("10:30");
    EXPECT_EQ(time->text(), "10:30:00 AM");
    EXPECT_EQ(g_playlist(1).StartTime, oa::TimeSerial(10, 30, 0).Value());
    EXPECT_EQ(main.ucFormattedLabel.Caption().rfind("<b>Press the Enter Key</b>", 0), 0u);
}

// The date boxes step the section the operator clicked: three presses of Up
// on the day, month or year of 3/16/2026 step that section three times, and
// the line takes that date.
TEST_F(EditorView, UpOnADateBoxStepsTheSectionClicked) {
    auto& main = Main();
    main.Show();
    forms_qt::WindowOf(main)->activateWindow();
    const struct Case {
        const char* name;
        int before;  // characters of "3/16/2026" before the section clicked
        QDateTimeEdit::Section section;
        oa::Date stepped;
    } cases[] = {
        {"day", 2, QDateTimeEdit::DaySection, oa::DateSerial(2026, 3, 19)},
        {"month", 0, QDateTimeEdit::MonthSection, oa::DateSerial(2026, 6, 16)},
        {"year", 5, QDateTimeEdit::YearSection, oa::DateSerial(2029, 3, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScheduleState();
        main.LVFiles.Clear();
        auto line = NewLine("chime-one.wav");
        line->StartDate = oa::DateSerial(2026, 3, 16).Value();
        Append(std::move(line));
        Settle();
        ClickRow(main.LVFiles, 1);
        Settle();
        auto* box = qobject_cast<QDateTimeEdit*>(forms_qt::WidgetOf(main.DTPickerStart));
        ASSERT_NE(box, nullptr);
        auto* text = box->findChild<QLineEdit*>();
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->text(), "3/16/2026");

        // A click on the middle of the section's first digit.
        const QFontMetrics metrics(text->font());
        const int x = text->contentsRect().left() + text->textMargins().left() + 2 +
                      metrics.horizontalAdvance(text->text().left(c.before)) +
                      metrics.horizontalAdvance(text->text().mid(c.before, 1)) / 2;
        const QPoint at(x, text->height() / 2);
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            std::unique_ptr<QMouseEvent> click(LeftMouse(text, at, type));
            QApplication::sendEvent(text, click.get());
        }
        ASSERT_EQ(box->currentSection(), c.section);

        for (int i = 0; i < 3; ++i) {
            PressKey(box, Qt::Key_Up, "");
            Settle();
        }
        EXPECT_EQ(box->currentSection(), c.section);
        EXPECT_EQ(main.DTPickerStart.Value(), c.stepped.Value());
        EXPECT_EQ(g_playlist(1).StartDate, c.stepped.Value());
    }
}

// When some lines still fit, the refusal of a longer choice says how many.
TEST_F(EditorView, AChoiceTooLongForTheScheduleIsRefusedWithWhatStillFits) {
    const fs::path songs = folder_ / "songs";
    for (const char* name : {"angelus.wav", "noon.mp3"}) std::ofstream(songs / name) << "RIFF";
    g_settings.LastDialogPath = songs.string();
    auto& main = Main();
    editor_test::FillSchedule(kMostLines - 1, false);
    main.Show();
    Settle();
    std::vector<std::string> shown;
    Operator op(std::vector<std::function<bool()>>{[] {
                                                        QAbstractItemView* list = nullptr;
                                                        QFileDialog* dialog = FileDialogWithFolderRead(list);
                                                        if (!dialog) return false;
                                                        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                                                        if (!name) return false;
                                                        name->setText("\"angelus.wav\" \"noon.mp3\"");
                                                        static_cast<QDialog*>(dialog)->accept();
                                                        return true;
                                                    },
                                                    Answer(QMessageBox::Ok, shown)},
                CloseModalWindows);
    ClickToolbar(main.TbSchedule, 1);
    op.Finish();
    Settle();
    EXPECT_TRUE(op.Acted());
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "The schedule is full: it holds at most 32,767 lines. Only 1 more line can be added."}));
    EXPECT_EQ(g_playlist.Count(), kMostLines - 1);
}

// Pixels of a grab by their hue: dark red (the caption's own colour) and a
// neutral grey darker than the face (a greyed caption).
struct CaptionPixels {
    int red = 0, grey = 0;
};
CaptionPixels CaptionPixelsOf(QWidget* w) {
    const QImage image = w->grab().toImage();
    const int face = w->palette().color(QPalette::Window).lightness();
    CaptionPixels out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            if (c.red() - std::max(c.green(), c.blue()) > 40) ++out.red;
            else if (std::abs(c.red() - c.green()) < 12 && std::abs(c.red() - c.blue()) < 12 && c.lightness() < face - 30)
                ++out.grey;
        }
    return out;
}

// "Sat" and "Sun" carry dark red captions; disabled (a comment line shown),
// they are drawn greyed as every disabled box is.
TEST_F(EditorView, DisabledWeekendBoxesDrawTheirCaptionsGreyed) {
    auto& main = Main();
    main.Show();
    Append(NewLine("chime-one.wav"));
    Append(NewLine("*Comment*\\Evening"));
    Settle();
    auto* saturday = qobject_cast<QCheckBox*>(forms_qt::WidgetOf(*main.CheckDay[5]));
    ASSERT_NE(saturday, nullptr);

    ClickRow(main.LVFiles, 1);
    Settle();
    ASSERT_TRUE(saturday->isEnabled());
    const CaptionPixels enabled = CaptionPixelsOf(saturday);
    EXPECT_GT(enabled.red, 0);

    ClickRow(main.LVFiles, 2);
    Settle();
    ASSERT_FALSE(saturday->isEnabled());
    const CaptionPixels disabled = CaptionPixelsOf(saturday);
    EXPECT_EQ(disabled.red, 0);
    EXPECT_GT(disabled.grey, enabled.grey);
    const fs::path picture = fs::path(TK_TEST_OUTPUT_DIR) / "weekday_boxes_disabled.png";
    EXPECT_TRUE(forms_qt::WidgetOf(main.Frame2)->grab().save(QString::fromStdString(picture.string())));
}


}  // namespace

namespace {

// A left click on the title of row `row`, waiting in the queue.
void QueueRowClick(forms::ListView& list, int row) {
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(list));
    const QRect rect = tree->visualItemRect(tree->topLevelItem(row - 1));
    const QPoint title(rect.left() + 60, rect.center().y());
    QApplication::postEvent(tree->viewport(), LeftMouse(tree->viewport(), title, QEvent::MouseButtonPress));
    QApplication::postEvent(tree->viewport(), LeftMouse(tree->viewport(), title, QEvent::MouseButtonRelease));
}

// A key with modifiers pressed and released in the list, as the operator types it.
void KeyInList(forms::ListView& list, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* tree = forms_qt::WidgetOf(list);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(tree, &press);
    QApplication::sendEvent(tree, &release);
    Settle();
}

}  // namespace

// Remove Line takes the rows selected when it was clicked: a click on
// matins.wav that waits while Advent's collapse lets messages run selects
// matins.wav, and matins.wav stays.
TEST_F(EditorView, AClickQueuedWhileRemoveLineCollapsesAGroupIsNotRemoved) {
    auto& main = Main();
    main.Show();
    Append(NewLine("matins.wav"));
    Append(Group("Advent", {"carol-one.wav", "carol-two.wav"}));
    Append(NewLine("after.wav"));
    Settle();
    ASSERT_EQ(main.LVFiles.Count(), 5);
    ClickRow(main.LVFiles, 2);  // Advent
    Settle();
    ASSERT_EQ(main.GetSelectedCount(), 1);
    QWidget* remove = RemoveLineButton();
    ASSERT_NE(remove, nullptr);

    ClickWithQueued(remove, [&main] { QueueRowClick(main.LVFiles, 1); });

    EXPECT_EQ(Paths(), (std::vector<std::string>{"matins.wav", "after.wav"}));
    EXPECT_EQ(Titles(main.LVFiles), (std::vector<std::string>{"matins.wav", "after.wav"}));
    EXPECT_EQ(Tags(main.LVFiles), (std::vector<std::string>{"Index:1", "Index:2\\0"}));
    EXPECT_TRUE(main.LVFiles.Item(1).Selected());
}

// An open group of 32,766 songs puts the line after it on row 32,768, past
// what a 16-bit row number holds: the operator's click shows it in the pane,
// the right-click menu copies it, Paste appends the copy on row 32,769,
// Ctrl+A and Ctrl+C copy every row, and Remove Line takes the last row away.
TEST_F(EditorView, RowsPast32767WorkAsAnyOther) {
    auto& main = Main();
    main.Show();
    auto group = NewLine("*Folder*\\Whole peal");
    group->IsFolder = true;
    for (int m = 1; m <= 32766; ++m) {
        auto song = std::make_unique<ScheduleItem>();
        song->Filepath = "/peal/change-" + std::to_string(m) + ".wav";
        song->Duration = 30;
        group->AddSubItem(std::move(song));
    }
    main.AddFile("*Folder*\\Whole peal", std::move(group), 0, 0, false);
    Append(NewLine("matins.wav"));
    main.AddSubItemsOfLVItem(1, false);
    Settle();
    auto& list = main.LVFiles;
    ASSERT_EQ(list.Count(), 32768);
    // The operator scrolls to the end of the list.
    auto showLastRows = [&] {
        qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(list))->scrollToBottom();
        Settle();
    };

    // A click on the last row shows its line in the pane.
    showLastRows();
    ClickRow(list, 32768);
    Settle();
    EXPECT_EQ(main.LabelFileTitle.Caption(), "matins.wav");
    EXPECT_EQ(list.SelectedItem(), &list.Item(32768));

    // With the scheduler on, a right click on it shows the menu; its Copy
    // copies the line.
    main.SetSchedulerEnabled(true);
    MenuPick pick("Copy");
    RightClickRow(list, 32768);
    Settle();
    EXPECT_TRUE(pick.picked);
    EXPECT_EQ(pick.message, "");
    ASSERT_EQ(g_clipboard.Count(), 1);
    EXPECT_EQ(g_clipboard(1).Filepath, "matins.wav");
    main.SetSchedulerEnabled(false);

    // Ctrl+V appends the copy after the last row.
    KeyInList(list, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"*Folder*\\Whole peal", "matins.wav", "matins.wav"}));
    ASSERT_EQ(list.Count(), 32769);
    EXPECT_EQ(list.Item(32769).Tag(), "Index:3");
    EXPECT_EQ(g_clipboard.Count(), 0);

    // Ctrl+A, Ctrl+C: every row is copied.
    KeyInList(list, Qt::Key_A, Qt::ControlModifier);
    KeyInList(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(g_clipboard.Count(), 32769);
    g_clipboard.Clear();

    // Remove Line with the last row alone selected removes it and its line.
    showLastRows();
    ClickRow(list, 32769);
    Settle();
    ASSERT_EQ(main.GetSelectedCount(), 1);
    QWidget* remove = RemoveLineButton();
    ASSERT_NE(remove, nullptr);
    ClickWithQueued(remove, [] {});
    EXPECT_EQ(Paths(), (std::vector<std::string>{"*Folder*\\Whole peal", "matins.wav"}));
    EXPECT_EQ(list.Count(), 32768);
    EXPECT_EQ(list.Item(32768).Text(), "matins.wav");
}

namespace {

// A click with the left button on row `row`'s title, pressed and released
// with `modifiers` held, as the operator clicks; the list is scrolled to the
// row first when it is out of view.
void ClickRowWith(forms::ListView& list, int row, Qt::KeyboardModifiers modifiers) {
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(list));
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* item = tree->topLevelItem(row - 1);
    if (!tree->viewport()->rect().contains(tree->visualItemRect(item))) {
        tree->scrollToItem(item);
        Settle();
    }
    const QRect rect = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, QPoint(rect.left() + 60, rect.center().y()));
    Settle();
}

std::vector<int> SelectedRows(forms::ListView& list) {
    std::vector<int> rows;
    for (int r = 1; r <= list.Count(); ++r)
        if (list.Item(r).Selected()) rows.push_back(r);
    return rows;
}

// Shift+click selects from the row clicked before (the anchor) to the row
// clicked, as Shift with the arrow keys does, and the anchor stays for the
// next Shift+click; Remove Line then takes every row of the range. With the
// scheduler on, the click leaves no row selected and shows the clicked line,
// as Shift+Down does.
TEST_F(EditorView, ShiftClickSelectsTheRowsFromTheAnchorToTheClickedOne) {
    auto& main = Main();
    main.Show();
    const std::vector<std::string> names{"one.wav", "two.wav", "three.wav", "four.wav", "five.wav", "six.wav"};
    auto fill = [&] {
        ResetScheduleState();
        main.LVFiles.Clear();
        for (const auto& name : names) Append(NewLine(name));
        Settle();
    };
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(main.LVFiles));
    ASSERT_NE(tree, nullptr);

    fill();
    ClickRowWith(main.LVFiles, 2, Qt::NoModifier);
    ClickRowWith(main.LVFiles, 5, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(main.LVFiles), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(main.LVFiles.SelectedItem(), &main.LVFiles.Item(5));
    EXPECT_EQ(main.LabelFileTitle.Caption(), "five.wav");
    // The tree shows the same rows selected.
    EXPECT_EQ(tree->selectionModel()->selectedRows().size(), 4);
    // From the same anchor upwards: the range is replaced.
    ClickRowWith(main.LVFiles, 1, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(main.LVFiles), (std::vector<int>{1, 2}));
    // Ctrl+click moves the anchor; Shift+click reaches from there.
    ClickRowWith(main.LVFiles, 4, Qt::ControlModifier);
    ClickRowWith(main.LVFiles, 6, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(main.LVFiles), (std::vector<int>{4, 5, 6}));
    QWidget* remove = RemoveLineButton();
    ASSERT_NE(remove, nullptr);
    ClickWithQueued(remove, [] {});
    EXPECT_EQ(Paths(), (std::vector<std::string>{"one.wav", "two.wav", "three.wav"}));

    // With the scheduler on, Shift+click and Shift+Down alike leave no row
    // selected and show the row they reached.
    main.SetSchedulerEnabled(true);
    fill();
    ClickRowWith(main.LVFiles, 2, Qt::NoModifier);
    ClickRowWith(main.LVFiles, 4, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(main.LVFiles), std::vector<int>{});
    EXPECT_EQ(main.LabelFileTitle.Caption(), "four.wav");
    EXPECT_EQ(main.LVFiles.SelectedItem(), &main.LVFiles.Item(4));
    KeyInList(main.LVFiles, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(main.LVFiles), std::vector<int>{});
    EXPECT_EQ(main.LabelFileTitle.Caption(), "five.wav");
    EXPECT_EQ(tree->selectionModel()->selectedRows().size(), 0);
}

// A full schedule: a click on the first row and Shift+click on the last one
// select every row, in the list and in the tree.
TEST_F(EditorView, ShiftClickFromTheFirstToTheLastOfAFullScheduleSelectsEveryRow) {
    auto& main = Main();
    editor_test::FillSchedule(kMostLines);
    main.Show();
    Settle();
    auto& list = main.LVFiles;
    ASSERT_EQ(list.Count(), kMostLines);
    ClickRowWith(list, 1, Qt::NoModifier);
    ClickRowWith(list, kMostLines, Qt::ShiftModifier);
    EXPECT_EQ(main.GetSelectedCount(), kMostLines);
    EXPECT_TRUE(list.Item(1).Selected());
    EXPECT_TRUE(list.Item(kMostLines).Selected());
    EXPECT_EQ(list.SelectedItem(), &list.Item(kMostLines));
    EXPECT_EQ(main.LabelFileTitle.Caption(), std::to_string(kMostLines) + ".mp3");
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(list));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->selectionModel()->selectedRows().size(), kMostLines);
}

}  // namespace
