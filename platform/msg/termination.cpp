// The signals sent to ask a program to stop (SIGTERM, SIGINT, SIGHUP, SIGQUIT,
// SIGUSR1, SIGUSR2) become a WM_CLOSE posted to the main window, so every one
// of them ends the program through its close, as its close box would. The
// signal handler only writes to an eventfd (async-signal-safe); the loop that
// watches it posts. SIGPIPE, on the other hand, is no stop: a program ignores
// it, so a closed pipe is an error of the write.
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/msg/loop.h"

namespace msg {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};
constexpr size_t kSignalCount = std::size(kSignals);

std::atomic<int> g_signalFd{-1};
std::atomic<std::uint64_t> g_mainWindow{0};
// A stop that came before the main window was named: carried out once it is.
bool g_stopWaiting = false;
struct sigaction g_previous[kSignalCount];
bool g_installed = false;

void AskForTheClose() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = write(g_signalFd.load(), &one, sizeof one);
}

void OnSignal(int) {
    int saved = errno;
    AskForTheClose();
    errno = saved;
}

}  // namespace

void SetMainWindow(Hwnd mainWindow) {
    g_mainWindow = mainWindow.value;
    if (mainWindow && g_stopWaiting) {
        g_stopWaiting = false;
        PostMessage(mainWindow, WM_CLOSE);
    }
}

void InstallTerminationHandler(Hwnd mainWindow) {
    SetMainWindow(mainWindow);
    if (g_signalFd < 0) g_signalFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    WatchFd(g_signalFd, FdReadable, [](int fd, std::uint32_t) {
        std::uint64_t count = 0;
        // A readiness seen before a nested loop read the count is stale: only a
        // signal read here asks for the close, so one stop is one WM_CLOSE.
        if (read(fd, &count, sizeof count) != static_cast<ssize_t>(sizeof count) || count == 0) return;
        if (Hwnd main{g_mainWindow.load()})
            PostMessage(main, WM_CLOSE);
        else
            g_stopWaiting = true;
    });
    if (g_installed) return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
    g_installed = true;
}

void RequestStop() {
    if (g_signalFd >= 0) AskForTheClose();
}

void IgnoreBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

void RemoveTerminationHandler() {
    if (g_installed) {
        for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
        g_installed = false;
    }
    if (g_signalFd >= 0) UnwatchFd(g_signalFd);
    g_mainWindow = 0;
    g_stopWaiting = false;
}

}  // namespace msg
