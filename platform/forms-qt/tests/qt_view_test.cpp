// The desktop view, run offscreen: every kind of control drawn at its twips
// geometry, operator actions reaching the model's events, and the message loop
// running inside Qt's while modal windows and real message boxes are open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>

#include "platform/forms-qt/tests/offscreen.h"
#include "platform/forms-qt/view.h"
#include "platform/forms-qt/widgets.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/listview.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/timer.h"
#include "platform/forms/tray.h"
#include "platform/forms/ui.h"
#include "platform/msg/loop.h"

namespace {

using namespace forms;

using testing::Settle;

// Every test's SetUp calls this, so the offscreen view is in place before any form is got or
// shown.
void EnsureView() { testing::EnsureOffscreenView(); }

// A form holding one of each control kind, laid out in twips, whose handlers bump counters so
// tests can count how often Click or Scroll ran.
class FrmEverything : public Form {
public:
    // Members are constructed before this body runs, so every Move and Set call here acts on a
    // control that already exists.
    FrmEverything() : Form("FrmEverything") {
        SetCaption("Every control");
        SetClientSize(9000, 6300);
        // One top-level File entry holding Exit; the error test finds both by name and triggers
        // Exit through the Qt menu bar.
        auto& file = MenuBar().Add("mnuFile", "&File");
        file.Add("mnuExit", "E&xit");
        Toolbar1.Move(0, 0, 9000, 420);
        Toolbar1.AddButton("play", "Play");
        // "Inside" and "Outside" take the ButtonGroup style, while "play" is added with the
        // default style.
        Toolbar1.AddButton("inside", "Inside", ToolbarButton::ButtonGroup);
        Toolbar1.AddButton("outside", "Outside", ToolbarButton::ButtonGroup);
        Label1.Move(120, 540, 1800, 255);
        Label1.SetCaption("Title:");
        TxtTitle.Move(1980, 510, 2400, 315);
        TxtTitle.SetText("Angelus");
        TxtNotes.SetMultiLine(true);
        TxtNotes.Move(1980, 900, 2400, 600);
        TxtNotes.SetText("first line\r\nsecond line");
        CheckInside.Move(120, 900, 1800, 315);
        CheckInside.SetCaption("Inside Speakers");
        // Click counts every Click the model raises; the check box test shows that both an
        // operator's click and a value written by code raise it.
        CheckInside.Click = [this] { ++checkClicks; };
        Frame1.Move(120, 1560, 2200, 1000);
        Frame1.SetCaption("Channel");
        // OptLeft and OptRight belong to Frame1, so these coordinates are relative to the frame:
        // OptLeft's widget lands at (8, 20, 120, 17) pixels inside it.
        OptLeft.Move(120, 300, 1800, 255);
        OptLeft.SetCaption("Left Channel");
        OptRight.Move(120, 600, 1800, 255);
        OptRight.SetCaption("Right Channel");
        OptRight.SetValue(true);
        CmdSave.Move(7440, 5100, 1215, 375);
        CmdSave.SetCaption("Save");
        // As the Default button, CmdSave is clicked by Enter sent to the window, which the error
        // test relies on.
        CmdSave.SetDefault(true);
        CmbSeason.Move(2460, 1620, 1900, 315);
        CmbSeason.SetComboStyle(ComboBox::DropdownList);
        for (const char* s : {"None", "Easter", "Christmas"}) CmbSeason.AddItem(s);
        // Index 1 is "Easter"; the operator test later moves the choice to index 2, "Christmas".
        CmbSeason.SetListIndex(1);
        CmbSeason.Click = [this] { ++comboClicks; };
        LstDays.Move(2460, 2040, 1900, 700);
        for (const char* d : {"Monday", "Tuesday", "Wednesday"}) LstDays.AddItem(d);
        LVFiles.Move(4500, 540, 4380, 1800);
        LVFiles.AddColumn("Title", 2400);
        LVFiles.AddColumn("Length", 1200);
        LVFiles.SetCheckboxes(true);
        // Each row gets "1:05" as sub-item 1, the Length column; with the checkboxes switched on
        // above, every row carries a check box.
        for (const char* t : {"Angelus", "Noon bell", "Vespers"}) LVFiles.Add(0, {}, t).SetSubItems(1, "1:05");
        LVFiles.Item(2).SetChecked(true);
        // Items count from 1, so Item(2) and UserClickItem(2) both mean "Noon bell"; the click
        // makes it the current row that F2 later renames.
        LVFiles.UserClickItem(2);
        SliderVolume.Move(120, 2700, 2200, 450);
        SliderVolume.SetMax(100);
        // Max is set before the value; the operator test then moves it to 70 through the widget
        // and to 10 through code.
        SliderVolume.SetValue(40);
        SliderVolume.Scroll = [this] { ++sliderScrolls; };
        DTStart.Move(2460, 2820, 1900, 315);
        // The geometry test checks the date and noon time this value shows as in the picker.
        DTStart.SetValue(46023.5);
        ProgressBar1.Move(4500, 2460, 4380, 255);
        ProgressBar1.SetValue(60);
        SSTab1.Move(120, 3300, 4200, 1500);
        SSTab1.AddTab("Schedule");
        SSTab1.AddTab("Remote");
        // The labels go on tabs 1 and 2, with coordinates relative to the tab strip; after
        // showing, only the first tab's label is visible.
        SSTab1.PlaceOnTab(LblSchedule, 1);
        SSTab1.PlaceOnTab(LblRemote, 2);
        LblSchedule.Move(120, 480, 2400, 255);
        LblSchedule.SetCaption("On the schedule tab");
        LblRemote.Move(120, 480, 2400, 255);
        LblRemote.SetCaption("On the remote tab");
        PicLabel.Move(4500, 2880, 4380, 1200);
        PicLabel.SetBackColor(vbWindowBackground);
        PicLabel.Cls();
        // Pixel scale is set after Cls, so the Line, CurrentX/CurrentY and PaintPicture
        // coordinates below are pixels. The box filled from (0,0) to (40,20) is what the geometry
        // test samples.
        PicLabel.SetScaleMode(vbPixels);
        PicLabel.Line(0, 0, 40, 20, RGB(0, 0, 255), LineBF);
        PicLabel.SetCurrentX(48);
        PicLabel.SetCurrentY(2);
        PicLabel.SetFontBold(true);
        PicLabel.Print("Press the Enter Key", false);
        PicLabel.SetFontBold(false);
        PicLabel.SetForeColor(RGB(192, 0, 0));
        PicLabel.Print(" after any entry.");
        PicLabel.PaintPicture(SolidPicture(32, 16, 0xFF00A000), 4, 40);
        Image1.Move(4500, 4200, 480, 480);
        Image1.SetPicture(SolidPicture(32, 32, 0xFFC08000));
        // The timer has an interval but no widget: the geometry test expects WidgetOf(Timer1) to
        // be null.
        Timer1.SetInterval(1000);
        // Top 5850 plus height 450 is 6300, the client height, so the bar sits on the bottom edge;
        // its panels take 3000 + 3000 + 2900 = 8900 of the 9000 twips.
        StatusBar1.Move(0, 5850, 9000, 450);
        StatusBar1.AddPanel(3000, "Scheduler on");
        StatusBar1.AddPanel(3000, "Next: 12:00");
        StatusBar1.AddPanel(2900, "Playing: Angelus");
        Tray.SetToolTip("Tolmek Kestrune");
    }

    // Containers are declared before the controls placed in them (Frame1 before its option
    // buttons, SSTab1 before its labels), so each container is already constructed when a child
    // receives its address.
    Toolbar Toolbar1{this, "Toolbar1"};
    Label Label1{this, "Label1"};
    TextBox TxtTitle{this, "TxtTitle"};
    TextBox TxtNotes{this, "TxtNotes"};
    CheckBox CheckInside{this, "CheckInside"};
    Frame Frame1{this, "Frame1"};
    OptionButton OptLeft{&Frame1, "OptLeft"};
    OptionButton OptRight{&Frame1, "OptRight"};
    CommandButton CmdSave{this, "CmdSave"};
    ComboBox CmbSeason{this, "CmbSeason"};
    ListBox LstDays{this, "LstDays"};
    ListView LVFiles{this, "LVFiles"};
    Slider SliderVolume{this, "SliderVolume"};
    DTPicker DTStart{this, "DTStart"};
    ProgressBar ProgressBar1{this, "ProgressBar1"};
    TabStrip SSTab1{this, "SSTab1"};
    Label LblSchedule{&SSTab1, "LblSchedule"};
    Label LblRemote{&SSTab1, "LblRemote"};
    PictureBox PicLabel{this, "PicLabel"};
    Image Image1{this, "Image1"};
    forms::Timer Timer1{this, "Timer1"};
    StatusBar StatusBar1{this, "StatusBar1"};
    TrayIcon Tray{this, "Tray"};

    // Read by the tests after operator actions; each starts at zero for a newly constructed form.
    int checkClicks = 0, comboClicks = 0, sliderScrolls = 0;
};

// TearDown unloads every form and lets pending events run, so no window or queued event carries
// into the next test.
struct QtView : ::testing::Test {
    void SetUp() override { EnsureView(); }
    void TearDown() override {
        Forms::UnloadAll();
        Settle();
    }
};

// Geometry is checked at 15 twips per pixel, with integer division of each twips value.
TEST_F(QtView, EveryControlDrawsAtItsTwipsGeometry) {
    auto& form = Forms::Get<FrmEverything>();
    form.Show();
    Settle();
    QWidget* client = forms_qt::ClientOf(form);
    QWidget* window = forms_qt::WindowOf(form);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(window, nullptr);

    QPixmap shot = window->grab();
    // TK_TEST_OUTPUT_DIR is supplied from outside this file; a failed save stops the test and
    // prints the path.
    QString path = QString(TK_TEST_OUTPUT_DIR) + "/every_control.png";
    ASSERT_TRUE(shot.save(path, "PNG")) << path.toStdString();

    // 9000 / 15 = 600 and 6300 / 15 = 420, so the client area is 600 by 420 pixels.
    EXPECT_EQ(client->size(), QSize(9000 / 15, 6300 / 15));
    EXPECT_EQ(client->grab().size(), QSize(600, 420));
    EXPECT_EQ(shot.width(), 600);
    EXPECT_GE(shot.height(), 420);  // the menu bar sits above the client area

    // Each widget's geometry is its control's twips rectangle divided by 15; for CmdSave, (7440,
    // 5100, 1215, 375) becomes (496, 340, 81, 25).
    for (Control* c : std::vector<Control*>{&form.Label1, &form.TxtTitle, &form.CheckInside, &form.OptLeft, &form.CmdSave,
                                            &form.CmbSeason, &form.LstDays, &form.LVFiles, &form.SliderVolume, &form.DTStart,
                                            &form.ProgressBar1, &form.Frame1, &form.SSTab1, &form.PicLabel, &form.Image1,
                                            &form.StatusBar1, &form.Toolbar1, &form.TxtNotes}) {
        QWidget* w = forms_qt::WidgetOf(*c);
        ASSERT_NE(w, nullptr) << c->Name();
        EXPECT_EQ(w->geometry(), QRect(c->Left() / 15, c->Top() / 15, c->Width() / 15, c->Height() / 15)) << c->Name();
    }
    EXPECT_EQ(forms_qt::WidgetOf(form.Timer1), nullptr);
    // A control brought to the front stands above its siblings.
    QWidget* bar = forms_qt::WidgetOf(form.ProgressBar1);
    // Qt draws later children above earlier ones: ZOrder(0) moves the bar to the end of the
    // client's children, and ZOrder(1) moves it to the start.
    form.ProgressBar1.ZOrder(0);
    EXPECT_EQ(client->children().last(), bar);
    form.ProgressBar1.ZOrder(1);
    EXPECT_EQ(client->children().first(), bar);
    auto* picker = qobject_cast<QDateTimeEdit*>(forms_qt::WidgetOf(form.DTStart));
    EXPECT_EQ(picker->dateTime(), QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    // Only the first tab's contents are shown, so the label placed on tab 2 stays hidden.
    EXPECT_TRUE(forms_qt::WidgetOf(form.LblSchedule)->isVisible());
    EXPECT_FALSE(forms_qt::WidgetOf(form.LblRemote)->isVisible());

    // The drawing surface replays its display list: the filled box is blue.
    QImage canvas = forms_qt::WidgetOf(form.PicLabel)->grab().toImage();
    // The pixel at (12, 12) is 2 pixels of border plus 10 into the 40 by 20 blue box.
    QColor inBox = canvas.pixelColor(2 + 10, 2 + 10);  // past the 2-pixel border
    EXPECT_EQ(inBox, QColor(0, 0, 255));
}

// A checkbox clicked by the operator raises Click once and shows as checked, while a value written
// by code changes the widget and also raises Click.
TEST_F(QtView, AnOperatorClickOnACheckBoxRaisesClickOnce) {
    auto& form = Forms::Get<FrmEverything>();
    form.Show();
    Settle();
    auto* box = qobject_cast<QCheckBox*>(forms_qt::WidgetOf(form.CheckInside));
    ASSERT_NE(box, nullptr);
    // QAbstractButton::click toggles the box and emits its signals as an operator's click would,
    // so the model reads Value 1.
    box->click();
    EXPECT_EQ(form.checkClicks, 1);
    EXPECT_EQ(form.CheckInside.Value(), 1);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    // The dimmed value written by code shows in the widget; its Click is the model's.
    form.CheckInside.SetValue(2);
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(form.checkClicks, 2);
}

TEST_F(QtView, OperatorActionsFollowTheModelsRules) {
    auto& form = Forms::Get<FrmEverything>();
    form.Show();
    Settle();
    // A slider moved by the operator scrolls; a value written by code only moves the widget.
    auto* slider = qobject_cast<QSlider*>(forms_qt::WidgetOf(form.SliderVolume));
    // A change made on the QSlider itself counts as the operator's: the model follows to 70 and
    // Scroll runs once. Code's SetValue(10) below then moves the widget without a second Scroll.
    slider->setValue(70);
    EXPECT_EQ(form.SliderVolume.Value(), 70);
    EXPECT_EQ(form.sliderScrolls, 1);
    form.SliderVolume.SetValue(10);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(form.sliderScrolls, 1);

    // A combo entry chosen by the operator clicks once.
    auto* combo = qobject_cast<QComboBox*>(forms_qt::WidgetOf(form.CmbSeason));
    // Emitting activated stands in for the operator picking row 2, "Christmas".
    emit combo->activated(2);
    EXPECT_EQ(form.CmbSeason.ListIndex(), 2);
    EXPECT_EQ(form.comboClicks, 1);
    // Picking the entry already chosen clicks again, as the platform's list does,
    // and the list's text is that entry's once more.
    form.CmbSeason.SetText("None");
    emit combo->activated(2);
    EXPECT_EQ(form.comboClicks, 2);
    EXPECT_EQ(form.CmbSeason.Text(), "Christmas");
    EXPECT_EQ(combo->currentText(), "Christmas");
    // Code writing the same ListIndex stays silent.
    form.CmbSeason.SetListIndex(2);
    EXPECT_EQ(form.comboClicks, 2);

    // Typed keys pass through KeyPress, which may swallow Enter.
    std::string keys;
    // KeyPress receives the key by reference; setting it to 0 swallows it, so Enter (13) never
    // reaches the edit while "s" (115) is typed.
    form.TxtTitle.KeyPress = [&](int16_t& key) {
        keys += std::to_string(key) + ";";
        if (key == 13) key = 0;
    };
    int changes = 0;
    form.TxtTitle.Change = [&] { ++changes; };
    auto* edit = qobject_cast<QLineEdit*>(forms_qt::WidgetOf(form.TxtTitle));
    // The cursor goes to the end so the typed "s" appends: "Angelus" becomes "Angeluss", one
    // Change in all.
    edit->setCursorPosition(edit->text().size());
    QKeyEvent typeS(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(edit, &typeS);
    QApplication::sendEvent(edit, &enter);
    EXPECT_EQ(keys, "115;13;");
    EXPECT_EQ(form.TxtTitle.Text(), "Angeluss");
    EXPECT_EQ(edit->text(), "Angeluss");
    EXPECT_EQ(changes, 1);
    // A key typed over a selection replaces it; Backspace removes it.
    for (auto [key, text, left] : {std::tuple{Qt::Key_X, "x", "x"}, std::tuple{Qt::Key_Backspace, "\b", ""}}) {
        edit->selectAll();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
        EXPECT_EQ(form.TxtTitle.Text(), left);
        EXPECT_EQ(edit->text().toStdString(), left);
    }
}

// Focus moves the toolkit makes among the widgets of a hidden window (as it
// does while the window goes) are no operator's: the model's focus stays put
// and no LostFocus runs.
TEST_F(QtView, FocusMovesInAHiddenWindowDoNotReachTheModel) {
    // The FocusIn makes TxtTitle the active control first; the ASSERT stops the test early if that
    // first step fails, since the hidden-window check depends on it.
    auto& form = Forms::Get<FrmEverything>();
    form.Show();
    Settle();
    std::string events;
    form.TxtTitle.LostFocus = [&] { events += "TxtTitle.LostFocus;"; };
    form.TxtNotes.GotFocus = [&] { events += "TxtNotes.GotFocus;"; };
    QWidget* title = forms_qt::WidgetOf(form.TxtTitle);
    QWidget* notes = forms_qt::WidgetOf(form.TxtNotes);
    // One FocusIn event, with no operator reason, is reused for all three sends.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(title, &in);
    ASSERT_EQ(form.ActiveControl(), &form.TxtTitle);
    form.Hide();
    Settle();
    // Sent while the form is hidden, this focus move leaves ActiveControl at TxtTitle and runs
    // neither handler.
    QApplication::sendEvent(notes, &in);
    EXPECT_EQ(form.ActiveControl(), &form.TxtTitle);
    EXPECT_EQ(events, "");
    // Shown again, the operator's moves reach it as before.
    form.Show();
    Settle();
    // Once the form is shown again, the same event runs TxtTitle's LostFocus before TxtNotes's
    // GotFocus, in that order.
    QApplication::sendEvent(notes, &in);
    EXPECT_EQ(form.ActiveControl(), &form.TxtNotes);
    EXPECT_EQ(events, "TxtTitle.LostFocus;TxtNotes.GotFocus;");
}

// An error escaping an operator's action is reported with the handler's name;
// the program and the window go on.
TEST_F(QtView, AnErrorEscapingAnOperatorsActionIsReportedAndTheProgramGoesOn) {
    auto& form = Forms::Get<FrmEverything>();
    form.Show();
    Settle();
    // Both handlers throw; each escape should leave one line on stderr naming the form and
    // handler.
    form.CmdSave.Click = [] { throw std::runtime_error("disk full"); };
    form.MenuBar().Find("mnuFile")->Find("mnuExit")->Click = [] { throw std::runtime_error("no exit"); };
    auto* save = qobject_cast<QPushButton*>(forms_qt::WidgetOf(form.CmdSave));
    ::testing::internal::CaptureStderr();
    // Two clicks give two reports; a report does not stop later clicks from reaching the handler.
    save->click();
    save->click();
    // Enter clicks the Default button through the window.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    // Enter sent to the window clicks the Default button, whose error is reported as coming from
    // the form's Enter key.
    QApplication::sendEvent(forms_qt::WindowOf(form), &enter);
    auto* bar = forms_qt::WindowOf(form)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // The first menu's first action is mnuExit; triggering it runs the model's Click.
    bar->actions().first()->menu()->actions().first()->trigger();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(": error in FrmEverything.CmdSave_Click: disk full\n"), std::string::npos) << err;
    EXPECT_NE(err.find(": error in FrmEverything Enter key: disk full\n"), std::string::npos) << err;
    EXPECT_NE(err.find(": error in FrmEverything.mnuExit_Click: no exit\n"), std::string::npos) << err;
    // Four lines of stderr: two button clicks, the Enter key and the menu entry.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 4) << err;
    EXPECT_TRUE(Forms::Exists<FrmEverything>());
}

TEST_F(QtView, F2RenamesTheCurrentRowThroughTheModel) {
    auto& form = Forms::Get<FrmEverything>();
    // Label editing is switched on before the form is shown.
    form.LVFiles.SetLabelEdit(true);
    std::string log;
    form.LVFiles.KeyDown = [&](int16_t& key, int) { log += "KeyDown(" + std::to_string(key) + ");"; };
    form.LVFiles.BeforeLabelEdit = [&](bool&) { log += "Before;"; };
    form.LVFiles.AfterLabelEdit = [&](bool&, std::string& text) { log += "After(" + text + ");"; };
    form.Show();
    Settle();
    QWidget* tree = forms_qt::WidgetOf(form.LVFiles);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    // F2 first reaches KeyDown as key 113, then opens an editor on the current row, "Noon bell",
    // after BeforeLabelEdit.
    QApplication::sendEvent(tree, &f2);
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Noon bell");  // the current row
    editor->setText("Matins");
    // Ending the edit passes "Matins" to AfterLabelEdit and writes it to Item(2), giving the log
    // "KeyDown(113);Before;After(Matins);".
    emit editor->editingFinished();
    EXPECT_EQ(form.LVFiles.Item(2).Text(), "Matins");
    EXPECT_EQ(log, "KeyDown(113);Before;After(Matins);");
}

TEST_F(QtView, TheMenuBarFollowsItsEntries) {
    auto& form = Forms::Get<FrmEverything>();
    form.Show();
    Settle();
    auto* bar = forms_qt::WindowOf(form)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // Caption and visibility changes reach the QAction at once, with no Settle in between.
    form.MenuBar().Find("mnuFile")->SetCaption("&Schedule");
    EXPECT_EQ(bar->actions().at(0)->text(), "&Schedule");
    form.MenuBar().Find("mnuFile")->SetVisible(false);
    EXPECT_FALSE(bar->actions().at(0)->isVisible());
}

// Closes itself from its own timer: the third tick, about 90 ms after it starts, unloads the form
// and ends its modal show.
class FrmModal : public Form {
public:
    FrmModal() : Form("FrmModal") {
        TmrClose.SetInterval(30);
        TmrClose.TimerEvent = [this] {
            if (++ticks == 3) Forms::Unload<FrmModal>();
        };
    }
    forms::Timer TmrClose{this, "TmrClose"};
    int ticks = 0;
};

// Its timer ticks every 10 ms, counting how often the loop ran it.
class FrmTicking : public Form {
public:
    FrmTicking() : Form("FrmTicking") {
        Timer1.SetInterval(10);
        Timer1.TimerEvent = [this] { ++ticks; };
    }
    forms::Timer Timer1{this, "Timer1"};
    int ticks = 0;
};

TEST_F(QtView, TimersTickInsideQtsLoopWhileAModalWindowIsOpen) {
    auto& main = Forms::Get<FrmTicking>();
    main.Show();
    // A modal Show returns only once FrmModal has unloaded itself; ticks on the main form during
    // that wait show that timers run inside Qt's loop.
    Forms::Get<FrmModal>().Show(true, &main);
    EXPECT_FALSE(Forms::Exists<FrmModal>());
    EXPECT_GT(main.ticks, 0);
}

TEST_F(QtView, ARealMessageBoxLetsTimersTick) {
    auto& main = Forms::Get<FrmTicking>();
    main.Show();
    int ticksAtAnswer = -1;
    // The box is answered once the timer ticked while it is open (at most a
    // minute later), so a slow start of the box or a starved timer (a loaded
    // machine, a sanitizer) does not answer it before its loop ran.
    QTimer answer;
    QElapsedTimer waited;
    waited.start();
    const int ticksBefore = main.ticks;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || (main.ticks == ticksBefore && waited.elapsed() < 60000)) return;
        answer.stop();
        // Counts only the ticks made while the box was open, measured from ticksBefore.
        ticksAtAnswer = main.ticks - ticksBefore;
        box->button(QMessageBox::No)->click();
    });
    answer.start(20);
    // The title is set only around this box and cleared afterwards so that it does not carry into
    // later tests.
    SetAppTitle("Tolmek Kestrune");
    EXPECT_EQ(MsgBox("Save the schedule?", vbYesNo | vbQuestion), vbNo);
    EXPECT_GT(ticksAtAnswer, 0);
    SetAppTitle("");
}

// A modeless box returns at once and stays on the desktop until closed.
TEST_F(QtView, AModelessMessageBoxReturnsAtOnceAndStaysUntilClosed) {
    // vbExclamation shows as Qt's Warning icon, and the third argument becomes the window title.
    ModelessMsgBox("Please check your comm settings", vbExclamation, "ERROR");
    Settle();
    QMessageBox* shown = nullptr;
    // Scans every top-level widget for a visible QMessageBox; if there were several, the last one
    // found would be kept.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) shown = box;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), "Please check your comm settings");
    EXPECT_EQ(shown->windowTitle(), "ERROR");
    EXPECT_EQ(shown->icon(), QMessageBox::Warning);
    EXPECT_FALSE(shown->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // QPointer becomes null once the box is deleted, so the test can see its destruction.
    QPointer<QMessageBox> box = shown;
    shown->button(QMessageBox::Ok)->click();
    Settle();
    // Flushing deferred deletes destroys a box whose deletion was only scheduled, so the null
    // check does not depend on timing.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

TEST_F(QtView, APopupMenuRunsTheChosenEntryBeforeItReturns) {
    auto& form = Forms::Get<FrmTicking>();
    form.Show();
    Menu popup("mnuPopup");
    popup.Add("mnuPlay", "Play");
    auto& remove = popup.Add("mnuRemove", "Remove");
    bool removed = false;
    remove.Click = [&] { removed = true; };
    // Fires inside PopupMenu's own loop: it makes entry 1, "Remove", active and presses Return on
    // it.
    QTimer::singleShot(50, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->setActiveAction(menu->actions().at(1));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        }
    });
    // PopupMenu blocks until the menu closes; removed being true shows that the entry's Click ran
    // before it returned.
    form.PopupMenu(popup);
    EXPECT_TRUE(removed);
}

TEST_F(QtView, TheTrayIconNeedsANotificationArea) {
    auto& form = Forms::Get<FrmEverything>();
    // Compared with Qt's own answer, since the offscreen platform may or may not offer a tray
    // area.
    EXPECT_EQ(form.Tray.Add(), QSystemTrayIcon::isSystemTrayAvailable());
}

TEST_F(QtView, TheOpenDialogLendsItsPanelAndReportsSelections) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two empty files; each QFile closes when it goes out of scope at the end of its iteration.
    for (const char* name : {"angelus.wav", "vespers.mp3"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto& form = Forms::Get<FrmEverything>();
    form.Show();
    Settle();
    QWidget* panel = forms_qt::WidgetOf(form.Frame1);
    // The panel's parent before the dialog opens, to check that it comes back to the same place.
    QWidget* home = panel->parentWidget();
    bool panelInDialog = false;
    QRect panelPlace, dialogArea;
    QStringList filterNames;
    // The operator: once the dialog has read the folder, picks a file and opens it
    // (the dialog is cancelled if that never works, so the test cannot hang).
    QTimer operatorTimer;
    int attempts = 0;
    QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Each poll records where the lent panel sits and how big the dialog is; the filter names
        // are read only once.
        panelInDialog = panel->window() == dialog && panel->isVisible();
        panelPlace = QRect(panel->mapTo(dialog, QPoint(0, 0)), panel->size());
        dialogArea = dialog->rect();
        if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"); types && filterNames.isEmpty())
            for (int i = 0; i < types->count(); ++i) filterNames << types->itemText(i);
        // A click on the file in the dialog's list.
        auto* list = dialog->findChild<QAbstractItemView*>("listView");
        // Rows are matched by their displayed name; selecting angelus.wav should also reach
        // selectionChanged.
        for (int row = 0; list && row < list->model()->rowCount(list->rootIndex()); ++row) {
            QModelIndex index = list->model()->index(row, 0, list->rootIndex());
            if (index.data().toString() == "angelus.wav") list->setCurrentIndex(index);
        }
        if (!dialog->selectedFiles().isEmpty() && !dialog->selectedFiles().front().isEmpty())
            static_cast<QDialog*>(dialog)->accept();  // as the Open button does
        else if (++attempts > 40)
            dialog->reject();
    });
    operatorTimer.start(50);
    std::vector<std::string> selections;
    OpenFileRequest request;
    request.title = "Add files";
    request.initialDir = dir.path().toStdString();
    // Name and pattern alternate, split on "|", giving three filters whose names the dialog shows
    // as written.
    request.filter = "All Audio Files|*.mp3;*.wav|MP3 Files (*.mp3)|*.mp3|All Files (*.*)|*.*";
    request.multiSelect = true;
    request.panel = &form.Frame1;
    request.selectionChanged = [&](const std::string& path) { selections.push_back(path); };
    // Blocks in the dialog's loop until the operator timer accepts or cancels it.
    auto chosen = GetUiService().GetOpenFileName(request);
    std::string expected = dir.filePath("angelus.wav").toStdString();
    EXPECT_TRUE(panelInDialog);
    // The filters show their names as written; the panel lies whole inside the
    // dialog at its first size.
    EXPECT_EQ(filterNames.join(" | ").toStdString(), "All Audio Files | MP3 Files (*.mp3) | All Files (*.*)");
    // The panel keeps at least its own size in pixels: 2200 / 15 = 146 wide and 1000 / 15 = 66
    // high.
    EXPECT_GE(panelPlace.width(), form.Frame1.Width() / 15);
    EXPECT_GE(panelPlace.height(), form.Frame1.Height() / 15);
    EXPECT_TRUE(dialogArea.contains(panelPlace)) << panelPlace.x() << "+" << panelPlace.width() << " in " << dialogArea.width();
    EXPECT_EQ(chosen, std::vector<std::string>{expected});
    EXPECT_NE(std::find(selections.begin(), selections.end(), expected), selections.end());
    // The panel is back on its window, at its place.
    EXPECT_EQ(panel->parentWidget(), home);
    EXPECT_EQ(panel->geometry(), QRect(form.Frame1.Left() / 15, form.Frame1.Top() / 15, form.Frame1.Width() / 15,
                                       form.Frame1.Height() / 15));
}

// Its short timer lets each Run case end itself from TimerEvent.
class FrmShort : public Form {
public:
    FrmShort() : Form("FrmShort") { Timer1.SetInterval(20); }
    forms::Timer Timer1{this, "Timer1"};
};

// Run returns 0 when the main window is unloaded and the posted code, 3, on a quit.
TEST_F(QtView, RunEndsWithTheMainWindowOrAQuit) {
    struct Case {
        const char* name;
        std::function<void()> end;
        int exitCode;
    } cases[] = {
        {"main window unloaded", [] { Forms::Unload<FrmShort>(); }, 0},
        {"quit posted", [] { msg::PostQuitMessage(3); }, 3},
    };
    // Each case gets FrmShort anew after the previous case unloaded it, which the Exists check
    // confirms.
    for (const auto& c : cases) {
        auto& main = Forms::Get<FrmShort>();
        main.Timer1.TimerEvent = c.end;
        main.Show();
        EXPECT_EQ(forms_qt::Run(&main), c.exitCode) << c.name;
        EXPECT_FALSE(Forms::Exists<FrmShort>()) << c.name;
    }
}

}  // namespace
