// An editable combo box through the desktop view: the operator's actions that
// choose an entry raise Click once; opening the list and typing, even a text
// that names an entry, raise none, and a typed text never becomes an entry.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>

#include "platform/forms-qt/testing/window_check.h"
#include "platform/forms-qt/tests/offscreen.h"
#include "platform/forms-qt/widgets.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace {

using namespace forms;

// A form with a combo box of three entries whose Click handler only counts into clicks, and a text
// box that gives the focus somewhere to go when it leaves the combo.
class FrmPorts : public Form {
public:
    FrmPorts() : Form("FrmPorts") {
        SetClientSize(3000, 1500);
        CmbPort.Move(120, 120, 1800, 315);
        for (const char* s : {"None", "COM1", "COM2"}) CmbPort.AddItem(s);
        CmbPort.SetText("COM1");  // the text names an entry; no entry is chosen
        CmbPort.Click = [this] { ++clicks; };
        TxtNote.Move(120, 600, 1800, 315);
    }
    ComboBox CmbPort{this, "CmbPort"};
    TextBox TxtNote{this, "TxtNote"};
    // Compared with each case's expected count; the down arrow case zeroes it after its own choice
    // by code.
    int clicks = 0;
};

// Selecting the whole edit text first makes the typed keys replace the starting "COM1" rather than
// insert into it.
void Type(QComboBox& combo, const QString& text) {
    combo.lineEdit()->setFocus();
    combo.lineEdit()->selectAll();
    QTest::keyClicks(combo.lineEdit(), text);
}

// Return is sent to the line edit, the point where an editable combo would commit typed text; the
// cases still expect three entries afterwards.
void TypeAndEnter(QComboBox& combo, const QString& text) {
    Type(combo, text);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
}

TEST(QtComboBox, OnlyAChoiceOfAnEntryClicks) {
    testing::EnsureOffscreenView();
    struct Case {
        const char* name;
        std::function<void(FrmPorts&, QComboBox&)> act;
        int clicks;
        const char* text;
    };
    const Case cases[] = {
        {"a click on the arrow opens the list",
         [](FrmPorts& form, QComboBox&) { ASSERT_TRUE(forms_qt::testing::ClickComboArrow(form.CmbPort)); }, 0, "COM1"},
        {"an entry chosen from the open list",
         [](FrmPorts& form, QComboBox& combo) {
             ASSERT_TRUE(forms_qt::testing::ClickComboArrow(form.CmbPort));
             // Model rows 0 to 2 hold "None", "COM1" and "COM2", so row 2 with Return picks
             // "COM2": one click, text "COM2".
             combo.view()->setCurrentIndex(combo.model()->index(2, 0));
             QTest::keyClick(combo.view(), Qt::Key_Return);
         },
         1, "COM2"},
        {"the down arrow key chooses the next entry",
         [](FrmPorts& form, QComboBox& combo) {
             // This chooses "None" by code; Down then moves to index 1, "COM1", so the text ends
             // where it began but through a choice, counted once.
             form.CmbPort.SetListIndex(0);
             form.clicks = 0;
             combo.setFocus();
             QTest::keyClick(&combo, Qt::Key_Down);
         },
         1, "COM1"},
        {"an entry's text typed and Enter", [](FrmPorts&, QComboBox& combo) { TypeAndEnter(combo, "COM2"); }, 0, "COM2"},
        {"an entry's text typed and the focus moved on",
         [](FrmPorts& form, QComboBox& combo) {
             Type(combo, "COM2");
             // Moving the focus away after typing keeps the typed "COM2" as the text without
             // raising Click.
             forms_qt::WidgetOf(form.TxtNote)->setFocus();
         },
         0, "COM2"},
        {"a new text typed and Enter", [](FrmPorts&, QComboBox& combo) { TypeAndEnter(combo, "COM7"); }, 0, "COM7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& form = Forms::Get<FrmPorts>();
        form.Show();
        testing::Settle();
        auto* combo = qobject_cast<QComboBox*>(forms_qt::WidgetOf(form.CmbPort));
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isEditable());
        ::testing::internal::CaptureStderr();
        c.act(form, *combo);
        // Queued events must run before clicks and text are read.
        testing::Settle();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("error in"), std::string::npos) << err;
        EXPECT_EQ(form.clicks, c.clicks);
        EXPECT_EQ(form.CmbPort.Text(), c.text);
        EXPECT_EQ(form.CmbPort.ListCount(), 3);
        EXPECT_EQ(combo->count(), 3);
        // Each case unloads the forms and settles before the next case's Get and Show.
        Forms::UnloadAll();
        testing::Settle();
    }
}

}  // namespace
