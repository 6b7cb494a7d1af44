// Message windows: classes with a window procedure, handles owned by the thread that
// created them, and messages sent (synchronously, across threads) or posted (queued).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace msg {

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;

// An opaque window handle. Values are never reused within a process; the empty
// handle names no window.
struct Hwnd {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const Hwnd&) const = default;
};

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_DEVICECHANGE = 0x0219;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;
// Messages from here up are registered by name (RegisterWindowMessage).
inline constexpr UINT kFirstRegisteredMessage = 0xC000;

constexpr bool IsRegisteredMessage(UINT message) { return message >= kFirstRegisteredMessage; }

using WndProc = std::function<LRESULT(Hwnd, UINT message, WPARAM, LPARAM)>;

// Registers a window class for the whole process. Class names compare without regard
// to case. Returns false (and changes nothing) when the name is taken or empty, or
// the procedure is empty.
bool RegisterClass(std::string_view className, WndProc proc);
// Forgets a class; windows already made keep its procedure.
bool UnregisterClass(std::string_view className);

// Makes a window of a registered class, owned by the calling thread. The procedure
// receives WM_CREATE with `userData` as LPARAM; a result of -1 refuses the creation.
// Returns the empty handle when the class is unknown or the creation was refused.
Hwnd CreateWindow(std::string_view className, std::string_view title, void* userData = nullptr);

// Destroys a window of the calling thread: the procedure receives WM_DESTROY, its
// timers stop, and every sender still blocked on it is released with 0, the one
// whose message the procedure is handling at that moment included. Returns
// false for a handle that names no live window (so destroying twice is harmless) or
// a window of another thread.
bool DestroyWindow(Hwnd hwnd);

bool IsWindow(Hwnd hwnd);
// The newest live window of the class (and title) in this process, or the empty handle.
Hwnd FindWindow(std::string_view className);
Hwnd FindWindow(std::string_view className, std::string_view title);
std::string GetWindowText(Hwnd hwnd);
// The thread that owns the window (a default id for a dead handle).
std::thread::id GetWindowThread(Hwnd hwnd);

// A pointer kept with the window for its procedure (CreateWindow's userData).
void SetWindowUserData(Hwnd hwnd, void* data);
void* GetWindowUserData(Hwnd hwnd);

// The default handling: WM_CLOSE destroys the window; everything else returns 0.
LRESULT DefWindowProc(Hwnd hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A window procedure that gives registered messages (0xC000 and up) to DefWindowProc
// unseen, and every other message to `handler`.
WndProc RegisteredToDefault(WndProc handler);

// The process-wide id for a message name, from 0xC000 up; the same name (in any
// case) always gives the same id. 0 for an empty name or when the range is spent.
UINT RegisterWindowMessage(std::string_view name);

// Calls the window's procedure and returns its result. On the owner thread the call
// is direct; from another thread the caller blocks until the owner's loop has run it,
// serving messages sent to its own windows meanwhile. Returns 0 at once for a dead
// window; a window destroyed, or an owner thread ending, releases its blocked senders
// with 0.
LRESULT SendMessage(Hwnd hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Queues the message for the owner thread's loop. False for a dead window.
bool PostMessage(Hwnd hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

}  // namespace msg

template <>
struct std::hash<msg::Hwnd> {
    std::size_t operator()(const msg::Hwnd& h) const noexcept { return std::hash<std::uint64_t>{}(h.value); }
};
