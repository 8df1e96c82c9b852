#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace vk::os {

// The value of an environment variable as its bytes, or nothing when unset.
std::optional<std::string> environmentVariable(const char* name);

// The value of USERNAME (exactly that variable), converted to Windows-1252 from
// the locale's encoding (UTF-8); empty when unset.
std::string userName();

// The user's home folder as a native path ending with the separator: HOME, else
// the user database; an empty path when neither gives one.
std::filesystem::path homeFolder();

// Opens a web address with the desktop's default handler, without waiting.
bool openWebAddress(const std::string& address);

}  // namespace vk::os
