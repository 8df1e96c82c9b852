#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace vk::os {

// The value of an environment variable as its bytes, or nothing when unset.
std::optional<std::string> environmentVariable(const char* name);

// The user's name: the first of USERNAME, USER and LOGNAME that is set and not
// empty, else the account name from the user database; converted from UTF-8 to
// Windows-1252 best-fit. Empty only when none of them gives one.
std::string userName();

// The user's home folder as a native path ending with the separator: HOME, else
// the user database; an empty path when neither gives one.
std::filesystem::path homeFolder();

// The folder of the running program's own executable, as the kernel has it
// (links resolved); an empty path when it cannot be told.
std::filesystem::path programFolder();

// Opens a web address with the desktop's default handler, without waiting.
bool openWebAddress(const std::string& address);

}  // namespace vk::os
