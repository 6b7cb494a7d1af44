// The settings windows' common ground: the main program's test fixture with a
// converter, recorder and mixer that have something to list, and the main
// window's list handlers standing in for the frame's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/engine/tests/campanor_fixture.h"
#include "app/shell/frm_options.h"
#include "app/shell/settings.h"
#include "platform/forms/ui.h"

namespace campanor_test {

class DialogsTest : public CampanorTest {
protected:
    void SetUp() override {
        CampanorTest::SetUp();
        campanor::SetDefaultSettings();
        campanor::g_chosenSoundCard = 0;
        converter->bitrates = {64, 128, 192, 320};
        recorder->devices = {"Line In", "Microphone"};
        soundCard->deviceNames = {"Card Zero", "Card One"};
        soundCard->volume = 63.5;
        WireListHandlers();
    }

    void TearDown() override {
        forms::SetNestedLoopRunner(nullptr);
        CampanorTest::TearDown();
    }

    // The main window's handlers of the converter's and recorder's list events.
    void WireListHandlers() {
        converter->events.BitrateListed = [](int32_t rate) { campanor::Main().Converter_BitrateListed(rate); };
        recorder->events.DeviceListed = [](const std::string& name) { campanor::Main().Recorder_DeviceListed(name); };
    }

    // Runs `operatorActions` while the next modal window is open, instead of
    // waiting for an operator.
    void WhileModal(std::function<void()> operatorActions) {
        forms::SetNestedLoopRunner([actions = std::move(operatorActions)](const std::function<bool()>&) mutable {
            // Resetting the runner destroys this lambda: keep the actions first.
            auto run = std::move(actions);
            forms::SetNestedLoopRunner(nullptr);
            run();
        });
    }

    static campanor::FrmOptions& Options() { return forms::Forms::Get<campanor::FrmOptions>(); }

    // The argument lists of one member of a fake, as numbers.
    static std::vector<int32_t> IntArgs(const testing::CallLog& log, int32_t dispid) {
        std::vector<int32_t> out;
        for (const auto& call : log.Of(dispid)) out.push_back(call.args.at(0).Get<int32_t>());
        return out;
    }

    static void AddServers(std::initializer_list<const char*> addresses) {
        for (const char* a : addresses) campanor::Main().AddCDDBServer(a, "/cgi", 80, false);
    }
    static std::vector<std::string> ServerAddresses() {
        std::vector<std::string> out;
        for (const auto& s : campanor::g_cddbServers) out.push_back(s->Address);
        return out;
    }
    static std::vector<bool> ServerMarks() {
        std::vector<bool> out;
        for (const auto& s : campanor::g_cddbServers) out.push_back(s->SelectedForUse);
        return out;
    }
    static std::vector<bool> RowChecks() {
        std::vector<bool> out;
        for (int r = 1; r <= Options().LVCDDB.Count(); ++r) out.push_back(Options().LVCDDB.Item(r).Checked());
        return out;
    }
};

}  // namespace campanor_test
