// The window's time for one speak command on a big input field: the program's
// SpeakInput on the Qt toolkit with our libSpeech.so (audio into a WAV file),
// beside one plain copy of the same text, in one run. Also the parts, each
// alone: reading the field, the keyword scan, PlaySpeech and the report. The
// command copies the text twice, into the text to speak and into the library,
// so its floor is two copies and the scan.
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ids/Ids.h"
#include "platform/toolkit/QtToolkit.h"
#include "speech/KeywordExpansion.h"
#include "speech/SpeakInput.h"
#include "speech/SpeechLibrary.h"
#include "status/Status.h"
#include "ui/MainWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 9;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <class Step>
double bestOf(Step step) {
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        const auto start = Clock::now();
        step();
        best = std::min(best, msSince(start));
    }
    return best;
}

std::string germanText(std::size_t bytes) {
    static const std::string words =
        "Es ist ein sch\xF6ner Tag, und die Sprachausgabe liest diesen Text vor. ";
    std::string text;
    text.reserve(bytes);
    while (text.size() < bytes) text += words;
    text.resize(bytes);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path wav = std::filesystem::temp_directory_path() /
                                      ("vokarion-bench-" + std::to_string(getpid()) + ".wav");
    setenv("VOKARION_SPEECH_WAV", wav.c_str(), 1);

    vk::toolkit::QtToolkit toolkit(argc, argv);
    if (!toolkit.init()) return 1;
    vk::ui::CreateContextMenu(toolkit);
    vk::ui::CreateMainWindow(toolkit);
    vk::speech::SpeechLibrary library;
    if (!library.open(SPEECH_LIBRARY_PATH) || library.InitSpeech() == 0) {
        std::fprintf(stderr, "speech library did not start\n");
        return 1;
    }

    std::printf("%-8s %10s %10s %10s %10s %10s %12s\n", "MB", "command", "read", "keywords",
                "PlaySpeech", "report", "copy (floor)");
    for (std::size_t mb : {1, 10, 100}) {
        const std::string text = germanText(mb * 1'000'000);
        toolkit.setText(vk::ids::kInputField, text);
        std::string textToSpeak;
        const double command = bestOf([&] {
            vk::speech::SpeakInput(toolkit, library, textToSpeak);
            library.StopSpeech();
        });
        std::size_t readSize = 0;
        const double reading =
            bestOf([&] { readSize += toolkit.text(vk::ids::kInputField).size(); });
        const std::string& read = toolkit.text(vk::ids::kInputField);
        if (readSize != kRepeats * read.size()) return 1;
        const double keywords = bestOf([&] { (void)vk::speech::ExpandKeywords(read); });
        const double play = bestOf([&] {
            library.PlaySpeech(read.c_str(), static_cast<std::int32_t>(read.size()));
            library.StopSpeech();
        });
        const double report = bestOf(
            [&] { vk::status::ReportStatus(toolkit, "Sprachausgabe ausgef\xFChrt: ", read); });
        std::vector<char> copy(text.size());
        const double floor = bestOf([&] { std::memcpy(copy.data(), text.data(), text.size()); });
        std::printf("%-8zu %10.2f %10.2f %10.2f %10.2f %10.2f %12.2f\n", mb, command, reading,
                    keywords, play, report, floor);
    }
    library.DeInitSpeech();
    library.release();
    std::filesystem::remove(wav);
    return 0;
}
