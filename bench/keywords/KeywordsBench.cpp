// ExpandKeywords against sed: the same text, the same seven replacements, one
// run. sed gets LC_ALL=C, its fastest mode for plain bytes. (sed applies all
// its expressions to one line before the next, ExpandKeywords one row to the
// whole text before the next; on this text both give the same result.)
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/TimedCommand.h"
#include "platform/os/Clock.h"
#include "speech/KeywordExpansion.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kTextBytes = 100u * 1000 * 1000;
constexpr std::size_t kKeywords = 1000 * 1000;
constexpr int kRuns = 3;

struct Row {
    const char* keyword;
    const char* value;
};
// The values the bench environment gives (clock, USERNAME and HOME set below).
constexpr std::array<Row, 7> kRows = {{
    {"%UHRZEIT%", "09:05"},
    {"%DATUM%", "07.03.2009"},
    {"%USER%", "Benutzer"},
    {"%VERSION%", "1.4"},
    {"%USERDIR%", "/home/benutzer/"},
    {"%PROGRAMMSPRACHE%", "Deutsch"},
    {"%PROGRAMM%", "Vokarion"},
}};

// German-looking filler with line breaks and a lone percent sign now and then,
// a keyword after every stretch of it.
std::string makeText() {
    static const std::string filler =
        "Es ist ein sch\xF6ner Tag, und die Sprachausgabe liest diesen Text vor. "
        "Gr\xFC\xDF"
        "e an alle, 50 % sind schon gelesen.\r\n"
        "Noch eine Zeile mit \xE4\xF6\xFC und einem Satzzeichen; dann weiter. ";
    std::string text;
    text.reserve(kTextBytes + 256);
    const std::size_t stretch = kTextBytes / kKeywords - 10;  // about 10 bytes per keyword
    std::size_t offset = 0;
    for (std::size_t i = 0; i < kKeywords; ++i) {
        for (std::size_t n = 0; n < stretch; ++n) text += filler[(offset + n) % filler.size()];
        offset = (offset * 31 + 7) % filler.size();
        text += kRows[i % kRows.size()].keyword;
    }
    while (text.size() < kTextBytes) text += filler[text.size() % filler.size()];
    return text;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// sed's replacement text with its special characters escaped, '|' as delimiter.
std::string sedReplacement(const char* value) {
    std::string out;
    for (const char* p = value; *p; ++p) {
        if (*p == '\\' || *p == '&' || *p == '|' || *p == '\n') out += '\\';
        out += *p;
    }
    return out;
}

// Runs sed over the file with its output thrown away; milliseconds, or a
// negative number when sed did not run cleanly.
double timeSed(const std::string& file) {
    std::vector<std::string> args = {"sed"};
    for (const Row& row : kRows) {
        args.push_back("-e");
        args.push_back(std::string("s|") + row.keyword + "|" + sedReplacement(row.value) + "|g");
    }
    args.push_back(file);
    return vk::bench::timeCommand(std::move(args));
}

double best(std::vector<double> times) { return *std::min_element(times.begin(), times.end()); }

}  // namespace

int main() {
    vk::os::setClock([] { return vk::os::LocalTime{2009, 3, 7, 9, 5, 0}; });
    setenv("USERNAME", "Benutzer", 1);
    setenv("HOME", "/home/benutzer", 1);
    setenv("LC_ALL", "C", 1);

    const std::string text = makeText();
    std::size_t expectedSize = text.size();
    for (std::size_t i = 0; i < kKeywords; ++i) {
        const Row& row = kRows[i % kRows.size()];
        expectedSize = expectedSize - std::char_traits<char>::length(row.keyword) +
                       std::char_traits<char>::length(row.value);
    }

    std::vector<double> expandTimes;
    std::size_t resultSize = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        const std::string expanded = vk::speech::ExpandKeywords(text);
        expandTimes.push_back(millisecondsSince(start));
        resultSize = expanded.size();
    }

    // Two keywords sharing a percent sign at the very end make ExpandKeywords
    // run its seven rows one by one instead of its single pass.
    std::vector<double> rowTimes;
    {
        const std::string overlapping = text + "%UHRZEIT%DATUM%";
        for (int run = 0; run < kRuns; ++run) {
            const auto start = Clock::now();
            const std::string expanded = vk::speech::ExpandKeywords(overlapping);
            rowTimes.push_back(millisecondsSince(start));
        }
    }

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("vokarion-bench-keywords-" + std::to_string(getpid()) + ".txt");
    {
        std::ofstream out(file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    std::vector<double> sedTimes;
    for (int run = 0; run < kRuns; ++run) sedTimes.push_back(timeSed(file.string()));
    std::filesystem::remove(file);

    const double megabytes = static_cast<double>(text.size()) / 1e6;
    std::printf("keyword expansion: %.1f MB text, %zu keywords of %zu kinds, best of %d runs\n",
                megabytes, kKeywords, kRows.size(), kRuns);
    std::printf("result: %zu bytes (expected %zu)%s\n", resultSize, expectedSize,
                resultSize == expectedSize ? "" : "  MISMATCH");
    std::printf("%-28s %10s %12s\n", "", "time", "throughput");
    const double expandBest = best(expandTimes);
    std::printf("%-28s %7.1f ms %8.0f MB/s\n", "ExpandKeywords", expandBest,
                megabytes / (expandBest / 1000));
    const double rowBest = best(rowTimes);
    std::printf("%-28s %7.1f ms %8.0f MB/s\n", "ExpandKeywords, row by row", rowBest,
                megabytes / (rowBest / 1000));
    const double sedBest = best(sedTimes);
    if (sedBest < 0) {
        std::printf("%-28s %10s\n", "sed (7 -e, LC_ALL=C)", "failed");
    } else {
        std::printf("%-28s %7.1f ms %8.0f MB/s\n", "sed (7 -e, LC_ALL=C)", sedBest,
                    megabytes / (sedBest / 1000));
        std::printf("ExpandKeywords takes %.3f of sed's time (row by row: %.3f)\n",
                    expandBest / sedBest, rowBest / sedBest);
    }
    return resultSize == expectedSize ? 0 : 1;
}
