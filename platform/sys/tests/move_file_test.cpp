// Moving a file never replaces the file at the new path, and a new file takes
// a name nothing holds.
#include "platform/sys/move_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "platform/testing/cannot_run_here.h"
#include "platform/testing/exfat_folder.h"
#include "platform/testing/temporary_folder.h"
#include "platform/testing/without_links/without_links.h"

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

// A stem that is itself a numbered name counts on from its own number, so a
// name taken meanwhile gives the next of the title's own names.
TEST(MoveFile, ANumberedStemIsCountedOnFromItsOwnNumber) {
    struct Case {
        const char* stem;
        std::vector<std::string> taken;
        const char* moved;
    } cases[] = {
        {"Yankee (2)", {"Yankee.mp3", "Yankee (2).mp3"}, "Yankee (3).mp3"},
        {"Shared (3)", {"Shared.mp3", "Shared (3).mp3", "Shared (4).mp3"}, "Shared (5).mp3"},
        {"Yankee (2)", {"Yankee.mp3"}, "Yankee (2).mp3"},
        // Not a number the rule writes: the title's own.
        {"Psalm (02)", {"Psalm (02).mp3"}, "Psalm (02) (2).mp3"},
        {"Opus (1)", {"Opus (1).mp3"}, "Opus (1) (2).mp3"},
        {"Hymn (x)", {"Hymn (x).mp3"}, "Hymn (x) (2).mp3"},
        // A number in a title whose plain name nothing holds is the title's own.
        {"Psalm (23)", {"Psalm (23).mp3"}, "Psalm (23) (2).mp3"},
        {"Concert (1999)", {"Concert (1999).mp3", "Concert (2000).mp3"}, "Concert (1999) (2).mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        testing::TemporaryFolder dir;
        for (const auto& name : c.taken) Write(dir / name, "the operator's");
        Write(dir / "take", "encoded");
        std::string error;
        EXPECT_EQ(sys::MoveFileToFreeName((dir / "take").string(), (dir / c.stem).string(), ".mp3", &error),
                  (dir / c.moved).string())
            << error;
        EXPECT_EQ(Read(dir / c.moved), "encoded");
        for (const auto& name : c.taken) {
            if (name != c.moved) {
                EXPECT_EQ(Read(dir / name), "the operator's") << name;
            }
        }
    }
}

// On a file system with neither the no-replace rename nor hard links a move
// still takes a free name and never replaces what stands at a taken one.
void ExpectMovesReplaceNothing(const std::filesystem::path& dir) {
    Write(dir / "capture.mp3", "new");
    Write(dir / "Angelus.mp3", "old");
    std::string error;
    EXPECT_FALSE(sys::MoveFileNoReplace((dir / "capture.mp3").string(), (dir / "Angelus.mp3").string(), &error));
    EXPECT_EQ(Read(dir / "Angelus.mp3"), "old");
    EXPECT_EQ(Read(dir / "capture.mp3"), "new");
    EXPECT_TRUE(sys::MoveFileNoReplace((dir / "capture.mp3").string(), (dir / "Vesper.mp3").string(), &error))
        << error;
    EXPECT_EQ(Read(dir / "Vesper.mp3"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "capture.mp3"));
    // A missing file claims no name.
    EXPECT_FALSE(sys::MoveFileNoReplace((dir / "gone.mp3").string(), (dir / "Matins.mp3").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "Matins.mp3"));

    Write(dir / "Hymn.mp3", "the operator's");
    std::filesystem::create_directory(dir / "Hymn (2).mp3");
    Write(dir / "take", "encoded");
    const std::string stem = (dir / "Hymn").string();
    EXPECT_EQ(sys::MoveFileToFreeName((dir / "take").string(), stem, ".mp3", &error), stem + " (3).mp3") << error;
    EXPECT_EQ(Read(dir / "Hymn (3).mp3"), "encoded");
    EXPECT_EQ(Read(dir / "Hymn.mp3"), "the operator's");
    EXPECT_FALSE(std::filesystem::exists(dir / "take"));
}

TEST(MoveFile, AFolderWithoutTheNoReplaceRenameOrLinksStillTakesOnlyFreeNames) {
    testing::TemporaryFolder dir;
    testing::FolderWithoutLinks refusing(dir.path().string());
    ExpectMovesReplaceNothing(dir.path());
    EXPECT_TRUE(refusing.RenameAndLinkRefused());
}

TEST(MoveFile, AnExfatFolderTakesOnlyFreeNames) {
    testing::ExfatFolder stick;
    if (!stick) CANNOT_RUN_HERE("no exFAT file system can be mounted here: " + stick.Reason());
    ExpectMovesReplaceNothing(stick.path());
}

// Without root (here in a user namespace of its own, where the tests run as
// nobody) no exFAT file system can be mounted and the test above cannot run:
// with CI set it fails, elsewhere it is skipped, saying why either way.
TEST(MoveFile, WithoutRootTheExfatTestFailsUnderCiAndIsSkippedElsewhere) {
    testing::ExpectFailsUnderCiAndSkipsElsewhere("MoveFile.AnExfatFolderTakesOnlyFreeNames",
                                                 "mounting a file system needs root", {"unshare", "--user"});
}

}  // namespace
