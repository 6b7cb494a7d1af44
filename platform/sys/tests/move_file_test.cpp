// Moving a file never replaces the file at the new path.
#include "platform/sys/move_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/testing/temporary_folder.h"

namespace {

void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MoveFile, MovesToAFreeName) {
    testing::TemporaryFolder dir;
    Write(dir / "capture.mp3", "bells");
    std::string error;
    ASSERT_TRUE(sys::MoveFileNoReplace((dir / "capture.mp3").string(), (dir / "Angelus.mp3").string(), &error))
        << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "capture.mp3"));
    EXPECT_EQ(Read(dir / "Angelus.mp3"), "bells");
}

TEST(MoveFile, NeverReplacesAnExistingFileAndFailsOnAMissingOne) {
    testing::TemporaryFolder dir;
    Write(dir / "capture.mp3", "new");
    Write(dir / "Angelus.mp3", "old");
    std::string error;
    EXPECT_FALSE(sys::MoveFileNoReplace((dir / "capture.mp3").string(), (dir / "Angelus.mp3").string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Read(dir / "Angelus.mp3"), "old");
    EXPECT_EQ(Read(dir / "capture.mp3"), "new");
    EXPECT_FALSE(sys::MoveFileNoReplace((dir / "gone.mp3").string(), (dir / "x.mp3").string()));
    EXPECT_FALSE(sys::MoveFileNoReplace((dir / "capture.mp3").string(), ""));
    EXPECT_FALSE(sys::MoveFileNoReplace((dir / "capture.mp3").string(), (dir / "no/such/dir.mp3").string()));
}

}  // namespace
