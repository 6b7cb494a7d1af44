#include "platform/sys/app_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "platform/testing/temporary_folder.h"

namespace {

using ::testing::ScopedEnv;
using TempDir = ::testing::TemporaryFolder;

struct AppPathCase {
    const char* name;
    const char* home;        // TOLMEK_HOME, "" for unset
    const char* dataHome;    // XDG_DATA_HOME, "" for unset
    const char* expected;    // below the test folder
};

class AppPath : public ::testing::TestWithParam<AppPathCase> {};

TEST_P(AppPath, ChosenInOrderAndCreated) {
    const auto& c = GetParam();
    TempDir dir;
    ScopedEnv home("HOME", dir.path().string());
    ScopedEnv tolmek("TOLMEK_HOME", *c.home ? (dir / c.home).string() : "");
    ScopedEnv data("XDG_DATA_HOME", *c.dataHome ? (dir / c.dataHome).string() : "");
    auto path = sys::AppPath();
    EXPECT_EQ(path, dir / c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

INSTANTIATE_TEST_SUITE_P(
    Environment, AppPath,
    ::testing::Values(AppPathCase{"TolmekHomeWins", "mine/app", "data", "mine/app"},
                      AppPathCase{"DataHome", "", "data", "data/tolmek-kestrune"},
                      AppPathCase{"HomeFallback", "", "", ".local/share/tolmek-kestrune"}),
    [](const auto& info) { return std::string(info.param.name); });

// A program folder that cannot be created is said on stderr after the
// program's name, as the program's other lines are.
TEST(AppPathFailure, AFolderThatCannotBeCreatedIsSaidAfterTheProgramsName) {
    TempDir dir;
    std::ofstream(dir / "file") << "not a folder";
    ScopedEnv tolmek("TOLMEK_HOME", (dir / "file" / "app").string());
    ::testing::internal::CaptureStderr();
    sys::AppPath();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind(std::string(program_invocation_short_name) + ": cannot create the program folder " +
                             (dir / "file" / "app").string() + ": ",
                         0),
              0u)
        << said;
}

}  // namespace
