// The CD reader control as a host meets it: its library registered into a
// temporary registry store and created by ProgID (the tests do not link it),
// its drives simulated, every event it raises written down as a line of text
// with the thread it arrived on.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/spindel/spindel_proxy.h"
#include "platform/com/class_registry.h"
#include "platform/com/create.h"
#include "platform/testing/loop_wait.h"
#include "platform/testing/simulated_cd_drive.h"
#include "platform/testing/temporary_folder.h"
#include "platform/testing/temporary_registry_store.h"

namespace spindel_test {

class SpindelControl : public ::testing::Test {
protected:
    void SetUp() override {
        com::SetClassRegistry(nullptr);
        ASSERT_EQ(com::RegisterLibrary(SPINDEL_LIBRARY_PATH), com::kOk);
        CreateControl();
    }

    void TearDown() override {
        DestroyControl();
        EXPECT_EQ(com::UnregisterLibrary(SPINDEL_LIBRARY_PATH), com::kOk);
    }

    void CreateControl() {
        control_ = controls::SpindelProxy::Create();
        connection_ = control_.Advise({
            [this](const std::string& name) { Hear("drive " + name); },
            [this](const std::string& name, double seconds) { Hear("track " + name + " " + Number(seconds)); },
            [this](const std::string& status) { Hear("status " + status); },
            [this](const std::string& artist, const std::string& title, int32_t genre) {
                Hear("info " + artist + "|" + title + "|" + std::to_string(genre));
            },
            [this](int32_t index, const std::string& name) { Hear("name " + std::to_string(index) + " " + name); },
            [this](const std::string& drive) { HearMedia("inserted " + drive); },
            [this](const std::string& drive) { HearMedia("removed " + drive); },
            [this](const std::string& server, const std::string& cgi, int32_t port) {
                Hear("server " + server + " " + cgi + " " + std::to_string(port));
            },
            [this](int32_t index) { Hear("complete " + std::to_string(index)); },
        });
    }

    void DestroyControl() {
        connection_.Disconnect();
        control_ = {};
    }

    static std::string Number(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }

    void Hear(std::string line) {
        heard_.push_back(line);
        if (std::this_thread::get_id() != hostThread_) offThread_ = true;
        if (onHeard_) onHeard_(line);
    }

    // Discs inserted and removed are heard apart, since every test inserts discs.
    void HearMedia(std::string line) {
        media_.push_back(line);
        if (std::this_thread::get_id() != hostThread_) offThread_ = true;
        if (onHeard_) onHeard_(line);
    }

    // Runs the host's loop until `count` events were heard, or the limit passed.
    bool HearEvents(size_t count, unsigned limitMs = 5000) {
        return testing::RunLoopUntilOr([&] { return heard_.size() >= count; }, limitMs);
    }

    // Runs the host's loop until `line` was heard.
    bool HearLine(const std::string& line, unsigned limitMs = 5000) {
        return testing::RunLoopUntilOr(
            [&] { return std::find(heard_.begin(), heard_.end(), line) != heard_.end(); }, limitMs);
    }

    testing::TemporaryRegistryStore store_;
    std::shared_ptr<testing::SimulatedDriveSource> drives_ = std::make_shared<testing::SimulatedDriveSource>(2);
    testing::ScopedDriveSource scopedDrives_{drives_};
    testing::TemporaryFolder folder_;
    controls::SpindelProxy control_;
    com::Connection connection_;
    std::vector<std::string> heard_;
    std::vector<std::string> media_;
    // Runs inside the event handler, after the event was written down.
    std::function<void(const std::string&)> onHeard_;
    std::thread::id hostThread_ = std::this_thread::get_id();
    bool offThread_ = false;
};

}  // namespace spindel_test
