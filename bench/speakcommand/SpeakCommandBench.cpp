// The window's time for one speak command on a big input field: the program's
// SpeakInput on the Qt toolkit with our libSpeech.so (audio into a WAV file),
// beside one plain copy of the same text, in one run: again and again on the
// same text, once right after the text was set (the field converts it then),
// and after each typed key. Also the parts, each alone: reading the field, the
// keyword scan, PlaySpeech and the report. The command copies the text twice,
// into the text to speak and into the library, so its floor is two copies and
// the scan.
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "ids/Ids.h"
#include "platform/toolkit/QtTextArea.h"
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

// A step that gives back no time is timed whole.
template <class Step>
double bestOf(Step step) {
    double best = 1e30;
    for (int i = 0; i < kRepeats; ++i) {
        const auto start = Clock::now();
        if constexpr (std::is_void_v<decltype(step())>) {
            step();
            best = std::min(best, msSince(start));
        } else {
            best = std::min(best, step());
        }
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
    vk::templates::TemplateState templateBox;
    vk::ui::CreateMainWindow(toolkit, templateBox);
    vk::speech::SpeechLibrary library;
    if (!library.open(SPEECH_LIBRARY_PATH) || library.InitSpeech() == 0) {
        std::fprintf(stderr, "speech library did not start\n");
        return 1;
    }

    vk::toolkit::qt::TextArea* field = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* area = qobject_cast<vk::toolkit::qt::TextArea*>(w)) field = area;
    if (!field) return 1;

    std::printf("%-5s %8s %10s %10s %8s %9s %11s %8s %13s\n", "MB", "command", "after set",
                "after key", "read", "keywords", "PlaySpeech", "report", "copy (floor)");
    for (std::size_t mb : {1, 10, 100}) {
        const std::string text = germanText(mb * 1'000'000);
        std::string textToSpeak;
        const double afterSet = bestOf([&] {
            toolkit.setText(vk::ids::kInputField, text);
            const auto start = Clock::now();
            vk::speech::SpeakInput(toolkit, library, textToSpeak);
            const double ms = msSince(start);
            library.StopSpeech();
            return ms;
        });
        const double command = bestOf([&] {
            vk::speech::SpeakInput(toolkit, library, textToSpeak);
            library.StopSpeech();
        });
        field->setCursorPosition(field->toPlainText().size() / 2);
        const double afterKey = bestOf([&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(field, &press);
            const auto start = Clock::now();
            vk::speech::SpeakInput(toolkit, library, textToSpeak);
            const double ms = msSince(start);
            library.StopSpeech();
            return ms;
        });
        // Every key reached the field (the text has no line breaks).
        if (field->toPlainText().size() != static_cast<qsizetype>(text.size()) + kRepeats) return 1;
        toolkit.setText(vk::ids::kInputField, text);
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
        std::printf("%-5zu %8.2f %10.2f %10.2f %8.2f %9.2f %11.2f %8.2f %13.2f\n", mb, command,
                    afterSet, afterKey, reading, keywords, play, report, floor);
    }
    library.DeInitSpeech();
    library.release();
    std::filesystem::remove(wav);
    return 0;
}
