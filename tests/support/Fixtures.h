#pragma once
// Shared set-up for tests on the scripted toolkit: a fixed clock and a known
// environment, restored afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/os/Clock.h"

namespace vk::testing {

inline os::LocalTime fixedTime(int hour, int minute, int second = 0, int day = 7, int month = 3,
                               int year = 2009) {
    return {year, month, day, hour, minute, second};
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

// Fixes the program's clock for the lifetime of the object.
class ScopedClock {
  public:
    explicit ScopedClock(os::LocalTime time) : time_(time) {
        os::setClock([this] { return time_; });
    }
    ~ScopedClock() { os::setClock({}); }
    void set(os::LocalTime time) { time_ = time; }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

  private:
    os::LocalTime time_;
};

// A new, empty folder of the test's own in the system's temporary folder, named
// after `prefix`; empty when none could be made.
inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

// A file of `size` bytes that costs no disk: all of it a hole.
inline bool MakeSparseFile(const std::filesystem::path& path, std::uint64_t size) {
    std::ofstream{path};
    return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

}  // namespace vk::testing
