// A device on the far end of a pseudo-terminal, for tests of serial code.
//
// The peer holds the master side; the program under test opens the slave side as a
// COM port (MapAs sets TOLMEK_COMn for the life of the peer). The peer reads what the
// program writes, writes bytes on demand, plays a device that answers on a script,
// and can vanish, which the program sees as a hang-up.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testing {

class PtyPeer {
public:
    // When `received` (everything the device got and has not yet matched) contains
    // `expect`, the device consumes it up to the end of the match and answers `reply`.
    struct Rule {
        std::string expect;
        std::string reply;
    };
    // Called with every chunk the device receives; what it returns is written back.
    using Answer = std::function<std::string(std::string_view chunk)>;

    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& SlavePath() const { return slavePath_; }

    // Makes COMn name this pseudo-terminal until the peer ends; returns "COMn".
    std::string MapAs(int comNumber);

    // Writes bytes to the program.
    void Write(std::string_view bytes);
    // Waits until at least `count` bytes written lie unread on the program's side
    // (the line may pass them on late on a busy machine); false when the time is up.
    bool WaitUntilPending(std::size_t count, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // Reads until `count` bytes came from the program or the time is up; returns what came.
    std::string Read(std::size_t count,
                     std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

    // Plays a device on a thread of its own until Stop, Vanish or the end of the peer.
    void Play(std::vector<Rule> rules);
    void Play(Answer answer);
    void Stop();
    // Everything the playing device has received so far.
    std::string Received() const;

    // Closes the master: the program's port hangs up.
    void Vanish();

private:
    void Run(Answer answer);

    int master_ = -1;
    int slave_ = -1;  // held open so the line stays up while the program closes and reopens it
    int stopFd_ = -1;
    std::string slavePath_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
    std::thread player_;
    mutable std::mutex mutex_;
    std::string received_;
};

}  // namespace testing
