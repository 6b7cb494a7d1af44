// The time setter's window as the desktop view draws it, offscreen: every
// control inside the client area and every caption whole. The picture lands
// in the build folder for a look.
#include <gtest/gtest.h>

#include <filesystem>

#include "gpstime/tests/window_rig.h"
#include "platform/forms-qt/testing/window_check.h"
#include "platform/forms-qt/widgets.h"

namespace stellan::testing {
namespace {

TEST(StellanWindowLayout, EveryControlFitsAndShowsItsTextWhole) {
    forms_qt::testing::UseOffscreenView();
    WindowRig rig;
    rig.WriteIni("[SerialSync]\nSendSync= 1\n[UDP]\nSendUDP= 1\n");
    TolmekSetTime& w = rig.Start();
    forms_qt::testing::ShowAndSettle(w);
    const auto path = std::filesystem::path(TK_TEST_OUTPUT_DIR) / "window_stellan.png";
    EXPECT_TRUE(forms_qt::SaveWindowImage(w, path.string())) << path;
    for (const std::string& fault : forms_qt::testing::LayoutFaults(w)) ADD_FAILURE() << fault;
    forms::Forms::UnloadAll();
}

}  // namespace
}  // namespace stellan::testing
