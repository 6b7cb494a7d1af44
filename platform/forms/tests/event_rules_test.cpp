/*
 * Tests the rules for which control writes raise which events, using a sample form that holds one
 * control of each kind and logs every handler it fires. Each table case builds a fresh form, runs
 * one action and compares the whole log. The log separates code writes from operator actions (the
 * User* calls) and same-value writes from real changes. Later tests cover MaxLength, option
 * groups, nested handlers, Validate and KeyPress, the lazy form registry, list view selection and
 * row runs, popup menus and message boxes through a scripted UI service, and control arrays.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/listview.h"
#include "platform/oa/com_error.h"
#include "platform/testing/scripted_ui.h"

namespace {

using namespace forms;

// Each handler appends "Name_Event;" to log, so a test reads back both which events fired and
// their order. The same-value cases expect an empty log, which shows that the list and tab setup
// in the constructor fires none of them.
class FrmSample : public Form {
public:
    FrmSample() : Form("FrmSample") {
        ++created;
        CheckSpeaker.Click = [this] { log += "CheckSpeaker_Click;"; };
        TxtTitle.Change = [this] { log += "TxtTitle_Change;"; };
        CmbSeason.Click = [this] { log += "CmbSeason_Click;"; };
        CmbSeason.Change = [this] { log += "CmbSeason_Change;"; };
        SliderVolume.Scroll = [this] { log += "SliderVolume_Scroll;"; };
        SliderVolume.Change = [this] { log += "SliderVolume_Change;"; };
        DTStart.Change = [this] { log += "DTStart_Change;"; };
        OptA.Click = [this] { log += "OptA_Click;"; };
        OptB.Click = [this] { log += "OptB_Click;"; };
        LstDays.Click = [this] { log += "LstDays_Click;"; };
        CmbPort.Click = [this] { log += "CmbPort_Click;"; };
        CmbPort.Change = [this] { log += "CmbPort_Change;"; };
        // The tab handler gets the number of the tab left behind. Tab 1 is current at start, so
        // moving to tab 2 logs "SSTab1_Click(1);".
        SSTab1.Click = [this](int previous) { log += "SSTab1_Click(" + std::to_string(previous) + ");"; };
        CmbSeason.AddItem("None");
        CmbSeason.AddItem("Easter");
        LstDays.AddItem("Mon");
        LstDays.AddItem("Tue");
        // With the drop-down list style, a code write of a text outside the list raises no Change;
        // the "drop-down list text by code" case expects an empty log.
        CmbPort.SetComboStyle(ComboBox::DropdownList);
        CmbPort.AddItem("COM1");
        SSTab1.AddTab("Schedule");
        SSTab1.AddTab("Remote");
    }
    // Counts loads so the registry test can check that Get loads the form exactly once.
    void Form_Load() override { ++loads; }

    CheckBox CheckSpeaker{this, "CheckSpeaker"};
    TextBox TxtTitle{this, "TxtTitle"};
    ComboBox CmbSeason{this, "CmbSeason"};
    Slider SliderVolume{this, "SliderVolume"};
    DTPicker DTStart{this, "DTStart"};
    OptionButton OptA{this, "OptA"};
    OptionButton OptB{this, "OptB"};
    ListBox LstDays{this, "LstDays"};
    ComboBox CmbPort{this, "CmbPort"};
    TabStrip SSTab1{this, "SSTab1"};
    std::string log;
    int loads = 0;
    // Shared by every instance, so the forms built by other tests also raise it; the registry test
    // resets it to 0 before it counts.
    static inline int created = 0;
};

// One table row: a label printed on failure, an action run on a fresh form, and the exact log it
// must leave.
struct Case {
    const char* name;
    std::function<void(FrmSample&)> act;
    const char* events;
};

// The cases show that code writes to check boxes, text, list indexes, options and tabs fire events
// as the operator's would. Code writes to a slider or date picker fire none. A write that keeps
// the current value fires nothing, except an operator re-pick in a drop-down list, which clicks
// each time. A dimmed value of 2 counts as a change.
TEST(FormEventRules, WhichWritesRaiseWhichEvents) {
    const Case cases[] = {
        {"check box by code", [](FrmSample& f) { f.CheckSpeaker.SetValue(1); }, "CheckSpeaker_Click;"},
        {"check box same value", [](FrmSample& f) { f.CheckSpeaker.SetValue(0); }, ""},
        {"check box dimmed", [](FrmSample& f) { f.CheckSpeaker.SetValue(2); }, "CheckSpeaker_Click;"},
        {"check box operator", [](FrmSample& f) { f.CheckSpeaker.UserClick(); }, "CheckSpeaker_Click;"},
        {"text by code", [](FrmSample& f) { f.TxtTitle.SetText("Bells"); }, "TxtTitle_Change;"},
        {"text same value", [](FrmSample& f) { f.TxtTitle.SetText(""); }, ""},
        {"combo list index by code", [](FrmSample& f) { f.CmbSeason.SetListIndex(1); }, "CmbSeason_Click;"},
        {"combo list index same", [](FrmSample& f) { f.CmbSeason.SetListIndex(-1); }, ""},
        {"combo text by code", [](FrmSample& f) { f.CmbSeason.SetText("Easter"); }, "CmbSeason_Change;"},
        {"slider by code", [](FrmSample& f) { f.SliderVolume.SetValue(5); }, ""},
        {"slider operator", [](FrmSample& f) { f.SliderVolume.UserSetValue(5); },
         "SliderVolume_Scroll;SliderVolume_Change;"},
        {"date picker by code", [](FrmSample& f) { f.DTStart.SetValue(36526); }, ""},
        {"date picker operator", [](FrmSample& f) { f.DTStart.UserSetValue(36526); }, "DTStart_Change;"},
        {"option selected", [](FrmSample& f) { f.OptA.SetValue(true); }, "OptA_Click;"},
        {"option cleared by code", [](FrmSample& f) { f.OptA.SetValue(false); }, ""},
        {"check box checked to checked", [](FrmSample& f) { f.CheckSpeaker.SetValue(1); f.CheckSpeaker.SetValue(1); },
         "CheckSpeaker_Click;"},
        {"check box operator on dimmed", [](FrmSample& f) { f.CheckSpeaker.SetValue(2); f.CheckSpeaker.UserClick(); },
         "CheckSpeaker_Click;CheckSpeaker_Click;"},
        {"text typed by operator", [](FrmSample& f) { f.TxtTitle.UserKeyPress('a'); }, "TxtTitle_Change;"},
        {"text pasted by operator", [](FrmSample& f) { f.TxtTitle.UserSetText("Bells"); }, "TxtTitle_Change;"},
        {"combo chosen by operator", [](FrmSample& f) { f.CmbSeason.UserChoose(0); }, "CmbSeason_Click;"},
        {"combo text same value", [](FrmSample& f) { f.CmbSeason.SetText(""); }, ""},
        {"drop-down list text by code", [](FrmSample& f) { f.CmbPort.SetText("COM9"); }, ""},
        {"drop-down list index by code", [](FrmSample& f) { f.CmbPort.SetListIndex(0); }, "CmbPort_Click;"},
        {"drop-down list same entry picked again",
         [](FrmSample& f) { f.CmbPort.UserChoose(0); f.CmbPort.UserChoose(0); }, "CmbPort_Click;CmbPort_Click;"},
        {"drop-down list same index by code", [](FrmSample& f) { f.CmbPort.SetListIndex(0); f.CmbPort.SetListIndex(0); },
         "CmbPort_Click;"},
        {"text longer than MaxLength by code",
         [](FrmSample& f) { f.TxtTitle.SetMaxLength(3); f.TxtTitle.SetText("Angelus"); }, "TxtTitle_Change;"},
        {"text typed past MaxLength",
         [](FrmSample& f) { f.TxtTitle.SetMaxLength(1); f.TxtTitle.UserKeyPress('a'); f.TxtTitle.UserKeyPress('b'); },
         "TxtTitle_Change;"},
        {"list box index by code", [](FrmSample& f) { f.LstDays.SetListIndex(1); }, "LstDays_Click;"},
        {"list box chosen by operator", [](FrmSample& f) { f.LstDays.UserChoose(0); }, "LstDays_Click;"},
        {"list box same entry", [](FrmSample& f) { f.LstDays.SetListIndex(-1); }, ""},
        {"slider operator same value", [](FrmSample& f) { f.SliderVolume.UserSetValue(0); }, ""},
        {"date picker operator same value", [](FrmSample& f) { f.DTStart.UserSetValue(0); }, ""},
        {"tab chosen by code", [](FrmSample& f) { f.SSTab1.SetSelectedItem(2); }, "SSTab1_Click(1);"},
        {"tab chosen by operator", [](FrmSample& f) { f.SSTab1.UserClickTab(2); }, "SSTab1_Click(1);"},
        {"tab already current", [](FrmSample& f) { f.SSTab1.SetSelectedItem(1); }, ""},
    };
    // A fresh form per case gives known start values: check box 0, empty text, list index -1,
    // slider 0, date 0, tab 1. The same-value cases depend on these.
    for (const auto& c : cases) {
        FrmSample form;
        c.act(form);
        EXPECT_EQ(form.log, c.events) << c.name;
    }
}

// With a limit of 15, code stores the full 25-character text. A key typed at the end adds nothing.
// Backspace (8) still removes one character, leaving 24. A 19-character paste keeps only its first
// 15.
TEST(FormEventRules, MaxLengthBindsTheOperatorOnly) {
    FrmSample form;
    form.TxtTitle.SetMaxLength(15);
    form.TxtTitle.SetText("clock-display.example.org");
    EXPECT_EQ(form.TxtTitle.Text(), "clock-display.example.org");
    // Puts the caret after the 25th character, so the next key would append.
    form.TxtTitle.SetSelStart(25);
    form.TxtTitle.UserKeyPress('x');
    EXPECT_EQ(form.TxtTitle.Text(), "clock-display.example.org");
    form.TxtTitle.UserKeyPress(8);  // backspace still edits the longer text
    EXPECT_EQ(form.TxtTitle.Text(), "clock-display.example.or");
    form.TxtTitle.UserSetText("");
    form.TxtTitle.UserSetText("255.255.255.255.255");  // a paste is cut to the limit
    EXPECT_EQ(form.TxtTitle.Text(), "255.255.255.255");
}

// A pick of the entry already chosen puts back its text after code wrote another.
TEST(FormEventRules, PickingTheChosenEntryAgainRestoresItsText) {
    FrmSample form;
    form.CmbPort.UserChoose(0);
    form.CmbPort.SetText("None");
    // The first pick logged its own Click; clearing keeps only the re-pick under test.
    form.log.clear();
    form.CmbPort.UserChoose(0);
    // The re-pick still clicks even though the index is unchanged, as in the table case for two
    // picks in a row.
    EXPECT_EQ(form.log, "CmbPort_Click;");
    EXPECT_EQ(form.CmbPort.Text(), "COM1");
}

// Both options sit on the same form, so picking B clears A. A loses its value without a Click, so
// the log holds only the two picks.
TEST(FormEventRules, OptionGroupStaysExclusive) {
    FrmSample form;
    form.OptA.UserClick();
    form.OptB.UserClick();
    EXPECT_FALSE(form.OptA.Value());
    EXPECT_TRUE(form.OptB.Value());
    EXPECT_EQ(form.log, "OptA_Click;OptB_Click;");
}

// Trace: SetText("x") raises Change, which writes 1 to the box. Click logs and writes "on", which
// raises Change again. That Change writes 1 once more; the value is already 1, so no Click follows
// and the chain stops. One Click is logged and the text ends as "on".
TEST(FormEventRules, NestedChangeHandlersEndWhenTheValueStopsChanging) {
    FrmSample form;
    // Each handler writes the other box; the chain ends once a write holds the value already.
    form.TxtTitle.Change = [&] { form.CheckSpeaker.SetValue(form.TxtTitle.Text().empty() ? 0 : 1); };
    form.CheckSpeaker.Click = [&] {
        form.log += "Click;";
        form.TxtTitle.SetText(form.CheckSpeaker.Value() ? "on" : "");
    };
    form.TxtTitle.SetText("x");
    EXPECT_EQ(form.TxtTitle.Text(), "on");
    EXPECT_EQ(form.log, "Click;");
}

// While the text is empty, Validate cancels, so the move to the combo fails and the text box keeps
// focus. SetText("ok") logs a Change, so the log is cleared before the second move. That move
// succeeds and fires LostFocus once.
TEST(FormEventRules, ValidateMayKeepTheFocus) {
    FrmSample form;
    ASSERT_TRUE(form.TxtTitle.SetFocus());
    form.TxtTitle.Validate = [&](bool& cancel) { cancel = form.TxtTitle.Text().empty(); };
    form.TxtTitle.LostFocus = [&] { form.log += "LostFocus;"; };
    EXPECT_FALSE(form.CmbSeason.SetFocus());
    EXPECT_TRUE(form.TxtTitle.HasFocus());
    form.TxtTitle.SetText("ok");
    form.log.clear();
    EXPECT_TRUE(form.CmbSeason.SetFocus());
    EXPECT_EQ(form.log, "LostFocus;");
}

// KeyPress gets the key by reference, and zeroing it drops the key. 'a' is kept and raises Change;
// Enter is logged by the handler but adds no text and raises no Change.
TEST(FormEventRules, EnterKeyCanBeSwallowed) {
    FrmSample form;
    form.TxtTitle.KeyPress = [&](int16_t& key) {
        if (key == 13) {
            key = 0;
            form.log += "Enter;";
        }
    };
    form.TxtTitle.UserKeyPress('a');
    form.TxtTitle.UserKeyPress(13);
    EXPECT_EQ(form.TxtTitle.Text(), "a");
    EXPECT_EQ(form.log, "TxtTitle_Change;Enter;");
}

// Exists only looks and builds nothing, so created stays 0. Get builds and loads the form once,
// leaves it hidden and hands back the same object on later calls. Unload reports success and
// removes the form.
TEST(FormRegistry, TouchCreatesHiddenOnceAndExistsCreatesNothing) {
    FrmSample::created = 0;
    EXPECT_FALSE(Forms::Exists<FrmSample>());
    EXPECT_EQ(FrmSample::created, 0);
    auto& form = Forms::Get<FrmSample>();
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.loads, 1);
    EXPECT_EQ(&Forms::Get<FrmSample>(), &form);
    EXPECT_EQ(FrmSample::created, 1);
    EXPECT_TRUE(Forms::Unload<FrmSample>());
    EXPECT_FALSE(Forms::Exists<FrmSample>());
}

// Rows are numbered from 1, and Add with position 0 appends. A Ctrl click adds to the selection
// and makes the clicked row current, so SelectedItem follows the current row, not the set of
// selected rows.
TEST(ListViewModel, SelectionIsSeparateFromTheCurrentRow) {
    FrmSample form;
    ListView lv(&form, "LVFiles");
    lv.SetMultiSelect(true);
    for (int i = 1; i <= 3; ++i) lv.Add(0, {}, "row " + std::to_string(i));
    lv.UserClickItem(1);
    lv.UserClickItem(3, vbLeftButton, vbCtrlMask);
    EXPECT_TRUE(lv.Item(1).Selected());
    EXPECT_TRUE(lv.Item(3).Selected());
    EXPECT_EQ(lv.SelectedItem(), &lv.Item(3));
    // Code can deselect the current row; it stays current.
    lv.Item(3).SetSelected(false);
    EXPECT_EQ(lv.SelectedItem(), &lv.Item(3));
    // Inserting renumbers the rows.
    lv.Add(1, {}, "first");
    EXPECT_EQ(lv.Item(4).Text(), "row 3");
    EXPECT_EQ(lv.Item(4).Index(), 4);
    // A point one header plus one row plus 10 down falls in the second row. A point at y 10 gets
    // null, since it lies above the first row.
    EXPECT_EQ(lv.HitTest(100, ListView::kHeaderHeight + ListView::kRowHeight + 10), &lv.Item(2));
    EXPECT_EQ(lv.HitTest(100, 10), nullptr);
    // Rows inserted and removed one after another, their numbers asked only
    // at the end (and a row kept from before asked in between).
    ListItem& kept = lv.Item(4);
    lv.Add(2, {}, "second");
    lv.Add(6, {}, "last");
    lv.Remove(1);
    EXPECT_EQ(kept.Index(), 4);
    lv.Add(3, {}, "third");
    lv.Remove(2);
    for (int r = 1; r <= lv.Count(); ++r) EXPECT_EQ(lv.Item(r).Index(), r) << lv.Item(r).Text();
}

// Records the runs a list tells its row observers of.
struct RunLog : ListRowObserver {
    std::string log;
    // "+2x3;" means three rows inserted starting at row 2; removals use "-" in the same form.
    void RowsInserted(int index, int count) override { log += "+" + std::to_string(index) + "x" + std::to_string(count) + ";"; }
    void RowsRemoved(int index, int count) override { log += "-" + std::to_string(index) + "x" + std::to_string(count) + ";"; }
    void RowChanged(const ListItem& item) override { log += "changed " + item.Text() + ";"; }
    void RowsCleared() override { log += "cleared;"; }
};

// AddRows(2, 3, init) inserts three rows at position 2 and calls init with each row and m from 1
// to 3. The observer then gets a single insertion, with no "changed" entries from the setters.
TEST(ListViewModel, RunsOfRowsComeAndGoAsOneChange) {
    FrmSample form;
    ListView lv(&form, "LVFiles");
    lv.SetMultiSelect(true);
    for (int i = 1; i <= 4; ++i) lv.Add(0, {}, "row " + std::to_string(i));
    RunLog observer;
    lv.AddRowObserver(&observer);
    // A run is set up before anyone sees it: its setters tell nothing.
    lv.AddRows(2, 3, [](ListItem& row, int m) {
        row.SetText("song " + std::to_string(m));
        row.SetIndent(1);
        row.SetStateImage(1);
        row.SetSelected(m == 2);
    });
    EXPECT_EQ(observer.log, "+2x3;");
    const char* texts[] = {"row 1", "song 1", "song 2", "song 3", "row 2", "row 3", "row 4"};
    for (int r = 1; r <= lv.Count(); ++r) {
        EXPECT_EQ(lv.Item(r).Text(), texts[r - 1]);
        EXPECT_EQ(lv.Item(r).Index(), r);
    }
    // The init selected only m == 2, which is the middle row of the run, now row 3.
    EXPECT_TRUE(lv.Item(3).Selected());
    // The run's state images count for the row layout.
    EXPECT_GT(lv.Layout(lv.Item(1)).stateWidth, 0);
    // The current row and the Shift anchor inside a removed run are let go.
    lv.UserClickItem(3);
    lv.UserClickItem(6);
    // Makes row 4, the last row of the run, current, so removing the run must drop it.
    lv.SetSelectedItem(&lv.Item(4));
    observer.log.clear();
    lv.RemoveRows(2, 3);
    EXPECT_EQ(observer.log, "-2x3;");
    EXPECT_EQ(lv.SelectedItem(), nullptr);
    EXPECT_EQ(lv.Count(), 4);
    for (int r = 1; r <= lv.Count(); ++r) EXPECT_EQ(lv.Item(r).Index(), r);
    // The only rows with state images were in the removed run, so the layout no longer reserves
    // room for them.
    EXPECT_EQ(lv.Layout(lv.Item(1)).stateWidth, 0);
    // Appending numbers the new rows at once; an empty run tells nothing.
    observer.log.clear();
    // With 4 rows, position 5 appends, so the new rows become 5 and 6.
    lv.AddRows(5, 2, [](ListItem& row, int m) { row.SetText("end " + std::to_string(m)); });
    // Zero-count runs reach the observer as nothing; the log after these lines holds only the
    // append.
    lv.AddRows(1, 0, [](ListItem&, int) {});
    lv.RemoveRows(3, 0);
    EXPECT_EQ(observer.log, "+5x2;");
    EXPECT_EQ(lv.Item(6).Text(), "end 2");
    // A run outside the list is refused and changes nothing.
    EXPECT_THROW(lv.RemoveRows(5, 3), oa::ComError);
    EXPECT_THROW(lv.AddRows(8, 1, [](ListItem&, int) {}), oa::ComError);
    EXPECT_EQ(lv.Count(), 6);
    // The observer is declared after the list and is destroyed first, so it is removed while the
    // list still exists.
    lv.RemoveRowObserver(&observer);
}

// Checking a row from code raises no ItemCheck, while an operator check raises it once. An
// AfterLabelEdit cancel on empty text makes UserEditLabel return false; "b" is accepted and
// stored.
TEST(ListViewModel, ItemCheckOnlyForTheOperatorAndLabelEditCanCancel) {
    FrmSample form;
    ListView lv(&form, "LV");
    lv.SetCheckboxes(true);
    lv.SetLabelEdit(true);
    lv.Add(0, {}, "a");
    int checks = 0;
    lv.ItemCheck = [&](ListItem&) { ++checks; };
    lv.Item(1).SetChecked(true);
    EXPECT_EQ(checks, 0);
    lv.UserCheckItem(1, false);
    EXPECT_EQ(checks, 1);
    lv.AfterLabelEdit = [](bool& cancel, std::string& text) { cancel = text.empty(); };
    EXPECT_FALSE(lv.UserEditLabel(1, ""));
    EXPECT_TRUE(lv.UserEditLabel(1, "b"));
    EXPECT_EQ(lv.Item(1).Text(), "b");
}

// The scripted UI picks the queued entry name, and PopupMenu runs that entry's Click before it
// returns. The service is reset to null at the end so later tests are not left with this scripted
// one.
TEST(PopupMenu, ChosenEntryRunsBeforeReturn) {
    auto ui = std::make_shared<testing::ScriptedUi>();
    SetUiService(ui);
    FrmSample form;
    Menu popup("mnuPopup");
    auto& remove = popup.Add("mnuRemove", "Remove");
    bool clicked = false;
    remove.Click = [&] { clicked = true; };
    ui->popupChoices.push_back("mnuRemove");
    form.PopupMenu(popup);
    EXPECT_TRUE(clicked);
    SetUiService(nullptr);
}

// The first box takes the queued answer vbNo. The second has no queued answer and gets vbOK. A box
// with no title uses the application title, while a given title wins. DefaultMsgBoxResult maps
// vbDefaultButton3 on Yes/No/Cancel to the third button, Cancel.
TEST(MessageBoxes, ScriptedAnswersAndTheApplicationTitle) {
    auto ui = std::make_shared<testing::ScriptedUi>();
    SetUiService(ui);
    SetAppTitle("Tolmek Kestrune");
    ui->msgBoxAnswers.push_back(vbNo);
    EXPECT_EQ(MsgBox("Delete?", vbYesNo | vbExclamation), vbNo);
    EXPECT_EQ(MsgBox("Done", vbOKOnly, "Own title"), vbOK);
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].title, "Tolmek Kestrune");
    EXPECT_EQ(ui->boxes[1].title, "Own title");
    EXPECT_EQ(DefaultMsgBoxResult(vbYesNoCancel | vbDefaultButton3), vbCancel);
    SetUiService(nullptr);
}

// Ten elements take indices 0 through 9, so UBound is 9, and each joins the form's Controls with
// its own Index. The handler captures i by value, so each button keeps its own number. Index 10
// throws.
TEST(ControlArrays, EachElementKnowsItsIndexAndItsOwnEvents) {
    Form form("FrmRemote");
    ControlArray<CommandButton> Command1(&form, "Command1", 10);
    std::string pressed;
    Command1.ForEach([&](CommandButton& b, int i) {
        b.SetCaption(std::to_string(i));
        b.Click = [&pressed, i] { pressed += std::to_string(i); };
    });
    Command1[4].UserClick();
    Command1[0].UserClick();
    EXPECT_EQ(pressed, "40");
    EXPECT_EQ(Command1[9].Caption(), "9");
    EXPECT_EQ(Command1.UBound(), 9);
    EXPECT_EQ(form.Controls().size(), 10u);
    EXPECT_EQ(form.Controls()[3]->Index(), 3);
    EXPECT_THROW(Command1[10], oa::ComError);
}

}  // namespace
