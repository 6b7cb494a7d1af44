// The per-thread message loop. Each pass runs, in order: messages sent from other
// threads, posted messages, ready fd watches, and due timers.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/msg/window.h"

namespace msg {

// Runs the calling thread's loop until PostQuitMessage; returns its exit code.
int RunMessageLoop();
// Ends the calling thread's innermost loop (and, through it, the outer ones).
void PostQuitMessage(int exitCode = 0);

// Runs everything pending now without blocking.
void DoEvents();
// Blocks until something is pending (a message, a ready fd, a due timer), then runs a pass.
void WaitAndDispatch();
// A nested loop: runs passes until `done` holds (true) or a quit is posted (false; the
// quit stays pending for the outer loop). `done` is checked before each wait, so a
// change made by another thread must wake this one (a posted message does).
bool RunLoopUntil(const std::function<bool()>& done);

// fd watches on the calling thread's loop (level-triggered).
inline constexpr std::uint32_t FdReadable = 0x001;
inline constexpr std::uint32_t FdWritable = 0x004;
inline constexpr std::uint32_t FdError = 0x008;
inline constexpr std::uint32_t FdHangup = 0x010;
using FdCallback = std::function<void(int fd, std::uint32_t readyEvents)>;
// Watches `fd` for `events`, replacing an earlier watch of the same fd. The callback
// may unwatch any fd, its own included.
bool WatchFd(int fd, std::uint32_t events, FdCallback callback);
bool UnwatchFd(int fd);

// Lets another event loop (the toolkit view) drive this thread's loop: it watches
// LoopFd() for readability and arms a timer for NextTimeoutMs(), calling
// DispatchPending() on either.
class LoopHost {
public:
    virtual ~LoopHost() = default;
    // Called by DoEvents before its own pass: let the host run its pending events.
    virtual void ProcessPending() = 0;
    // Called by WaitAndDispatch instead of blocking here: wait in the host's loop for
    // one batch of events (which include LoopFd and the timer).
    virtual void WaitForEvents() = 0;
};
// Installs the host for the calling thread (nullptr detaches it).
void SetLoopHost(LoopHost* host);
// An fd that is readable whenever the calling thread's loop has something to do.
int LoopFd();
// Milliseconds until the calling thread's next timer is due in real time (0 when one
// is due); -1 when there is none or the clock only moves when advanced.
int NextTimeoutMs();
// One non-blocking pass of this loop alone (without the host's events).
void DispatchPending();

// The loop's last resort for handlers (window procedures, timers, fd watches,
// operator actions, component events): an error that escapes one is written to
// stderr as one line with the handler's name, and the program goes on. Call
// ReportEscapedError inside a catch block.
void ReportEscapedError(std::string_view handler);
template <class Handler>
void RunHandler(std::string_view name, Handler&& handler) {
    try {
        handler();
    } catch (...) {
        ReportEscapedError(name);
    }
}

// The signals that ask a program to stop (SIGTERM, SIGINT, SIGHUP, SIGQUIT,
// SIGUSR1, SIGUSR2) reach the calling thread's loop as WM_CLOSE posted to
// `mainWindow`, so a service manager, Ctrl+C or a closed terminal ends the program
// through its normal shutdown. Call on the thread that runs the main loop, as
// early as may be: with no main window yet (a null handle), a stop is held until
// SetMainWindow names it.
void InstallTerminationHandler(Hwnd mainWindow);
void SetMainWindow(Hwnd mainWindow);
// Asks for the same close as a stop signal (the desktop session is ending), from
// any thread; nothing before InstallTerminationHandler.
void RequestStop();
// Restores the signals' earlier handling.
void RemoveTerminationHandler();

// A write to a pipe or socket whose reader has gone (a log pipe, a launcher that
// went away, the display's connection) fails with EPIPE, an error its writer
// handles, instead of ending the program by SIGPIPE. Call first thing in main.
// Programs started through sys get the signal's default back.
void IgnoreBrokenPipes();

}  // namespace msg
