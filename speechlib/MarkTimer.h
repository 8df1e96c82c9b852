#pragma once
// Calls each of its jobs at its moment, on a thread of its own: the library
// tells which word is heard when it is heard, not when it is made. While held
// (a pause), no job is due, and the moments of those waiting move on by the
// time held.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace vk::speechlib {

class MarkTimer {
  public:
    using Clock = std::chrono::steady_clock;

    MarkTimer() = default;
    MarkTimer(const MarkTimer&) = delete;
    MarkTimer& operator=(const MarkTimer&) = delete;
    ~MarkTimer();

    // Calls `job` at `when` (at once when that has passed), after the jobs of
    // earlier moments. The thread starts with the first job.
    void at(Clock::time_point when, std::function<void()> job);
    void hold();
    void goOn();
    // Drops the jobs not yet called.
    void clear();

  private:
    void run() noexcept;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> jobs_;
    bool held_ = false;
    Clock::time_point heldSince_;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace vk::speechlib
