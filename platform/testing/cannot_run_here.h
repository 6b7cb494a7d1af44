// A test that cannot run here for want of something the machine's set-up or CI
// provides (a German locale, root to mount exFAT, a folder that keeps new files
// out, a window manager): where CI is set, the machine was meant to have it, so
// the test fails with its reason; elsewhere it is skipped with that reason.
// Skips by design (a test too long under the sanitizers) do not go through here.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/process.h"
#include "platform/testing/temporary_folder.h"

namespace testing {

// Whether the tests run under CI: the variable CI is set, to anything but "false" or "0".
inline bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string_view(ci) != "false" && std::string_view(ci) != "0";
}

// Runs the test `name` ("Suite.Test") of this test binary in a program of its
// own, with CI set and then without, through `launcher` (a program and its
// arguments that start the binary, such as one taking root away) when given:
// with CI set it fails, else it is skipped, each time saying `reason`.
inline void ExpectFailsUnderCiAndSkipsElsewhere(const std::string& name, const std::string& reason,
                                                std::vector<std::string> launcher = {}) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    launcher.push_back(self);
    launcher.push_back("--gtest_filter=" + name);
    const std::string program = launcher.front();
    const std::vector<std::string> args(launcher.begin() + 1, launcher.end());
    for (const bool ci : {true, false}) {
        SCOPED_TRACE(ci ? "with CI set" : "without CI");
        const ScopedEnv env("CI", ci ? std::optional<std::string>("true") : std::nullopt);
        const sys::CapturedRun run = sys::RunAndCapture(program, args, std::chrono::seconds(60));
        ASSERT_TRUE(run.startFailure.empty()) << run.startFailure;
        EXPECT_TRUE(run.exit.exited) << run.exit.reason << "\n" << run.output;
        EXPECT_EQ(run.exit.code, ci ? 1 : 0) << run.output;
        EXPECT_NE(run.output.find(std::string(ci ? "[  FAILED  ] " : "[  SKIPPED ] ") + name), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(reason), std::string::npos) << run.output;
    }
}

}  // namespace testing

// Ends the test: failed under CI, skipped elsewhere, with `why` (a string).
#define CANNOT_RUN_HERE(why)                                   \
    do {                                                       \
        if (::testing::UnderCi()) GTEST_FAIL() << (why);       \
        GTEST_SKIP() << (why);                                 \
    } while (false)
