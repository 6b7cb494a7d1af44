/*
 * Tests a registry-like key/value store that keeps each root's keys in a text file under a store
 * directory. It also mirrors values under a Run key into autostart desktop entries. The Registry
 * fixture points the store at a fresh temporary folder for every test and sets XDG_CONFIG_HOME
 * inside it, so default directories and autostart files also land there. The Put and Get helpers
 * each open, act and close a key, so every Get goes back to the stored file. The tests cover
 * case-insensitive paths and names, deletion rules, enumeration order, raw buffer sizes, damaged
 * and cut-short files, failed saves, writers in two processes, and the Run key entries.
 */
#include "platform/sys/registry.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/sys/autostart.h"
#include "platform/testing/cannot_run_here.h"
#include "platform/testing/folder_closed_to_new_files.h"
#include "platform/testing/temporary_folder.h"

namespace {

using namespace sys;
using ::testing::ScopedEnv;
using ::testing::Slurp;
using ::testing::Spit;
using TempDir = ::testing::TemporaryFolder;

class Registry : public ::testing::Test {
protected:
    // Runs after construction, when dir_ already exists. TearDown clears the setting so a later
    // test's RegistryDirectory falls back to the environment.
    void SetUp() override { SetRegistryDirectory(dir_ / "store"); }
    void TearDown() override { SetRegistryDirectory({}); }

    // Creates `path` under `root`, sets one value and closes the key.
    static void Put(HKEY root, std::string_view path, std::string_view name, const RegValue& v) {
        HKEY k = nullptr;
        // ASSERT_ in a void helper returns only from the helper; the calling test goes on unless
        // it checks for a fatal failure.
        ASSERT_EQ(RegCreateKeyEx(root, path, &k), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(k, name, v), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    // Opens `path` afresh (a new load of the file) and reads one value.
    static std::optional<RegValue> Get(HKEY root, std::string_view path, std::string_view name) {
        HKEY k = nullptr;
        // A missing key and a missing value both give nullopt, so callers cannot tell the two
        // apart.
        if (RegOpenKeyEx(root, path, &k) != ERROR_SUCCESS) return std::nullopt;
        RegValue v;
        LONG r = RegQueryValueEx(k, name, &v);
        RegCloseKey(k);
        if (r != ERROR_SUCCESS) return std::nullopt;
        return v;
    }

    // dir_ is declared before config_, and members are built in declaration order, so dir_ exists
    // when config_'s initializer uses it.
    TempDir dir_;
    ScopedEnv config_{"XDG_CONFIG_HOME", (dir_ / "config").string()};
};

struct RoundTrip {
    const char* name;
    RegValue value;
};

// Each parameter runs with its own fixture, so every round trip starts from an empty store.
class RegistryRoundTrip : public Registry, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RegistryRoundTrip, ValueComesBackFromTheFile) {
    const auto& c = GetParam();
    // Both roots are checked, since each is kept in a file of its own.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        Put(root, "SOFTWARE\\Morvik\\VELTRIN", c.name, c.value);
        // The path is read back in lower case: key lookup ignores case.
        auto got = Get(root, "software\\morvik\\veltrin", c.name);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.value);
    }
}

// The name generator turns the empty value name into "Default", because gtest test names cannot be
// empty. The cases cover all 32 bits of a DWORD, characters the text format uses for quoting and
// layout, empty text and empty bytes.
INSTANTIATE_TEST_SUITE_P(
    Types, RegistryRoundTrip,
    ::testing::Values(RoundTrip{"Com", RegValue::Dword(3)}, RoundTrip{"Max", RegValue::Dword(0xFFFFFFFFu)},
                      RoundTrip{"Path", RegValue::Sz("C:\\Program Files\\Stellan.Exe")},
                      RoundTrip{"Awkward", RegValue::Sz("quote \" tab \t line\nend ; [x] = \x01 \xC3\xA9")},
                      RoundTrip{"Empty", RegValue::Sz("")},
                      RoundTrip{"Bytes", RegValue::Binary({0x00, 0xFF, 0x10, 0x0A})},
                      RoundTrip{"NoBytes", RegValue::Binary({})},
                      RoundTrip{"", RegValue::Sz("the key's default value")},
                      // A text value without its final NUL keeps its exact bytes.
                      RoundTrip{"RawText", RegValue{REG_SZ, {'a', 0, 'b'}}}),
    [](const auto& info) { return std::string(*info.param.name ? info.param.name : "Default"); });

TEST_F(Registry, FileIsReadableText) {
    Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", "Com", RegValue::Dword(3));
    Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", "Name", RegValue::Sz("Veltrin.exe"));
    // The expected text shows the format: a bracketed key path as written, then one line per value
    // as "name"=dword:eight hex digits or "name"=sz:quoted text.
    std::string text = Slurp(RegistryDirectory() / "HKEY_LOCAL_MACHINE.reg");
    EXPECT_NE(text.find("[SOFTWARE\\Morvik\\VELTRIN]\n\"Com\"=dword:00000003\n\"Name\"=sz:\"Veltrin.exe\"\n"),
              std::string::npos)
        << text;
    // A root that was never written has no file.
    EXPECT_FALSE(std::filesystem::exists(RegistryDirectory() / "HKEY_CURRENT_USER.reg"));
    // The files the store names are the ones its calls use.
    EXPECT_EQ(Slurp(RegistryStoreFile(HKEY_LOCAL_MACHINE)), text);
    EXPECT_FALSE(std::filesystem::exists(RegistryStoreFile(HKEY_CURRENT_USER)));
    // The lock file exists once the store has been written.
    EXPECT_TRUE(std::filesystem::exists(RegistryLockFile()));
}

TEST_F(Registry, OpenDoesNotCreateButCreateDoes) {
    HKEY k = nullptr;
    // Opening a missing key fails and leaves the handle null rather than creating the key.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik", &k), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(k, nullptr);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", &k, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(k);
    // A path differing only in case opens the key created above instead of making a second one.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "software\\MORVIK\\veltrin", &k, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(k);
    // Parents were created along the way; a relative open from an open key works.
    HKEY parent = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik", &parent), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyEx(parent, "VELTRIN", &k), ERROR_SUCCESS);
    RegCloseKey(k);
    RegCloseKey(parent);
    // The other root is a store of its own.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Morvik", &k), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, DeleteKeyRefusesSubkeysAndTreeDeleteTakesAll) {
    Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", "Com", RegValue::Dword(3));
    Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN\\Deeper\\Still", "X", RegValue::Dword(1));
    HKEY morvik = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik", &morvik), ERROR_SUCCESS);
    // A key that still has subkeys is refused by RegDeleteKey, while RegDeleteTree removes it in
    // any letter case. A second tree delete then finds nothing.
    EXPECT_EQ(RegDeleteKey(morvik, "VELTRIN"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTree(morvik, "veltrin"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(morvik, "VELTRIN"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(morvik);
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", &k), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik", &k), ERROR_SUCCESS);   // the parent stays
    RegCloseKey(k);
    // A leaf goes with RegDeleteKey, values and all.
    Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\Leaf", "V", RegValue::Dword(1));
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Leaf"), ERROR_SUCCESS);
    EXPECT_FALSE(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Leaf", "V"));
}

TEST_F(Registry, HandleToDeletedKeyReportsIt) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "A\\B", &k), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "A"), ERROR_SUCCESS);
    // A handle whose key was deleted under it fails writes with ERROR_KEY_DELETED rather than
    // bringing the key back. A null handle is refused as invalid.
    EXPECT_EQ(RegSetValueEx(k, "V", RegValue::Dword(1)), ERROR_KEY_DELETED);
    RegCloseKey(k);
    EXPECT_EQ(RegSetValueEx(nullptr, "V", RegValue::Dword(1)), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, ValuesDeletedAndEnumerated) {
    Put(HKEY_CURRENT_USER, "K", "b", RegValue::Dword(2));
    Put(HKEY_CURRENT_USER, "K", "A", RegValue::Dword(1));
    Put(HKEY_CURRENT_USER, "K\\Sub2", "x", RegValue::Dword(0));
    Put(HKEY_CURRENT_USER, "K\\sub1", "x", RegValue::Dword(0));
    // Value names ignore case, so this replaces "b" with 3. The listing below still spells it "b".
    Put(HKEY_CURRENT_USER, "K", "B", RegValue::Dword(3));   // same value as "b"
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "K", &k), ERROR_SUCCESS);
    std::vector<std::string> names;
    std::string name;
    RegValue v;
    for (DWORD i = 0; RegEnumValue(k, i, &name, &v) == ERROR_SUCCESS; ++i)
        names.push_back(name + "=" + std::to_string(*v.AsDword()));
    // Values are listed in case-insensitive order, not in the order they were written.
    EXPECT_EQ(names, (std::vector<std::string>{"A=1", "b=3"}));
    names.clear();
    for (DWORD i = 0; RegEnumKeyEx(k, i, &name) == ERROR_SUCCESS; ++i) names.push_back(name);
    // Sub2 was created before sub1, yet sub1 comes first: subkeys are also listed in
    // case-insensitive name order.
    EXPECT_EQ(names, (std::vector<std::string>{"sub1", "Sub2"}));
    // Index 2 is one past the two subkeys, so enumeration ends with ERROR_NO_MORE_ITEMS.
    EXPECT_EQ(RegEnumKeyEx(k, 2, &name), ERROR_NO_MORE_ITEMS);
    // Deleting "a" removes the value stored as "A". A second delete then finds nothing, and
    // neither does a query.
    EXPECT_EQ(RegDeleteValue(k, "a"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(k, "a"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueEx(k, "A", &v), ERROR_FILE_NOT_FOUND);
    RegCloseKey(k);
}

TEST_F(Registry, RawQueryAndSetFollowTheBufferRules) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Runner", &k),
              ERROR_SUCCESS);
    // sizeof text is 12: 11 characters plus the zero.
    const std::uint8_t text[] = "Veltrin.exe";   // stored with its terminating zero
    ASSERT_EQ(RegSetValueEx(k, "VELTRIN", REG_SZ, text, sizeof text), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // A null data pointer asks for the type and the needed size only.
    ASSERT_EQ(RegQueryValueEx(k, "VELTRIN", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, sizeof text);
    std::uint8_t small[4];
    size = sizeof small;
    // A 4-byte buffer is too small for 12 bytes, so the call fails with ERROR_MORE_DATA and sets
    // size to the 12 needed.
    EXPECT_EQ(RegQueryValueEx(k, "VELTRIN", &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof text);
    std::uint8_t dword[4] = {};
    size = 4;
    // A DWORD must be exactly 4 bytes, so 3 is refused. A type the store does not handle is
    // refused even with a 4-byte length.
    EXPECT_EQ(RegSetValueEx(k, "Com", REG_DWORD, dword, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueEx(k, "Multi", 7 /* multi-string */, dword, 4), ERROR_INVALID_PARAMETER);
    RegCloseKey(k);
}

TEST_F(Registry, GarbledFileLoadsWhatItCanWithAMessage) {
    std::filesystem::create_directories(RegistryDirectory());
    // The damaged file from the fixtures replaces the store file before the first load.
    Spit(RegistryDirectory() / "HKEY_LOCAL_MACHINE.reg", Slurp(std::filesystem::path(TK_SYS_FIXTURES) / "garbled.reg"));
    testing::internal::CaptureStderr();
    auto com = Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", "Com");
    std::string err = testing::internal::GetCapturedStderr();
    // Loading reports both kinds of damage on stderr and still yields the values that could be
    // read; the losses checked below stay missing.
    EXPECT_NE(err.find("cut short"), std::string::npos) << err;
    EXPECT_NE(err.find("unreadable line"), std::string::npos) << err;
    ASSERT_TRUE(com);
    EXPECT_EQ(com->AsDword(), 3u);
    EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", "Interval")->AsDword(), 10u);
    EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", "")->AsString(), "default value");
    EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN\\Sub", "Blob"),
              RegValue::Binary({0xde, 0xad, 0xbe, 0xef}));
    for (const char* lost : {"Offset", "Zone", "Other"})
        EXPECT_FALSE(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", lost)) << lost;
    EXPECT_FALSE(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Broken", "Lost"));
    // The next write stores what was readable, now whole.
    Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", "Once", RegValue::Dword(0));
    testing::internal::CaptureStderr();
    EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", "Com")->AsDword(), 3u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A store that cannot be saved fails every write and says why once, not at
// each of them; once a save succeeds again, the next failure is said again.
TEST_F(Registry, AStoreThatCannotBeSavedSaysSoOnceUntilASaveSucceeds) {
    // The store file is created while the folder is still open, so the later writes fail only at
    // saving.
    Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", "Com", RegValue::Dword(1));
    const auto failedWrites = [](DWORD first) {
        HKEY k = nullptr;
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", &k), ERROR_SUCCESS);
        testing::internal::CaptureStderr();
        // Three sets and a delete all fail with ERROR_WRITE_FAULT, yet stderr must hold exactly
        // one line.
        for (DWORD v = first; v < first + 3; ++v) EXPECT_EQ(RegSetValueEx(k, "Com", RegValue::Dword(v)), ERROR_WRITE_FAULT);
        EXPECT_EQ(RegDeleteValue(k, "Com"), ERROR_WRITE_FAULT);
        RegCloseKey(k);
        return testing::internal::GetCapturedStderr();
    };
    // A save creates a temporary file beside the store file, which is why a folder closed to new
    // files makes every save fail.
    const std::string said = ": registry store: cannot create a temporary file beside " +
                             RegistryStoreFile(HKEY_LOCAL_MACHINE).string();
    // Two rounds: the successful Put at the end of round 10 must re-arm the message, so round 20
    // prints it again.
    for (DWORD round : {10u, 20u}) {
        SCOPED_TRACE(round);
        {
            const ::testing::FolderClosedToNewFiles closed(RegistryDirectory());
            if (!closed) CANNOT_RUN_HERE("no folder here keeps new files out");
            const std::string err = failedWrites(round);
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find(said), std::string::npos) << err;
        }
        // After the failed writes the stored value is still 1.
        EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", "Com")->AsDword(), 1u);
        Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", "Com", RegValue::Dword(1));
    }
}

// The six DWORDs get 1 to 6, so each line ends in the single digit that the expected line below
// builds. The quoted text value adds a line with escapes to the file.
TEST_F(Registry, FileCutShortAtEveryLengthNeverCrashes) {
    const char* names[] = {"Com", "Offset", "Interval", "Zone", "Other", "Once"};
    DWORD n = 0;
    for (const char* name : names) Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", name, RegValue::Dword(++n));
    Put(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", "Text", RegValue::Sz("a \"quoted\" text"));
    auto file = RegistryDirectory() / "HKEY_LOCAL_MACHINE.reg";
    const std::string whole = Slurp(file);
    // Every proper prefix of the file is tried, from empty up to one byte short.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const std::string part = whole.substr(0, cut);
        Spit(file, part);
        testing::internal::CaptureStderr();
        for (DWORD i = 0; i < 6; ++i) {
            auto v = Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morvik\\VELTRIN", names[i]);
            // A value whose whole line made it into the file is read back; no other value is invented.
            std::string line = "\"" + std::string(names[i]) + "\"=dword:0000000" + std::to_string(i + 1) + "\n";
            bool lineWhole = part.find(line) != std::string::npos;
            EXPECT_EQ(v.has_value(), lineWhole) << "cut at " << cut << " value " << names[i];
            if (v) {
                EXPECT_EQ(v->AsDword(), i + 1);
            }
        }
        std::string err = testing::internal::GetCapturedStderr();
        // An empty file passes silently, while every non-empty prefix must be reported as cut
        // short.
        if (!part.empty()) {
            EXPECT_NE(err.find("cut short"), std::string::npos) << "cut at " << cut;
        }
    }
}

// After the fork both processes write 40 differently named values to the same key. If one save
// overwrote the other's, fewer than 81 values would remain, the seed included.
TEST_F(Registry, ConcurrentWritersFromTwoProcessesLoseNothing) {
    Put(HKEY_CURRENT_USER, "Shared", "seed", RegValue::Dword(0));
    constexpr int kEach = 40;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    const char* who = child == 0 ? "child" : "parent";
    HKEY k = nullptr;
    bool ok = RegOpenKeyEx(HKEY_CURRENT_USER, "Shared", &k) == ERROR_SUCCESS;
    for (int i = 0; ok && i < kEach; ++i)
        ok = RegSetValueEx(k, std::string(who) + std::to_string(i), RegValue::Dword(i)) == ERROR_SUCCESS;
    RegCloseKey(k);
    // The child leaves through _exit, which runs no atexit handlers and so skips the test
    // framework's teardown in the forked copy. Its status reports whether all its writes
    // succeeded.
    if (child == 0) _exit(ok ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(ok);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Shared", &k), ERROR_SUCCESS);
    std::string name;
    DWORD count = 0;
    while (RegEnumValue(k, count, &name) == ERROR_SUCCESS) ++count;
    RegCloseKey(k);
    EXPECT_EQ(count, 2 * kEach + 1);
}

TEST_F(Registry, DirectoryFromEnvironmentWhenNotSet) {
    // Clears the explicit directory so the environment decides.
    SetRegistryDirectory({});
    {
        ScopedEnv env("TOLMEK_REGISTRY_DIR", (dir_ / "from-env").string());
        EXPECT_EQ(RegistryDirectory(), dir_ / "from-env");
    }
    // An empty variable counts as unset and falls back to a fixed folder under XDG_CONFIG_HOME.
    ScopedEnv env("TOLMEK_REGISTRY_DIR", "");
    EXPECT_EQ(RegistryDirectory(), dir_ / "config" / "tolmek-kestrune");
}

class RunKey : public Registry, public ::testing::WithParamInterface<HKEY> {};

// A text value under the Run key becomes the desktop entry autostart/<name>.desktop under
// XDG_CONFIG_HOME.
TEST_P(RunKey, ValueWritesAndDeletionRemovesAutostartEntry) {
    HKEY run = nullptr;
    ASSERT_EQ(RegCreateKeyEx(GetParam(), "Software\\Microsoft\\Windows\\CurrentVersion\\Run", &run), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(run, "Stellan", RegValue::Sz("/opt/my tools/$HOME/50% \"gps\"/Stellan")), ERROR_SUCCESS);
    auto entry = dir_ / "config" / "autostart" / "Stellan.desktop";
    // Exec quotes the path. $ and " inside the quotes get a backslash, which the desktop file's
    // string escaping doubles, and % is doubled so it is not read as a field code.
    EXPECT_EQ(Slurp(entry),
              "[Desktop Entry]\nType=Application\nName=Stellan\n"
              "Exec=\"/opt/my tools/\\\\$HOME/50%% \\\\\"gps\\\\\"/Stellan\"\n"
              "X-GNOME-Autostart-enabled=true\n");
    // The value name matches in any case, and deleting it removes the entry file.
    ASSERT_EQ(RegDeleteValue(run, "stellan"), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(entry));
    // A value name cannot lead the entry out of the autostart folder.
    ASSERT_EQ(RegSetValueEx(run, "../../evil", RegValue::Sz("x")), ERROR_SUCCESS);
    // Each slash in the value name becomes an underscore, so "../../evil" stays inside the
    // autostart folder as ".._.._evil.desktop".
    EXPECT_TRUE(std::filesystem::exists(dir_ / "config" / "autostart" / ".._.._evil.desktop"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "evil.desktop"));
    // Deleting the key tree that holds the Run key takes its entries along.
    RegCloseKey(run);
    // The handle is closed before the tree holding the Run key is deleted; the delete takes the
    // entry files with it.
    ASSERT_EQ(RegDeleteTree(GetParam(), "Software\\Microsoft"), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "config" / "autostart" / ".._.._evil.desktop"));
}

TEST_P(RunKey, OtherKeysAndRunOnceWriteNoEntry) {
    // Neither RunOnce nor a subkey of Run counts, so not even the autostart folder is created.
    Put(GetParam(), "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "Stellan", RegValue::Sz("/x"));
    Put(GetParam(), "Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Sub", "Stellan", RegValue::Sz("/x"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "config" / "autostart"));
}

// Each root is named for the test list, since a handle value makes no readable test name.
INSTANTIATE_TEST_SUITE_P(BothRoots, RunKey, ::testing::Values(HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE),
                         [](const auto& info) { return info.param == HKEY_CURRENT_USER ? "User" : "Machine"; });

}  // namespace
