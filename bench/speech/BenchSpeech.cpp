// Speech start-up latency: our libSpeech.so against the espeak-ng tool, on a
// 100-byte and a 1 MB German text and on a 1 MB number with no cut point in
// it, in one run.
//
// libSpeech: audio goes into a WAV file; "first sample" is the moment the file
// first grows past its state before PlaySpeech, polled without pause. The
// library is initialised once before the runs (its start-up time is shown on
// its own).
// espeak-ng: `espeak-ng --stdout -v de -f FILE` with the same text in UTF-8;
// timed from spawning the process to its first byte on the pipe (the WAV
// header) and to its first sample (past the 44-byte header); then killed.
//
// Usage: bench_speech [runs] [path of libSpeech.so]
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/Win1252.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start, Clock::time_point end = Clock::now()) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Figures {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const {
        if (values.empty()) return -1;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double max() const {
        return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
    }
};

// Windows-1252, as the program hands texts over.
const std::string kShortText =
    "Guten Morgen! Der Zug nach M\xFCnchen f\xE4hrt heute um 8:15 Uhr von Gleis 14 ab. "
    "Bitte einsteigen, danke.";

std::string megabyteText() {
    const std::string paragraph =
        "Am 3. Mai 2024 begann in Hamburg die Konferenz \xFC"
        "ber erneuerbare Energien. Mehr als 1.200 G\xE4ste aus 40 L\xE4ndern "
        "h\xF6rten Vortr\xE4ge \xFC"
        "ber Windkraft, Solarstrom und Speicher. Die Veranstalter zeigten sich "
        "zufrieden, denn das Interesse war gr\xF6\xDF"
        "er als erwartet. Am Abend trafen sich viele Teilnehmer noch am Hafen, "
        "wo ein kleines Fest stattfand.\r\n";
    std::string text;
    while (text.size() < 1'000'000) text += paragraph;
    text.resize(1'000'000);
    return text;
}

// One number of a million digits: no place where the normaliser allows a
// cut, so the library must cut it at a bounded size of its own.
std::string uncutText() {
    std::string text = "1,";
    text.resize(1'000'000, '1');
    return text;
}

std::uintmax_t sizeOf(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
}

struct Speech {
    std::int32_t (*InitSpeech)();
    std::int32_t (*PlaySpeech)(const char*, std::int32_t);
    std::int32_t (*StopSpeech)();
    std::int32_t (*DeInitSpeech)();
};

struct LibraryFigures {
    Figures play, firstSample, stop;
};

LibraryFigures benchLibrary(const Speech& speech, const fs::path& wav, const std::string& text,
                            int runs) {
    LibraryFigures f;
    for (int run = -1; run < runs; ++run) {  // run -1 warms up
        const std::uintmax_t before = sizeOf(wav);
        const auto start = Clock::now();
        const std::int32_t result =
            speech.PlaySpeech(text.data(), static_cast<std::int32_t>(text.size()));
        const auto returned = Clock::now();
        if (result != 0) {
            std::fprintf(stderr, "PlaySpeech refused the text (%d)\n", result);
            std::exit(1);
        }
        while (sizeOf(wav) <= before) {
            if (msSince(start) > 5000) {
                std::fprintf(stderr, "no audio within 5 s\n");
                std::exit(1);
            }
        }
        const auto sounded = Clock::now();
        speech.StopSpeech();
        const auto stopped = Clock::now();
        if (run < 0) continue;
        f.play.add(msSince(start, returned));
        f.firstSample.add(msSince(start, sounded));
        f.stop.add(msSince(sounded, stopped));
    }
    return f;
}

// To the sound server, where the first sample cannot be seen from outside:
// PlaySpeech's return, and StopSpeech's return 50 ms into the output, when the
// library's writes wait for the server.
LibraryFigures benchSoundServer(const Speech& speech, const std::string& text, int runs) {
    LibraryFigures f;
    for (int run = -1; run < runs; ++run) {
        const auto start = Clock::now();
        speech.PlaySpeech(text.data(), static_cast<std::int32_t>(text.size()));
        const auto returned = Clock::now();
        while (msSince(start) < 50) usleep(1000);
        const auto stopping = Clock::now();
        speech.StopSpeech();
        const auto stopped = Clock::now();
        if (run < 0) continue;
        f.play.add(msSince(start, returned));
        f.stop.add(msSince(stopping, stopped));
    }
    return f;
}

struct ToolFigures {
    Figures firstByte, firstSample;
};

ToolFigures benchTool(const fs::path& utf8File, int runs) {
    ToolFigures f;
    for (int run = -1; run < runs; ++run) {
        int out[2];
        if (pipe(out) != 0) std::exit(1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::string file = utf8File.string();
        char* argv[] = {const_cast<char*>("espeak-ng"),
                        const_cast<char*>("--stdout"),
                        const_cast<char*>("-v"),
                        const_cast<char*>("de"),
                        const_cast<char*>("-f"),
                        file.data(),
                        nullptr};
        pid_t pid = 0;
        const auto start = Clock::now();
        const int spawned = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            std::fprintf(stderr, "cannot start espeak-ng (Debian package espeak-ng)\n");
            std::exit(1);
        }
        std::size_t got = 0;
        Clock::time_point firstByte{}, firstSample{};
        char buffer[4096];
        while (got <= 44) {
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            if (got == 0) firstByte = Clock::now();
            got += static_cast<std::size_t>(n);
            if (got > 44) firstSample = Clock::now();
        }
        kill(pid, SIGKILL);
        close(out[0]);
        waitpid(pid, nullptr, 0);
        if (got <= 44) {
            std::fprintf(stderr, "espeak-ng gave no audio\n");
            std::exit(1);
        }
        if (run < 0) continue;
        f.firstByte.add(msSince(start, firstByte));
        f.firstSample.add(msSince(start, firstSample));
    }
    return f;
}

void row(const char* label, const Figures& shortText, const Figures& longText,
         const Figures& uncut) {
    std::printf("  %-42s %9.3f %9.3f   %9.3f %9.3f   %9.3f %9.3f\n", label, shortText.median(),
                shortText.max(), longText.median(), longText.max(), uncut.median(), uncut.max());
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const char* libraryPath = argc > 2 ? argv[2] : SPEECH_LIBRARY_PATH;

    std::string pattern = (fs::temp_directory_path() / "vokarion-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path folder = pattern;
    const fs::path wav = folder / "speech.wav";
    const std::string longText = megabyteText();
    const fs::path shortUtf8 = folder / "short.txt";
    const fs::path longUtf8 = folder / "long.txt";
    const std::string uncut = uncutText();
    const fs::path uncutUtf8 = folder / "uncut.txt";
    std::ofstream(uncutUtf8, std::ios::binary) << uncut;
    std::ofstream(shortUtf8, std::ios::binary) << vk::text::win1252ToUtf8(kShortText);
    std::ofstream(longUtf8, std::ios::binary) << vk::text::win1252ToUtf8(longText);

    void* library = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    Speech speech{};
    speech.InitSpeech = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "InitSpeech"));
    speech.PlaySpeech =
        reinterpret_cast<std::int32_t (*)(const char*, std::int32_t)>(dlsym(library, "PlaySpeech"));
    speech.StopSpeech = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "StopSpeech"));
    speech.DeInitSpeech = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "DeInitSpeech"));

    setenv("VOKARION_SPEECH_WAV", wav.c_str(), 1);
    unsetenv("VOKARION_SPEECH_RATE");
    unsetenv("VOKARION_SPEECH_VOICE");
    const auto initStart = Clock::now();
    if (!speech.InitSpeech()) {
        std::fprintf(stderr, "InitSpeech failed\n");
        return 1;
    }
    const double initMs = msSince(initStart);

    const LibraryFigures libShort = benchLibrary(speech, wav, kShortText, runs);
    const LibraryFigures libLong = benchLibrary(speech, wav, longText, runs);
    const LibraryFigures libUncut = benchLibrary(speech, wav, uncut, runs);
    speech.DeInitSpeech();
    unsetenv("VOKARION_SPEECH_WAV");
    const bool soundServer = speech.InitSpeech() != 0;
    LibraryFigures serverShort, serverLong, serverUncut;
    if (soundServer) {
        serverShort = benchSoundServer(speech, kShortText, runs);
        serverLong = benchSoundServer(speech, longText, runs);
        serverUncut = benchSoundServer(speech, uncut, runs);
        speech.DeInitSpeech();
    }
    const ToolFigures toolShort = benchTool(shortUtf8, runs);
    const ToolFigures toolLong = benchTool(longUtf8, runs);
    const ToolFigures toolUncut = benchTool(uncutUtf8, runs);

    std::printf("Speech start-up, milliseconds: median and max of %d runs (after one warm-up)\n",
                runs);
    std::printf("  %-42s %19s   %19s   %19s\n", "", "100-byte text", "1 MB text",
                "1 MB, no cut point");
    std::printf("  %-42s %9s %9s   %9s %9s   %9s %9s\n", "", "median", "max", "median", "max",
                "median", "max");
    row("libSpeech: PlaySpeech returns", libShort.play, libLong.play, libUncut.play);
    row("libSpeech: first sample in the WAV file", libShort.firstSample, libLong.firstSample,
        libUncut.firstSample);
    row("libSpeech: StopSpeech at the first sample", libShort.stop, libLong.stop, libUncut.stop);
    row("espeak-ng --stdout: first byte (header)", toolShort.firstByte, toolLong.firstByte,
        toolUncut.firstByte);
    row("espeak-ng --stdout: first sample", toolShort.firstSample, toolLong.firstSample,
        toolUncut.firstSample);
    if (soundServer) {
        row("libSpeech, sound server: PlaySpeech returns", serverShort.play, serverLong.play,
            serverUncut.play);
        row("libSpeech, sound server: StopSpeech at 50 ms", serverShort.stop, serverLong.stop,
            serverUncut.stop);
    } else {
        std::printf("  (no sound server: its rows are left out)\n");
    }
    std::printf("  libSpeech InitSpeech (once, WAV output): %.3f ms\n", initMs);

    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
