#pragma once
#include <memory>
#include <string>
#include <thread>

#include "platform/os/DynamicLibrary.h"

namespace vk::app {

// Work that start-up does later, begun on threads of its own as the program
// starts, so that it overlaps the toolkit's start: the speech library loaded
// (its dependencies, relocations, static data) and the font configuration
// read. Start-up still takes each step in its order and reports its failures
// as before: opening the library again finds it loaded, or fails with the
// loader's reason as it would have. The threads are joined on destruction.
class WarmUp {
  public:
    explicit WarmUp(const std::string& speechLibraryName);
    ~WarmUp();
    WarmUp(const WarmUp&) = delete;
    WarmUp& operator=(const WarmUp&) = delete;

  private:
    std::unique_ptr<os::DynamicLibrary> speech_;
    std::thread speechLoader_;
    std::thread fonts_;
};

}  // namespace vk::app
