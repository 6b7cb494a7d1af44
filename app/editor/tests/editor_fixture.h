// The editor's tests: the main program's fixture with the season lists filled
// and helpers to select rows and read the pane.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/engine/seasons.h"
#include "app/engine/tests/campanor_fixture.h"

namespace editor_test {

class EditorTest : public campanor_test::CampanorTest {
protected:
    void SetUp() override {
        CampanorTest::SetUp();
        auto& main = campanor::Main();
        for (const char* name : campanor::kSeasonNames) {
            main.SeasonStart.AddItem(name);
            main.SeasonEnd.AddItem(name);
        }
    }

    void TearDown() override {
        forms::SetNestedLoopRunner(nullptr);
        CampanorTest::TearDown();
    }

    // The operator at the next modal window: acts once when its loop starts;
    // a window still open after that is closed, so no test hangs.
    template <class F>
    static void AtModalWindow(std::function<void()> act) {
        forms::SetNestedLoopRunner([act](const std::function<bool()>& done) {
            if (!done()) act();
            if (!done()) {
                ADD_FAILURE() << "the modal window stayed open";
                forms::Forms::Unload<F>();
            }
        });
    }

    static campanor::FrmMain& M() { return campanor::Main(); }

    // Selects exactly the given rows.
    static void Select(std::initializer_list<int> rows) {
        auto& lv = M().LVFiles;
        for (int r = 1; r <= lv.Count(); ++r) lv.Item(r).SetSelected(false);
        for (int r : rows) lv.Item(r).SetSelected(true);
    }
    static int SeasonIndex(const std::string& name) {
        for (int i = 0; i < static_cast<int>(campanor::kSeasonNames.size()); ++i)
            if (name == campanor::kSeasonNames[static_cast<size_t>(i)]) return i;
        return -1;
    }
    static std::vector<std::string> Titles() {
        std::vector<std::string> out;
        auto& lv = M().LVFiles;
        for (int r = 1; r <= lv.Count(); ++r) out.push_back(lv.Item(r).Text());
        return out;
    }
    static std::vector<std::string> Tags() {
        std::vector<std::string> out;
        auto& lv = M().LVFiles;
        for (int r = 1; r <= lv.Count(); ++r) out.push_back(lv.Item(r).Tag());
        return out;
    }
    static std::vector<std::string> Paths() {
        std::vector<std::string> out;
        for (const auto& line : campanor::g_playlist) out.push_back(line->Filepath);
        return out;
    }
};

}  // namespace editor_test
