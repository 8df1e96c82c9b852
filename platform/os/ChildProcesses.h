#pragma once
// Work spread over child processes, for what runs one call at a time within a
// process (a library with one entry lock): each piece forked into a child of
// its own, a few at once, each telling its parent how it goes by lines through
// a pipe. Only from a process that has started no thread yet: fork() copies
// the calling thread alone.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vk::os {

// Whether standard error is a terminal, and how wide (80 when unknown).
bool StandardErrorIsTerminal();
int StandardErrorColumns();

// One per core, at least one.
unsigned ProcessorCount();

// A new folder of this user's alone under the temporary folder; empty when
// none can be made.
std::filesystem::path MakePrivateFolder(const std::string& prefix);

// What a child has of its parent.
class ChildLink {
  public:
    virtual ~ChildLink() = default;
    // One line to the parent (no line feed inside); from any thread.
    virtual void tell(std::string_view line) = 0;
    // Runs on a thread of the child once SIGINT or SIGTERM came, and again
    // every 100 ms until the work has returned: a stop that came too early
    // for what it stops is asked again. onStop({}) returns once a call that
    // runs has ended.
    virtual void onStop(std::function<void()> stop) = 0;
    // Set once SIGINT or SIGTERM came.
    virtual const std::atomic<bool>& stopping() const = 0;
    bool stopped() const { return stopping().load(); }
};

struct ChildWork {
    // In the child: the piece's work; what it returns is the child's exit
    // status. The child ends by _exit: no atexit handler or static destructor
    // of the parent's runs in it. Its standard error goes nowhere: what it has
    // to say it tells.
    std::function<int(std::size_t piece, ChildLink& link)> run;
    // In the parent: a line a child told.
    std::function<void(std::size_t piece, std::string_view line)> told;
    // In the parent: a child ended, with its exit status (-1: a signal ended it).
    std::function<void(std::size_t piece, int status)> ended;
};

// Runs the pieces 0 .. count-1 in that order, at most `parallel` at once, and
// returns once every child it started has ended. SIGINT and SIGTERM start no
// further piece and are passed on to the running children as SIGTERM; the
// result is the first such signal's number, 0 when none came.
int RunInChildren(std::size_t count, unsigned parallel, const ChildWork& work);

}  // namespace vk::os
