#include "speechlib/Problem.h"

#include <unistd.h>

#include <mutex>
#include <string>
#include <utility>

#include "platform/os/WholeTransfer.h"
#include "platform/text/Win1252.h"

namespace vk::speechlib {

namespace {

std::mutex lastMutex;
std::string last;  // Windows-1252

void remember(std::string text) noexcept {
    std::lock_guard lock(lastMutex);
    last.swap(text);
}

void writeLine(const std::string& line) noexcept {
    // One write, so that lines of several threads or processes stay whole.
    os::TransferAll(line.data(), line.size(), 0, [](const char* p, std::size_t n, std::uint64_t) {
        return ::write(STDERR_FILENO, p, n);
    });
}

}  // namespace

void reportProblem(std::string_view win1252) noexcept {
    try {
        writeLine("Sprachausgabe: " + text::win1252ToUtf8(win1252) + "\n");
        remember(std::string(win1252));
    } catch (...) {
        // Nothing to be done without memory.
    }
}

void reportProblem(const std::filesystem::path& file, std::string_view win1252) noexcept {
    try {
        writeLine("Sprachausgabe: \"" + file.native() + "\" " + text::win1252ToUtf8(win1252) +
                  "\n");
        // Appended piece by piece: "\"" + std::string trips GCC 12's -Wrestrict.
        std::string remembered;
        remembered.append("\"").append(text::utf8ToWin1252BestFit(file.native()));
        remembered.append("\" ").append(win1252);
        remember(std::move(remembered));
    } catch (...) {
    }
}

std::string lastProblem() {
    std::lock_guard lock(lastMutex);
    return last;
}

void forgetProblem() noexcept { remember({}); }

}  // namespace vk::speechlib
