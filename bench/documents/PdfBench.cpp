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
#include "bench/documents/BestOf.h"
#include "documents/Document.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

// The exit code reflects failure to make the PDF or a failed read by ReadDocument; a slow read or
// a failed pdftotext only changes the printed report.
int main() {
    const fs::path dir = fs::temp_directory_path() / ("vokarion-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path book = dir / "buch.pdf";
    const std::string script =
        std::string(VOKARION_SOURCE_DIR) + "/tests/documents/make-fixtures.py";
    // run_path returns the script's globals as a dictionary, from which the bench_pdf function is
    // taken and called with the output path. With -c, sys.argv[1] is the script and sys.argv[2]
    // the book.
    if (vk::bench::timeCommand({"python3", "-c",
                                "import runpy, sys; runpy.run_path(sys.argv[1])"
                                "['bench_pdf'](sys.argv[2])",
                                script, book.string()}) < 0) {
        std::fprintf(stderr, "the PDF could not be made\n");
        return 1;
    }

    // BestOf keeps the smallest value, so one failed run, being negative, wins over the good ones
    // and the row shows "failed".
    const double pdftotext = vk::bench::BestOf([&] {
        return vk::bench::timeCommand({"pdftotext", book.string(), "-"});
    });
    const vk::bench::OurRead read = vk::bench::TimeOurRead(book);
    const double ours = read.ms;
    const std::size_t size = read.size;
    const bool ok = read.ok;
    // The size has to be taken before remove_all deletes the book.
    const double megabytes = static_cast<double>(fs::file_size(book)) / 1e6;
    fs::remove_all(dir);

    std::printf("reading a 500-page PDF of %.2f MB into text, best of %d runs\n", megabytes,
                vk::bench::kDocumentRuns);
    vk::bench::PrintRow("pdftotext (poppler-utils)", pdftotext, pdftotext, "pdftotext");
    vk::bench::PrintRow("Vokarion: detected and read (ReadDocument)", ours, pdftotext, "pdftotext");
    // The second verdict needs a positive anchor, since a failed pdftotext gives a negative time.
    // With pdftotext at 400 ms the limit is 600 ms, so a read of 700 ms prints "within 1 s" and
    // "NOT within 1.5 x pdftotext".
    std::printf("%zu bytes of text; %s; %s\n", size,
                !ok            ? "the read FAILED"
                : ours <= 1000 ? "within 1 s"
                               : "SLOWER than 1 s",
                pdftotext > 0 && ours <= 1.5 * pdftotext ? "within 1.5 x pdftotext"
                                                         : "NOT within 1.5 x pdftotext");
    return ok ? 0 : 1;
}
