// The hold of one program on its folder: a second holder is refused until the
// first lets go or ends in any way, and programs started meanwhile do not keep it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sys/folder_lock.h"
#include "platform/testing/child_process.h"
#include "platform/testing/temporary_folder.h"

namespace {

using sys::FolderLock;

TEST(FolderLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    testing::TemporaryFolder dir;
    FolderLock first, second;
    ASSERT_TRUE(first.Take(dir.path()));
    const sys::Status refused = second.Take(dir.path());
    EXPECT_FALSE(refused);
    EXPECT_TRUE(second.Taken());
    EXPECT_FALSE(second.Held());
    EXPECT_NE(refused.reason.find(dir.path().string()), std::string::npos) << refused.reason;
    first.Release();
    EXPECT_TRUE(second.Take(dir.path()));
    EXPECT_FALSE(second.Taken());
    // Nothing was written into the folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(FolderLock, AFolderThatIsNotThereIsAFailureButNotTaken) {
    testing::TemporaryFolder dir;
    FolderLock lock;
    const sys::Status failed = lock.Take(dir / "missing");
    EXPECT_FALSE(failed);
    EXPECT_FALSE(lock.Taken());
    EXPECT_NE(failed.reason.find("missing"), std::string::npos) << failed.reason;
}

// A holder killed outright (as by a crash) leaves the folder free.
TEST(FolderLock, TheHoldGoesWithTheProcess) {
    testing::TemporaryFolder dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        FolderLock lock;
        const char taken = lock.Take(dir.path()) ? '1' : '0';
        [[maybe_unused]] auto n = write(ready[1], &taken, 1);
        for (;;) pause();
    }
    close(ready[1]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    EXPECT_EQ(taken, '1');
    FolderLock lock;
    EXPECT_FALSE(lock.Take(dir.path()));
    EXPECT_TRUE(lock.Taken());
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(lock.Take(dir.path()));
}

// A program started by the holder (a help viewer) does not keep the folder
// once the holder lets go.
TEST(FolderLock, ProgramsTheHolderStartsDoNotInheritIt) {
    testing::TemporaryFolder dir;
    FolderLock first;
    ASSERT_TRUE(first.Take(dir.path()));
    testing::ChildProcess started("/bin/sleep", {"60"});
    ASSERT_TRUE(started) << started.Reason();
    first.Release();
    FolderLock second;
    EXPECT_TRUE(second.Take(dir.path()));
}

}  // namespace
