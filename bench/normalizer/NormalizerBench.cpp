// Throughput of normalizeGerman on a generated 10 MB German text that mixes dates, times,
// amounts, abbreviations, units, ranges, telephone numbers, addresses and ordinary prose, printed
// beside two anchors measured in the same run over the same text: a memchr pass and a plain copy.
// Also the latency of the first chunk as the speech library takes it (a cut about 200 bytes in,
// then normalising it).
//   bench_normalizer --print   writes the normalised text to standard output instead, so that
//                              the output of two builds can be compared with cmp.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "speechlib/GermanNormalizer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Pads to at least two digits: 7 becomes "07", 12 stays "12".
std::string two(unsigned n) {
    // Built in place: "0" + std::string trips GCC 12's -Wrestrict.
    std::string digits = std::to_string(n);
    if (n < 10) digits.insert(digits.begin(), '0');
    return digits;
}

// The fixed seed gives the same text on each run of a build, so its timings can be compared
// between runs.
std::string generateText(std::size_t size) {
    std::mt19937 random(42);
    // Both bounds are included: pick(1, 28) is 1 + random() % 28, so 1 to 28. low must not exceed
    // high, as the arithmetic is unsigned.
    auto pick = [&](unsigned low, unsigned high) { return low + random() % (high - low + 1); };
    const std::vector<std::string> prose = {
        "Es war einmal ein kleines Haus am Rande des Waldes, in dem eine alte Frau wohnte. ",
        "Die Kinder spielten im Garten, und der Hund lag müde in der Sonne. ",
        "Größere Änderungen übernimmt die Verwaltung nur nach Rücksprache. ",
        "Bitte prüfen Sie die Angaben sorgfältig, bevor Sie den Antrag absenden.\r\n",
        "Grüße aus Köln und bis bald! ",
    };
    std::string text;
    // The loop stops after the first piece that reaches size, so the text overshoots by less than
    // one piece; the spare 256 bytes hold that without a reallocation.
    text.reserve(size + 256);
    while (text.size() < size) {
        // Cases 0 to 7 each get one draw in twelve; the other four draws, a third of the pieces,
        // fall to default and add plain prose.
        switch (random() % 12) {
            case 0:
                text += "Heute ist der " + two(pick(1, 28)) + "." + two(pick(1, 12)) + "." +
                        std::to_string(pick(1990, 2030)) + ". ";
                break;
            case 1: text += "Es ist " + two(pick(0, 23)) + ":" + two(pick(0, 59)) + " Uhr. "; break;
            case 2:
                text += "Das kostet " + std::to_string(pick(0, 999)) + "," + two(pick(0, 99)) +
                        " € bzw. " + std::to_string(pick(1, 99)) + " EUR. ";
                break;
            case 3:
                text += "Wir sehen uns am " + std::to_string(pick(1, 28)) +
                        ". März, z. B. bei "
                        "Dr. Müller in der Hauptstr. " +
                        std::to_string(pick(1, 99)) + ". ";
                break;
            case 4:
                // The second group starts at 100, so it has three digits without padding and the
                // dot reads as a thousands separator, as in 47.350.
                text += "Es kamen ca. " + std::to_string(pick(1, 99)) + "." +
                        std::to_string(pick(100, 999)) + " Leute, d. h. 3,14 Prozent usw. ";
                break;
            case 5:
                text += "Es sind " + std::to_string(pick(1, 300)) + " km, 1 1/2 Stunden bei " +
                        std::to_string(pick(1, 35)) + " \u00B0C und 5 % mehr. ";
                break;
            case 6:
                // The first page has one digit and the second two, so the range after "S." rises,
                // as in 4–27.
                text += "Ruf 030 " + std::to_string(pick(100000, 999999)) +
                        " an oder schreib an info@beispiel.de, S. " + std::to_string(pick(1, 9)) +
                        "\u2013" + std::to_string(pick(10, 99)) + ". ";
                break;
            case 7:
                text += "Offen 9-17 Uhr, im Jahr " + std::to_string(pick(1900, 2030)) +
                        " und am 2003-03-02 bei -3,5 Grad, \u20AC2 Mio. ";
                break;
            default: text += prose[random() % prose.size()];
        }
    }
    return text;
}

// Takes the minimum because interruptions by other work only lengthen a run. The result is in
// seconds, and the callers scale it for printing.
template <typename F>
double bestSeconds(int runs, F&& f) {
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        const auto start = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// Writes to a volatile object are observable behaviour, so the compiler must produce the value
// each measured pass stores here.
volatile std::size_t sink;

}  // namespace

int main(int argc, char** argv) {
    using namespace vk::speechlib;
    const std::string text = generateText(10 * 1024 * 1024);
    // Handled before any timing, so standard output carries nothing but the normalised text. A
    // short write or a failed flush, such as on a full disk, gives exit code 1.
    if (argc == 2 && std::strcmp(argv[1], "--print") == 0) {
        const std::string out = normalizeGerman(text);
        const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
        return written && std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--print]\n", argv[0]);
        return 2;
    }
    // Megabytes here are units of 1024 * 1024 bytes, for the sizes and the throughputs alike.
    const double megabytes = double(text.size()) / (1024.0 * 1024.0);
    const int runs = 7;

    const double memchrTime = bestSeconds(runs, [&] {
        std::size_t lines = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        // Each search resumes one past the newline found. When that is the end of the text, the
        // length is 0, memchr returns null and the loop ends.
        while ((p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p))))) {
            ++lines;
            ++p;
        }
        sink = lines;
    });
    // The copy is built and destroyed inside the lambda, so allocating and freeing its memory
    // count in the time.
    const double copyTime = bestSeconds(runs, [&] {
        std::string copy(text);
        sink = copy.size();
    });
    // Kept outside the lambda so that the report can give the output size without another pass.
    std::string whole;
    const double normalizeTime = bestSeconds(runs, [&] {
        whole = normalizeGerman(text);
        sink = whole.size();
    });
    // The text in chunks, as the speech library cuts it: 200 bytes first, then growing.
    std::size_t chunks = 0;
    const double chunkedTime = bestSeconds(runs, [&] {
        std::size_t begin = 0, target = 200, total = 0;
        // Reset for each run, so the printed count is that of one pass and not the sum of all
        // seven.
        chunks = 0;
        while (begin < text.size()) {
            // The cut is an offset into the whole text, not a length, hence cut - begin below. It
            // must lie past begin, or the loop would not advance.
            const std::size_t cut = normalizerCutPoint(text, std::min(text.size(), begin + target));
            total += normalizeGerman(std::string_view(text).substr(begin, cut - begin)).size();
            begin = cut;
            // Targets run 200, 800, 3200, 12800, 51200 and then stay at 65536, because 204800
            // exceeds the cap.
            target = std::min<std::size_t>(target * 4, 64 * 1024);
            ++chunks;
        }
        sink = total;
    });
    std::size_t firstCut = 0;
    // One such chunk is tiny beside the full passes, so it gets 1000 runs to find a steady
    // minimum. The input is the same each time, and so firstCut still holds the measured chunk's
    // size afterwards.
    const double firstChunkTime = bestSeconds(1000, [&] {
        firstCut = normalizerCutPoint(text, 200);
        sink = normalizeGerman(std::string_view(text).substr(0, firstCut)).size();
    });

    std::printf("German normaliser on %.1f MB of generated text (output %.1f MB), best of %d\n",
                megabytes, double(whole.size()) / (1024.0 * 1024.0), runs);
    std::printf("  %-34s %9.2f ms  %8.0f MB/s\n", "anchor: memchr pass", memchrTime * 1e3,
                megabytes / memchrTime);
    std::printf("  %-34s %9.2f ms  %8.0f MB/s\n", "anchor: plain copy", copyTime * 1e3,
                megabytes / copyTime);
    // The last figure is a ratio of times: 100 ms against a copy of 2 ms prints 50x.
    std::printf("  %-34s %9.2f ms  %8.0f MB/s  (%.0fx the copy)\n", "normalizeGerman, whole text",
                normalizeTime * 1e3, megabytes / normalizeTime, normalizeTime / copyTime);
    std::printf("  %-34s %9.2f ms  %8.0f MB/s  (%zu chunks)\n", "cut + normalise in chunks",
                chunkedTime * 1e3, megabytes / chunkedTime, chunks);
    std::printf("  %-34s %9.2f us  (%zu bytes)\n", "first chunk: cut + normalise",
                firstChunkTime * 1e6, firstCut);
    return 0;
}
