#pragma once
// Runs a program in a child process with an environment of its own, reads
// what it writes, and kills it when it outlives its time: a test that starts
// something that may hang fails instead of hanging.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace vk::speechlib::test {

// Variables to set (a value) or to remove (no value) for the child.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

struct Finished {
    bool timedOut = false;
    int status = 0;  // as waitpid gives it
    std::string out;
    std::string err;
    bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

class Child {
  public:
    Child(const std::vector<std::string>& argv, const EnvChanges& env) {
        std::map<std::string, std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const auto eq = entry.find('=');
            if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        for (const auto& [name, value] : env) {
            if (value)
                vars[name] = *value;
            else
                vars.erase(name);
        }
        std::vector<std::string> entries;
        for (const auto& [name, value] : vars) entries.push_back(name + "=" + value);
        std::vector<char*> envp, args;
        for (auto& entry : entries) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> copy = argv;
        for (auto& arg : copy) args.push_back(arg.data());
        args.push_back(nullptr);

        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& out() const { return result_.out; }

    // Reads what has come until `line` (a prefix) appears on standard output,
    // or the time is up; true when it appeared.
    bool waitForLine(const std::string& prefix, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!hasLine(prefix)) {
            if (std::chrono::steady_clock::now() >= deadline || !pump(deadline))
                return hasLine(prefix);
        }
        return true;
    }

    // Waits for the end, killing the child when it takes longer than `timeout`.
    Finished finish(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (pump(deadline)) {
        }
        if (!reaped_) {
            if (waitpid(pid_, &result_.status, WNOHANG) != pid_) {
                result_.timedOut = true;
                kill(pid_, SIGKILL);
                waitpid(pid_, &result_.status, 0);
            }
            reaped_ = true;
        }
        return result_;
    }

  private:
    bool hasLine(const std::string& prefix) const {
        std::istringstream lines(result_.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Reads until both pipes are closed or the deadline; false then.
    bool pump(std::chrono::steady_clock::time_point deadline) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (out_ < 0 && err_ < 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) return false;
        for (int i = 0; i < 2; ++i) {
            if (!fds[i].revents) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            int& fd = i == 0 ? out_ : err_;
            if (n <= 0) {
                ::close(fd);
                fd = -1;
                fds[i].fd = -1;
            } else {
                (i == 0 ? result_.out : result_.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool reaped_ = false;
    Finished result_;
};

// Runs to the end (or is killed after `timeout`).
inline Finished run(const std::vector<std::string>& argv, const EnvChanges& env,
                    std::chrono::milliseconds timeout) {
    Child child(argv, env);
    if (!child.started()) return {};
    return child.finish(timeout);
}

// The value and the milliseconds of a step in the speech probe's output
// ("stop 0 1.3"); empty when the step did not report.
struct StepResult {
    long long value = 0;
    double ms = 0;
};
inline std::optional<StepResult> step(const std::string& out, const std::string& name,
                                      int occurrence = 0) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string found;
        StepResult result;
        if (fields >> found >> result.value >> result.ms && found == name && occurrence-- == 0)
            return result;
    }
    return std::nullopt;
}

}  // namespace vk::speechlib::test
