/*
 * Runs one message loop per thread on epoll, with an eventfd to wake it. CurrentLoop creates a
 * thread's ThreadLoop on first use and registers it in a global set, which WakeAllLoops walks; a
 * thread_local holder tears the loop down when the thread ends. Each pass waits on epoll, drains
 * the wake fd, then serves sent messages, posted messages, ready fd watches and due timers, in
 * that order. RunMessageLoop and RunLoopUntil repeat passes through WaitAndDispatch, which hands
 * the wait to an installed LoopHost. PostQuitMessage sets the quit flag and wakes the loop.
 */
#include "platform/msg/loop.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <exception>
#include <string>
#include <set>
#include <stdexcept>
#include <system_error>

#include "platform/msg/loop_internal.h"

namespace msg {

// The Fd* flags go to epoll unchanged as its events and come back as its revents, so they must
// equal the epoll bits.
static_assert(FdReadable == EPOLLIN && FdWritable == EPOLLOUT && FdError == EPOLLERR &&
              FdHangup == EPOLLHUP);

namespace detail {
namespace {

std::mutex& LoopsMutex() {
    // Allocated and never freed, so no static destructor can take it away before a thread's
    // LoopHolder erases its loop.
    static auto* m = new std::mutex;
    return *m;
}

std::set<ThreadLoop*>& Loops() {
    static auto* loops = new std::set<ThreadLoop*>;
    return *loops;
}

// Ends the thread's loop when the thread ends: senders still blocked on it are
// released with 0 and its windows die.
struct LoopHolder {
    std::shared_ptr<ThreadLoop> loop;
    ~LoopHolder() {
        if (!loop) return;
        // Queued sent messages are taken out under the lock and completed with 0 only after it is
        // released.
        std::deque<std::shared_ptr<SentMessage>> pending;
        {
            std::lock_guard lock(loop->mutex);
            loop->ended = true;
            pending.swap(loop->sent);
            loop->posted.clear();
        }
        for (auto& s : pending) Complete(*s, 0);
        EndThreadWindows(*loop);
        {
            std::lock_guard lock(LoopsMutex());
            // After this, WakeAllLoops no longer reaches this loop.
            Loops().erase(loop.get());
        }
        loop->timers.clear();
        loop->watches.clear();
    }
};

thread_local LoopHolder t_holder;

}  // namespace

ThreadLoop::ThreadLoop() : thread(std::this_thread::get_id()) {
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epollFd = epoll_create1(EPOLL_CLOEXEC);
    if (wakeFd < 0 || epollFd < 0) throw std::system_error(errno, std::generic_category(), "message loop");
    epoll_event ev{};
    ev.events = EPOLLIN;
    // Pass takes serial 0 as the wake fd and drains it instead of looking up a watch.
    ev.data.u64 = 0;
    epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &ev);
}

ThreadLoop::~ThreadLoop() {
    close(epollFd);
    close(wakeFd);
}

void ThreadLoop::Wake() {
    // Each write adds 1 to the eventfd counter, so many wakes before a pass leave a single
    // readable state.
    std::uint64_t one = 1;
    [[maybe_unused]] auto n = write(wakeFd, &one, sizeof one);
}

void ThreadLoop::Drain() {
    std::uint64_t count;
    // Reading resets the counter to zero, so the next epoll_wait can block again.
    [[maybe_unused]] auto n = read(wakeFd, &count, sizeof count);
}

void ThreadLoop::WaitForWake() {
    pollfd p{wakeFd, POLLIN, 0};
    if (poll(&p, 1, -1) > 0) Drain();
}

bool ThreadLoop::HasQueued() {
    std::lock_guard lock(mutex);
    return !sent.empty() || !posted.empty();
}

std::shared_ptr<ThreadLoop> CurrentLoop() {
    if (!t_holder.loop) {
        t_holder.loop = std::make_shared<ThreadLoop>();
        std::lock_guard lock(LoopsMutex());
        Loops().insert(t_holder.loop.get());
    }
    return t_holder.loop;
}

void WakeAllLoops() {
    std::lock_guard lock(LoopsMutex());
    for (ThreadLoop* loop : Loops()) loop->Wake();
}

}  // namespace detail

namespace {

using detail::ThreadLoop;

ThreadLoop& Self() {
    // The holder keeps the loop for the thread's life, so the reference stays good.
    return *detail::CurrentLoop();
}

int TimeoutMs(Duration wait) {
    if (wait == Duration::max()) return -1;
    // Rounded up, so a wait of 1.5 ms gives 2 ms rather than returning early; Duration::max()
    // gives -1, epoll's wait without end.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms < 0 ? 0 : ms);
}

int BlockingTimeout(ThreadLoop& loop) {
    // A quit or a queued message must be served now, not after a wait.
    if (loop.quit || loop.HasQueued()) return 0;
    auto due = detail::NextTimerDue(loop);
    if (!due) return -1;
    return TimeoutMs(GetClock().RealWaitFor(*due));
}

void ServePosted(ThreadLoop& loop) {
    std::size_t count;
    {
        std::lock_guard lock(loop.mutex);
        count = loop.posted.size();
    }
    // Only what was queued when the pass began, so a handler that posts again
    // cannot hold the pass forever.
    for (; count > 0; --count) {
        detail::PostedMessage m;
        {
            std::lock_guard lock(loop.mutex);
            if (loop.posted.empty()) return;
            m = loop.posted.front();
            loop.posted.pop_front();
        }
        detail::CallOwnedProc(loop, m.hwnd, m.message, m.wParam, m.lParam);
    }
}

// One pass: waits up to `timeoutMs` for fds (0: not at all), then runs sent
// messages, posted messages, ready fd watches and due timers.
void Pass(ThreadLoop& loop, int timeoutMs) {
    // At most 32 events per pass; any others are still reported on the next epoll_wait.
    epoll_event events[32];
    int n = epoll_wait(loop.epollFd, events, 32, timeoutMs);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> ready;
    for (int i = 0; i < n; ++i) {
        const std::uint64_t serial = events[i].data.u64;
        const std::uint32_t revents = events[i].events;
        if (serial == 0)
            loop.Drain();
        else
            ready.emplace_back(serial, revents);
    }
    detail::ServeSent(loop);
    ServePosted(loop);
    for (const auto& entry : ready) {
        const std::uint32_t revents = entry.second;  // a plain name: lambdas cannot capture bindings here
        auto it = loop.watches.find(entry.first);
        if (it == loop.watches.end()) continue;  // unwatched by an earlier callback
        // A copy of the shared_ptr keeps the watch alive through its callback even if the callback
        // unwatches its own fd.
        auto watch = it->second;
        RunHandler("fd watch " + std::to_string(watch->fd), [&] { watch->callback(watch->fd, revents); });
    }
    detail::FireDueTimers(loop);
}

}  // namespace

void DispatchPending() { Pass(Self(), 0); }

void ReportEscapedError(std::string_view handler) {
    std::string what;
    try {
        // Rethrows the exception being handled, so this must be called from inside a catch block.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an error of unknown kind";
    }
    std::fprintf(stderr, "%s: error in %.*s: %s\n", program_invocation_short_name, static_cast<int>(handler.size()),
                 handler.data(), what.c_str());
    std::fflush(stderr);
}

void DoEvents() {
    ThreadLoop& loop = Self();
    // The host processes its own pending events first; then a pass that does not wait.
    if (loop.host) loop.host->ProcessPending();
    Pass(loop, 0);
}

void WaitAndDispatch() {
    ThreadLoop& loop = Self();
    if (loop.host)
        loop.host->WaitForEvents();
    else
        Pass(loop, BlockingTimeout(loop));
}

int RunMessageLoop() {
    ThreadLoop& loop = Self();
    while (!loop.quit) WaitAndDispatch();
    // Clearing quit lets a later RunMessageLoop run again.
    loop.quit = false;
    return loop.quitCode;
}

void PostQuitMessage(int exitCode) {
    ThreadLoop& loop = Self();
    loop.quit = true;
    loop.quitCode = exitCode;
    loop.Wake();
}

bool RunLoopUntil(const std::function<bool()>& done) {
    ThreadLoop& loop = Self();
    for (;;) {
        if (done()) return true;
        // Quit stays set here, so an enclosing RunMessageLoop ends too.
        if (loop.quit) return false;
        WaitAndDispatch();
    }
}

bool WatchFd(int fd, std::uint32_t events, FdCallback callback) {
    if (fd < 0 || !callback) return false;
    ThreadLoop& loop = Self();
    // A second watch on the same fd replaces the first; epoll_ctl with ADD fails for an fd already
    // registered.
    UnwatchFd(fd);
    // Events are keyed by serial, not fd, so a ready event left over from an unwatched fd whose
    // number was reused finds no watch.
    std::uint64_t serial = loop.nextWatchSerial++;
    epoll_event ev{};
    ev.events = events;
    ev.data.u64 = serial;
    // On failure nothing is stored, and any earlier watch on this fd is already gone.
    if (epoll_ctl(loop.epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) return false;
    loop.watches[serial] = std::make_shared<detail::FdWatch>(detail::FdWatch{fd, std::move(callback)});
    loop.watchSerialByFd[fd] = serial;
    return true;
}

bool UnwatchFd(int fd) {
    ThreadLoop& loop = Self();
    auto it = loop.watchSerialByFd.find(fd);
    if (it == loop.watchSerialByFd.end()) return false;
    // The fd may be closed already, which removed it from epoll.
    epoll_ctl(loop.epollFd, EPOLL_CTL_DEL, fd, nullptr);
    loop.watches.erase(it->second);
    loop.watchSerialByFd.erase(it);
    return true;
}

void SetLoopHost(LoopHost* host) { Self().host = host; }

int LoopFd() { return Self().epollFd; }

// For a host that waits on LoopFd itself: milliseconds until the next timer is due, or -1 when no
// timer is set.
int NextTimeoutMs() {
    ThreadLoop& loop = Self();
    auto due = detail::NextTimerDue(loop);
    return due ? TimeoutMs(GetClock().RealWaitFor(*due)) : -1;
}

}  // namespace msg
