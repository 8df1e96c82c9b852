#pragma once
// The program's settings file: named values in groups ("Stimme/Tempo"), kept
// in ini form. Values are Windows-1252 at this side; the file holds UTF-8.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vk::settings {

// Where the settings file lives by the XDG rule: $XDG_CONFIG_HOME when it is
// set to an absolute path, else the home folder's .config; then
// vokarion/vokarion.conf.
std::filesystem::path SettingsFile(const std::optional<std::string>& xdgConfigHome,
                                   const std::filesystem::path& home);
// The same for this process's environment and home folder.
std::filesystem::path DefaultSettingsFile();

class Settings {
  public:
    // The settings file of the user (DefaultSettingsFile()).
    Settings();
    // Another file, as tests use.
    explicit Settings(const std::filesystem::path& file);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    const std::filesystem::path& file() const;

    // Keys are ASCII, "Group/Name".
    std::optional<std::string> value(std::string_view key) const;
    // A whole number in decimal; nothing when absent or not one.
    std::optional<int> intValue(std::string_view key) const;
    void setValue(std::string_view key, std::string_view value);
    void setIntValue(std::string_view key, int value);
    void remove(std::string_view key);

    // Writes what changed, by replacing the file whole (never in place);
    // true when the file now holds it.
    bool sync();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vk::settings
