// The process's stderr (and that of the programs it starts meanwhile) kept in
// a file until Restore or the end of its scope, and the lines found there; a
// program started with its output into a pipe whose reader has ended, or
// without a display.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/child_process.h"
#include "platform/testing/temporary_folder.h"
#include "platform/testing/wait_for.h"

namespace testing {

class StderrFile {
public:
    explicit StderrFile(std::filesystem::path file) : file_(std::move(file)) {
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        saved_ = ::dup(2);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrFile() { Restore(); }
    StderrFile(const StderrFile&) = delete;
    StderrFile& operator=(const StderrFile&) = delete;
    // The test's stderr is its own again; what went to the file stays there.
    void Restore() {
        if (saved_ < 0) return;
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::string Text() const { return Slurp(file_); }
    // The lines that begin with `start`.
    std::vector<std::string> LinesStartingWith(const std::string& start) const {
        std::vector<std::string> lines;
        std::istringstream in(Text());
        for (std::string line; std::getline(in, line);)
            if (line.rfind(start, 0) == 0) lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path file_;
    int saved_ = -1;
};

// The lines of `text` that do not begin with `start`.
inline std::vector<std::string> LinesNotStartingWith(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) != 0) lines.push_back(line);
    return lines;
}

// Starts `program` as ChildProcess does, with its stdout and stderr a pipe
// whose reader has ended (a log pipe whose reader went, a launcher that went
// away): its first line of output meets the closed pipe. The output of this
// process is its own again once the program has started; null when no pipe
// could be made.
inline std::unique_ptr<ChildProcess> StartWithOutputIntoAClosedPipe(const std::filesystem::path& program,
                                                                    const std::vector<std::string>& args) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
    ::close(ends[0]);
    std::fflush(nullptr);
    // Should this process write meanwhile, the write fails rather than end it;
    // the program starts with the signal's default all the same.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    const int out = ::dup(1), err = ::dup(2);
    ::dup2(ends[1], 1);
    ::dup2(ends[1], 2);
    ::close(ends[1]);
    auto started = std::make_unique<ChildProcess>(program, args);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::close(out);
    ::close(err);
    ::sigaction(SIGPIPE, &previous, nullptr);
    return started;
}

// The programs started while it lives find no display: they run on the
// offscreen platform and say so in a line as they start.
struct WithoutDisplay {
    ScopedEnv platform{"QT_QPA_PLATFORM", std::nullopt};
    ScopedEnv x{"DISPLAY", std::nullopt};
    ScopedEnv wayland{"WAYLAND_DISPLAY", std::nullopt};
};

// Runs a program of the desktop view with its runtime folder (`folder`/run)
// open to all, which the toolkit warns of as it starts, until that warning is
// written; then stops it and returns all it wrote to stderr, a line that says
// why when the warning did not come.
inline std::string StderrOfARunWithAToolkitWarning(const std::filesystem::path& program,
                                                   const std::vector<std::string>& args,
                                                   const std::filesystem::path& folder) {
    const auto run = folder / "run";
    std::filesystem::create_directories(run);
    ::chmod(run.c_str(), 0777);
    ScopedEnv runtime("XDG_RUNTIME_DIR", run.string());
    StderrFile err(folder / "stderr.txt");
    ChildProcess started(program, args);
    err.Restore();
    if (!started) return "not started: " + started.Reason() + "\n";
    const bool warned = WaitFor([&] { return err.Text().find("wrong permissions on runtime directory") != std::string::npos; },
                                std::chrono::seconds(60));
    started.Stop(std::chrono::seconds(60));
    return err.Text() + (warned ? "" : "(no warning of the toolkit within 60 s)\n");
}

}  // namespace testing
