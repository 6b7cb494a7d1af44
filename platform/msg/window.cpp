#include "platform/msg/window.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/msg/loop_internal.h"

namespace msg {
namespace {

using detail::SentMessage;
using detail::ThreadLoop;

enum class WindowState { Alive, Destroying, Dead };

struct Window {
    std::uint64_t id = 0;
    std::string className;  // folded
    std::string title;
    WndProc proc;
    std::shared_ptr<ThreadLoop> owner;
    std::atomic<WindowState> state{WindowState::Alive};
    std::atomic<void*> userData{nullptr};
};

struct Registry {
    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<Window>> windows;
    std::map<std::string, WndProc> classes;
    std::map<std::string, UINT> messages;
    UINT nextMessage = kFirstRegisteredMessage;
    std::uint64_t nextHandle = 0x100;
};

// Never freed: threads ending after main returns still reach it.
Registry& Reg() {
    static auto* registry = new Registry;
    return *registry;
}

std::string Fold(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::shared_ptr<Window> Find(Hwnd hwnd) {
    if (!hwnd) return nullptr;
    auto& reg = Reg();
    std::lock_guard lock(reg.mutex);
    auto it = reg.windows.find(hwnd.value);
    return it == reg.windows.end() ? nullptr : it->second;
}

Hwnd FindNewest(std::string_view className, const std::string_view* title) {
    std::string folded = Fold(className);
    auto& reg = Reg();
    std::lock_guard lock(reg.mutex);
    for (auto it = reg.windows.rbegin(); it != reg.windows.rend(); ++it) {
        const Window& w = *it->second;
        if (w.state == WindowState::Dead || w.className != folded) continue;
        if (title && w.title != *title) continue;
        return Hwnd{w.id};
    }
    return Hwnd{};
}

}  // namespace

namespace detail {

void Complete(SentMessage& sent, LRESULT result) {
    sent.result = result;
    sent.done.store(true, std::memory_order_release);
    if (sent.sender) sent.sender->Wake();
}

LRESULT CallOwnedProc(ThreadLoop& loop, Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto w = Find(hwnd);
    if (!w || w->state == WindowState::Dead || w->owner.get() != &loop) return 0;
    LRESULT result = 0;
    RunHandler("window " + w->className + " message " + std::to_string(message),
               [&] { result = w->proc(hwnd, message, wParam, lParam); });
    return result;
}

void ServeSent(ThreadLoop& loop) {
    for (;;) {
        std::shared_ptr<SentMessage> next;
        {
            std::lock_guard lock(loop.mutex);
            if (loop.sent.empty()) return;
            next = std::move(loop.sent.front());
            loop.sent.pop_front();
        }
        loop.serving.push_back(next);
        const LRESULT result = CallOwnedProc(loop, next->hwnd, next->message, next->wParam, next->lParam);
        loop.serving.pop_back();
        // Already released when the procedure destroyed its own window.
        if (!next->done.load(std::memory_order_acquire)) Complete(*next, result);
    }
}

void EndThreadWindows(ThreadLoop& loop) {
    auto& reg = Reg();
    std::lock_guard lock(reg.mutex);
    for (auto it = reg.windows.begin(); it != reg.windows.end();) {
        if (it->second->owner.get() == &loop) {
            it->second->state = WindowState::Dead;
            it = reg.windows.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace detail

bool RegisterClass(std::string_view className, WndProc proc) {
    if (className.empty() || !proc) return false;
    auto& reg = Reg();
    std::lock_guard lock(reg.mutex);
    return reg.classes.emplace(Fold(className), std::move(proc)).second;
}

bool UnregisterClass(std::string_view className) {
    auto& reg = Reg();
    std::lock_guard lock(reg.mutex);
    return reg.classes.erase(Fold(className)) > 0;
}

Hwnd CreateWindow(std::string_view className, std::string_view title, void* userData) {
    auto w = std::make_shared<Window>();
    w->className = Fold(className);
    w->title = std::string(title);
    w->userData = userData;
    w->owner = detail::CurrentLoop();
    auto& reg = Reg();
    {
        std::lock_guard lock(reg.mutex);
        auto cls = reg.classes.find(w->className);
        if (cls == reg.classes.end()) return Hwnd{};
        w->proc = cls->second;
        w->id = reg.nextHandle++;
        reg.windows.emplace(w->id, w);
    }
    Hwnd hwnd{w->id};
    if (w->proc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(userData)) == -1) {
        DestroyWindow(hwnd);
        return Hwnd{};
    }
    return hwnd;
}

bool DestroyWindow(Hwnd hwnd) {
    auto w = Find(hwnd);
    if (!w || w->owner != detail::CurrentLoop()) return false;
    auto expected = WindowState::Alive;
    if (!w->state.compare_exchange_strong(expected, WindowState::Destroying)) return false;
    w->proc(hwnd, WM_DESTROY, 0, 0);
    ThreadLoop& loop = *w->owner;
    detail::KillWindowTimers(loop, hwnd);
    std::vector<std::shared_ptr<SentMessage>> released;
    {
        std::lock_guard lock(loop.mutex);
        w->state = WindowState::Dead;
        auto keep = std::stable_partition(loop.sent.begin(), loop.sent.end(),
                                          [&](const auto& s) { return s->hwnd != hwnd; });
        released.assign(std::make_move_iterator(keep), std::make_move_iterator(loop.sent.end()));
        loop.sent.erase(keep, loop.sent.end());
    }
    // A sender whose message the window is handling right now (the window is
    // destroyed from inside that handling) is released too: the handler may
    // go on to wait for the sender's thread.
    for (const auto& s : loop.serving)
        if (s->hwnd == hwnd && !s->done.load(std::memory_order_acquire)) released.push_back(s);
    {
        auto& reg = Reg();
        std::lock_guard lock(reg.mutex);
        reg.windows.erase(hwnd.value);
    }
    for (auto& s : released) detail::Complete(*s, 0);
    return true;
}

bool IsWindow(Hwnd hwnd) {
    auto w = Find(hwnd);
    return w && w->state != WindowState::Dead;
}

Hwnd FindWindow(std::string_view className) { return FindNewest(className, nullptr); }

Hwnd FindWindow(std::string_view className, std::string_view title) {
    return FindNewest(className, &title);
}

std::string GetWindowText(Hwnd hwnd) {
    auto w = Find(hwnd);
    return w ? w->title : std::string();
}

std::thread::id GetWindowThread(Hwnd hwnd) {
    auto w = Find(hwnd);
    return w && w->owner ? w->owner->thread : std::thread::id();
}

void SetWindowUserData(Hwnd hwnd, void* data) {
    if (auto w = Find(hwnd)) w->userData = data;
}

void* GetWindowUserData(Hwnd hwnd) {
    auto w = Find(hwnd);
    return w ? w->userData.load() : nullptr;
}

LRESULT DefWindowProc(Hwnd hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

WndProc RegisteredToDefault(WndProc handler) {
    return [handler = std::move(handler)](Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (IsRegisteredMessage(message)) return DefWindowProc(hwnd, message, wParam, lParam);
        return handler(hwnd, message, wParam, lParam);
    };
}

UINT RegisterWindowMessage(std::string_view name) {
    if (name.empty()) return 0;
    auto& reg = Reg();
    std::lock_guard lock(reg.mutex);
    auto [it, added] = reg.messages.emplace(Fold(name), reg.nextMessage);
    if (added) {
        if (reg.nextMessage > 0xFFFF) {
            reg.messages.erase(it);
            return 0;
        }
        ++reg.nextMessage;
    }
    return it->second;
}

LRESULT SendMessage(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto w = Find(hwnd);
    if (!w || w->state == WindowState::Dead) return 0;
    auto self = detail::CurrentLoop();
    if (w->owner == self) return w->proc(hwnd, message, wParam, lParam);

    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = self;
    ThreadLoop& owner = *w->owner;
    {
        std::lock_guard lock(owner.mutex);
        if (owner.ended || w->state != WindowState::Alive) return 0;
        owner.sent.push_back(sent);
    }
    owner.Wake();
    // While blocked, serve what other threads send to this thread's windows, so two
    // threads sending to each other never deadlock.
    while (!sent->done.load(std::memory_order_acquire)) {
        detail::ServeSent(*self);
        if (sent->done.load(std::memory_order_acquire)) break;
        self->WaitForWake();
    }
    // The wait may have swallowed a wake meant for the loop: renew it.
    if (self->HasQueued()) self->Wake();
    return sent->result;
}

bool PostMessage(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto w = Find(hwnd);
    if (!w || w->state == WindowState::Dead) return false;
    ThreadLoop& owner = *w->owner;
    {
        std::lock_guard lock(owner.mutex);
        if (owner.ended) return false;
        owner.posted.push_back({hwnd, message, wParam, lParam});
    }
    owner.Wake();
    return true;
}

}  // namespace msg
