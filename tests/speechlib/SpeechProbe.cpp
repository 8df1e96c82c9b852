// Drives the built libSpeech.so in a process of its own, step by step as the
// command line says, and prints one line per step: its name, its result and
// the milliseconds it took. Tests run it to measure entry points against a
// frozen sound server, to kill it mid-speech, to run two at once or to put it
// under a memory limit, without risking their own process.
//
//   init | stop | deinit | dlclose     the entry points; release the library
//   pause | resume                     the optional ones (-1 when missing)
//   play=TEXT | playfile=PATH          speak a text (bytes as given)
//   playlong=N                         N sentences of German prose
//   playdigits=BYTES                   a number with no cut point: "1,111..."
//   grow=BYTES                         wait until the capture file exceeds BYTES;
//                                      its time counts from the last play
//   settle                             wait until the capture file stops growing
//   waitfor=PATH                       wait until PATH exists
//   sleep=MS | signal=PID:STOP|CONT | limit=BYTES (address space)
#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Api {
    std::int32_t (*InitSpeech)() = nullptr;
    std::int32_t (*PlaySpeech)(const char*, std::int32_t) = nullptr;
    std::int32_t (*StopSpeech)() = nullptr;
    std::int32_t (*DeInitSpeech)() = nullptr;
    std::int32_t (*PauseSpeech)() = nullptr;
    std::int32_t (*ResumeSpeech)() = nullptr;
};

void* library = nullptr;

const Api& api() {
    static Api loaded;
    if (!library) {
        library = dlopen(SPEECH_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            std::fprintf(stderr, "%s\n", dlerror());
            std::exit(2);
        }
        loaded.InitSpeech = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "InitSpeech"));
        loaded.PlaySpeech = reinterpret_cast<std::int32_t (*)(const char*, std::int32_t)>(
            dlsym(library, "PlaySpeech"));
        loaded.StopSpeech = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "StopSpeech"));
        loaded.DeInitSpeech = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "DeInitSpeech"));
        loaded.PauseSpeech = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "PauseSpeech"));
        loaded.ResumeSpeech = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "ResumeSpeech"));
    }
    return loaded;
}

std::uintmax_t captureSize() {
    const char* wav = std::getenv("VOKARION_SPEECH_WAV");
    std::error_code error;
    const auto size = wav ? fs::file_size(wav, error) : 0;
    return error ? 0 : size;
}

std::int32_t play(const std::string& text) {
    return api().PlaySpeech(text.data(), static_cast<std::int32_t>(text.size()));
}

}  // namespace

int main(int argc, char** argv) {
    Clock::time_point lastPlay = Clock::now();
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        const auto eq = step.find('=');
        const std::string name = step.substr(0, eq);
        const std::string arg = eq == std::string::npos ? "" : step.substr(eq + 1);
        const auto start = Clock::now();
        long long result = 0;
        if (name == "init") {
            result = api().InitSpeech();
        } else if (name == "play") {
            lastPlay = start;
            result = play(arg);
        } else if (name == "playfile") {
            std::ifstream in(arg, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            lastPlay = Clock::now();
            result = play(text);
        } else if (name == "playlong") {
            std::string text;
            for (int n = 1; n <= std::stoi(arg); ++n) {
                text += "Der Zug nach K\xF6ln f\xE4hrt heute etwas sp\xE4ter ab. ";
                if (n % 4 == 0) text += "\r\n";
            }
            lastPlay = Clock::now();
            result = play(text);
        } else if (name == "playdigits") {
            std::string text = "1,";
            text.resize(std::stoull(arg), '1');
            lastPlay = Clock::now();
            result = play(text);
        } else if (name == "stop") {
            result = api().StopSpeech();
        } else if (name == "deinit") {
            result = api().DeInitSpeech();
        } else if (name == "pause") {
            result = api().PauseSpeech ? api().PauseSpeech() : -1;
        } else if (name == "resume") {
            result = api().ResumeSpeech ? api().ResumeSpeech() : -1;
        } else if (name == "dlclose") {
            result = library ? dlclose(library) : 0;
            library = nullptr;
        } else if (name == "grow") {
            const auto deadline = Clock::now() + 30s;
            while (captureSize() <= std::stoull(arg) && Clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            result = captureSize() > std::stoull(arg);
            std::printf("grow %lld %.1f\n", result,
                        std::chrono::duration<double, std::milli>(Clock::now() - lastPlay).count());
            std::fflush(stdout);
            continue;
        } else if (name == "settle") {
            const auto deadline = Clock::now() + 60s;
            std::uintmax_t last = captureSize();
            int quiet = 0;
            while (quiet < 10 && Clock::now() < deadline) {
                std::this_thread::sleep_for(30ms);
                const auto now = captureSize();
                quiet = now == last && now > 44 ? quiet + 1 : 0;
                last = now;
            }
            result = quiet >= 10;
        } else if (name == "waitfor") {
            const auto deadline = Clock::now() + 30s;
            while (!fs::exists(arg) && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
            result = fs::exists(arg);
        } else if (name == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(arg)));
        } else if (name == "signal") {
            const pid_t pid = std::stoi(arg.substr(0, arg.find(':')));
            result = kill(pid, arg.ends_with("STOP") ? SIGSTOP : SIGCONT);
        } else if (name == "limit") {
            const rlim_t bytes = std::stoull(arg);
            const rlimit limit{bytes, bytes};
            result = setrlimit(RLIMIT_AS, &limit);
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 2;
        }
        std::printf("%s %lld %.1f\n", name.c_str(), result,
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::fflush(stdout);
    }
    return 0;
}
