// A program folder in which nothing can be created: a folder made read-only,
// or, where that does not hold (the tests run with rights that pass over
// permissions), a folder of a file system the kernel keeps read-only.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace campanor_test {

// Whether a file can be created in `folder`.
inline bool CanCreateIn(const std::filesystem::path& folder) {
    const auto probe = folder / ".write-probe";
    const bool created = std::ofstream(probe).good();
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    return created;
}

// `scratch` (created, then made read-only) when that keeps files out, else a
// folder of the kernel's that does; nothing when neither does.
inline std::optional<std::filesystem::path> UnwritableFolder(const std::filesystem::path& scratch) {
    std::filesystem::create_directories(scratch);
    ::chmod(scratch.c_str(), 0555);
    if (!CanCreateIn(scratch)) return scratch;
    ::chmod(scratch.c_str(), 0755);
    for (const char* kernel : {"/sys/kernel", "/proc/self"})
        if (std::filesystem::is_directory(kernel) && !CanCreateIn(kernel)) return std::filesystem::path(kernel);
    return std::nullopt;
}

}  // namespace campanor_test
