#pragma once
// Tests that record the sound server's monitor hear every stream the server
// plays: such tests take turns, also across test processes run in parallel.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

namespace vk::speechlib::test {

class MonitorLock {
  public:
    MonitorLock() {
        const auto path = std::filesystem::temp_directory_path() / "vokarion-sound-monitor.lock";
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~MonitorLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    MonitorLock(const MonitorLock&) = delete;
    MonitorLock& operator=(const MonitorLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace vk::speechlib::test
