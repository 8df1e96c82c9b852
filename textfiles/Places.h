#pragma once
// Where the speech of a text file last stopped, so that the file opened again
// (the same path, size and time) comes back at that place. Kept in the
// settings file, the latest kMostPlaces files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/settings/Settings.h"

namespace vk::textfiles {

inline constexpr std::size_t kMostPlaces = 100;

// A file as it was when it was loaded.
struct FileIdentity {
    std::filesystem::path path;  // absolute
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // nanoseconds of its last change
    bool operator==(const FileIdentity&) const = default;
};

// The file's identity now; nothing when it cannot be looked at.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

class Places {
  public:
    explicit Places(settings::Settings& settings) : settings_(settings) {}

    // The place kept for exactly this file, if any.
    std::optional<std::size_t> find(const FileIdentity& file) const;

    // The file whose text the input field holds now, if any.
    void setCurrent(std::optional<FileIdentity> file) { current_ = std::move(file); }
    const std::optional<FileIdentity>& current() const { return current_; }
    // Keeps the place for the current file (the newest of the list), or
    // forgets it (its speech came to the end). Written at once.
    void rememberCurrent(std::size_t offset);
    void forgetCurrent();

  private:
    void store(const FileIdentity& file, std::optional<std::size_t> offset);

    settings::Settings& settings_;
    std::optional<FileIdentity> current_;
};

}  // namespace vk::textfiles
