// The two views drawn by the Qt view offscreen: the operator's clicks on the
// real widgets reach the handlers (a row checked and chosen, the rip button,
// the record and stop buttons), and each view is grabbed to a PNG file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>

#include "app/media/tests/media_fixture.h"
#include "platform/forms-qt/tests/offscreen.h"
#include "platform/forms-qt/widgets.h"

namespace {

using namespace campanor;
using campanor_test::MediaTest;

class MediaViewsQt : public MediaTest {
protected:
    void SetUp() override {
        testing::EnsureOffscreenView();
        MediaTest::SetUp();
    }
    // The operator presses the left button on row `row` of a list: on its
    // check box when `onCheckBox`, else on its text.
    void ClickRow(forms::ListView& lv, int row, bool onCheckBox) {
        auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(lv));
        ASSERT_NE(tree, nullptr);
        QRect rect = tree->visualItemRect(tree->topLevelItem(row - 1));
        forms::RowLayout layout = lv.Layout(lv.Item(row));
        int x = onCheckBox ? (layout.stateLeft + layout.stateWidth / 2) / forms::kTwipsPerPixel
                           : layout.textLeft / forms::kTwipsPerPixel + 20;
        QPoint at(x, rect.center().y());
        QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &release);
        testing::Settle();
    }
    // The operator clicks toolbar button `index` (1-based, separators counted).
    void ClickToolbar(forms::Toolbar& bar, int index) {
        auto* widget = qobject_cast<QToolBar*>(forms_qt::WidgetOf(bar));
        ASSERT_NE(widget, nullptr);
        QList<QAction*> actions = widget->actions();
        ASSERT_GE(actions.size(), index);
        actions[index - 1]->trigger();
        testing::Settle();
    }
    void Click(forms::CommandButton& button) {
        auto* widget = qobject_cast<QAbstractButton*>(forms_qt::WidgetOf(button));
        ASSERT_NE(widget, nullptr);
        widget->click();
        testing::Settle();
    }
    // What start-up does to the window before it shows it, as far as the
    // views' look goes: the context menus off the bar, the views without a
    // border, the layout fitted to the window.
    void ShowMain() {
        auto& main = Main();
        main.mnuLVFiles.SetVisible(false);
        main.PopupLVRecordings.SetVisible(false);
        main.mnuPopupSpindel.SetVisible(false);
        main.FrameSchedule.SetBorderStyle(0);
        main.FrameSpindel.SetBorderStyle(0);
        main.FrameSoundRecord.SetBorderStyle(0);
        // Tall enough for the views' bottom toolbars to clear the status bar.
        main.Move(0, 0, 13365, 8700);
        main.Show();
        main.Form_Resize();
        testing::Settle();
    }
    std::string Grab(const std::string& name) {
        std::filesystem::path dir = std::filesystem::path(TK_GRAB_FOLDER);
        std::filesystem::create_directories(dir);
        std::string path = (dir / name).string();
        EXPECT_TRUE(forms_qt::SaveWindowImage(Main(), path)) << path;
        return path;
    }
};

TEST_F(MediaViewsQt, TheOperatorRipsACheckedTrackFromTheCDReaderView) {
    auto& main = Main();
    ShowMain();
    main.mnuViewCDRipper.UserClick();
    StartCDReader(Tracks({"Abide With Me", "Holy, Holy, Holy", "The Day Thou Gavest"}));
    main.TextArtist.SetText("St. Mary's Choir");
    main.TextAlbum.SetText("Hymns of the Year");
    main.ComboGenre.SetListIndex(38);
    main.DisplayHelperTexts();
    testing::Settle();

    ClickRow(main.LVCD, 2, false);
    EXPECT_EQ(main.TextTitle.Text(), "Holy, Holy, Holy");
    ClickRow(main.LVCD, 2, true);
    ClickRow(main.LVCD, 3, true);
    EXPECT_TRUE(main.LVCD.Item(2).Checked());
    EXPECT_TRUE(main.LVCD.Item(3).Checked());
    spindel->autoComplete = false;
    ClickToolbar(main.TBRipper, 1);
    EXPECT_EQ(g_rippingTrackIndex, 2);
    spindel->CompleteExtraction();
    converter->progressTotal = 100;
    converter->progressDone = 40;
    main.TimerSec_Timer();
    testing::Settle();
    Grab("cd_reader_view_ripping.png");
    converter->CompleteConversion();
    spindel->CompleteExtraction();
    converter->CompleteConversion();
    testing::Settle();
    EXPECT_EQ(Lengths(), (std::vector<std::string>{"1:35", "Complete (1:35)", "Complete (1:35)"}));
    EXPECT_EQ(SongFiles(), (std::vector<std::string>{"Holy, Holy, Holy.mp3", "The Day Thou Gavest.mp3"}));
    Grab("cd_reader_view_done.png");
}

TEST_F(MediaViewsQt, TheOperatorRecordsFromTheSoundRecorderView) {
    auto& main = Main();
    ShowMain();
    main.mnuViewSndRrcord.UserClick();
    for (const auto& g : converter->genres) main.ComboGenreRec.AddItem(g);
    main.ComboGenreRec.SetListIndex(38);
    testing::Settle();
    Click(main.CommandRecord);
    ASSERT_EQ(main.LVRecordings.Count(), 1);
    EXPECT_EQ(main.LVRecordings.Item(1).SubItems(1), "Recording");
    EXPECT_FALSE(main.CommandRecord.Enabled());
    main.TimerSec_Timer();
    testing::Settle();
    Grab("sound_recorder_view_recording.png");
    player->fileDurations[main.LVRecordings.Item(1).Text()] = 62;
    Click(main.CommandStopRecord);
    EXPECT_EQ(main.LVRecordings.Item(1).SubItems(1), "1:02");
    ClickRow(main.LVRecordings, 1, false);
    ClickToolbar(main.TBRecorder, 1);  // Schedule
    EXPECT_EQ(g_playlist.Count(), 1);
    testing::Settle();
    Grab("sound_recorder_view_done.png");
}

// Without a capture device the operator's click records nothing: the start
// error is shown and the buttons and the list stay as they were.
TEST_F(MediaViewsQt, ARecordThatCannotStartLeavesTheViewIdle) {
    auto& main = Main();
    ShowMain();
    main.mnuViewSndRrcord.UserClick();
    testing::Settle();
    recorder->startFails = true;
    Click(main.CommandRecord);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"There was an unexpected error when starting the recording."}));
    EXPECT_EQ(main.LVRecordings.Count(), 0);
    auto* record = qobject_cast<QAbstractButton*>(forms_qt::WidgetOf(main.CommandRecord));
    auto* stop = qobject_cast<QAbstractButton*>(forms_qt::WidgetOf(main.CommandStopRecord));
    ASSERT_TRUE(record && stop);
    EXPECT_TRUE(record->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    auto* list = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(main.LVRecordings));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    Grab("sound_recorder_view_no_device.png");
}

}  // namespace
