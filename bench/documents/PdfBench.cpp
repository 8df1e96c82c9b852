// Reading a 500-page PDF (made by tests/documents/make-fixtures.py: 45 lines a
// page, running heads and page numbers, hyphenated words) beside pdftotext
// (poppler-utils) on the same file in the same run. Best of three runs each.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/TimedCommand.h"
#include "documents/Document.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;

template <class F>
double best(F run) {
    double fastest = 1e300;
    for (int i = 0; i < kRuns; ++i) fastest = std::min(fastest, run());
    return fastest;
}

void row(const char* name, double ms, double anchor) {
    if (ms < 0) {
        std::printf("%-44s %10s\n", name, "failed");
        return;
    }
    std::printf("%-44s %8.1f ms %8.2f x pdftotext\n", name, ms, anchor > 0 ? ms / anchor : 0.0);
}

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("vokarion-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path book = dir / "buch.pdf";
    const std::string script =
        std::string(VOKARION_SOURCE_DIR) + "/tests/documents/make-fixtures.py";
    if (vk::bench::timeCommand({"python3", "-c",
                                "import runpy, sys; runpy.run_path(sys.argv[1])"
                                "['bench_pdf'](sys.argv[2])",
                                script, book.string()}) < 0) {
        std::fprintf(stderr, "the PDF could not be made\n");
        return 1;
    }

    const double pdftotext = best([&] {
        return vk::bench::timeCommand({"pdftotext", book.string(), "-"});
    });
    std::size_t size = 0;
    bool ok = true;
    const double ours = best([&] {
        const auto start = Clock::now();
        const vk::documents::DocumentText read =
            vk::documents::ReadDocument(vk::documents::DetectDocumentFile(book), book, nullptr, {});
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ok = ok && read.ok;
        size = read.text.size();
        return ms;
    });
    const double megabytes = static_cast<double>(fs::file_size(book)) / 1e6;
    fs::remove_all(dir);

    std::printf("reading a 500-page PDF of %.2f MB into text, best of %d runs\n", megabytes, kRuns);
    row("pdftotext (poppler-utils)", pdftotext, pdftotext);
    row("Vokarion: detected and read (ReadDocument)", ours, pdftotext);
    std::printf("%zu bytes of text; %s; %s\n", size,
                !ok            ? "the read FAILED"
                : ours <= 1000 ? "within 1 s"
                               : "SLOWER than 1 s",
                pdftotext > 0 && ours <= 1.5 * pdftotext ? "within 1.5 x pdftotext"
                                                         : "NOT within 1.5 x pdftotext");
    return ok ? 0 : 1;
}
