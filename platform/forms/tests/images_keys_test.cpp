// Image lists and the rows that draw from them, the list view's hit test and
// clicks at a point, the Enter and Escape keys, controls created on a window
// that exists, the clipboard, and the date picker's parts.
#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/clipboard.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/listview.h"
#include "platform/testing/expect_com_error.h"

namespace {

using namespace forms;

// Reads one ARGB value from row-major storage at index y * width + x; on a 16-wide picture, (8, 8)
// is element 136.
std::uint32_t PixelAt(const PicturePtr& p, int x, int y) { return p->argb[static_cast<size_t>(y * p->width + x)]; }

// Image list indexes start at 1: Add returns the new picture's index, and an index passed as third
// argument inserts there and pushes later pictures up. IndexOf answers 0 for an unknown key, and
// Find answers nullptr past the end, where Picture raises an error.
TEST(ImageLists, PicturesByIndexAndKey) {
    ImageList list;
    auto red = SolidPicture(16, 16, 0xFFFF0000), green = SolidPicture(16, 16, 0xFF00FF00),
         blue = SolidPicture(16, 16, 0xFF0000FF);
    EXPECT_EQ(list.Add(red, "red"), 1);
    EXPECT_EQ(list.Add(blue), 2);
    // Inserting at 2 moves blue from index 2 to 3.
    EXPECT_EQ(list.Add(green, "green", 2), 2);  // before blue
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Picture(2), green);
    EXPECT_EQ(list.Picture(3), blue);
    EXPECT_EQ(list.Picture("red"), red);
    EXPECT_EQ(list.IndexOf("green"), 2);
    EXPECT_EQ(list.IndexOf("none"), 0);
    EXPECT_EQ(list.Find(4), nullptr);
    // Removing red shifts green to 1 and blue to 2 and frees the key "red", which is why the cases
    // below see only two pictures and no "red".
    list.Remove(1);
    EXPECT_EQ(list.Picture(1), green);

    // Each case pairs a call with the error number and description ExpectComError must see from
    // it; SCOPED_TRACE adds the case name to any failure inside the loop.
    struct Bad {
        const char* name;
        std::function<void()> act;
        long number;
        const char* description;
    } bad[] = {
        {"index 0", [&] { list.Picture(0); }, 35600, "Index out of bounds"},
        {"past the end", [&] { list.Picture(3); }, 35600, "Index out of bounds"},
        {"unknown key", [&] { list.Picture("red"); }, 35601, "Element not found"},
        {"key twice", [&] { list.Add(red, "green"); }, 35602, "Key is not unique in collection"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        testing::ExpectComError(b.act, b.number, b.description);
    }
    // A file's picture is loaded by the view at the list's size.
    ImageList files(24, 24);
    // AddFile returns the new index, which is fed straight to Picture.
    const auto& loaded = files.Picture(files.AddFile("bell.png", "bell"));
    EXPECT_EQ(loaded->path, "bell.png");
    EXPECT_EQ(loaded->width, 24);
}

// Each case draws a 16-by-16 shape in ink and probes one pixel: ink inside the shape and fully
// transparent outside it; the two boxes have a white inside with the sign in ink. (7, 5) is ink in
// the plus box but white in the minus box, so it lies on the plus's upright stroke only.
TEST(ImageLists, ShapesMadeInCode) {
    const std::uint32_t ink = 0xFF102030, clear = 0, white = 0xFFFFFFFF;
    struct Case {
        Shape shape;
        int x, y;
        std::uint32_t expected;
    } cases[] = {
        {Shape::Box, 8, 8, ink},           {Shape::Box, 0, 0, clear},
        {Shape::Disc, 8, 8, ink},          {Shape::Disc, 2, 2, clear},
        {Shape::TriangleRight, 2, 8, ink}, {Shape::TriangleRight, 13, 2, clear},
        {Shape::TriangleDown, 8, 2, ink},  {Shape::TriangleDown, 2, 13, clear},
        {Shape::PlusBox, 2, 8, ink},       {Shape::PlusBox, 7, 5, ink},  {Shape::PlusBox, 4, 4, white},
        {Shape::MinusBox, 8, 7, ink},      {Shape::MinusBox, 7, 5, white},
    };
    for (const auto& c : cases) {
        auto p = ShapePicture(c.shape, 16, ink);
        // 16 by 16 gives 256 values; the assertion stops the case before PixelAt could read past a
        // picture of the wrong size.
        ASSERT_EQ(p->argb.size(), 256u);
        EXPECT_EQ(PixelAt(p, c.x, c.y), c.expected) << static_cast<int>(c.shape) << " at " << c.x << "," << c.y;
    }
}

// The list is 4000 wide and 2000 tall, with 13 disc icons and two state images (1 the plus box, 2
// the minus box). Its three rows take their small icon from Add's last argument: row 1 icon 10,
// row 2 icon 9, row 3 icon 8. Each list event appends to log, so tests compare the order the
// events came in.
class FrmList : public Form {
public:
    FrmList() : Form("FrmList") {
        LVFiles.Move(0, 0, 4000, 2000);
        // Each disc gets its own colour from its index, so no two icons are the same picture.
        for (int i = 1; i <= 13; ++i) Icons.Add(ShapePicture(Shape::Disc, 16, 0xFF000000u | static_cast<unsigned>(i)));
        States.Add(ShapePicture(Shape::PlusBox, 16, 0xFF000000));
        States.Add(ShapePicture(Shape::MinusBox, 16, 0xFF000000));
        // A collapsed group (indent -1), a song of an expanded one, a plain line.
        auto& group = LVFiles.Add(0, {}, "Advent", 10);
        group.SetIndent(-1);
        group.SetStateImage(1);
        auto& song = LVFiles.Add(0, {}, "Veni", 9);
        song.SetIndent(1);
        song.SetStateImage(1);
        LVFiles.Add(0, {}, "Noon", 8);
        // MouseDown logs the button and point; the other handlers log only the event and the row's
        // index.
        LVFiles.MouseDown = [this](int b, int, int x, int y) { log += "MouseDown(" + std::to_string(b) + "," + std::to_string(x) + "," + std::to_string(y) + ");"; };
        LVFiles.ItemClick = [this](ListItem& i) { log += "ItemClick(" + std::to_string(i.Index()) + ");"; };
        LVFiles.Click = [this] { log += "Click;"; };
        LVFiles.MouseUp = [this](int, int, int, int) { log += "MouseUp;"; };
        LVFiles.ItemCheck = [this](ListItem& i) { log += "ItemCheck(" + std::to_string(i.Index()) + ");"; };
    }
    // Fields are built in declaration order, so the image lists and the list exist before the
    // constructor body fills them.
    ImageList Icons, States;
    ListView LVFiles{this, "LVFiles"};
    std::string log;
};

// The click log below shows kRow1 is 330 and kRow2 585, so the header is 300 tall and a row 255;
// each point lies 30 below a row's top.
constexpr int kRow1 = ListView::kHeaderHeight + 30;
constexpr int kRow2 = ListView::kHeaderHeight + ListView::kRowHeight + 30;

TEST(ListViewImages, RowsPlaceIndentStateImageAndIcon) {
    FrmList form;
    auto& lv = form.LVFiles;
    lv.SetSmallIcons(&form.Icons);
    lv.SetStateIcons(&form.States);
    // With 16-pixel images ImageWidth is 240, and every slot below is one such width.
    EXPECT_EQ(lv.ImageWidth(), 240);
    // Row 2 has indent 1: its state image starts at 240, its icon at 480 and its text at 720.
    RowLayout song = lv.Layout(lv.Item(2));
    EXPECT_EQ(song.stateLeft, 240);  // one image width of indent
    EXPECT_EQ(song.iconLeft, 480);
    EXPECT_EQ(song.textLeft, 720);
    EXPECT_EQ(lv.Layout(lv.Item(1)).stateLeft, 0);  // a negative indent counts as none

    // The group, its indent taken as 0, has its state image at 0–240, icon at 240–480 and text
    // from 480. The song's indent at 0–240 counts as its label, then state image at 240–480 and
    // icon at 480–720. Points in the 300-tall header, below the three rows or beyond the 4000
    // width hit no row.
    struct Case {
        const char* name;
        int x, y, row, flags;
    } cases[] = {
        {"group's state image", 100, kRow1, 1, lvhtOnItemStateIcon},
        {"group's icon", 300, kRow1, 1, lvhtOnItemIcon},
        {"group's text", 600, kRow1, 1, lvhtOnItemLabel},
        {"song's indent", 100, kRow2, 2, lvhtOnItemLabel},
        {"song's state image", 300, kRow2, 2, lvhtOnItemStateIcon},
        {"song's icon", 540, kRow2, 2, lvhtOnItemIcon},
        {"below the rows", 300, kRow1 + 5 * ListView::kRowHeight, 0, lvhtNowhere},
        {"on the header", 300, 30, 0, lvhtNowhere},
        {"right of the list", 4100, kRow1, 0, lvhtNowhere},
    };
    for (const auto& c : cases) {
        int flags = 0;
        ListItem* hit = lv.HitTest(c.x, c.y, flags);
        // A null hit is compared as row 0, the cases' way of saying no row.
        EXPECT_EQ(hit ? hit->Index() : 0, c.row) << c.name;
        EXPECT_EQ(flags, c.flags) << c.name;
    }
    // Scrolled down by one row, the top row shown is row 2.
    lv.SetTopIndex(2);
    int flags = 0;
    // x 540 falls in the song's icon slot, 480–720, now drawn as the first shown row.
    EXPECT_EQ(lv.HitTest(540, kRow1, flags), &lv.Item(2));
    EXPECT_EQ(flags, lvhtOnItemIcon);
}

TEST(ListViewImages, WithoutImagesTheTextStartsAtTheLeft) {
    Form form("FrmPlain");
    ListView lv(&form, "LV");
    lv.Move(0, 0, 4000, 2000);
    lv.Add(0, {}, "plain");
    // With no images and no row naming one, the text starts at 0, so a hit at x 0 is on the label.
    EXPECT_EQ(lv.Layout(lv.Item(1)).textLeft, 0);
    int flags = 0;
    EXPECT_EQ(lv.HitTest(0, kRow1, flags), &lv.Item(1));
    EXPECT_EQ(flags, lvhtOnItemLabel);
    // A row that names an icon keeps a place for it on every row, even with no list.
    lv.Item(1).SetSmallIcon(3);
    lv.Add(0, {}, "second");
    // Row 2 names no icon, yet its text still starts at 240 because row 1 names icon 3.
    EXPECT_EQ(lv.Layout(lv.Item(2)).textLeft, 240);
}

// Without image lists a slot is kept while any row names an image, however
// the rows that name one come and go.
TEST(ListViewImages, ASlotStaysWhileAnyRowNamesAnImage) {
    Form form("FrmPlain");
    ListView lv(&form, "LV");
    lv.Move(0, 0, 4000, 2000);
    for (const char* text : {"one", "two", "three"}) lv.Add(0, {}, text);
    // Each step changes the rows and then checks row 1's slot widths; those widths belong to the
    // whole list, so any row naming an image widens row 1.
    const struct {
        const char* name;
        std::function<void()> change;
        int stateWidth, iconWidth;
    } steps[] = {
        {"no row names one", [] {}, 0, 0},
        {"row 2 names a state image", [&] { lv.Item(2).SetStateImage(1); }, 240, 0},
        {"row 3 too, and row 1 an icon", [&] { lv.Item(3).SetStateImage(2); lv.Item(1).SetSmallIcon(4); }, 240, 240},
        {"row 2 names none again", [&] { lv.Item(2).SetStateImage(0); }, 240, 240},
        {"row 3 removed", [&] { lv.Remove(3); }, 0, 240},
        {"a row added with an icon, row 1's gone", [&] { lv.Add(1, {}, "new", 5); lv.Item(2).SetSmallIcon(0); }, 0, 240},
        {"that row removed", [&] { lv.Remove(1); }, 0, 0},
        {"a state image, then every row cleared", [&] { lv.Item(1).SetStateImage(1); lv.Clear(); lv.Add(0, {}, "after"); }, 0, 0},
    };
    // After row 2 clears its state image, row 3 is the only row naming one, so removing it drops
    // the state slot to 0 while row 1's icon keeps the icon slot. The new row 1 then names icon 5
    // as the old row 1, now row 2, gives its icon up, so one icon is still named. Clear also
    // forgets the state image set just before it.
    for (const auto& step : steps) {
        step.change();
        RowLayout place = lv.Layout(lv.Item(1));
        EXPECT_EQ(place.stateWidth, step.stateWidth) << step.name;
        EXPECT_EQ(place.iconWidth, step.iconWidth) << step.name;
    }
}

// Each case starts from a fresh FrmList so logs never mix. A click on a row raises MouseDown,
// ItemClick, Click and MouseUp in that order. Off the rows (y 1800 is below the third row, which
// ends at 1065) ItemClick is left out. On a check box, with check boxes on, only ItemCheck is
// raised. The log shows the left button as 1 and the right as 2.
TEST(ListViewImages, ClicksAtAPoint) {
    struct Case {
        const char* name;
        bool checkboxes;
        int x, y, button;
        const char* log;
    } cases[] = {
        {"on a row's icon", false, 300, kRow1, vbLeftButton,
         "MouseDown(1,300,330);ItemClick(1);Click;MouseUp;"},
        {"right button on a row", false, 900, kRow2, vbRightButton,
         "MouseDown(2,900,585);ItemClick(2);Click;MouseUp;"},
        {"off the rows", false, 300, 1800, vbRightButton, "MouseDown(2,300,1800);Click;MouseUp;"},
        {"on a check box", true, 100, kRow1, vbLeftButton, "ItemCheck(1);"},
    };
    for (const auto& c : cases) {
        FrmList form;
        form.LVFiles.SetCheckboxes(c.checkboxes);
        form.LVFiles.UserClickAt(c.x, c.y, c.button);
        EXPECT_EQ(form.log, c.log) << c.name;
    }
    // The right button on a selected row keeps the selection; on another row it selects only that one.
    struct Selection {
        const char* name;
        int row, button;
        const char* selected;
    } selections[] = {
        {"right on a selected row", 3, vbRightButton, "1,3,"},
        {"right on an unselected row", 2, vbRightButton, "2,"},
        {"left on a selected row", 3, vbLeftButton, "3,"},
    };
    for (const auto& c : selections) {
        FrmList form;
        form.LVFiles.SetMultiSelect(true);
        form.LVFiles.Item(1).SetSelected(true);
        form.LVFiles.Item(3).SetSelected(true);
        form.LVFiles.UserClickItem(c.row, c.button);
        std::string selected;
        for (int i = 1; i <= form.LVFiles.Count(); ++i)
            if (form.LVFiles.Item(i).Selected()) selected += std::to_string(i) + ",";
        EXPECT_EQ(selected, c.selected) << c.name;
        EXPECT_EQ(form.LVFiles.SelectedItem(), &form.LVFiles.Item(c.row)) << c.name;
    }
    // A click by row number lands on the row's text, where the row is shown.
    FrmList form;
    form.LVFiles.SetSmallIcons(&form.Icons);
    form.LVFiles.SetTopIndex(2);
    form.LVFiles.UserClickItem(3);
    // With only small icons set, row 3 still keeps a state slot at 0–240 because rows 1 and 2 name
    // state image 1, so its icon takes 240–480 and the click lands at x 495, 15 past the text's
    // start. Scrolled to row 2, row 3 is the second row shown, 555–810, so y is 570.
    EXPECT_EQ(form.log, "MouseDown(1,495," + std::to_string(kRow2 - 15) + ");ItemClick(3);Click;MouseUp;");
}

// When MouseDown removes the row under the pointer, ItemClick is skipped but Click and MouseUp
// still come, and the list is left with no selected item.
TEST(ListViewImages, AMouseDownHandlerMayRemoveTheClickedRow) {
    // A popup menu shown from MouseDown runs a command that removes the row.
    FrmList form;
    auto& lv = form.LVFiles;
    lv.MouseDown = [&](int, int, int, int) {
        form.log += "MouseDown;";
        lv.Remove(2);
    };
    lv.UserClickAt(900, kRow2, vbRightButton);
    EXPECT_EQ(form.log, "MouseDown;Click;MouseUp;");
    EXPECT_EQ(lv.Count(), 2);
    EXPECT_EQ(lv.SelectedItem(), nullptr);
    // The same for an edit whose AfterLabelEdit removes its row.
    lv.AfterLabelEdit = [&](bool&, std::string&) { lv.Remove(1); };
    // The edit ends on a row its own handler removed, so it reports false. The rows were Advent
    // and Noon after the first removal; removing row 1 leaves Noon on top, not renamed.
    EXPECT_FALSE(lv.UserEndLabelEdit(1, "renamed"));
    EXPECT_EQ(lv.Item(1).Text(), "Noon");
}

// StartLabelEdit works with LabelEdit off but needs a current row. Without one it returns false
// and raises nothing; with one it raises BeforeLabelEdit, and a cancel there makes it return
// false. EditStamp becomes 1 only when an edit began.
TEST(ListViewLabelEdit, CodeStartsAnEditOnTheCurrentRow) {
    struct Case {
        const char* name;
        bool current, cancelBefore;
        bool began;
        const char* log;
    } cases[] = {
        {"no current row", false, false, false, ""},
        {"cancelled by BeforeLabelEdit", true, true, false, "Before;"},
        {"begun", true, false, true, "Before;"},
    };
    for (const auto& c : cases) {
        FrmList form;
        auto& lv = form.LVFiles;  // LabelEdit stays off: code may still edit
        std::string log;
        lv.BeforeLabelEdit = [&](bool& cancel) {
            log += "Before;";
            cancel = c.cancelBefore;
        };
        if (c.current) lv.SetSelectedItem(&lv.Item(3));
        EXPECT_EQ(lv.StartLabelEdit(), c.began) << c.name;
        EXPECT_EQ(lv.EditStamp(), c.began ? 1 : 0) << c.name;
        EXPECT_EQ(log, c.log) << c.name;
    }
}

// A dialog whose OK is the default button and Cancel the cancel button, both inside a frame;
// TxtName's KeyPress logs each key and, with swallow set, zeroes it.
class FrmDialog : public Form {
public:
    FrmDialog() : Form("FrmDialog") {
        TxtNotes.SetMultiLine(true);
        CmdOK.SetDefault(true);
        CmdCancel.SetCancel(true);
        CmdOK.Click = [this] { log += "OK;"; };
        CmdCancel.Click = [this] { log += "Cancel;"; };
        TxtName.KeyPress = [this](int16_t& key) {
            log += "KeyPress(" + std::to_string(key) + ");";
            if (swallow) key = 0;
        };
    }
    TextBox TxtName{this, "TxtName"};
    TextBox TxtNotes{this, "TxtNotes"};
    CheckBox CheckAll{this, "CheckAll"};
    Frame FraButtons{this, "FraButtons"};
    CommandButton CmdOK{&FraButtons, "CmdOK"};
    CommandButton CmdCancel{&FraButtons, "CmdCancel"};
    bool swallow = false;
    std::string log;
};

// Enter first reaches a focused single-line text box as KeyPress 13, and the default button is
// clicked only if the handler leaves the key. A multi-line box keeps Enter, a focused button takes
// it itself, and a disabled default gets no click. Escape clicks the cancel button with no
// KeyPress. With no cancel button, Escape reaches a focused text box as KeyPress 27 and a check
// box not at all.
TEST(FormKeys, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
    struct Case {
        const char* name;
        std::function<void(FrmDialog&)> act;
        const char* log;
    } cases[] = {
        {"enter in a text box", [](FrmDialog& f) { f.TxtName.SetFocus(); f.UserPressEnter(); }, "KeyPress(13);OK;"},
        {"enter swallowed by KeyPress", [](FrmDialog& f) { f.swallow = true; f.TxtName.SetFocus(); f.UserPressEnter(); },
         "KeyPress(13);"},
        {"enter typed into a text box", [](FrmDialog& f) { f.TxtName.UserKeyPress(13); }, "KeyPress(13);OK;"},
        {"enter in a multi-line box", [](FrmDialog& f) { f.TxtNotes.SetFocus(); f.UserPressEnter(); }, ""},
        {"enter on a check box", [](FrmDialog& f) { f.CheckAll.SetFocus(); f.UserPressEnter(); }, "OK;"},
        {"enter with no focus", [](FrmDialog& f) { f.UserPressEnter(); }, "OK;"},
        {"enter on a focused button", [](FrmDialog& f) { f.CmdCancel.SetFocus(); f.UserPressEnter(); }, "Cancel;"},
        {"enter with the default disabled", [](FrmDialog& f) { f.CmdOK.SetEnabled(false); f.UserPressEnter(); }, ""},
        {"escape", [](FrmDialog& f) { f.TxtName.SetFocus(); f.UserPressEscape(); }, "Cancel;"},
        {"escape without a cancel button reaches the text box",
         [](FrmDialog& f) { f.CmdCancel.SetCancel(false); f.TxtName.SetFocus(); f.UserPressEscape(); }, "KeyPress(27);"},
        {"escape without a cancel button on a check box",
         [](FrmDialog& f) { f.CmdCancel.SetCancel(false); f.CheckAll.SetFocus(); f.UserPressEscape(); }, ""},
    };
    for (const auto& c : cases) {
        FrmDialog form;
        c.act(form);
        EXPECT_EQ(form.log, c.log) << c.name;
    }
    FrmDialog form;
    form.TxtNotes.SetFocus();
    form.UserPressEnter();
    // Enter in the multi-line box types a line break.
    EXPECT_EQ(form.TxtNotes.Text(), "\r\n");
    // Escape types nothing into the box it reaches.
    form.CmdCancel.SetCancel(false);
    form.TxtName.SetFocus();
    form.UserPressEscape();
    EXPECT_EQ(form.TxtName.Text(), "");
}

// An observer that records only ControlAdded, in the order the calls come.
struct AddedLog : FormObserver {
    void FormShown(Form&) override {}
    void FormHidden(Form&) override {}
    void FormChanged(Form&) override {}
    void FormDestroyed(Form&) override {}
    void ControlAdded(Form&, Control& c) override { added.push_back(&c); }
    std::vector<Control*> added;
};

// Controls made after the form exists, one of them inside the frame, are announced in creation
// order, and the frame's child reports the form as its owner.
TEST(LateControls, TheWindowTellsItsObserversOfEachNewControl) {
    FrmDialog form;
    AddedLog observer;
    form.AddObserver(&observer);
    auto label = std::make_unique<Label>(&form, "LblLate");
    auto inFrame = std::make_unique<CheckBox>(&form.FraButtons, "CheckLate");
    EXPECT_EQ(observer.added, (std::vector<Control*>{label.get(), inFrame.get()}));
    EXPECT_EQ(inFrame->OwnerForm(), &form);
    // Locals go in reverse order, so the observer is destroyed before the form; it is taken off
    // the form first.
    form.RemoveObserver(&observer);
}

TEST(ClipboardText, PutReadAndCleared) {
    // Text is kept with its line break and comes back the same until Clear empties it.
    Clipboard().SetText("Angelus\r\nVespers");
    EXPECT_EQ(Clipboard().GetText(), "Angelus\r\nVespers");
    Clipboard().Clear();
    EXPECT_EQ(Clipboard().GetText(), "");

    // A store installed by a view takes every call.
    struct Recording : ClipboardStore {
        void SetText(const std::string& text) override { log += "set " + text + ";"; }
        std::string GetText() override { return "desktop"; }
        void Clear() override { log += "clear;"; }
        std::string log;
    };
    auto store = std::make_shared<Recording>();
    // Once installed, the store receives SetText and Clear and answers GetText, as the log and
    // "desktop" show.
    Clipboard().SetStore(store);
    Clipboard().SetText("x");
    Clipboard().Clear();
    EXPECT_EQ(Clipboard().GetText(), "desktop");
    EXPECT_EQ(store->log, "set x;clear;");
    Clipboard().SetStore(nullptr);
    // With the store removed, GetText is empty again, so nothing sent to Recording was kept
    // elsewhere.
    EXPECT_EQ(Clipboard().GetText(), "");
}

// Each part is set against the current date, so a day too big for the new month must be lowered
// first; none of these sets raises Change.
TEST(DatePickerParts, WrittenOneAfterTheOtherSilently) {
    Form form("FrmDates");
    DTPicker picker(&form, "DTPickerStart");
    int changes = 0;
    picker.Change = [&] { ++changes; };
    picker.SetValue(46053.75);  // 2026-01-31 18:00
    // From the 31st of January to the 30th of April: the day goes low first.
    picker.SetDay(3);
    picker.SetYear(2027);
    picker.SetMonth(4);
    picker.SetDay(30);
    EXPECT_EQ(picker.Year(), 2027);
    EXPECT_EQ(picker.Month(), 4);
    EXPECT_EQ(picker.Day(), 30);
    EXPECT_DOUBLE_EQ(picker.Value() - static_cast<long>(picker.Value()), 0.75);  // the time of day stays
    EXPECT_EQ(changes, 0);
    // April 30 cannot become February 30, so the month set fails; lowering the day to 3 first lets
    // February through.
    testing::ExpectComError([&] { picker.SetMonth(2); }, 380, "Invalid property value");  // no 30th of February
    picker.SetDay(3);
    picker.SetMonth(2);
    // February 2027 has 28 days.
    testing::ExpectComError([&] { picker.SetDay(29); }, 380, "Invalid property value");  // 2027 is no leap year
    testing::ExpectComError([&] { picker.SetMonth(13); }, 380, "Invalid property value");
}

}  // namespace

namespace {

using namespace forms;

// The keys that move through a list: KeyDown comes before the move, so it
// sees the old current row, and KeyUp after it; Shift extends the selection
// from where it started, Ctrl moves the current row only. A key that makes
// another row current raises ItemClick for it once, after the selection has
// changed, as a click does; a key that leaves the current row raises none.
TEST(ListViewKeys, ArrowKeysMoveTheCurrentRowAndShiftExtendsTheSelection) {
    struct Press {
        int16_t key;
        int shift;
    };
    // Each case clicks a row first, or none when clicked is 0, then presses keys in a five-row
    // list three rows tall. From 3, Shift Down gives 4 with 3,4 selected, then Shift Up gives 3
    // alone, then 2 with 2,3, the anchor staying at 3. After End, row 5 is current and the anchor,
    // so Shift Home selects 1 to 5. A second End on row 5 moves nothing.
    struct Case {
        const char* name;
        int clicked;  // the row clicked first (0: none)
        std::vector<Press> keys;
        int current;
        std::string selected;
    } cases[] = {
        {"down", 2, {{vbKeyDown, 0}}, 3, "3,"},
        {"up past the first row", 2, {{vbKeyUp, 0}, {vbKeyUp, 0}}, 1, "1,"},
        {"down with no current row", 0, {{vbKeyDown, 0}}, 1, "1,"},
        {"shift down twice", 2, {{vbKeyDown, vbShiftMask}, {vbKeyDown, vbShiftMask}}, 4, "2,3,4,"},
        {"shift down then up", 3, {{vbKeyDown, vbShiftMask}, {vbKeyUp, vbShiftMask}, {vbKeyUp, vbShiftMask}}, 2, "2,3,"},
        {"ctrl moves the focus only", 2, {{vbKeyDown, vbCtrlMask}}, 3, "2,"},
        {"end then shift home", 3, {{vbKeyEnd, 0}, {vbKeyHome, vbShiftMask}}, 1, "1,2,3,4,5,"},
        {"a key that moves nothing", 2, {{65, 0}}, 2, "2,"},
        {"page down, then page up", 1, {{vbKeyPageDown, 0}, {vbKeyPageUp, 0}}, 1, "1,"},
        {"end on the last row", 4, {{vbKeyEnd, 0}, {vbKeyEnd, 0}}, 5, "5,"},
    };
    for (const auto& c : cases) {
        Form form("FrmKeyList");
        ListView lv(&form, "LV");
        lv.Move(0, 0, 3000, ListView::kHeaderHeight + 3 * ListView::kRowHeight);
        lv.SetMultiSelect(true);
        for (const char* text : {"a", "b", "c", "d", "e"}) lv.Add(0, {}, text);
        std::string log;
        // KeyDown reads the current row as SelectedItem, 0 when there is none.
        lv.KeyDown = [&](int16_t& key, int shift) {
            log += "KeyDown(" + std::to_string(key) + ") at " + std::to_string(lv.SelectedItem() ? lv.SelectedItem()->Index() : 0) + ";";
        };
        lv.KeyUp = [&](int16_t& key, int) {
            log += "KeyUp(" + std::to_string(key) + ") at " + std::to_string(lv.SelectedItem() ? lv.SelectedItem()->Index() : 0) + ";";
        };
        auto selection = [&lv] {
            std::string rows;
            for (int i = 1; i <= lv.Count(); ++i)
                if (lv.Item(i).Selected()) rows += std::to_string(i) + ",";
            return rows;
        };
        lv.ItemClick = [&](ListItem& item) { log += "ItemClick(" + std::to_string(item.Index()) + ") with " + selection() + ";"; };
        // The click's own events come before the first press, and log is cleared at each press, so
        // only that press's events are compared.
        if (c.clicked) lv.UserClickItem(c.clicked);
        // before holds the current row; a case with no click starts from 0.
        int before = c.clicked;
        for (const Press& p : c.keys) {
            log.clear();
            lv.UserKeyDown(p.key, p.shift);
            int after = lv.SelectedItem() ? lv.SelectedItem()->Index() : 0;
            lv.UserKeyUp(p.key, p.shift);
            // ItemClick is expected only when the current row changed, and shows the selection as
            // it is after the move.
            const std::string clicked = after != before ? "ItemClick(" + std::to_string(after) + ") with " + selection() + ";" : "";
            EXPECT_EQ(log, "KeyDown(" + std::to_string(p.key) + ") at " + std::to_string(before) + ";" + clicked + "KeyUp(" +
                               std::to_string(p.key) + ") at " + std::to_string(after) + ";")
                << c.name;
            before = after;
        }
        ASSERT_NE(lv.SelectedItem(), nullptr) << c.name;
        EXPECT_EQ(lv.SelectedItem()->Index(), c.current) << c.name;
        std::string selected;
        for (int i = 1; i <= lv.Count(); ++i)
            if (lv.Item(i).Selected()) selected += std::to_string(i) + ",";
        EXPECT_EQ(selected, c.selected) << c.name;
        // The current row is kept in view (three rows are shown).
        EXPECT_LE(lv.TopIndex(), c.current) << c.name;
        EXPECT_GT(lv.TopIndex() + 3, c.current) << c.name;
    }
}

TEST(ListViewKeys, AKeyTakenByKeyDownMovesNothing) {
    Form form("FrmKeyList");
    ListView lv(&form, "LV");
    for (const char* text : {"a", "b"}) lv.Add(0, {}, text);
    lv.UserClickItem(1);
    lv.KeyDown = [](int16_t& key, int) { key = 0; };
    int clicks = 0;
    lv.ItemClick = [&clicks](ListItem&) { ++clicks; };
    // Zeroing the key in KeyDown cancels Down: row 1 stays current and no ItemClick is raised.
    lv.UserKeyDown(vbKeyDown);
    EXPECT_EQ(lv.SelectedItem(), &lv.Item(1));
    EXPECT_EQ(clicks, 0);
}

// The first selected row, the number of selected rows and the rows with a
// tracked icon, kept by the list, are those a walk of every row finds,
// through single rows and runs coming and going, selections and icons
// changing, and a clear.
TEST(ListViewTrackedRows, AnswerAsAWalkOfTheRowsWould) {
    Form form("FrmPlain");
    ListView lv(&form, "LV");
    int first = 10, last = 13;
    // Rows with icons 10 to 13 are tracked; the walks capture first and last by reference, so they
    // follow the later range change.
    lv.TrackSmallIcons(first, last);
    const auto walkFirstSelected = [&]() -> ListItem* {
        for (int r = 1; r <= lv.Count(); ++r)
            if (lv.Item(r).Selected()) return &lv.Item(r);
        return nullptr;
    };
    const auto walkTracked = [&] {
        std::vector<ListItem*> rows;
        for (int r = 1; r <= lv.Count(); ++r)
            if (lv.Item(r).SmallIcon() >= first && lv.Item(r).SmallIcon() <= last) rows.push_back(&lv.Item(r));
        return rows;
    };
    // Inserts count rows at position at, each given the icon and selection.
    const auto addRun = [&](int at, int count, int icon, bool selected) {
        lv.AddRows(at, count, [&](ListItem& row, int) {
            row.SetSmallIcon(icon);
            row.SetSelected(selected);
        });
    };
    // After "lines and a group" the icons are 8, 8, 10, 8, 8, 8, with row 3 tracked. The selected
    // run at 2 makes them 8, 12, 12, 12, 8, 10, 8, 8, 8, with rows 2 to 4 selected and rows 2, 3,
    // 4 and 6 tracked.
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"none yet", [] {}},
        {"lines and a group", [&] { addRun(1, 5, 8, false); lv.Add(3, {}, "group", 10); }},
        {"a run of selected group rows inside", [&] { addRun(2, 3, 12, true); }},
        {"a row above them selected", [&] { lv.Item(1).SetSelected(true); }},
        {"its icon changed, it unselected, a row below selected and it again",
         [&] {
             lv.Item(1).SetSmallIcon(9);
             lv.Item(1).SetSelected(false);
             lv.Item(5).SetSelected(true);
             lv.Item(1).SetSelected(true);
         }},
        {"that row unselected, a group's icon changed", [&] { lv.Item(1).SetSelected(false); lv.Item(6).SetSmallIcon(11); }},
        {"an icon out of the range and back", [&] { lv.Item(2).SetSmallIcon(9); lv.Item(6).SetSmallIcon(13); }},
        {"the first selected row removed", [&] { lv.Remove(3); }},
        {"a run removed across them", [&] { lv.RemoveRows(2, 3); }},
        {"rows put above", [&] { addRun(1, 4, 10, false); lv.Item(lv.Count()).SetSelected(true); }},
        {"the range changed with rows there", [&] { first = last = 8; lv.TrackSmallIcons(first, last); }},
        {"the same range asked again", [&] { lv.TrackSmallIcons(first, last); }},
        {"every row cleared, one added", [&] { lv.Clear(); addRun(1, 1, 8, true); }},
    };
    for (const auto& step : steps) {
        step.change();
        // The kept answers are compared as pointers, so they must name the same row objects as the
        // walks, in row order.
        EXPECT_EQ(lv.FirstSelectedRow(), walkFirstSelected()) << step.name;
        int selected = 0;
        for (int r = 1; r <= lv.Count(); ++r) selected += lv.Item(r).Selected() ? 1 : 0;
        EXPECT_EQ(lv.SelectedCount(), selected) << step.name;
        EXPECT_EQ(lv.RowsWithTrackedIcon(), walkTracked()) << step.name;
    }
}

}  // namespace
