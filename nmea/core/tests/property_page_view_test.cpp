// The property page and the about box as the desktop view draws them,
// offscreen; the pictures land in the build folder for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "nmea/core/about_box.h"
#include "nmea/core/com_objects.h"
#include "nmea/core/dispatch_ids.h"
#include "nmea/core/tests/fake_comm_port.h"
#include "platform/com/proxy.h"
#include "platform/forms-qt/testing/window_check.h"
#include "platform/forms-qt/view.h"
#include "platform/forms-qt/widgets.h"
#include "platform/msg/loop.h"

namespace nmea {
namespace {

class ControlWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "nmea_core_view_tests";
        static char* argv[] = {name, nullptr};
        forms_qt::InstallQtView(argc, argv);
    }
    void TearDown() override { forms::Forms::UnloadAll(); }

    // Shows the window, lets the view draw it and writes its picture.
    static std::filesystem::path Picture(forms::Form& form, const char* file) {
        form.Show();
        for (int i = 0; i < 5; ++i) msg::DoEvents();
        const std::filesystem::path path = std::filesystem::path(TK_TEST_OUTPUT_DIR) / file;
        std::filesystem::remove(path);
        EXPECT_TRUE(forms_qt::SaveWindowImage(form, path.string())) << path;
        return path;
    }
};

TEST_F(ControlWindows, ThePropertyPageIsDrawnWithTheControlsValues) {
    auto control = std::make_shared<NMEAObject>(std::make_unique<test::FakeCommPort>(), ObjectLayerSentenceFactory());
    com::Proxy proxy(control);
    proxy.Put(dispid::kPortNumber, int32_t{12});
    proxy.Put(dispid::kBaudRate, int32_t{Baud9600});
    proxy.Put(dispid::kCaptureFile, "/var/tmp/capture.nmea");
    NMEAPropertyPageObject page;
    page.SetObjects({control});

    const auto path = Picture(page.Page(), "nmea_property_page.png");
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
    for (const std::string& fault : forms_qt::testing::LayoutFaults(page.Page())) ADD_FAILURE() << fault;
}

TEST_F(ControlWindows, TheAboutBoxIsDrawn) {
    auto& about = forms::Forms::Get<frmAbout>();
    const auto path = Picture(about, "nmea_about_box.png");
    EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
    for (const std::string& fault : forms_qt::testing::LayoutFaults(about)) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace nmea
