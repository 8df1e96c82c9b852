#pragma once
// Why the library cannot do what it was asked, told on standard error: the
// host learns only a result code, the user should learn the reason.
#include <filesystem>
#include <string>
#include <string_view>

namespace vk::speechlib {

// `win1252`: one German sentence; written as one UTF-8 line behind the
// library's name.
void reportProblem(std::string_view win1252) noexcept;
// The same about a file: its path (native bytes, as they are) before the
// sentence, which goes on from there ("ist keine WAV-Datei.").
void reportProblem(const std::filesystem::path& file, std::string_view win1252) noexcept;

// The last problem reported in this process (Windows-1252), for a host that
// asks why a call failed; empty once forgotten.
std::string lastProblem();
void forgetProblem() noexcept;

}  // namespace vk::speechlib
