// The notification-area icon control: its record's tooltip, and the desktop's
// mouse messages turned into the control's events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/tray_icon.h"
#include "platform/forms/form.h"
#include "platform/forms/ui.h"
#include "platform/testing/scripted_ui.h"

namespace {

using campanor::TrayIcon;

class TrayHost : public forms::Form {
public:
    TrayHost() : Form("TrayHost") {
        TrayIcon.MouseDown = [this](int b, int, float, float) { heard.push_back("down " + std::to_string(b)); };
        TrayIcon.Click = [this](int b, int, float, float) { heard.push_back("click " + std::to_string(b)); };
        TrayIcon.DblClick = [this](int b, int, float, float) { heard.push_back("dblclick " + std::to_string(b)); };
        TrayIcon.MouseMove = [this](float, float) { heard.push_back("move"); };
    }
    campanor::TrayIcon TrayIcon{this, "TrayIcon"};
    std::vector<std::string> heard;
};

class TrayIconControl : public ::testing::Test {
protected:
    void SetUp() override { forms::SetUiService(ui_); }
    void TearDown() override {
        forms::Forms::UnloadAll();
        forms::SetUiService(nullptr);
    }
    TrayHost& Host() { return forms::Forms::Get<TrayHost>(); }
    std::shared_ptr<testing::ScriptedUi> ui_ = std::make_shared<testing::ScriptedUi>();
};

TEST_F(TrayIconControl, TheTooltipIsCutTo63CharactersAndShownOnlyFromStartOrModify) {
    TrayIcon& icon = Host().TrayIcon;
    const std::string tip63(63, 'x');
    struct Case {
        std::string tip, shown;
    } cases[] = {{"", ""}, {"Tolmek Kestrune", "Tolmek Kestrune"}, {tip63, tip63}, {tip63 + "y", tip63},
                 {std::string(200, 'z'), std::string(63, 'z')}};
    for (const auto& c : cases) EXPECT_EQ(TrayIcon::RecordTip(c.tip), c.shown);

    icon.SetToolTip("Tolmek Kestrune");
    icon.Start();
    EXPECT_TRUE(icon.picArea.InArea());
    EXPECT_EQ(icon.picArea.ShownToolTip(), "Tolmek Kestrune");
    icon.SetToolTip(tip63 + "and more");
    EXPECT_EQ(icon.picArea.ShownToolTip(), "Tolmek Kestrune");
    icon.Modify();
    EXPECT_EQ(icon.picArea.ShownToolTip(), tip63);
    icon.Remove();
    EXPECT_FALSE(icon.picArea.InArea());
}

TEST_F(TrayIconControl, MouseMessagesBecomeEventsWithTheirButton) {
    TrayHost& host = Host();
    host.TrayIcon.Start();
    // A right click, a left double-click as the desktop sends it, a move, the middle button.
    for (int m : {forms::WM_RBUTTONDOWN, forms::WM_RBUTTONUP, forms::WM_LBUTTONDOWN, forms::WM_LBUTTONUP,
                  forms::WM_LBUTTONDBLCLK, forms::WM_LBUTTONUP, forms::WM_MOUSEMOVE, forms::WM_RBUTTONDBLCLK, 519, 520})
        host.TrayIcon.picArea.UserMouseMessage(m);
    EXPECT_EQ(host.heard, (std::vector<std::string>{"down 2", "click 2", "down 1", "click 1", "dblclick 1", "click 1",
                                                    "move", "dblclick 2"}));
}

TEST_F(TrayIconControl, ItsSurfaceStaysAt32Pixels) {
    TrayHost& host = Host();
    host.TrayIcon.Start();
    EXPECT_EQ(host.TrayIcon.Width(), 32 * forms::kTwipsPerPixel);
    host.TrayIcon.Move(0, 0, 2000, 2000);
    EXPECT_EQ(host.TrayIcon.Height(), 32 * forms::kTwipsPerPixel);
}

}  // namespace
