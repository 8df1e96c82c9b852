// The built libSpeech.so in a hostile environment: a sound server that
// freezes or is not there, a capture file that is something else or is
// shared, a process killed mid-speech, a huge text under a memory limit.
// Each case runs the speech probe in a child process, so that a hang fails
// the test instead of hanging it; times are upper bounds with ample slack.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "WavReader.h"
#include "tests/support/Utf8.h"

// Sanitizers reserve more address space than any memory limit allows.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define VK_SANITIZED 1
#endif
#endif

namespace vk::speechlib::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string readRaw(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A PulseAudio of this test's own with a null sink, so that it can be frozen
// without harm to other tests.
class PrivateSoundServer {
  public:
    explicit PrivateSoundServer(const fs::path& folder)
        : folder_(folder), address_("unix:" + (folder / "native").string()) {
        fs::create_directories(folder_);
        server_ = std::make_unique<Child>(
            std::vector<std::string>{
                "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                "--system=false", "-L",
                "module-native-protocol-unix socket=" + (folder / "native").string() +
                    " auth-anonymous=1",
                "-L", "module-null-sink sink_name=vokarion_private", "-L", "module-always-sink"},
            // No bus: on one, the server would claim org.PulseAudio1 and end at
            // start when another server (the tests', the desktop's) holds it.
            EnvChanges{{"PULSE_RUNTIME_PATH", folder_.string()},
                       {"XDG_RUNTIME_DIR", folder_.string()},
                       {"HOME", folder_.string()},
                       {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "no-bus").string()}});
        for (int i = 0; i < 100 && !answers(); ++i) std::this_thread::sleep_for(50ms);
    }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;
    ~PrivateSoundServer() {
        thaw();
        if (server_ && server_->started()) {
            kill(server_->pid(), SIGTERM);
            server_->finish(5s);
        }
    }
    bool answers() const {
        return run({"pactl", "info"}, {{"PULSE_SERVER", address_}}, 3s).exitedWith(0);
    }
    void freeze() const { kill(server_->pid(), SIGSTOP); }
    void thaw() const {
        if (server_ && server_->started()) kill(server_->pid(), SIGCONT);
    }
    pid_t pid() const { return server_->pid(); }
    const std::string& address() const { return address_; }

  private:
    fs::path folder_;
    std::string address_;
    std::unique_ptr<Child> server_;
};

class HostileEnvironment : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vokarion-hostile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        wav_ = folder_ / "speech.wav";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The probe with its steps; the capture file, the rate and the sound
    // server as given (a server address of "" means none is named).
    Finished probe(const std::vector<std::string>& steps, EnvChanges env = {},
                   std::chrono::milliseconds timeout = 30s) {
        std::vector<std::string> argv = {SPEECH_PROBE_PATH};
        argv.insert(argv.end(), steps.begin(), steps.end());
        env.emplace("VOKARION_SPEECH_WAV", wav_.string());
        env.emplace("VOKARION_SPEECH_RATE", "400");
        return run(argv, env, timeout);
    }

    fs::path folder_;
    fs::path wav_;
};

// Upper bounds, in milliseconds, of what each entry point may take.
constexpr double kPlayBound = 200;        // at once
constexpr double kStopBound = 500 + 250;  // 500 ms, with slack
constexpr double kDeInitBound = 1000 + 500;
constexpr double kInitWithoutServerBound = 2000 + 1000;
constexpr double kInitWithCaptureBound = 1000;

// Every step that reported, checked against the bound of its entry point.
void expectWithinBounds(const Finished& run) {
    const std::map<std::string, double> bounds = {{"play", kPlayBound},
                                                  {"playlong", kPlayBound},
                                                  {"stop", kStopBound},
                                                  {"pause", kPlayBound},
                                                  {"resume", kPlayBound},
                                                  {"deinit", kDeInitBound}};
    for (const auto& [name, bound] : bounds)
        for (int i = 0; auto found = step(run.out, name, i); ++i)
            EXPECT_LT(found->ms, bound) << name << " #" << i << "\n" << run.out;
}

TEST_F(HostileEnvironment, AFrozenSoundServerHoldsNoEntryPointUp) {
    if (!onPath("pulseaudio") || !onPath("pactl")) GTEST_SKIP() << "needs pulseaudio and pactl";
    PrivateSoundServer server(folder_ / "pulse");
    ASSERT_TRUE(server.answers());
    const std::string pid = std::to_string(server.pid());
    const EnvChanges toServer = {{"PULSE_SERVER", server.address()},
                                 {"VOKARION_SPEECH_WAV", std::nullopt}};
    const EnvChanges capture = {{"PULSE_SERVER", server.address()}};

    // Frozen while it speaks: stop, speak again, stop, end.
    const Finished speaking =
        probe({"init", "playlong=400", "sleep=400", "signal=" + pid + ":STOP", "sleep=200", "stop",
               "playlong=400", "sleep=300", "stop", "playlong=400", "deinit",
               "signal=" + pid + ":CONT", "dlclose"},
              toServer);
    server.thaw();
    EXPECT_TRUE(speaking.exitedWith(0)) << speaking.out << speaking.err;
    ASSERT_TRUE(step(speaking.out, "init"));
    EXPECT_EQ(step(speaking.out, "init")->value, 1);
    EXPECT_TRUE(step(speaking.out, "dlclose")) << speaking.out;
    expectWithinBounds(speaking);

    // Frozen while paused and while pausing: holding and going on wait for
    // nothing, and stop and end as ever.
    const Finished pausing =
        probe({"init", "playlong=400", "sleep=400", "pause", "sleep=100",
               "signal=" + pid + ":STOP", "sleep=200", "resume", "sleep=300", "pause", "stop",
               "playlong=400", "sleep=300", "pause", "resume", "deinit",
               "signal=" + pid + ":CONT", "dlclose"},
              toServer);
    server.thaw();
    EXPECT_TRUE(pausing.exitedWith(0)) << pausing.out << pausing.err;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(step(pausing.out, "pause", i)) << pausing.out;
        EXPECT_EQ(step(pausing.out, "pause", i)->value, 0);
    }
    EXPECT_TRUE(step(pausing.out, "dlclose")) << pausing.out;
    expectWithinBounds(pausing);

    // Frozen from the start: without a capture file InitSpeech fails soon;
    // with one it touches no server at all.
    server.freeze();
    const Finished noCapture = probe({"init"}, toServer);
    const Finished withCapture = probe({"init", "play=Hallo Welt.", "settle", "deinit"}, capture);
    server.thaw();
    ASSERT_TRUE(step(noCapture.out, "init")) << noCapture.out << noCapture.err;
    EXPECT_EQ(step(noCapture.out, "init")->value, 0);
    EXPECT_LT(step(noCapture.out, "init")->ms, kInitWithoutServerBound);
    EXPECT_TRUE(noCapture.exitedWith(0)) << noCapture.status << "\n" << noCapture.err;
    EXPECT_TRUE(vk::testing::validUtf8(noCapture.err));
    ASSERT_TRUE(step(withCapture.out, "init")) << withCapture.out << withCapture.err;
    EXPECT_EQ(step(withCapture.out, "init")->value, 1);
    EXPECT_LT(step(withCapture.out, "init")->ms, kInitWithCaptureBound);
    EXPECT_TRUE(readWav(wav_).valid());
    expectWithinBounds(withCapture);

    // Thawed, the server serves a new start as before.
    const Finished after = probe({"init", "play=Hallo.", "deinit"}, toServer);
    ASSERT_TRUE(step(after.out, "init")) << after.out << after.err;
    EXPECT_EQ(step(after.out, "init")->value, 1);
}

// A listening socket that never answers looks to a client just like a frozen
// server; with a capture file, nothing may even connect to it.
TEST_F(HostileEnvironment, WithACaptureFileNoServerIsTouched) {
    const fs::path socketPath = folder_ / "silent";
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 16), 0);

    const Finished run = probe({"init", "play=Hallo Welt.", "settle", "stop", "deinit"},
                               {{"PULSE_SERVER", "unix:" + socketPath.string()}});
    EXPECT_TRUE(run.exitedWith(0)) << run.out << run.err;
    EXPECT_EQ(step(run.out, "init").value_or(StepResult{}).value, 1) << run.out;
    EXPECT_TRUE(readWav(wav_).valid());
    EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "the library connected to the server";
    close(listener);
}

// Without a sound server, ALSA serves (through pcaudiolib); without either,
// InitSpeech fails soon and says why.
TEST_F(HostileEnvironment, WithoutASoundServerAlsaServesElseInitSaysWhy) {
    const fs::path noDevice = folder_ / "alsa-none.conf", nullDevice = folder_ / "alsa-null.conf";
    std::ofstream(noDevice).put('\n');
    std::ofstream(nullDevice) << "pcm.!default {\n  type null\n}\n";
    for (const auto& [config, served] : {std::pair{noDevice, false}, std::pair{nullDevice, true}}) {
        SCOPED_TRACE(config.filename().string());
        const Finished run = probe({"init", "playlong=50", "sleep=300", "stop", "deinit"},
                                   {{"VOKARION_SPEECH_WAV", std::nullopt},
                                    {"PULSE_SERVER", "unix:" + (folder_ / "none").string()},
                                    {"ALSA_CONFIG_PATH", config.string()}});
        EXPECT_TRUE(run.exitedWith(0)) << run.out << run.err;
        ASSERT_TRUE(step(run.out, "init")) << run.out << run.err;
        EXPECT_EQ(step(run.out, "init")->value, served ? 1 : 0);
        EXPECT_LT(step(run.out, "init")->ms, kInitWithoutServerBound);
        EXPECT_EQ(run.err.find("Tonausgabe") != std::string::npos, !served) << run.err;
        EXPECT_TRUE(vk::testing::validUtf8(run.err));
        expectWithinBounds(run);
    }
}

// espeak-ng's data stay loaded for the process once found, so this runs in a
// process of its own.
TEST_F(HostileEnvironment, WithoutVoiceDataInitFails) {
    fs::create_directories(folder_ / "no-data" / "espeak-ng-data");
    const Finished run =
        probe({"init", "play=Hallo."}, {{"ESPEAK_DATA_PATH", (folder_ / "no-data").string()}});
    EXPECT_TRUE(run.exitedWith(0)) << run.out << run.err;
    EXPECT_EQ(step(run.out, "init").value_or(StepResult{1, 0}).value, 0) << run.out;
    EXPECT_NE(step(run.out, "play").value_or(StepResult{}).value, 0) << run.out;
}

// What InitSpeech finds at the capture file's place, if it is not a file the
// library may append to, stays as it is, and standard error says why.
TEST_F(HostileEnvironment, ARefusedCaptureFileKeepsItsBytesAndInitSaysWhy) {
    const fs::path target = folder_ / "target.txt";
    std::ofstream(target, std::ios::binary) << "Notizen, die bleiben sollen.\n";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"text file", [&] { fs::copy_file(target, wav_); }, "keine WAV-Datei"},
        {"stereo WAV",
         [&] {
             // A valid stereo 16-bit header, no samples.
             std::string h = "RIFF";
             const unsigned char rest[] = {36,   0,    0,   0,   'W',  'A',  'V', 'E', 'f', 'm',
                                           't',  ' ',  16,  0,   0,    0,    1,   0,   2,   0,
                                           0x22, 0x56, 0,   0,   0x88, 0x58, 1,   0,   4,   0,
                                           16,   0,    'd', 'a', 't',  'a',  0,   0,   0,   0};
             h.append(reinterpret_cast<const char*>(rest), sizeof rest);
             std::ofstream(wav_, std::ios::binary) << h;
         },
         "2 Kan\xC3\xA4le"},
        {"symbolic link", [&] { fs::create_symlink(target, wav_); }, "symbolischer Verweis"},
    };
    const std::string targetBytes = readRaw(target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const std::string before = fs::is_symlink(wav_) ? "" : readRaw(wav_);
        const Finished run = probe({"init", "play=Hallo."});
        EXPECT_EQ(step(run.out, "init").value_or(StepResult{1, 0}).value, 0) << run.out;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(wav_.string()), std::string::npos) << run.err;
        EXPECT_TRUE(vk::testing::validUtf8(run.err));
        if (!fs::is_symlink(wav_)) {
            EXPECT_EQ(readRaw(wav_), before);
        }
        EXPECT_EQ(readRaw(target), targetBytes);
        fs::remove(wav_);
    }
}

// Two processes speak into one file at once: each output lands whole, one
// after the other.
TEST_F(HostileEnvironment, TwoProcessesTakeTurnsInOneCaptureFile) {
    const fs::path first = folder_ / "first.txt", second = folder_ / "second.txt";
    {
        std::ofstream a(first, std::ios::binary), b(second, std::ios::binary);
        for (int i = 0; i < 120; ++i) {
            a << "Der Zug nach Hamburg f\xE4hrt p\xFCnktlich ab. ";
            b << "Heute scheint die Sonne \xFC"
                 "ber den Bergen. ";
        }
    }
    const auto alone = [&](const fs::path& text, const fs::path& file) {
        const Finished run = probe({"init", "playfile=" + text.string(), "settle", "deinit"},
                                   {{"VOKARION_SPEECH_WAV", file.string()}});
        EXPECT_TRUE(run.exitedWith(0)) << run.out << run.err;
        return readWav(file).samples;
    };
    const auto firstAlone = alone(first, folder_ / "first.wav");
    const auto secondAlone = alone(second, folder_ / "second.wav");
    ASSERT_GT(firstAlone.size(), 22050u * 10);

    const fs::path go = folder_ / "go";
    const auto steps = [&](const fs::path& text) {
        return std::vector<std::string>{
            SPEECH_PROBE_PATH,           "init",   "waitfor=" + go.string(),
            "playfile=" + text.string(), "settle", "deinit"};
    };
    const EnvChanges env = {{"VOKARION_SPEECH_WAV", wav_.string()},
                            {"VOKARION_SPEECH_RATE", "400"}};
    Child a(steps(first), env), b(steps(second), env);
    ASSERT_TRUE(a.waitForLine("init", 10s));
    ASSERT_TRUE(b.waitForLine("init", 10s));
    std::ofstream(go).put('\n');
    const Finished endA = a.finish(60s), endB = b.finish(60s);
    EXPECT_TRUE(endA.exitedWith(0)) << endA.out << endA.err;
    EXPECT_TRUE(endB.exitedWith(0)) << endB.out << endB.err;

    const WavContents both = readWav(wav_);
    ASSERT_TRUE(both.valid()) << both.fileSize << " bytes, data " << both.dataSize;
    auto firstThenSecond = firstAlone, secondThenFirst = secondAlone;
    firstThenSecond.insert(firstThenSecond.end(), secondAlone.begin(), secondAlone.end());
    secondThenFirst.insert(secondThenFirst.end(), firstAlone.begin(), firstAlone.end());
    EXPECT_TRUE(both.samples == firstThenSecond || both.samples == secondThenFirst)
        << both.samples.size() << " samples, alone " << firstAlone.size() << " + "
        << secondAlone.size();
}

// Killed mid-speech, the process leaves a file that an independent reader
// takes as valid, with the samples it holds.
TEST_F(HostileEnvironment, SigtermMidSpeechLeavesAValidFile) {
    if (!onPath("soxi")) GTEST_SKIP() << "needs soxi (sox)";
    Child speaker({SPEECH_PROBE_PATH, "init", "playlong=20000", "grow=2000000", "sleep=60000"},
                  {{"VOKARION_SPEECH_WAV", wav_.string()}, {"VOKARION_SPEECH_RATE", "400"}});
    ASSERT_TRUE(speaker.waitForLine("grow 1", 30s)) << speaker.out();
    kill(speaker.pid(), SIGTERM);
    const Finished end = speaker.finish(10s);
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGTERM);

    const Finished soxi = run({"soxi", "-s", wav_.string()}, {}, 10s);
    ASSERT_TRUE(soxi.exitedWith(0)) << soxi.err;
    const WavContents wav = readWav(wav_);
    EXPECT_TRUE(wav.riffTags);
    EXPECT_EQ(wav.riffSize, wav.dataSize + 36);
    EXPECT_LE(wav.dataSize, wav.fileSize - 44);
    // At most one batch of samples is not yet stated.
    EXPECT_GE(wav.dataSize + 64 * 1024, wav.fileSize - 44);
    EXPECT_EQ(std::stoull(soxi.out), wav.dataSize / 2);
    EXPECT_GT(wav.dataSize, 2000000u - 64 * 1024);
}

// A text with no cut point in it is spoken in bounded pieces: the first
// sound comes at once and memory stays a small multiple of the text, under a
// limit that the text and its copy just fit in. A text whose copy does not
// fit is refused, and the process goes on.
TEST_F(HostileEnvironment, AHugeTextWithoutCutPointsFitsAMemoryLimit) {
#ifdef VK_SANITIZED
    GTEST_SKIP() << "a memory limit leaves a sanitizer no room";
#endif
    constexpr std::uint64_t kMB = 1 << 20;
    const Finished huge =
        probe({"limit=" + std::to_string(500 * kMB), "init",
               "playdigits=" + std::to_string(100 * kMB), "grow=44", "stop", "deinit"});
    EXPECT_TRUE(huge.exitedWith(0)) << huge.out << huge.err;
    ASSERT_TRUE(step(huge.out, "grow")) << huge.out << huge.err;
    EXPECT_EQ(step(huge.out, "grow")->value, 1);
    EXPECT_LT(step(huge.out, "grow")->ms, 1000) << "time to first sound";
    EXPECT_EQ(step(huge.out, "playdigits")->value, 0);

    const Finished tooBig =
        probe({"limit=" + std::to_string(500 * kMB), "init",
               "playdigits=" + std::to_string(300 * kMB), "play=Hallo.", "settle", "deinit"});
    EXPECT_TRUE(tooBig.exitedWith(0)) << tooBig.out << tooBig.err;
    ASSERT_TRUE(step(tooBig.out, "playdigits")) << tooBig.out << tooBig.err;
    EXPECT_NE(step(tooBig.out, "playdigits")->value, 0);
    EXPECT_EQ(step(tooBig.out, "play").value_or(StepResult{1, 0}).value, 0);
    EXPECT_TRUE(readWav(wav_).valid());
}

}  // namespace
}  // namespace vk::speechlib::test
