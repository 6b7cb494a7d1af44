#include "platform/sys/instance_endpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/msg/window.h"
#include "platform/sys/text_util.h"

namespace sys {
namespace {

constexpr std::size_t kMaxMessage = 1024;
// The hidden window that brings a message to the owner thread's loop.
constexpr std::string_view kWindowClass = "TolmekInstanceEndpoint";
constexpr msg::UINT kDeliver = msg::WM_USER + 1;
constexpr int kReadTimeoutMs = 2000;     // a peer that connects and says nothing is dropped
constexpr int kReplyTimeoutMs = 10000;   // how long Send waits for the handler to finish

// The user's own folder for endpoints: created 0700, refused when someone else owns it.
Status EnsurePrivateDir(const std::filesystem::path& dir) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return Status::Failure(ErrnoText("cannot create " + dir.string(), errno));
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) return Status::Failure(ErrnoText("cannot examine " + dir.string(), errno));
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return Status::Failure(dir.string() + " is not a folder of this user");
    if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0)
        return Status::Failure(ErrnoText("cannot make " + dir.string() + " private", errno));
    return Status::Success();
}

std::filesystem::path EndpointDir() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return std::filesystem::path(runtime) / "tolmek-kestrune";
    return "/tmp/tolmek-kestrune-" + std::to_string(geteuid());
}

// The class name as a file name: letters, digits, "_", "-" and "." kept (lower
// case), every other byte as %XX.
std::string FileNameFor(std::string_view className) {
    std::string lower = detail::Lower(className), r;
    for (char c : lower) {
        auto u = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || (c == '.' && !r.empty())) {
            r += c;
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", u);
            r += buf;
        }
    }
    return r + ".sock";
}

bool FillAddress(const std::filesystem::path& path, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    const std::string& s = path.native();
    if (s.size() >= sizeof addr->sun_path) return false;
    std::memcpy(addr->sun_path, s.c_str(), s.size() + 1);
    return true;
}

bool PeerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

// Connects to the endpoint for `className`, checking who answers. -1 when none.
int Connect(std::string_view className, std::string* why) {
    sockaddr_un addr;
    if (!FillAddress(InstanceEndpoint::SocketPath(className), &addr)) {
        *why = "socket path too long";
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *why = ErrnoText("socket", errno);
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        *why = ErrnoText("no endpoint for " + std::string(className), errno);
        close(fd);
        return -1;
    }
    if (!PeerIsSameUser(fd)) {
        *why = "the endpoint for " + std::string(className) + " belongs to another user";
        close(fd);
        return -1;
    }
    return fd;
}

// Reads up to a line end, end of stream or the size limit, waiting at most timeoutMs in all.
std::string ReadLine(int fd, int timeoutMs) {
    std::string text;
    char buf[256];
    while (text.size() < kMaxMessage && text.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    auto nl = text.find('\n');
    return nl == std::string::npos ? text : text.substr(0, nl);
}

bool WriteAll(int fd, std::string_view s) {
    while (!s.empty()) {
        ssize_t n = send(fd, s.data(), s.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        s.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

struct InstanceEndpoint::State {
    int listenFd = -1;
    int wakeFd = -1;
    std::filesystem::path path;
    ino_t inode = 0;
    Handler handler;
    msg::Hwnd window;                   // on the owner thread
    std::thread thread;                 // accepts and reads connections
    std::atomic<bool> stop{false};
    bool inHandler = false;             // touched on the owner thread only

    // What a kDeliver message carries in its LPARAM.
    struct Delivery {
        std::shared_ptr<State> state;
        const std::string* message;
        int conn;  // where the answer goes
    };

    void Serve(const std::shared_ptr<State>& self, int conn) {
        if (!PeerIsSameUser(conn)) return;   // someone else's program: ignored
        std::string message = ReadLine(conn, kReadTimeoutMs);
        if (message.empty() || stop) return;   // a liveness probe, or nothing said
        Delivery d{self, &message, conn};
        // Blocks until the owner's loop has run the handler and answered; when the
        // window or its thread went away first, no answer is given.
        msg::SendMessage(window, kDeliver, 0, reinterpret_cast<msg::LPARAM>(&d));
    }

    void Run(const std::shared_ptr<State>& self) {
        while (!stop) {
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (fds[1].revents || stop) break;
            int conn = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (conn < 0) continue;
            Serve(self, conn);
            close(conn);
        }
    }

    static msg::LRESULT WindowProc(msg::Hwnd hwnd, msg::UINT message, msg::WPARAM wParam, msg::LPARAM lParam) {
        if (message != kDeliver) return msg::DefWindowProc(hwnd, message, wParam, lParam);
        const auto* d = reinterpret_cast<const Delivery*>(lParam);
        // A handler that closes the endpoint destroys this window, which releases the
        // reading thread: the delivery, its text and its connection go with it. So the
        // state, the text and the connection are held here for the whole call.
        const std::shared_ptr<State> state = d->state;
        State& s = *state;
        if (s.stop || !s.handler) return 0;
        const std::string text = *d->message;
        const int conn = fcntl(d->conn, F_DUPFD_CLOEXEC, 0);
        s.inHandler = true;
        s.handler(text);
        s.inHandler = false;
        // Answered here, on the owner thread, before the loop turns again: a "close"
        // that ends the program still gets its answer, since the program cannot end
        // before this returns.
        if (conn >= 0) {
            WriteAll(conn, "ok\n");
            close(conn);
        }
        return 1;
    }

    ~State() {
        if (listenFd >= 0) close(listenFd);
        if (wakeFd >= 0) close(wakeFd);
    }
};

InstanceEndpoint::InstanceEndpoint() = default;

InstanceEndpoint::~InstanceEndpoint() { Close(); }

std::filesystem::path InstanceEndpoint::SocketPath(std::string_view className) {
    return EndpointDir() / FileNameFor(className);
}

Status InstanceEndpoint::Listen(std::string_view className, Handler handler) {
    if (state_) return Status::Failure("already listening");
    auto dir = EndpointDir();
    if (Status s = EnsurePrivateDir(dir); !s) return s;
    auto state = std::make_shared<State>();
    state->path = SocketPath(className);
    state->handler = std::move(handler);
    sockaddr_un addr;
    if (!FillAddress(state->path, &addr)) return Status::Failure("socket path too long: " + state->path.string());
    state->listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (state->listenFd < 0) return Status::Failure(ErrnoText("socket", errno));
    if (bind(state->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EADDRINUSE) return Status::Failure(ErrnoText("cannot bind " + state->path.string(), errno));
        std::string why;
        if (int fd = Connect(className, &why); fd >= 0) {
            close(fd);
            return Status::Failure("an instance of " + std::string(className) + " is already running");
        }
        // Left behind by a program that ended without removing it.
        unlink(state->path.c_str());
        if (bind(state->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            return Status::Failure(ErrnoText("cannot bind " + state->path.string(), errno));
    }
    chmod(state->path.c_str(), 0600);
    struct stat st {};
    if (stat(state->path.c_str(), &st) == 0) state->inode = st.st_ino;
    if (listen(state->listenFd, 8) != 0) return Status::Failure(ErrnoText("cannot listen", errno));
    state->wakeFd = eventfd(0, EFD_CLOEXEC);
    if (state->wakeFd < 0) return Status::Failure(ErrnoText("eventfd", errno));
    static const bool registered = msg::RegisterClass(kWindowClass, &State::WindowProc);
    (void)registered;
    state->window = msg::CreateWindow(kWindowClass, className);
    if (!state->window) return Status::Failure("cannot create the endpoint's message window");
    state->thread = std::thread([s = state] { s->Run(s); });
    state_ = std::move(state);
    return Status::Success();
}

bool InstanceEndpoint::listening() const { return state_ != nullptr; }

void InstanceEndpoint::Close() {
    if (!state_) return;
    auto state = std::move(state_);
    state->stop = true;
    std::uint64_t one = 1;
    (void)!write(state->wakeFd, &one, sizeof one);
    // Remove the socket only while it is still ours (a later instance may have replaced it).
    struct stat st {};
    if (stat(state->path.c_str(), &st) == 0 && st.st_ino == state->inode) unlink(state->path.c_str());
    // On the owner thread this also releases a delivery still waiting for the loop.
    msg::DestroyWindow(state->window);
    // Called from the handler, the reading thread waits for the handler to return:
    // let it finish on its own (it holds the state it needs).
    if (state->inHandler) state->thread.detach();
    else if (state->thread.joinable()) state->thread.join();
}

bool InstanceEndpoint::IsAlive(std::string_view className) {
    std::string why;
    int fd = Connect(className, &why);
    if (fd < 0) return false;
    close(fd);
    return true;
}

Status InstanceEndpoint::Send(std::string_view className, std::string_view message) {
    if (message.empty() || message.size() >= kMaxMessage || message.find_first_of("\r\n") != std::string_view::npos)
        return Status::Failure("a message is one line of text");
    std::string why;
    int fd = Connect(className, &why);
    if (fd < 0) return Status::Failure(why);
    bool sent = WriteAll(fd, std::string(message) + "\n");
    shutdown(fd, SHUT_WR);
    std::string reply = sent ? ReadLine(fd, kReplyTimeoutMs) : std::string();
    close(fd);
    if (!sent) return Status::Failure("the endpoint for " + std::string(className) + " closed the connection");
    if (reply != "ok") return Status::Failure("no answer from the endpoint for " + std::string(className));
    return Status::Success();
}

}  // namespace sys
