#pragma once
// Runs a test body in a forked child, so that a crash, a hang or an exception
// that escapes a library's entry point fails that test and leaves the runner
// and the next test alone; each child also loads the library afresh, so no
// state of one test reaches the next.
//
// The child tells the parent on a pipe, one line each: "> name" before a call
// into the library, "< name" after it, "F ..." for a broken promise, "S ..."
// for a test that cannot apply. The parent is the watchdog: when nothing comes
// for `bound` while a call is out, the call hangs and the child is killed. A
// call that is merely slow keeps to the bound and passes.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vk::speechlib::contract {

// The child's end of the pipe; every member may be called from any thread.
class Probe {
  public:
    explicit Probe(int fd) : fd_(fd) {}

    void enter(std::string_view call) const { send('>', call); }
    void leave(std::string_view call) const { send('<', call); }
    void fail(std::string_view message) const { send('F', message); }
    void skip(std::string_view message) const { send('S', message); }
    void fail(bool broken, std::string_view message) const {
        if (broken) fail(message);
    }

    // Runs `body` as the call `name` into the library: the watchdog sees it
    // out, and an exception that comes out of it fails the test.
    template <class Body>
    auto call(std::string_view name, Body&& body) const {
        enter(name);
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                leave(name);
            } else {
                auto result = body();
                leave(name);
                return result;
            }
        } catch (...) {
            fail(std::string("an exception escaped from ") + std::string(name));
            _exit(kEscaped);
        }
    }

    static constexpr int kEscaped = 71;

  private:
    // One write per line: lines of several threads stay whole.
    void send(char tag, std::string_view text) const {
        std::string line(1, tag);
        line += ' ';
        for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
        line += '\n';
        std::size_t done = 0;
        while (done < line.size()) {
            const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }

    int fd_;
};

struct Outcome {
    std::vector<std::string> failures;
    std::string skipped;  // why the test does not apply, when it does not
};

namespace detail {

inline int& probeFd() {
    static int fd = -1;
    return fd;
}

// std::terminate: an exception thrown where nothing catches it, on any thread
// of the library or across a noexcept boundary.
[[noreturn]] inline void onTerminate() {
    static const char line[] = "F std::terminate was called (an exception nobody caught)\n";
    if (probeFd() >= 0) (void)!::write(probeFd(), line, sizeof line - 1);
    _exit(72);
}

inline std::string signalName(int number) {
    const char* name = strsignal(number);
    return std::to_string(number) + " (" + (name ? name : "?") + ")";
}

inline std::string tail(const std::filesystem::path& file, std::size_t most) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() > most) text = "..." + text.substr(text.size() - most);
    return text;
}

}  // namespace detail

// Forks, runs `body(probe, folder)` in the child with a fresh empty folder of
// its own (removed afterwards) and its standard error in a file there, and
// collects what it told. `bound`: how long a call may stay out.
inline Outcome runInChild(const std::function<void(const Probe&, const std::filesystem::path&)>& body,
                          std::chrono::milliseconds bound) {
    namespace fs = std::filesystem;
    Outcome outcome;
    std::string pattern = (fs::temp_directory_path() / "speech-contract-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        outcome.failures.push_back("no temporary folder");
        return outcome;
    }
    const fs::path folder = pattern;
    const fs::path errFile = folder / "stderr.txt";

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        outcome.failures.push_back("no pipe");
        return outcome;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        detail::probeFd() = pipeFds[1];
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        std::set_terminate(detail::onTerminate);
        const Probe probe(pipeFds[1]);
        const fs::path work = folder / "work";
        fs::create_directory(work);
        try {
            body(probe, work);
        } catch (const std::exception& e) {
            probe.fail(std::string("the test itself threw: ") + e.what());
        } catch (...) {
            probe.fail("the test itself threw");
        }
        // No static destructors of the runner's: they belong to the parent.
        _exit(0);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        outcome.failures.push_back("fork failed");
        return outcome;
    }

    std::multiset<std::string> out;  // calls that have not returned
    std::string buffer;
    bool hung = false;
    for (;;) {
        pollfd fd{pipeFds[0], POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(bound.count()));
        if (ready == 0) {
            hung = true;
            break;
        }
        if (ready < 0) continue;
        char chunk[4096];
        const ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
        if (n <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(n));
        for (std::size_t end; (end = buffer.find('\n')) != std::string::npos;) {
            const std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            if (line.size() < 2) continue;
            const std::string text = line.substr(2);
            switch (line[0]) {
                case '>': out.insert(text); break;
                case '<':
                    if (auto it = out.find(text); it != out.end()) out.erase(it);
                    break;
                case 'F': outcome.failures.push_back(text); break;
                case 'S': outcome.skipped = text; break;
                default: break;
            }
        }
    }
    ::close(pipeFds[0]);

    std::string outCalls;
    for (const std::string& call : out) outCalls += (outCalls.empty() ? "" : ", ") + call;
    if (outCalls.empty()) outCalls = "none (between calls)";
    int status = 0;
    if (hung) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        outcome.failures.push_back("hang: nothing returned within " +
                                   std::to_string(bound.count()) + " ms; calls out: " + outCalls);
    } else {
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) {
            outcome.failures.push_back("crashed with signal " +
                                       detail::signalName(WTERMSIG(status)) +
                                       "; calls out: " + outCalls);
        } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && outcome.failures.empty()) {
            // A sanitizer's report of a crash ends the child so.
            outcome.failures.push_back("the child ended with " +
                                       std::to_string(WEXITSTATUS(status)) +
                                       "; calls out: " + outCalls);
        }
    }
    if (!outcome.failures.empty()) {
        const std::string err = detail::tail(errFile, 2000);
        if (!err.empty()) outcome.failures.push_back("standard error of the child:\n" + err);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return outcome;
}

}  // namespace vk::speechlib::contract
