#include "speechlib/Problem.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/text/Win1252.h"

namespace vk::speechlib {

namespace {

void writeLine(const std::string& line) noexcept {
    // One write, so that lines of several threads or processes stay whole.
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

void reportProblem(std::string_view win1252) noexcept {
    try {
        writeLine("Sprachausgabe: " + text::win1252ToUtf8(win1252) + "\n");
    } catch (...) {
        // Nothing to be done without memory.
    }
}

void reportProblem(const std::filesystem::path& file, std::string_view win1252) noexcept {
    try {
        writeLine("Sprachausgabe: \"" + file.native() + "\" " + text::win1252ToUtf8(win1252) +
                  "\n");
    } catch (...) {
    }
}

}  // namespace vk::speechlib
