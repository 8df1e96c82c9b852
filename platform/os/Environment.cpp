#include "platform/os/Environment.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/text/Win1252.h"

namespace vk::os {

std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

namespace {

// The account's entry in the user database; getpwuid_r with a buffer that
// grows until the entry fits.
template <class Take>
std::string fromUserDatabase(Take take) {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    for (;;) {
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr) return {};
        const char* value = take(*found);
        return value ? value : "";
    }
}

std::string homeFromUserDatabase() {
    return fromUserDatabase([](const passwd& p) { return p.pw_dir; });
}

}  // namespace

std::string userName() {
    // USERNAME is a Windows variable that most Linux sessions leave unset;
    // USER and LOGNAME are theirs, and the account name is always there.
    for (const char* variable : {"USERNAME", "USER", "LOGNAME"}) {
        const std::optional<std::string> value = environmentVariable(variable);
        if (value && !value->empty()) return text::utf8ToWin1252BestFit(*value);
    }
    return text::utf8ToWin1252BestFit(fromUserDatabase([](const passwd& p) { return p.pw_name; }));
}

std::filesystem::path homeFolder() {
    std::string home = environmentVariable("HOME").value_or(std::string());
    if (home.empty()) home = homeFromUserDatabase();
    if (home.empty()) return {};
    if (home.back() != '/') home += '/';
    return std::filesystem::path(std::move(home));
}

std::filesystem::path programFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !self.is_absolute()) return {};
    return self.parent_path();
}

bool openWebAddress(const std::string& address) {
    // Double fork: the grandchild runs xdg-open and is adopted by init, the
    // child is reaped here at once, so no zombie stays and nothing waits for
    // the browser. A close-on-exec pipe tells whether exec succeeded: it
    // closes without data on success and carries errno on failure.
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) return false;

    // Everything the children need is prepared before fork; after it only
    // async-signal-safe calls follow.
    char program[] = "xdg-open";
    std::vector<char> argument(address.begin(), address.end());
    argument.push_back('\0');
    char* argv[] = {program, argument.data(), nullptr};

    const pid_t child = fork();
    if (child < 0) {
        close(status[0]);
        close(status[1]);
        return false;
    }
    if (child == 0) {
        close(status[0]);
        const pid_t grandchild = fork();
        if (grandchild != 0) _exit(grandchild > 0 ? 0 : 1);  // the middle process ends at once
        setsid();
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execvp(program, argv);
        const int error = errno;
        ssize_t ignored = write(status[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }

    close(status[1]);
    int childStatus = 0;
    while (waitpid(child, &childStatus, 0) < 0) {
        if (errno != EINTR) {
            childStatus = -1;
            break;
        }
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(status[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(status[0]);
    const bool forked = WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0;
    return forked && got == 0;
}

}  // namespace vk::os
