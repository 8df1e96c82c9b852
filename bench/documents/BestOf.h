#pragma once
// What both document benchmarks print: the best of a few runs, each as a row
// in milliseconds and as a multiple of the run's anchor.
#include <algorithm>
#include <cstdio>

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

}  // namespace vk::bench
