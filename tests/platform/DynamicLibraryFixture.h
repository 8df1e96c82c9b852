#pragma once
// A temporary current folder holding copies of the fake speech library, for
// showing that a plain name is never looked up there.
#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/os/DynamicLibrary.h"

namespace vk::os {

class TemporaryCurrentFolder {
  public:
    TemporaryCurrentFolder() : previous_(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vokarion-cwd-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~TemporaryCurrentFolder() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryCurrentFolder(const TemporaryCurrentFolder&) = delete;
    TemporaryCurrentFolder& operator=(const TemporaryCurrentFolder&) = delete;

    // Copies a library into this folder under another name.
    void place(const std::filesystem::path& library, const std::string& name) const {
        std::filesystem::copy_file(library, path_ / name);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// Which fake variant a library is ("full", "no-stop", ...), or "" for another one.
inline std::string variantOf(const DynamicLibrary& library) {
    auto variant = reinterpret_cast<const char* (*)()>(library.resolve("FakeSpeechVariant"));
    return variant ? variant() : "";
}

// True while the file at `path` is loaded in this process.
inline bool isLoaded(const std::filesystem::path& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

}  // namespace vk::os
