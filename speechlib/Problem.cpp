#include "speechlib/Problem.h"

#include <unistd.h>

#include <string>

#include "platform/os/WholeTransfer.h"
#include "platform/text/Win1252.h"

namespace vk::speechlib {

namespace {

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
