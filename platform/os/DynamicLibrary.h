#pragma once
#include <memory>
#include <string>

namespace vk::os {

// A dynamic library opened by name. A plain file name is looked up the
// platform's way (on Linux: LD_LIBRARY_PATH, the executable's run path, the
// system folders; never the current folder), as the program's own search
// whoever makes the call into the loader; a path is opened as it stands.
class DynamicLibrary {
  public:
    // On failure, `why` (when given) tells where the library was looked for and
    // the loader's reason, in German, UTF-8.
    static std::unique_ptr<DynamicLibrary> open(const std::string& name,
                                                std::string* why = nullptr);
    ~DynamicLibrary();  // releases the library
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // The address of an exported name, or nullptr.
    void* resolve(const char* name) const;

  private:
    explicit DynamicLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace vk::os
