// Start-up to the first sound, side by side in one run, N times each:
//   (a) a bare Qt window (bench_startup_bare): launch to its first frame,
//   (b) Vokarion: launch to the first non-silent sample of its welcome text
//       on the sound server's monitor, and to its own first frame,
//   (c) each step of Vokarion's start-up, from stamps that a preloaded shim
//       (bench_startup_shim) writes as the program crosses into Qt, libpng,
//       the loader, the speech library, the sound server and the X server;
//       the program itself is not changed. A second Vokarion run speaks into
//       a WAV file (VOKARION_SPEECH_WAV) to time the first samples made.
// Medians with the fastest and slowest run beside them, in milliseconds.
//   scripts/with-test-services.sh build/bench/bench_startup [runs [vokarion...]]
// Programs named after the count (other builds of Vokarion) are each started
// in turn within every run and shown side by side; BENCH_STARTUP_DUMP=1 prints
// each one's stamps of the first run.
#include <fcntl.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/TimedCommand.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Stamps = std::multimap<std::string, std::pair<long long, std::string>>;

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// The sound server's monitor of the default sink, read in blocks of 2 ms:
// the moment of the first sample above the threshold after arm().
class Monitor {
  public:
    bool start() {
        pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = kBlock * sizeof(short);
        int error = 0;
        stream_ = pa_simple_new(nullptr, "bench_startup", PA_STREAM_RECORD, "@DEFAULT_MONITOR@",
                                "monitor", &format, nullptr, &attr, &error);
        if (!stream_) {
            std::fprintf(stderr, "bench_startup: no sound server monitor: %s\n",
                         pa_strerror(error));
            return false;
        }
        reader_ = std::thread([this] { run(); });
        return true;
    }
    ~Monitor() {
        quit_ = true;
        if (reader_.joinable()) reader_.join();
        if (stream_) pa_simple_free(stream_);
    }
    void arm() {
        heard_ = 0;
        armed_ = true;
    }
    // The first sound's time, 0 while none.
    long long heard() const { return heard_; }
    // Waits until the monitor has been silent for `quiet` (or gives up).
    void waitForSilence(std::chrono::milliseconds quiet) {
        const long long until = nowNs() + 3'000'000'000LL;
        while (nowNs() < until && nowNs() - lastSound_ < quiet.count() * 1'000'000LL)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

  private:
    static constexpr std::uint32_t kRate = 44100;
    static constexpr std::size_t kBlock = kRate / 500;  // 2 ms
    static constexpr int kThreshold = 100;              // of 32767: well above dither

    void run() {
        std::vector<short> block(kBlock);
        while (!quit_) {
            int error = 0;
            if (pa_simple_read(stream_, block.data(), block.size() * sizeof(short), &error) < 0)
                return;
            const long long read = nowNs();
            for (std::size_t i = 0; i < block.size(); ++i) {
                if (std::abs(static_cast<int>(block[i])) < kThreshold) continue;
                lastSound_ = read;
                if (armed_ && heard_ == 0) {
                    // The sample's moment: the read's end less the samples after it.
                    heard_ = read - static_cast<long long>(block.size() - i) * 1'000'000'000LL /
                                        kRate;
                    armed_ = false;
                }
                break;
            }
        }
    }

    pa_simple* stream_ = nullptr;
    std::thread reader_;
    std::atomic<bool> quit_{false}, armed_{false};
    std::atomic<long long> heard_{0}, lastSound_{0};
};

struct Launch {
    long long start = 0;  // just before the spawn
    Stamps stamps;
    long long heard = 0;
    bool ok = false;
};

Stamps readStamps(const fs::path& file) {
    Stamps stamps;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long long ns = 0;
        std::string name, detail;
        words >> ns >> name;
        std::getline(words >> std::ws, detail);
        stamps.emplace(name, std::make_pair(ns, detail));
    }
    return stamps;
}

std::optional<long long> first(const Stamps& stamps, const std::string& name) {
    auto it = stamps.find(name);
    if (it == stamps.end()) return std::nullopt;
    long long best = it->second.first;
    for (; it != stamps.end() && it->first == name; ++it) best = std::min(best, it->second.first);
    return best;
}

// The latest of a stamp: the program's own dlopen comes after any that a
// thread of its own made ahead of it.
std::optional<long long> last(const Stamps& stamps, const std::string& name) {
    std::optional<long long> best;
    for (auto [it, end] = stamps.equal_range(name); it != end; ++it)
        if (!best || it->second.first > *best) best = it->second.first;
    return best;
}

// Starts `program` with the shim preloaded and `extra` in its environment;
// ends it once `done` says so (or after the time limit), then reads its stamps.
template <class Done>
Launch launch(const std::string& program, const std::string& shim, const fs::path& work,
              std::vector<std::string> extra, Done done, bool endItself) {
    Launch run;
    const fs::path trace = work / "trace.txt";
    fs::remove(trace);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("LD_PRELOAD=" + shim);
    env.push_back("BENCH_STARTUP_TRACE=" + trace.string());
    for (auto& e : extra) env.push_back(e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (work / "program.log").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    run.start = nowNs();
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return run;
    const long long limit = run.start + 5'000'000'000LL;
    int status = 0;
    bool exited = false;
    while (nowNs() < limit) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        if (!endItself && done()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!exited) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    run.stamps = readStamps(trace);
    run.ok = endItself ? exited && WIFEXITED(status) && WEXITSTATUS(status) == 0 : done();
    return run;
}

struct Row {
    std::string name;
    std::vector<std::vector<double>> ms;  // a column each: the anchor's, each program's
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void print(const Row& row) {
    std::printf("  %-52s", row.name.c_str());
    for (const auto& column : row.ms) {
        if (column.empty()) {
            std::printf(" %24s", "-");
            continue;
        }
        const auto [lo, hi] = std::minmax_element(column.begin(), column.end());
        char cell[64];
        std::snprintf(cell, sizeof cell, "%.1f (%.1f..%.1f)", median(column), *lo, *hi);
        std::printf(" %24s", cell);
    }
    std::printf("\n");
}

// Adds b - a (ms) to the column when both stamps are there.
void span(std::vector<double>& column, std::optional<long long> a, std::optional<long long> b) {
    if (a && b) column.push_back(static_cast<double>(*b - *a) / 1e6);
}

// Where the first sound is in a 16-bit mono WAV file: the silence that
// leads the welcome text, in ms of audio.
std::optional<double> leadingSilence(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 44) return std::nullopt;
    std::uint32_t rate = 0;
    std::memcpy(&rate, bytes.data() + 24, 4);
    if (rate == 0) return std::nullopt;
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
        std::int16_t sample = 0;
        std::memcpy(&sample, bytes.data() + at, 2);
        if (std::abs(static_cast<int>(sample)) >= 100)
            return static_cast<double>((at - 44) / 2) * 1000.0 / rate;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    // This build's program, or the builds named after the count, side by side.
    std::vector<std::string> programs;
    for (int i = 2; i < argc; ++i) programs.emplace_back(argv[i]);
    if (programs.empty()) programs.emplace_back(BENCH_VOKARION);
    const std::string bare = BENCH_BARE, shim = BENCH_SHIM;
    const fs::path work = fs::temp_directory_path() / ("bench_startup." + std::to_string(getpid()));
    fs::create_directories(work / "home");
    Monitor monitor;
    if (!monitor.start()) return 2;

    const std::size_t columns = programs.size() + 1;
    auto row = [&](const char* name) { return Row{name, std::vector<std::vector<double>>(columns)}; };
    // Column 0 is the bare window's; a program's rows fill columns 1...
    Row launchToMain = row("launch -> main (the loader, Qt's libraries)");
    Row qapp = row("QApplication constructed");
    Row shown = row("launch -> first frame sent to the X server");
    Row audio = row("launch -> first audio on the monitor (b)");
    Row ratio = row("(b) / bare window's first frame, per run");
    std::vector<Row> steps;
    for (const char* name : {
             "toolkit init (main -> first picture)",
             "pictures decoded (first picture -> dlopen)",
             "library open (dlopen libSpeech.so)",
             "window built and shown (dlopen -> InitSpeech)",
             "InitSpeech, whole",
             "  espeak-ng data load (-> voice file opened)",
             "  voice select (-> sound server stream asked)",
             "  sound server connect (pa_simple_new)",
             "  rest (stream open -> InitSpeech returns)",
             "PlaySpeech call",
             "PlaySpeech -> first block handed to the server",
             "first block written (pa_simple_write)",
             "written -> first audio on the monitor",
             "WAV run: PlaySpeech -> first samples made",
             "WAV run: silence leading the text (ms of audio)",
             "launch -> InitSpeech returns",
         })
        steps.push_back(row(name));
    Row espeakAlone = row("espeak-ng alone, the text into a file (whole run)");

    const std::vector<std::string> home = {"HOME=" + (work / "home").string()};
    // One start unmeasured: the sound server's first stream and the file
    // caches' first reads take far longer than any later one.
    for (const std::string& vokarion : programs) {
        monitor.waitForSilence(std::chrono::milliseconds(150));
        monitor.arm();
        launch(vokarion, shim, work, home, [&] { return monitor.heard() != 0; }, false);
    }
    launch(bare, shim, work, {}, [] { return false; }, true);
    for (int i = 0; i < runs; ++i) {
        // (a)
        Launch a = launch(bare, shim, work, {}, [] { return false; }, true);
        std::optional<double> bareFrame;
        if (auto f = first(a.stamps, "frame_first")) {
            bareFrame = static_cast<double>(*f - a.start) / 1e6;
            shown.ms[0].push_back(*bareFrame);
            span(launchToMain.ms[0], a.start, first(a.stamps, "main"));
            span(qapp.ms[0], first(a.stamps, "qapp_begin"), first(a.stamps, "qapp_end"));
        }
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const std::string& vokarion = programs[p];
            const std::size_t c = p + 1;
            // (b), (c)
            monitor.waitForSilence(std::chrono::milliseconds(150));
            monitor.arm();
            Launch b =
                launch(vokarion, shim, work, home, [&] { return monitor.heard() != 0; }, false);
            const Stamps& s = b.stamps;
            if (b.ok) {
                const double heard = static_cast<double>(monitor.heard() - b.start) / 1e6;
                audio.ms[c].push_back(heard);
                if (bareFrame) ratio.ms[c].push_back(heard / *bareFrame);
            }
            span(shown.ms[c], b.start, first(s, "frame_first"));
            span(launchToMain.ms[c], b.start, first(s, "main"));
            span(qapp.ms[c], first(s, "qapp_begin"), first(s, "qapp_end"));
            std::optional<long long> voiceFile;
            for (auto [it, end] = s.equal_range("espeak_open"); it != end; ++it)
                if (it->second.second == "de" ||
                    it->second.second.find("voices") != std::string::npos)
                    if (!voiceFile || it->second.first < *voiceFile) voiceFile = it->second.first;
            span(steps[0].ms[c], first(s, "main"), first(s, "png_first"));
            span(steps[1].ms[c], first(s, "png_first"), last(s, "dlopen_begin"));
            span(steps[2].ms[c], last(s, "dlopen_begin"), last(s, "dlopen_end"));
            span(steps[3].ms[c], last(s, "dlopen_end"), first(s, "init_begin"));
            span(steps[4].ms[c], first(s, "init_begin"), first(s, "init_end"));
            span(steps[5].ms[c], first(s, "init_begin"), voiceFile);
            span(steps[6].ms[c], voiceFile, first(s, "pa_new_begin"));
            span(steps[7].ms[c], first(s, "pa_new_begin"), first(s, "pa_new_end"));
            span(steps[8].ms[c], first(s, "pa_new_end"), first(s, "init_end"));
            span(steps[9].ms[c], first(s, "play_begin"), first(s, "play_end"));
            span(steps[10].ms[c], first(s, "play_begin"), first(s, "pa_write_begin"));
            span(steps[11].ms[c], first(s, "pa_write_begin"), first(s, "pa_write_end"));
            if (b.ok) span(steps[12].ms[c], first(s, "pa_write_end"), monitor.heard());
            span(steps[15].ms[c], b.start, first(s, "init_end"));
            if (i == 0 && std::getenv("BENCH_STARTUP_DUMP")) {
                std::printf("%s, first run's stamps (ms from launch):\n", vokarion.c_str());
                for (const auto& [name, v] : s)
                    std::printf("%9.3f %s %s\n", static_cast<double>(v.first - b.start) / 1e6,
                                name.c_str(), v.second.c_str());
            }
            // The library's own part, into a file.
            const fs::path file = work / "welcome.wav";
            fs::remove(file);
            std::vector<std::string> toFile = home;
            toFile.push_back("VOKARION_SPEECH_WAV=" + file.string());
            Launch w = launch(
                vokarion, shim, work, toFile,
                [&] { return first(readStamps(work / "trace.txt"), "wav_write").has_value(); },
                false);
            span(steps[13].ms[c], first(w.stamps, "play_begin"), first(w.stamps, "wav_write"));
            if (auto lead = leadingSilence(file)) steps[14].ms[c].push_back(*lead);
        }
        // espeak-ng on its own
        const double alone = vk::bench::timeCommand(
            {"espeak-ng", "-v", "de", "-w", (work / "alone.wav").string(),
             "Willkommen in Vokarion 1.6."});
        if (alone >= 0) espeakAlone.ms[0].push_back(alone);
    }

    std::printf("Start-up, %d runs: median (fastest..slowest), ms\n", runs);
    std::printf("  %-52s %24s", "", "bare Qt window (a)");
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const std::string label = programs.size() == 1 ? std::string("Vokarion")
                                                        : "Vokarion #" + std::to_string(p + 1);
        std::printf(" %24s", label.c_str());
    }
    std::printf("\n");
    for (const Row* r : {&launchToMain, &qapp, &shown, &audio, &ratio}) print(*r);
    std::printf("  Vokarion's steps (c):\n");
    for (const Row& r : steps) print(r);
    print(espeakAlone);
    for (std::size_t p = 0; p < programs.size() && programs.size() > 1; ++p)
        std::printf("  Vokarion #%zu: %s\n", p + 1, programs[p].c_str());
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return audio.ms[1].empty() ? 1 : 0;
}
