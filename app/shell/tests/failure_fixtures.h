// What the tests of failing settings files and folders share: a program
// folder in which nothing can be created, the files settings.xml was set aside
// as, and the lines a program writes to stderr.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/engine/tests/campanor_fixture.h"
#include "platform/testing/stderr_file.h"

namespace campanor_test {

// Whether a file can be created in `folder`.
inline bool CanCreateIn(const std::filesystem::path& folder) {
    const auto probe = folder / ".write-probe";
    const bool created = std::ofstream(probe).good();
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    return created;
}

// A folder in which nothing can be created: `scratch` (created, then made
// read-only) when that keeps files out, else, where the tests run with rights
// that pass over permissions, a folder of a file system the kernel keeps
// read-only; nothing when neither does.
inline std::optional<std::filesystem::path> UnwritableFolder(const std::filesystem::path& scratch) {
    std::filesystem::create_directories(scratch);
    ::chmod(scratch.c_str(), 0555);
    if (!CanCreateIn(scratch)) return scratch;
    ::chmod(scratch.c_str(), 0755);
    for (const char* kernel : {"/sys/kernel", "/proc/self"})
        if (std::filesystem::is_directory(kernel) && !CanCreateIn(kernel)) return std::filesystem::path(kernel);
    return std::nullopt;
}

// Settings files the reader cannot take in, by name: damaged, and well formed
// but of another kind.
inline const std::pair<const char*, const char*> kUnreadableSettings[] = {
    {"damaged", "<TolmekSettings><Scheduler><ScheduleItems><FILE1 Path=\"/bells/a.wav\">"},
    {"another root", "<Options><Scheduler><SchedulerEnabled>0</SchedulerEnabled></Scheduler></Options>"},
};

// The files in `folder` that settings.xml was set aside as.
inline std::vector<std::filesystem::path> SetAsideFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> aside;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("settings.xml.bad-", 0) == 0) aside.push_back(e.path());
    return aside;
}

using ::testing::StderrFile;

}  // namespace campanor_test
