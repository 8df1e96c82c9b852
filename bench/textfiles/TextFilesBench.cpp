// Loading a text file against tr: the same 100 MB file, one run. tr turns
// every CR, LF and zero byte into a blank and writes to /dev/null; the
// program reads the file into memory and joins its lines after one blank each
// (for the UTF-8 file it also decodes and composes it); then the same through
// OpenDroppedTextFile into the real input field (Qt, offscreen), where the edit
// control's own work dominates. Best of three runs each.
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/TimedCommand.h"
#include "ids/Ids.h"
#include "platform/toolkit/QtToolkit.h"
#include "textfiles/TextFile.h"
#include "textfiles/TextFiles.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileBytes = 100u * 1000 * 1000;
constexpr int kRuns = 3;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// German prose in lines of about 70 bytes, CR LF line ends; Windows-1252 or UTF-8.
std::string makeFile(bool utf8) {
    const std::string line = utf8 ? "Sch\xC3\xB6ne Gr\xC3\xBC\xC3\x9F"
                                    "e aus K\xC3\xB6ln, sagt der B\xC3\xA4"
                                    "cker \xE2\x80\x9E"
                                    "ganz gem\xC3\xBC"
                                    "tlich\xE2\x80\x9C.\r\n"
                                  : "Sch\xF6ne Gr\xFC\xDF"
                                    "e aus K\xF6ln, sagt der B\xE4"
                                    "cker \x84"
                                    "ganz gem\xFC"
                                    "tlich\x93, und das ist gut so.\r\n";
    std::string text;
    text.reserve(kFileBytes + line.size());
    while (text.size() < kFileBytes) text += line;
    text.resize(kFileBytes);
    return text;
}

double timeTr(const fs::path& file) {
    return vk::bench::timeCommand({"tr", "\\r\\n\\000", "   "}, file.string());
}

template <class F>
double best(F run) {
    double fastest = 1e300;
    for (int i = 0; i < kRuns; ++i) fastest = std::min(fastest, run());
    return fastest;
}

void row(const char* name, double ms, double megabytes, double anchor) {
    if (ms < 0) {
        std::printf("%-44s %10s\n", name, "failed");
        return;
    }
    std::printf("%-44s %8.1f ms %7.0f MB/s %8.2f x tr\n", name, ms, megabytes / (ms / 1000),
                anchor > 0 ? ms / anchor : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "C", 1);
    const fs::path dir = fs::temp_directory_path() / ("vokarion-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path ansi = dir / "ansi.txt", utf8 = dir / "utf8.txt";
    for (auto [path, isUtf8] : {std::pair{ansi, false}, std::pair{utf8, true}}) {
        const std::string bytes = makeFile(isUtf8);
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const double megabytes = kFileBytes / 1e6;

    // tr first, then the same file through the program's loading.
    const double trAnsi = best([&] { return timeTr(ansi); });
    const double trUtf8 = best([&] { return timeTr(utf8); });

    std::size_t loadedAnsi = 0, loadedUtf8 = 0;
    auto readAndJoin = [&](const fs::path& file, std::size_t& size) {
        return best([&] {
            const auto start = Clock::now();
            const std::string loaded = vk::textfiles::LoadTextFile(file).value_or("");
            const double ms = millisecondsSince(start);
            size = loaded.size();
            return ms;
        });
    };
    const double readAnsi = readAndJoin(ansi, loadedAnsi);
    const double readUtf8 = readAndJoin(utf8, loadedUtf8);

    // The same into the real input field (Qt, offscreen): the conversion to
    // UTF-16 and the edit control taking the text, then its first paint.
    double shownAnsi = -1, paintAnsi = -1;
    std::size_t heldAnsi = 0;
    {
        vk::toolkit::QtToolkit tk(argc, argv);
        if (tk.init() && tk.openWindow({vk::ids::kMainWindow, "Vokarion", {425, 460}}) &&
            tk.createControl(vk::ids::kMainWindow, {vk::ids::kInputField,
                                                    vk::toolkit::ControlKind::InputField,
                                                    {5, 10, 413, 315},
                                                    ""})) {
            auto* field =
                qobject_cast<QAbstractScrollArea*>(tk.controlWidget(vk::ids::kInputField));
            shownAnsi = best([&] {
                tk.setText(vk::ids::kInputField, "");
                QCoreApplication::processEvents();
                const auto start = Clock::now();
                vk::textfiles::OpenDroppedTextFile(tk, ansi);
                return millisecondsSince(start);
            });
            const auto start = Clock::now();
            if (field) field->viewport()->repaint();
            QCoreApplication::processEvents();
            paintAnsi = millisecondsSince(start);
            heldAnsi = tk.text(vk::ids::kInputField).size();
        }
    }
    fs::remove_all(dir);

    std::printf("loading a %.0f MB text file (lines of about 70 bytes, CR LF), best of %d runs\n",
                megabytes, kRuns);
    std::printf("%-44s %11s %12s %10s\n", "", "time", "throughput", "vs tr");
    row("tr '\\r\\n\\0' '   ', Windows-1252 file", trAnsi, megabytes, trAnsi);
    row("read and join, Windows-1252", readAnsi, megabytes, trAnsi);
    row("tr '\\r\\n\\0' '   ', UTF-8 file", trUtf8, megabytes, trUtf8);
    row("read, join and decode, UTF-8", readUtf8, megabytes, trUtf8);
    row("read, join and shown in the input field", shownAnsi, megabytes, trAnsi);
    row("  then the input field's first paint", paintAnsi, megabytes, 0);
    std::printf("loaded %zu and %zu bytes; the input field holds %zu of %zu\n", loadedAnsi,
                loadedUtf8, heldAnsi, loadedAnsi);
    return loadedAnsi > 0 && heldAnsi == loadedAnsi ? 0 : 1;
}
