#include "app/WarmUp.h"

#include <fontconfig/fontconfig.h>

namespace vk::app {

WarmUp::WarmUp(const std::string& speechLibraryName) {
    // A thread that cannot start leaves the work to the step itself.
    try {
        speechLoader_ = std::thread(
            [this, speechLibraryName] { speech_ = os::DynamicLibrary::open(speechLibraryName); });
    } catch (...) {
    }
    // The first font the window asks for makes Qt read fontconfig's files and
    // caches; fontconfig is thread-safe, and what is read here is kept.
    try {
        fonts_ = std::thread([] { (void)FcInit(); });
    } catch (...) {
    }
}

WarmUp::~WarmUp() {
    if (speechLoader_.joinable()) speechLoader_.join();
    if (fonts_.joinable()) fonts_.join();
}

}  // namespace vk::app
