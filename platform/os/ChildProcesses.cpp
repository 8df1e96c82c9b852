/*
 * Runs numbered pieces of work in forked children and relays the lines they write to callbacks in
 * the parent. A single loop in the parent starts children, polls one pipe per child and collects a
 * child when its pipe reaches end of file. Stop signals enter that loop as bytes in a pipe filled
 * by the handler, while in a child a watcher thread takes them with sigwait. The signal pipe and
 * the handlers belong to the whole process, so two runs must not overlap.
 */
#include "platform/os/ChildProcesses.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vk::os {

namespace {

// The parent's signal handler writes the signal's number here.
int signalPipe[2] = {-1, -1};

// Limited to write(), which is async-signal-safe. errno is put back because the interrupted code
// may be about to read it, and the pipe is non-blocking, so a full one drops the byte instead of
// hanging the handler.
extern "C" void NoteSignal(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &number, 1);
    errno = saved;
}

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;  // the parent is gone: nobody to tell
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

// Serves both as the mask blocked around fork() and as the set the watcher waits for. The two must
// match: a signal blocked but not waited for would stay pending in the child.
sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

class Link : public ChildLink {
  public:
    explicit Link(int fd) : fd_(fd) {}

    void tell(std::string_view line) override {
        // Text and line feed go out in one write, so that lines of up to PIPE_BUF bytes told by
        // several threads do not mix in the pipe.
        std::string whole(line);
        whole += '\n';
        WriteAll(fd_, whole.data(), whole.size());
    }
    // Waits for the mutex the watcher holds during a call, so the stop function must not call
    // onStop itself: it would deadlock.
    void onStop(std::function<void()> stop) override {
        std::lock_guard lock(mutex_);
        stop_ = std::move(stop);
    }
    const std::atomic<bool>& stopping() const override { return stopped_; }

    // The watcher: the stop signals are blocked in every thread of the child,
    // so that this one alone takes them.
    void watch() {
        std::thread([this] {
            const sigset_t set = StopSignals();
            int signal = 0;
            while (sigwait(&set, &signal) != 0) {
            }
            // Set before the first call, so that the stop function already finds stopping() true.
            stopped_ = true;
            for (;;) {
                {
                    // Held while it runs: once onStop({}) has returned, what
                    // the function refers to may go.
                    std::lock_guard lock(mutex_);
                    if (stop_) stop_();
                }
                // Sleeps with the mutex released, which lets onStop in between two calls.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }).detach();
    }

  private:
    int fd_;
    std::mutex mutex_;
    std::function<void()> stop_;
    std::atomic<bool> stopped_{false};
};

// The parent's record of one child, keyed by its pid; fd is the read end of the child's pipe.
struct Running {
    std::size_t piece = 0;
    int fd = -1;
    std::string pending;  // told so far, without its line feed yet
};

[[noreturn]] void RunChild(std::size_t piece, int fd, const std::map<pid_t, Running>& others,
                           const ChildWork& work) {
    // O_CLOEXEC does not help here, as nothing is executed. A read end kept open would keep a
    // sibling's tell() from failing once the parent is gone.
    for (const auto& [pid, other] : others) ::close(other.fd);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    // A parent gone makes tell() fail, not the child end halfway.
    ::signal(SIGPIPE, SIG_IGN);
    // The parent alone writes to the terminal: it tells what the child tells
    // it, and a line of the child's own would break into its progress line.
    if (const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC); quiet >= 0) {
        ::dup2(quiet, STDERR_FILENO);
        ::close(quiet);
    }
    int status = 1;
    try {
        // Never destroyed: the watcher may still hold it as the child ends.
        auto* link = new Link(fd);
        link->watch();
        status = work.run(piece, *link);
    } catch (...) {
        status = 1;
    }
    ::_exit(status);
}

}  // namespace

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

int StandardErrorColumns() {
    winsize size{};
    // A terminal may report zero columns, which counts as unknown too.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

unsigned ProcessorCount() {
    // The standard lets hardware_concurrency() give 0 when the number cannot be found.
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

std::filesystem::path MakePrivateFolder(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return {};
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    // mkdtemp overwrites the six X in the string itself, so pattern then holds the name of the
    // folder made, with mode 0700.
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

int RunInChildren(std::size_t count, unsigned parallel, const ChildWork& work) {
    if (parallel == 0) parallel = 1;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 0;
    struct sigaction noting {};
    noting.sa_handler = NoteSignal;
    sigemptyset(&noting.sa_mask);
    struct sigaction oldInt {
    }, oldTerm{};
    ::sigaction(SIGINT, &noting, &oldInt);
    ::sigaction(SIGTERM, &noting, &oldTerm);

    std::map<pid_t, Running> running;
    std::size_t next = 0;
    int signalled = 0;
    const sigset_t stopSignals = StopSignals();

    auto start = [&](std::size_t piece) {
        int channel[2];
        if (::pipe2(channel, O_CLOEXEC) != 0) {
            // A piece that gets no child is still reported as ended, so the caller hears of it and
            // the loop moves on to the next.
            work.ended(piece, -1);
            return;
        }
        // Blocked across fork(), so that the child holds a stop signal until
        // its watcher takes it; the parent's handler never runs in the child.
        sigset_t before;
        ::sigprocmask(SIG_BLOCK, &stopSignals, &before);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(channel[0]);
            RunChild(piece, channel[1], running, work);
        }
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        ::close(channel[1]);
        if (pid < 0) {
            ::close(channel[0]);
            work.ended(piece, -1);
            return;
        }
        // The parent's write end is closed by now. Left open, it would keep read() from ever
        // seeing end of file, and later children would inherit it.
        running[pid] = Running{piece, channel[0], {}};
    };

    auto collect = [&](pid_t pid) {
        Running& child = running[pid];
        // Text left without a line feed at the end still counts as a line.
        if (!child.pending.empty()) work.told(child.piece, child.pending);
        ::close(child.fd);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Copied out first, because erase() leaves the reference child dangling.
        const std::size_t piece = child.piece;
        running.erase(pid);
        // An exit with status 3 gives 3; a child ended by SIGKILL gives -1.
        work.ended(piece, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    };

    for (;;) {
        while (signalled == 0 && running.size() < parallel && next < count) start(next++);
        // Reached when all pieces are done, or after a signal once the last running child is
        // collected. With count 5 and parallel 2, pieces 0 and 1 start together and piece 2
        // follows when either ends.
        if (running.empty()) break;

        // Rebuilt each round, since children come and go. Slot 0 is the signal pipe, so order[i]
        // belongs to watched[i + 1].
        std::vector<pollfd> watched{{signalPipe[0], POLLIN, 0}};
        std::vector<pid_t> order;
        for (const auto& [pid, child] : running) {
            watched.push_back({child.fd, POLLIN, 0});
            order.push_back(pid);
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) continue;  // EINTR: a signal

        if (watched[0].revents != 0) {
            unsigned char number = 0;
            // Empties the pipe until the non-blocking read fails. The first number is kept as the
            // result, but each byte sends SIGTERM again: SIGINT followed by SIGTERM returns 2 and
            // signals the children twice. Pids in running are not yet waited for, so none can have
            // passed to another process.
            while (::read(signalPipe[0], &number, 1) == 1) {
                if (signalled == 0) signalled = number;
                for (const auto& [pid, child] : running) ::kill(pid, SIGTERM);
            }
        }
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (watched[i + 1].revents == 0) continue;
            Running& child = running[order[i]];
            char buffer[4096];
            // One read per ready child and round, so a talkative child does not hold up the
            // others. After a hang-up, the bytes still in the pipe come first and 0 only later.
            const ssize_t got = ::read(child.fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                collect(order[i]);
                continue;
            }
            child.pending.append(buffer, static_cast<std::size_t>(got));
            std::size_t end;
            // A read may end in mid-line: "10%\n20" tells "10%" and keeps "20", and a following
            // "%\n" completes "20%".
            while ((end = child.pending.find('\n')) != std::string::npos) {
                const std::string line = child.pending.substr(0, end);
                child.pending.erase(0, end + 1);
                work.told(child.piece, line);
            }
        }
    }

    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    // The old handlers are back before the pipe is closed, so NoteSignal cannot write into a
    // descriptor number reused for something else.
    signalPipe[0] = signalPipe[1] = -1;
    return signalled;
}

}  // namespace vk::os
