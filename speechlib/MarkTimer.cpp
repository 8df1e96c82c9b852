#include "speechlib/MarkTimer.h"

#include <utility>
#include <vector>

namespace vk::speechlib {

MarkTimer::~MarkTimer() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void MarkTimer::at(Clock::time_point when, std::function<void()> job) {
    std::lock_guard lock(mutex_);
    if (quit_) return;
    if (!thread_.joinable()) thread_ = std::thread(&MarkTimer::run, this);
    // Held, a job's moment counts from the end of the hold.
    if (held_) when += Clock::now() - heldSince_;
    jobs_.emplace(when, std::move(job));
    wake_.notify_all();
}

void MarkTimer::hold() {
    std::lock_guard lock(mutex_);
    if (held_) return;
    held_ = true;
    heldSince_ = Clock::now();
}

void MarkTimer::goOn() {
    std::lock_guard lock(mutex_);
    if (!held_) return;
    held_ = false;
    const Clock::duration held = Clock::now() - heldSince_;
    std::multimap<Clock::time_point, std::function<void()>> moved;
    for (auto& [when, job] : jobs_) moved.emplace(when + held, std::move(job));
    jobs_.swap(moved);
    wake_.notify_all();
}

void MarkTimer::clear() {
    std::lock_guard lock(mutex_);
    jobs_.clear();
}

void MarkTimer::run() noexcept {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (jobs_.empty() || held_) {
            wake_.wait(lock);
            continue;
        }
        const auto first = jobs_.begin();
        if (first->first > Clock::now()) {
            wake_.wait_until(lock, first->first);
            continue;
        }
        std::function<void()> job = std::move(first->second);
        jobs_.erase(first);
        lock.unlock();
        try {
            job();
        } catch (...) {
            // A caller's callback may not throw; nothing leaves the thread.
        }
        lock.lock();
    }
}

}  // namespace vk::speechlib
