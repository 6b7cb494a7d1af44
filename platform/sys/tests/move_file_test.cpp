// Moving a file never replaces the file at the new path, and a new file takes
// a name nothing holds.
#include "platform/sys/move_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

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

// Each taken name (a file, a folder, a dangling link) is passed over for the
// next numbered one, and what stands there is left as it was.
TEST(MoveFile, AFreeNameIsTheFirstOfTheNumberedNamesNothingHolds) {
    testing::TemporaryFolder dir;
    Write(dir / "Hymn.mp3", "the operator's");
    std::filesystem::create_directory(dir / "Hymn (2).mp3");
    std::filesystem::create_symlink(dir / "nowhere", dir / "Hymn (3).mp3");
    Write(dir / "take", "encoded");
    std::string error;
    const std::string stem = (dir / "Hymn").string();
    EXPECT_EQ(sys::MoveFileToFreeName((dir / "take").string(), stem, ".mp3", &error), stem + " (4).mp3") << error;
    EXPECT_EQ(Read(dir / "Hymn (4).mp3"), "encoded");
    EXPECT_EQ(Read(dir / "Hymn.mp3"), "the operator's");
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
    EXPECT_EQ(sys::MoveFileToFreeName((dir / "gone").string(), stem, ".mp3", &error), "");
    EXPECT_FALSE(error.empty());

    std::string path;
    Write(dir / "Hymn.mp3.part", "a download in progress");
    const int fd = sys::CreateFileAtFreeName((dir / "Hymn.mp3").string(), ".part", path, &error);
    ASSERT_GE(fd, 0) << error;
    EXPECT_EQ(path, (dir / "Hymn.mp3 (2).part").string());
    EXPECT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
    EXPECT_EQ(Read(dir / "Hymn.mp3.part"), "a download in progress");
    EXPECT_EQ(sys::CreateFileAtFreeName((dir / "no/such").string(), ".part", path, &error), -1);
}

}  // namespace
