#pragma once
// What both document benchmarks print: the best of a few runs, each as a row
// in milliseconds and as a multiple of the run's anchor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "documents/Document.h"

namespace vk::bench {

inline constexpr int kDocumentRuns = 3;

template <class F>
double BestOf(F run) {
    double fastest = 1e300;
    for (int i = 0; i < kDocumentRuns; ++i) fastest = std::min(fastest, run());
    return fastest;
}

// A negative time is a run that failed.
inline void PrintRow(const char* name, double ms, double anchor, const char* anchorName) {
    if (ms < 0) {
        std::printf("%-48s %10s\n", name, "failed");
        return;
    }
    std::printf("%-48s %8.1f ms %8.2f x %s\n", name, ms, anchor > 0 ? ms / anchor : 0.0,
                anchorName);
}

// Our reader on a file, as the program opens it: told by its content, then
// read. The best time; whether every run read it, and how much text it gave.
struct OurRead {
    double ms = 0;
    std::size_t size = 0;
    bool ok = true;
};
inline OurRead TimeOurRead(const std::filesystem::path& file) {
    OurRead result;
    result.ms = BestOf([&] {
        const auto start = std::chrono::steady_clock::now();
        const documents::DocumentText read =
            documents::ReadDocument(documents::DetectDocumentFile(file), file, nullptr, {});
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        result.ok = result.ok && read.ok;
        result.size = read.text.size();
        return ms;
    });
    return result;
}

}  // namespace vk::bench
