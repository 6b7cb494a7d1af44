// The view, offscreen: row icons, state images and indents drawn where the
// model's hit test finds them, toolbar pictures, the Enter and Escape keys,
// controls made on a shown window, the desktop clipboard, the busy pointer,
// a log box scrolled to its caret, picker formats and a bar laid over the
// status bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/forms-qt/tests/offscreen.h"
#include "platform/forms-qt/widgets.h"
#include "platform/forms/bars.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/listview.h"
#include "platform/forms/screen.h"
#include "platform/sys/process.h"

namespace {

using namespace forms;
using testing::Settle;

struct QtViewMore : ::testing::Test {
    void SetUp() override { testing::EnsureOffscreenView(); }
    void TearDown() override {
        Forms::UnloadAll();
        Settle();
    }
};

QString OutputPath(const char* name) { return QString(TK_TEST_OUTPUT_DIR) + "/" + name; }

// The schedule list as the main program fills it: a collapsed play group, an
// expanded one with its two songs indented below it, and a plain line.
class FrmSchedule : public Form {
public:
    FrmSchedule() : Form("FrmSchedule") {
        SetClientSize(6000, 3000);
        LVFiles.Move(120, 120, 4800, 2400);
        LVFiles.AddColumn("Title", 3000);
        LVFiles.AddColumn("Length", 1200);
        LVFiles.SetMultiSelect(true);
        Row("Advent", 10, 1, -1);
        Row("Christmas", 12, 2, -1);
        Row("Veni Emmanuel", 9, 1, 1).SetSubItems(1, "2:10");
        Row("Stille Nacht", 9, 1, 1).SetSubItems(1, "3:05");
        Row("Noon bell", 8, 0, 0).SetSubItems(1, "0:45");
        LVFiles.MouseDown = [this](int button, int shift, int x, int y) {
            log += "MouseDown(" + std::to_string(button) + "," + std::to_string(shift) + ");";
            int flags = 0;
            ListItem* hit = LVFiles.HitTest(x, y, flags);
            hitRow = hit ? hit->Index() : 0;
            hitFlags = flags;
        };
        LVFiles.KeyDown = [this](int16_t& key, int shift) { log += "KeyDown(" + std::to_string(key) + "," + std::to_string(shift) + ");"; };
        LVFiles.KeyUp = [this](int16_t& key, int shift) { log += "KeyUp(" + std::to_string(key) + "," + std::to_string(shift) + ");"; };
        TbMain.Move(0, 2520, 6000, 480);
        TbMain.AddButton("play", "Play").SetImage(1);
        TbMain.AddButton("stop", "Stop").SetImage(2);
    }
    ListItem& Row(const char* text, int icon, int state, int indent) {
        auto& item = LVFiles.Add(0, {}, text, icon);
        item.SetStateImage(state);
        item.SetIndent(indent);
        return item;
    }
    ListView LVFiles{this, "LVFiles"};
    Toolbar TbMain{this, "TbMain"};
    std::string log;
    int hitRow = -1, hitFlags = 0;
};

// Pixel places in the list's viewport: rows are 17 pixels high, images 16 wide.
constexpr int kRowPx = ListView::kRowHeight / kTwipsPerPixel;
int RowMiddle(int row) { return (row - 1) * kRowPx + kRowPx / 2; }

// The operator presses a mouse button at a point of a widget.
void Press(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

bool Painted(const QImage& image, int x, int y) {
    QColor background = image.pixelColor(image.width() - 3, y);  // right of every column
    return image.pixelColor(x, y) != background;
}

TEST_F(QtViewMore, RowIconsStateImagesAndIndentsShowWhereTheModelPutsThem) {
    ImageList player, states;
    for (int i = 1; i <= 13; ++i) player.Add(ShapePicture(Shape::Disc, 16, 0xFF000000u | static_cast<unsigned>(i * 18) << 8));
    states.Add(ShapePicture(Shape::PlusBox, 16, 0xFF000080));
    states.Add(ShapePicture(Shape::MinusBox, 16, 0xFF000080));
    // Files that cannot be read leave their places to the placeholders too.
    ImageList missing;
    for (int i = 1; i <= 13; ++i) missing.AddFile("/nonexistent/icon" + std::to_string(i) + ".png");
    struct Case {
        const char* name;
        const ImageList* icons;
        const ImageList* stateIcons;
        const char* png;
    } cases[] = {
        {"placeholders", nullptr, nullptr, "schedule_rows_placeholders.png"},
        {"image lists", &player, &states, "schedule_rows.png"},
        {"unreadable files", &missing, &missing, "schedule_rows_missing_files.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& form = Forms::Get<FrmSchedule>();
        form.LVFiles.SetSmallIcons(c.icons);
        form.LVFiles.SetStateIcons(c.stateIcons);
        form.Show();
        Settle();
        auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(form.LVFiles));
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(forms_qt::WindowOf(form)->grab().save(OutputPath(c.png), "PNG"));
        QImage rows = tree->viewport()->grab().toImage();
        // Top-level rows: state image at 0-15, icon at 16-31; songs one image further right.
        EXPECT_TRUE(Painted(rows, 8, RowMiddle(1)));    // collapsed group's state image
        EXPECT_TRUE(Painted(rows, 24, RowMiddle(1)));   // its icon
        EXPECT_TRUE(Painted(rows, 24, RowMiddle(2)));   // expanded group's icon
        EXPECT_FALSE(Painted(rows, 3, RowMiddle(3)));   // a song's indent is empty
        EXPECT_TRUE(Painted(rows, 24, RowMiddle(3)));   // its state image
        EXPECT_TRUE(Painted(rows, 40, RowMiddle(3)));   // its icon
        EXPECT_FALSE(Painted(rows, 8, RowMiddle(5)));   // the plain line has no state image
        EXPECT_TRUE(Painted(rows, 24, RowMiddle(5)));   // but its icon
        // The plus of a collapsed group has a stroke upwards from its middle; the minus has none.
        EXPECT_NE(rows.pixelColor(8, RowMiddle(1) - 3), rows.pixelColor(8, RowMiddle(2) - 3));
        EXPECT_EQ(tree->topLevelItem(2)->text(0), "Veni Emmanuel");  // indented by the drawing, not by spaces
        Forms::Unload<FrmSchedule>();
        Settle();
    }
}

TEST_F(QtViewMore, AClickOnARowsIconIsFoundOnTheIconByTheModel) {
    auto& form = Forms::Get<FrmSchedule>();
    form.Show();
    Settle();
    QWidget* viewport = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(form.LVFiles))->viewport();
    struct Case {
        const char* name;
        QPoint at;
        Qt::MouseButton button;
        int row, flags;
        const char* log;
    } cases[] = {
        {"group's icon", {24, RowMiddle(1)}, Qt::LeftButton, 1, lvhtOnItemIcon, "MouseDown(1,0);"},
        {"song's state image", {24, RowMiddle(4)}, Qt::LeftButton, 4, lvhtOnItemStateIcon, "MouseDown(1,0);"},
        {"song's icon", {40, RowMiddle(4)}, Qt::LeftButton, 4, lvhtOnItemIcon, "MouseDown(1,0);"},
        {"right button on a title", {120, RowMiddle(5)}, Qt::RightButton, 5, lvhtOnItemLabel, "MouseDown(2,0);"},
        {"below the rows", {120, RowMiddle(9)}, Qt::RightButton, 0, lvhtNowhere, "MouseDown(2,0);"},
    };
    for (const auto& c : cases) {
        form.log.clear();
        Press(viewport, c.at, c.button);
        EXPECT_EQ(form.log, c.log) << c.name;
        EXPECT_EQ(form.hitRow, c.row) << c.name;
        EXPECT_EQ(form.hitFlags, c.flags) << c.name;
    }
    // Ctrl+Shift+D reaches KeyDown and KeyUp with its key code and shift state.
    form.log.clear();
    QKeyEvent keyD(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QKeyEvent releaseD(QEvent::KeyRelease, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(forms_qt::WidgetOf(form.LVFiles), &keyD);
    QApplication::sendEvent(forms_qt::WidgetOf(form.LVFiles), &releaseD);
    EXPECT_EQ(form.log, "KeyDown(68,3);KeyUp(68,3);");
}

// The arrow keys move through the list in the model: the tree shows the
// model's current row and selection, KeyDown and KeyUp reach the window, and
// ItemClick between them for the row the key chose.
TEST_F(QtViewMore, ArrowKeysMoveTheCurrentRowAndShiftArrowsExtendTheSelection) {
    auto& form = Forms::Get<FrmSchedule>();
    form.Show();
    Settle();
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(form.LVFiles));
    Press(tree->viewport(), {120, RowMiddle(2)});
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m) {
        QKeyEvent press(QEvent::KeyPress, k, m);
        QKeyEvent release(QEvent::KeyRelease, k, m);
        QApplication::sendEvent(tree, &press);
        QApplication::sendEvent(tree, &release);
        Settle();
    };
    auto selectedRows = [&] {
        std::string rows;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->isSelected()) rows += std::to_string(i + 1) + ",";
        return rows;
    };
    form.LVFiles.ItemClick = [&form](ListItem& item) { form.log += "ItemClick(" + std::to_string(item.Index()) + ");"; };
    form.log.clear();
    key(Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(form.log, "KeyDown(40,0);ItemClick(3);KeyUp(40,0);");
    EXPECT_EQ(form.LVFiles.SelectedItem(), &form.LVFiles.Item(3));
    EXPECT_EQ(tree->currentIndex().row(), 2);
    EXPECT_EQ(selectedRows(), "3,");
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(form.LVFiles.SelectedItem(), &form.LVFiles.Item(5));
    EXPECT_EQ(tree->currentIndex().row(), 4);
    EXPECT_EQ(selectedRows(), "3,4,5,");
    EXPECT_TRUE(form.LVFiles.Item(4).Selected());
    ASSERT_TRUE(forms_qt::WindowOf(form)->grab().save(OutputPath("schedule_rows_shift_arrows.png"), "PNG"));
    key(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(selectedRows(), "4,");
}

TEST_F(QtViewMore, AClickOnARowsCheckBoxChecksIt) {
    auto& form = Forms::Get<FrmSchedule>();
    form.LVFiles.SetCheckboxes(true);
    int checks = 0;
    form.LVFiles.ItemCheck = [&](ListItem& item) { checks += item.Index(); };
    form.Show();
    Settle();
    QWidget* viewport = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(form.LVFiles))->viewport();
    QPoint box(8, RowMiddle(5));
    Press(viewport, box);
    EXPECT_TRUE(form.LVFiles.Item(5).Checked());
    EXPECT_EQ(checks, 5);
    EXPECT_EQ(form.log, "");  // no click on the row
    // The box is drawn checked where it was clicked.
    QImage before = viewport->grab().toImage();
    form.LVFiles.Item(5).SetChecked(false);
    QImage after = viewport->grab().toImage();
    EXPECT_NE(before.pixelColor(box), after.pixelColor(box));
}

TEST_F(QtViewMore, CodeOpensTheRowEditorOverTheText) {
    ImageList player;
    auto& form = Forms::Get<FrmSchedule>();
    form.LVFiles.SetSmallIcons(&player);
    std::string renamed;
    form.LVFiles.AfterLabelEdit = [&](bool&, std::string& text) { renamed = text; };
    form.Show();
    Settle();
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(form.LVFiles));
    form.LVFiles.SetSelectedItem(&form.LVFiles.Item(3));
    ASSERT_TRUE(form.LVFiles.StartLabelEdit());
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Veni Emmanuel");
    EXPECT_EQ(editor->x(), 48);  // past the indent, the state image and the icon
    editor->setText("Veni, veni");
    emit editor->editingFinished();
    EXPECT_EQ(renamed, "Veni, veni");
    EXPECT_EQ(form.LVFiles.Item(3).Text(), "Veni, veni");
}

TEST_F(QtViewMore, AScrolledListKeepsTheModelsTopRow) {
    auto& form = Forms::Get<FrmSchedule>();
    for (int i = 0; i < 40; ++i) form.Row("Hour bell", 8, 0, 0);
    form.Show();
    Settle();
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(form.LVFiles));
    tree->verticalScrollBar()->setValue(3);
    EXPECT_EQ(form.LVFiles.TopIndex(), 4);
    // A row written by code leaves the list where it was.
    form.LVFiles.Item(1).SetText("Advent season");
    EXPECT_EQ(tree->verticalScrollBar()->value(), 3);
    QPoint at(24, RowMiddle(1));
    Press(tree->viewport(), at);
    EXPECT_EQ(form.hitRow, 4);
}

TEST_F(QtViewMore, ToolbarButtonsShowTheirPictures) {
    ImageList buttons(24, 24);
    buttons.Add(SolidPicture(24, 24, 0xFF008000));
    buttons.Add(ShapePicture(Shape::Box, 24, 0xFF800000));
    auto& form = Forms::Get<FrmSchedule>();
    form.TbMain.SetImageList(&buttons);
    form.Show();
    Settle();
    auto* bar = qobject_cast<QToolBar*>(forms_qt::WidgetOf(form.TbMain));
    ASSERT_NE(bar, nullptr);
    auto* play = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().at(0)));
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->icon().isNull());
    EXPECT_EQ(play->text(), "Play");
    QImage shot = play->grab().toImage();
    ASSERT_TRUE(shot.save(OutputPath("toolbar_buttons.png"), "PNG"));
    // A bar 480 twips high has no room for the caption under a 24-pixel
    // picture: the picture sits left of the caption, which is drawn whole.
    EXPECT_EQ(play->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(shot.pixelColor(play->iconSize().width() / 2 + 3, shot.height() / 2), QColor(0, 128, 0));
    // A bar high enough for both puts the picture centred above the caption.
    form.TbMain.SetHeight(900);
    Settle();
    play = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().at(0)));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    shot = play->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, play->iconSize().height() / 2 + 3), QColor(0, 128, 0));
}

// A toolbar inside a borderless frame, the frame drawn by a style sheet.
class FrmFramedBar : public Form {
public:
    FrmFramedBar() : Form("FrmFramedBar") {
        SetClientSize(6000, 1500);
        Area.Move(0, 0, 6000, 1500);
        Area.SetBorderStyle(0);
        Bar.Move(0, 600, 6000, 390);
        Bar.AddButton("play", "Play");
        Bar.SetFontSize(8.25);
    }
    Frame Area{this, "Area"};
    Toolbar Bar{&Area, "Bar"};
};

TEST_F(QtViewMore, AToolbarsButtonsDrawItsOwnFontInsideABorderlessFrame) {
    auto& form = Forms::Get<FrmFramedBar>();
    form.Show();
    Settle();
    auto* bar = qobject_cast<QToolBar*>(forms_qt::WidgetOf(form.Bar));
    ASSERT_NE(bar, nullptr);
    QWidget* play = bar->widgetForAction(bar->actions().at(0));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->font().family(), bar->font().family());
    EXPECT_EQ(play->font().pixelSize(), bar->font().pixelSize());
    EXPECT_EQ(play->font().pointSizeF(), bar->font().pointSizeF());
}

class FrmKeys : public Form {
public:
    FrmKeys() : Form("FrmKeys") {
        SetClientSize(4800, 2400);
        TxtName.Move(120, 120, 2400, 315);
        TxtNotes.Move(120, 480, 2400, 600);
        TxtNotes.SetMultiLine(true);
        CheckAll.Move(120, 1200, 2400, 315);
        CmdOK.Move(2700, 1800, 900, 375);
        CmdOK.SetDefault(true);
        CmdCancel.Move(3700, 1800, 900, 375);
        CmdCancel.SetCancel(true);
        CmdOK.Click = [this] { log += "OK;"; };
        CmdCancel.Click = [this] { log += "Cancel;"; };
        TxtName.KeyPress = [this](int16_t& key) {
            if (key == 13 && swallow) key = 0;
        };
    }
    TextBox TxtName{this, "TxtName"};
    TextBox TxtNotes{this, "TxtNotes"};
    CheckBox CheckAll{this, "CheckAll"};
    CommandButton CmdOK{this, "CmdOK"};
    CommandButton CmdCancel{this, "CmdCancel"};
    bool swallow = false;
    std::string log;
};

TEST_F(QtViewMore, EnterAndEscapeReachTheDefaultAndCancelButtons) {
    struct Case {
        const char* name;
        Control& (*control)(FrmKeys&);
        Qt::Key key;
        bool swallow;
        const char* log;
    } cases[] = {
        {"enter in a text box", [](FrmKeys& f) -> Control& { return f.TxtName; }, Qt::Key_Return, false, "OK;"},
        {"enter swallowed", [](FrmKeys& f) -> Control& { return f.TxtName; }, Qt::Key_Return, true, ""},
        {"enter in a multi-line box", [](FrmKeys& f) -> Control& { return f.TxtNotes; }, Qt::Key_Return, false, ""},
        {"enter on a check box", [](FrmKeys& f) -> Control& { return f.CheckAll; }, Qt::Key_Enter, false, "OK;"},
        {"escape in a text box", [](FrmKeys& f) -> Control& { return f.TxtName; }, Qt::Key_Escape, false, "Cancel;"},
    };
    for (const auto& c : cases) {
        auto& form = Forms::Get<FrmKeys>();
        form.swallow = c.swallow;
        form.Show();
        Settle();
        QWidget* target = forms_qt::WidgetOf(c.control(form));
        QString text = c.key == Qt::Key_Escape ? QString(QChar(27)) : QString("\r");
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        EXPECT_EQ(form.log, c.log) << c.name;
        Forms::Unload<FrmKeys>();
        Settle();
    }
}

TEST_F(QtViewMore, AControlMadeOnAShownWindowGetsItsWidget) {
    auto& form = Forms::Get<FrmKeys>();
    form.Show();
    Settle();
    // Its first property write makes its widget, without a turn of the loop.
    auto late = std::make_unique<CommandButton>(&form, "CmdLate");
    late->Move(120, 1800, 1200, 375);
    late->SetCaption("Later");
    auto* w = forms_qt::ClientOf(form)->findChild<QPushButton*>("CmdLate");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), QRect(8, 120, 80, 25));
    EXPECT_EQ(w->text(), "Later");
    // One left untouched gets its widget at the next turn of the loop.
    auto untouched = std::make_unique<Label>(&form, "LblUntouched");
    Settle();
    EXPECT_NE(forms_qt::ClientOf(form)->findChild<QLabel*>("LblUntouched"), nullptr);
    // A text box made multi-line after its widget exists gets a multi-line editor.
    auto log = std::make_unique<TextBox>(&form, "TxtLate");
    ASSERT_NE(forms_qt::WidgetOf(*log), nullptr);  // asked for at once
    log->SetMultiLine(true);
    log->SetText("one\r\ntwo");
    auto* plain = qobject_cast<QPlainTextEdit*>(forms_qt::WidgetOf(*log));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->toPlainText(), "one\ntwo");
    // A combo box made a drop-down list after its widget exists no longer takes typing.
    auto combo = std::make_unique<ComboBox>(&form, "CmbLate");
    ASSERT_TRUE(qobject_cast<QComboBox*>(forms_qt::WidgetOf(*combo))->isEditable());
    combo->SetComboStyle(ComboBox::DropdownList);
    EXPECT_FALSE(qobject_cast<QComboBox*>(forms_qt::WidgetOf(*combo))->isEditable());
    // A control gone and another made in its place get widgets of their own.
    late.reset();
    auto again = std::make_unique<CheckBox>(&form, "CheckAgain");
    again->SetCaption("Again");
    Settle();
    QWidget* box = forms_qt::WidgetOf(*again);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "CheckAgain");
}

TEST_F(QtViewMore, PropertiesWrittenAfterShowingReachTheWidgets) {
    auto& form = Forms::Get<FrmKeys>();
    form.Show();
    Settle();
    auto* name = qobject_cast<QLineEdit*>(forms_qt::WidgetOf(form.TxtName));
    auto* cancel = qobject_cast<QPushButton*>(forms_qt::WidgetOf(form.CmdCancel));
    struct Case {
        const char* name;
        std::function<void()> write;
        std::function<bool()> shown;
    } cases[] = {
        {"Locked", [&] { form.TxtName.SetLocked(true); }, [&] { return name->isReadOnly(); }},
        {"Default", [&] { form.CmdCancel.SetDefault(true); }, [&] { return cancel->isDefault(); }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.shown()) << c.name;
        c.write();
        EXPECT_TRUE(c.shown()) << c.name;
    }
}

// MaxLength limits what the operator types, never what the program writes.
TEST_F(QtViewMore, MaxLengthLimitsTypingButNotTheProgramsText) {
    auto& form = Forms::Get<FrmKeys>();
    form.TxtName.SetMaxLength(15);
    form.TxtName.SetText("clock-display.example.org");
    form.Show();
    Settle();
    auto* name = qobject_cast<QLineEdit*>(forms_qt::WidgetOf(form.TxtName));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(form.TxtName.Text(), "clock-display.example.org");
    EXPECT_EQ(name->text(), "clock-display.example.org");
    // Written again once shown, the text still reaches the widget whole.
    form.TxtName.SetText("time-display.example.net");
    EXPECT_EQ(name->text(), "time-display.example.net");

    // A typed character that would pass the limit is refused; a short text takes it.
    auto type = [&](Qt::Key key, const char* text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(name, &press);
    };
    name->setCursorPosition(static_cast<int>(name->text().size()));
    type(Qt::Key_X, "x");
    EXPECT_EQ(form.TxtName.Text(), "time-display.example.net");
    form.TxtName.SetText("10.0.0.25");
    name->setCursorPosition(static_cast<int>(name->text().size()));
    type(Qt::Key_5, "5");
    EXPECT_EQ(form.TxtName.Text(), "10.0.0.255");
    EXPECT_EQ(name->text(), "10.0.0.255");
    // A paste is cut to the limit.
    name->selectAll();
    name->insert("255.255.255.255.255");
    EXPECT_EQ(form.TxtName.Text(), "255.255.255.255");
    EXPECT_EQ(name->text(), "255.255.255.255");
}

// Without a display and without a chosen platform a program runs offscreen,
// and says so in one line, rather than abort in the toolkit.
TEST(QtViewStart, WithoutADisplayTheProgramRunsOffscreen) {
    struct Unset {
        const char* name;
        std::optional<std::string> old;
        explicit Unset(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) old = v;
            unsetenv(n);
        }
        ~Unset() {
            if (old) setenv(name, old->c_str(), 1);
        }
    } platform("QT_QPA_PLATFORM"), display("DISPLAY"), wayland("WAYLAND_DISPLAY");
    sys::CapturedRun run = sys::RunAndCapture(TK_VIEW_PROBE, {}, std::chrono::seconds(60));
    ASSERT_TRUE(run.startFailure.empty()) << run.startFailure;
    EXPECT_TRUE(run.exit.exited) << run.exit.reason << "\n" << run.output;
    EXPECT_EQ(run.exit.code, 0) << run.output;
    EXPECT_NE(run.output.find("platform offscreen\n"), std::string::npos) << run.output;
    const std::string notice = "tk_forms_qt_probe: no display; running without windows on the offscreen platform\n";
    const size_t at = run.output.find(notice);
    EXPECT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(notice, at + 1), std::string::npos) << run.output;
}

TEST_F(QtViewMore, TheClipboardIsTheDesktops) {
    Clipboard().SetText("Angelus");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Angelus");
    QGuiApplication::clipboard()->setText("Vespers");
    EXPECT_EQ(Clipboard().GetText(), "Vespers");
    Clipboard().Clear();
    EXPECT_EQ(Clipboard().GetText(), "");
}

TEST_F(QtViewMore, TheBusyPointerShowsOverEveryWindow) {
    Screen().SetMousePointer(vbHourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen().SetMousePointer(vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

class FrmLog : public Form {
public:
    FrmLog() : Form("FrmLog") {
        SetClientSize(4800, 2400);
        TxtLog.SetMultiLine(true);
        TxtLog.SetScrollBars(TextBox::vbVertical);
        TxtLog.Move(0, 0, 4800, 1200);
        DTPickerStart.Move(0, 1260, 2400, 315);
        ProgressSave.Move(0, 1620, 3000, 180);
        StatusBar1.Move(0, 1980, 4800, 420);  // made after the bar it will hold
        StatusBar1.AddPanel(3000, "Saving");
        StatusBar1.AddPanel(1700, "12:00");
        ProgressSave.SetValue(50);
    }
    TextBox TxtLog{this, "TxtLog"};
    DTPicker DTPickerStart{this, "DTPickerStart"};
    ProgressBar ProgressSave{this, "ProgressSave"};
    StatusBar StatusBar1{this, "StatusBar1"};
};

TEST_F(QtViewMore, ALogBoxScrollsToTheCaretPlacedAtItsEnd) {
    auto& form = Forms::Get<FrmLog>();
    form.Show();
    Settle();
    auto* plain = qobject_cast<QPlainTextEdit*>(forms_qt::WidgetOf(form.TxtLog));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    for (int i = 1; i <= 60; ++i) {
        form.TxtLog.SetText(form.TxtLog.Text() + "\r\nline " + std::to_string(i));
        form.TxtLog.SetSelStart(static_cast<int>(form.TxtLog.Text().size()));
    }
    Settle();
    QScrollBar* bar = plain->verticalScrollBar();
    // Scrolled down to the last line, where the caret is.
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(plain->viewport()->rect().contains(plain->cursorRect()));
    EXPECT_EQ(plain->textCursor().position(), plain->document()->characterCount() - 1);
}

TEST_F(QtViewMore, DatePickersShowTheirFormats) {
    struct Case {
        DTPicker::Format format;
        const char* custom;
        const char* shown;
    } cases[] = {
        {DTPicker::ShortDate, "", "4/5/2026"},
        {DTPicker::LongDate, "", "Sunday, April 05, 2026"},
        {DTPicker::Time, "", "6:30:00 PM"},
        {DTPicker::Custom, "dd.MM.yyyy HH:mm", "05.04.2026 18:30"},
        {DTPicker::Custom, "'on' ddd d MMM yy, h:mm tt", "on Sun 5 Apr 26, 6:30 PM"},
    };
    auto& form = Forms::Get<FrmLog>();
    form.DTPickerStart.SetValue(46117.770833333336);  // 2026-04-05 18:30
    form.Show();
    Settle();
    auto* edit = qobject_cast<QDateTimeEdit*>(forms_qt::WidgetOf(form.DTPickerStart));
    for (const auto& c : cases) {
        form.DTPickerStart.SetCustomFormat(c.custom);
        form.DTPickerStart.SetDateFormat(c.format);
        EXPECT_EQ(edit->text(), c.shown) << c.custom;
    }
}

// A panel's new text (a clock's, each second) changes that panel's text alone:
// the panels' widgets stay; a panel added gets one of its own.
TEST_F(QtViewMore, AStatusPanelsNewTextRedrawsThatPanelAlone) {
    auto& form = Forms::Get<FrmLog>();
    form.Show();
    Settle();
    QWidget* bar = forms_qt::WidgetOf(form.StatusBar1);
    auto panels = [&] { return bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly); };
    ASSERT_EQ(panels().size(), 2);
    QPointer<QLabel> first = panels()[0], second = panels()[1];
    form.StatusBar1.SetPanelText(2, "12:01");
    Settle();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(panels()[0], first.data());
    EXPECT_EQ(first->text(), "Saving");
    EXPECT_EQ(second->text(), "12:01");
    form.StatusBar1.AddPanel(900, "Pending=0");
    Settle();
    ASSERT_EQ(panels().size(), 3);
    EXPECT_EQ(panels()[1]->text(), "12:01");
    EXPECT_EQ(panels()[2]->text(), "Pending=0");
    EXPECT_EQ(panels()[2]->width(), 900 / 15 - 2);
}

TEST_F(QtViewMore, ABarLaidIntoAStatusPanelShowsAboveIt) {
    auto& form = Forms::Get<FrmLog>();
    form.Show();
    Settle();
    // Into panel 1, past its caption, as the save does.
    const Panel& panel = form.StatusBar1.Panels(1);
    form.ProgressSave.Move(panel.left + 800, form.StatusBar1.Top() + 120, panel.width - 800, 180);
    Settle();
    QWidget* bar = forms_qt::WidgetOf(form.ProgressSave);
    QWidget* client = forms_qt::ClientOf(form);
    QWidget* top = client->childAt(bar->geometry().center());
    EXPECT_TRUE(top == bar || bar->isAncestorOf(top));
    ASSERT_TRUE(forms_qt::WindowOf(form)->grab().save(OutputPath("progress_in_status_bar.png"), "PNG"));
}

}  // namespace
