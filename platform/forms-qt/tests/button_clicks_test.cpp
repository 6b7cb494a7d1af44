// Every click of the operator on a button counts, however quickly it follows
// the one before: the second click of a quick pair reaches the window as a
// double click, and the button's work of the first click (which draws the
// button anew) is done before the second arrives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <functional>
#include <string>

#include "platform/forms-qt/tests/offscreen.h"
#include "platform/forms-qt/widgets.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace {

using namespace forms;

class FrmButtons : public Form {
public:
    FrmButtons() : Form("FrmButtons") {
        SetClientSize(6000, 3000);
        TbMove.Move(120, 120, 2625, 390);
        TbMove.AddButton("MoveUp", "Move Up  ");
        TbMove.AddButton("MoveDown", "Move Down");
        TbMove.ButtonClick = [this](ToolbarButton& button) { clicks += button.Key() + ";"; };
        CmdMove.Move(120, 1200, 1500, 400);
        CmdMove.SetCaption("Move");
        CmdMove.Click = [this] { clicks += "CmdMove;"; };
    }
    Toolbar TbMove{this, "TbMove"};
    CommandButton CmdMove{this, "CmdMove"};
    std::string clicks;
};

struct Case {
    const char* name;
    std::function<QWidget*(FrmButtons&)> button;  // the widget the operator clicks
    const char* click;                            // what one click raises
};

class ButtonClicks : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { testing::EnsureOffscreenView(); }
    void TearDown() override {
        Forms::UnloadAll();
        testing::Settle();
    }
};

TEST_P(ButtonClicks, EveryClickOfQuickPairsCounts) {
    auto& form = Forms::Get<FrmButtons>();
    form.Show();
    testing::Settle();
    QWidget* window = forms_qt::WindowOf(form);
    QWidget* button = GetParam().button(form);
    ASSERT_NE(button, nullptr);
    const QPoint at = button->mapTo(window, button->rect().center());
    // Five quick pairs: press, release, then a press the toolkit turns into a
    // double click, and its release, with nothing drawn in between.
    for (int pair = 0; pair < 5; ++pair) QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
    testing::Settle();
    std::string expected;
    for (int click = 0; click < 10; ++click) expected += std::string(GetParam().click) + ";";
    EXPECT_EQ(form.clicks, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonClicks,
    ::testing::Values(Case{"CommandButton", [](FrmButtons& f) { return forms_qt::WidgetOf(f.CmdMove); }, "CmdMove"},
                      Case{"ToolbarButton",
                           [](FrmButtons& f) {
                               auto* bar = qobject_cast<QToolBar*>(forms_qt::WidgetOf(f.TbMove));
                               return bar ? bar->widgetForAction(bar->actions().value(1)) : nullptr;
                           },
                           "MoveDown"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
