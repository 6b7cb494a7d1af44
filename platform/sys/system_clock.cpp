#include "platform/sys/system_clock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/sys/process.h"

namespace sys {
namespace {

std::mutex g_mutex;
std::shared_ptr<SystemClock> g_clock;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

bool Valid(const msg::CivilTime& t) {
    return t.year >= 1970 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59 && t.nanosecond >= 0 && t.nanosecond <= 999999999;
}

// "YYYY-MM-DD<sep>HH:MM:SS".
std::string PlainTime(const msg::CivilTime& t, char sep) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d%c%02d:%02d:%02d", t.year, t.month, t.day, sep, t.hour,
                          t.minute, t.second);
    return std::string(buf, static_cast<std::size_t>(n));
}

Status AppendDryRun(const char* file, msg::TimePoint utc) {
    std::string line = FormatIsoTime(msg::Clock::ToUtc(utc), true) + " " +
                       FormatIsoTime(msg::Clock::ToLocal(utc), false) + "\n";
    int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return Status::Failure(ErrnoText(std::string("cannot open the dry-run file ") + file, errno));
    ssize_t n = write(fd, line.data(), line.size());   // one write, so concurrent lines never interleave
    int err = errno;
    close(fd);
    if (n != static_cast<ssize_t>(line.size()))
        return Status::Failure(ErrnoText(std::string("cannot write the dry-run file ") + file, n < 0 ? err : EIO));
    return Status::Success();
}

std::string Flatten(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

msg::CivilTime GetLocalTime() { return msg::GetClock().NowLocal(); }
msg::CivilTime GetSystemTime() { return msg::GetClock().NowUtc(); }

std::string FormatIsoTime(const msg::CivilTime& t, bool utc) {
    std::string s = PlainTime(t, 'T');
    if (utc) return s + "Z";
    char buf[32];
    long off = t.utcOffsetSeconds;
    char sign = off < 0 ? '-' : '+';
    if (off < 0) off = -off;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, static_cast<int>(off / 3600 % 100),
                  static_cast<int>(off % 3600 / 60));
    return s + buf;
}

Status SystemClock::SetSystemTime(const msg::CivilTime& utc) {
    if (!Valid(utc)) return Status::Failure("not a valid date and time: " + PlainTime(utc, ' '));
    return SetInstant(msg::Clock::FromUtc(utc), utc, false);
}

Status SystemClock::SetLocalTime(const msg::CivilTime& local) {
    if (!Valid(local)) return Status::Failure("not a valid date and time: " + PlainTime(local, ' '));
    long offsetNow = msg::GetClock().NowLocal().utcOffsetSeconds;
    return SetInstant(msg::Clock::FromUtc(local) - std::chrono::seconds(offsetNow), local, true);
}

Status SystemClock::SetLocalTime(const msg::CivilTime& local, bool summerTime) {
    if (!Valid(local)) return Status::Failure("not a valid date and time: " + PlainTime(local, ' '));
    return SetInstant(msg::Clock::FromLocal(local, summerTime), local, true);
}

Status SystemClock::SetLocalTimeNearest(const msg::CivilTime& local, msg::TimePoint near) {
    if (!Valid(local)) return Status::Failure("not a valid date and time: " + PlainTime(local, ' '));
    return SetInstant(msg::Clock::FromLocalNearest(local, near), local, true);
}

RealSystemClock::RealSystemClock(ClockSetCall set, std::string timedatectl)
    : set_(std::move(set)), timedatectl_(std::move(timedatectl)) {
    if (!set_) {
        set_ = [](const std::timespec& ts) { return clock_settime(CLOCK_REALTIME, &ts) == 0 ? 0 : errno; };
    }
}

Status RealSystemClock::SetInstant(msg::TimePoint utc, const msg::CivilTime&, bool) {
    if (const char* dry = std::getenv("TOLMEK_CLOCK_DRYRUN"); dry && *dry) return AppendDryRun(dry, utc);

    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(utc.time_since_epoch()).count();
    std::timespec ts{};
    ts.tv_sec = static_cast<std::time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    int err = set_(ts);
    if (err == 0) return Status::Success();
    std::string first = ErrnoText("clock_settime", err);
    if (err != EPERM) return Status::Failure(first);

    // The time is handed over in UTC, so the system's zone and ours need not agree.
    CapturedRun run = RunAndCapture(timedatectl_, {"set-time", PlainTime(msg::Clock::ToUtc(utc), ' ') + " UTC"});
    if (!run.startFailure.empty()) return Status::Failure(first + "; " + run.startFailure);
    if (run.exit.exited && run.exit.code == 0) return Status::Success();
    std::string why = run.exit.exited ? "exit code " + std::to_string(run.exit.code) : run.exit.reason;
    if (!run.output.empty()) why += ": " + Flatten(run.output);
    return Status::Failure(first + "; " + timedatectl_ + " set-time: " + why);
}

SystemClock& GetSystemClock() {
    std::lock_guard lock(g_mutex);
    if (!g_clock) g_clock = std::make_shared<RealSystemClock>();
    return *g_clock;
}

void SetSystemClock(std::shared_ptr<SystemClock> clock) {
    std::lock_guard lock(g_mutex);
    g_clock = std::move(clock);
}

}  // namespace sys
