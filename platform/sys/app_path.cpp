#include "platform/sys/app_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <system_error>

namespace sys {
namespace {

// An environment variable that is set and not empty (the XDG rule: empty means unset).
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

std::filesystem::path HomeDir() {
    if (const char* h = Env("HOME")) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

}  // namespace

std::filesystem::path ConfigHome() {
    if (const char* v = Env("XDG_CONFIG_HOME")) return v;
    return HomeDir() / ".config";
}

std::filesystem::path AppPath() {
    std::filesystem::path dir;
    if (const char* v = Env("TOLMEK_HOME")) {
        dir = v;
    } else if (const char* d = Env("XDG_DATA_HOME")) {
        dir = std::filesystem::path(d) / "tolmek-kestrune";
    } else {
        dir = HomeDir() / ".local" / "share" / "tolmek-kestrune";
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Said as the program's other lines are, after its name.
    if (ec)
        std::cerr << program_invocation_short_name << ": cannot create the program folder " << dir.string() << ": "
                  << ec.message() << "\n";
    return dir;
}

}  // namespace sys
