/*
 * Turns a parsed --audio request into audio files. RunAudioCommand has PlanAudio settle which
 * input becomes which file, reads standard input and the voice once in the parent, and then hands
 * the jobs to child processes. There SpeakJob fetches the text, expands it and opens a speech
 * library of its own, and SpeakInto writes the file. The children send short text lines back;
 * ProgressView turns them and the exit statuses into output on standard error and remembers
 * whether an input failed.
 */
#include "app/AudioCommand.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "documents/Document.h"
#include "documents/DocumentReaders.h"
#include "platform/os/ChildProcesses.h"
#include "platform/os/RegularFile.h"
#include "platform/settings/Settings.h"
#include "platform/text/Win1252.h"
#include "speech/AudioExport.h"
#include "speech/KeywordExpansion.h"
#include "speech/SpeechLibrary.h"
#include "speech/VoiceSettings.h"
#include "textfiles/DocumentLoad.h"
#include "textfiles/TextFile.h"

namespace vk::app {

namespace {

namespace fs = std::filesystem;

struct FormatName {
    const char* name;
    std::int32_t format;
};
// Searched in both directions, by name in FormatNamed and by number in ExtensionOf. The names have
// to cover kFormats in CommandLine.cpp, because PlanAudio dereferences the result of FormatNamed
// for an accepted --format without asking.
constexpr std::array<FormatName, 5> kFormatNames = {{{"wav", SPEECH_FILE_WAV},
                                                     {"flac", SPEECH_FILE_FLAC},
                                                     {"ogg", SPEECH_FILE_OGG_VORBIS},
                                                     {"opus", SPEECH_FILE_OPUS},
                                                     {"mp3", SPEECH_FILE_MP3}}};
constexpr const char* kDefaultFormat = "ogg";
// Standard input's file in an output folder.
constexpr const char* kStandardInputName = "stdin";

// A child's exit status when a stop ended it.
constexpr int kChildStopped = 3;

// Compares with case; ParseCommandLine has already put the name in lower case.
std::optional<std::int32_t> FormatNamed(const std::string& name) {
    for (const FormatName& f : kFormatNames)
        if (name == f.name) return f.format;
    return std::nullopt;
}

// The dot is part of the result, so it fits both replace_extension and a plain append.
std::string ExtensionOf(std::int32_t format) {
    for (const FormatName& f : kFormatNames)
        if (format == f.format) return std::string(".") + f.name;
    return ".ogg";
}

// Names are bytes of the file system (UTF-8 as a rule), shown as they are.
std::string ShownName(const fs::path& input) {
    if (input == "-") return "Standardeingabe";
    const fs::path name = input.filename();
    // A path that ends in a slash has an empty filename: "texte/" is shown by its parent path's
    // last part, "texte". PlanAudio builds output names from this result too.
    return name.empty() ? input.parent_path().filename().string() : name.string();
}

std::string Utf8(std::string_view win1252) { return text::win1252ToUtf8(win1252); }

// Written by length and not as a format string, so a percent sign in a file name stays as it is.
// Standard error carries all messages and progress of the command.
void Print(const std::string& utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stderr); }

// Standard input whole, within the bound of a loaded file.
bool ReadStandardInput(std::string& bytes) {
    const std::uint64_t bound = os::LoadBound();
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
        bytes.append(buffer, got);
        // Asked after each append, so at most one buffer more than the bound is held before giving
        // up.
        if (bytes.size() > bound) return false;
        // fread returns less than asked only at the end or on an error. Input of exactly 65536
        // bytes fills the buffer once, and a second read that gets 0 bytes ends the loop.
        if (got < sizeof buffer) return true;  // the end, or a read error taken as one
    }
}

// What the child speaks: the input's text as the window loads it. False with
// the reason (Windows-1252) when there is none.
bool InputText(const fs::path& input, const std::optional<std::string>& standardInput,
               const std::atomic<bool>& stop, std::string& text, std::string& reason) {
    if (input == "-") {
        // RunAudioCommand reads standard input whenever a job names "-", so an empty optional here
        // means that the bound was exceeded.
        if (!standardInput) {
            reason = "ist zu gro\xDF";
            return false;
        }
        text = textfiles::LoadedText(*standardInput);
        return true;
    }
    // The overload with an error code reports a failure here instead of throwing in the child.
    std::error_code error;
    const fs::file_status status = fs::status(input, error);
    if (!fs::exists(status)) {
        // A status that could not be found out counts as not existing as well. The error code
        // tells the two apart: a folder without access gives the first reason, a missing name the
        // second.
        reason = error && error != std::errc::no_such_file_or_directory
                     ? "l\xE4sst sich nicht lesen"
                     : "nicht gefunden";
        return false;
    }
    // Folders, devices and pipes end here. The status follows symbolic links, so a link to a
    // regular file passes.
    if (!fs::is_regular_file(status)) {
        reason = "keine Textdatei";
        return false;
    }
    // Documents by their content, whatever their name says, as the window
    // opens them.
    if (const documents::DocumentKind kind = documents::DetectDocumentFileThroughModule(input);
        kind != documents::DocumentKind::Text) {
        // The stop flag goes along, so that a stop can reach the reading of a long document.
        // SpeakJob asks the link for a stop before it reports the reason given here.
        textfiles::LoadedDocument document = textfiles::ReadDocumentForField(kind, input, &stop);
        if (!document.ok) {
            reason = std::move(document.reason);
            return false;
        }
        text = std::move(document.text);
        return true;
    }
    // An input is only read: a file that vanished since the check above must not come back as an
    // empty one.
    os::ReadOptions options;
    options.createMissing = false;
    options.readOnly = true;
    textfiles::LoadedFile loaded = textfiles::LoadTextFile(input, options);
    switch (loaded.outcome) {
        case os::ReadOutcome::NotOpened: reason = "l\xE4sst sich nicht lesen"; return false;
        case os::ReadOutcome::TooLarge:
            // The shift turns bytes into whole MiB: 67108864 >> 20 is 64.
            reason = "ist zu gro\xDF (mehr als " + std::to_string(os::LoadBound() >> 20) + " MiB)";
            return false;
        default: break;
    }
    text = std::move(loaded.text);
    return true;
}

// Lines to the parent: "p PERCENT" as it goes, "f REASON" (UTF-8) when it failed.
int FailUtf8(os::ChildLink& link, std::string reason) {
    // A message to the parent is one line, so a line break inside the reason would cut it in two.
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    link.tell("f " + reason);
    return kExitInputFailed;
}
// For reasons in Windows-1252, which the messages in this file and the library's lastError use.
// Text that is UTF-8 already goes to FailUtf8 directly, or it would be converted twice.
int Fail(os::ChildLink& link, std::string_view reasonWin1252) {
    return FailUtf8(link, Utf8(reasonWin1252));
}

// Passed through the library's untyped context pointer. The percent starts at -1, so that the
// first 0 counts as a change and is sent.
struct Progress {
    os::ChildLink* link;
    int percent = -1;
};

// SpeakToFile, with StopSpeech from the child's stop watcher while it runs
// (the one call it may meet).
int SpeakInto(speech::SpeechLibrary& library, const std::string& text, const AudioJob& job,
              os::ChildLink& link) {
    // Guards the flag together with the StopSpeech call, so the library gets a stop only while the
    // flag says that it is speaking.
    std::mutex mutex;
    bool speaking = false;
    link.onStop([&] {
        std::lock_guard lock(mutex);
        if (speaking) library.StopSpeech();
    });
    {
        std::lock_guard lock(mutex);
        // Asked after the handler is set: a stop that came earlier is seen here and nothing is
        // spoken, while a later one finds the flag set and calls StopSpeech.
        speaking = !link.stopped();
    }
    // Stays non-zero when nothing is spoken, so the early stop falls through to kChildStopped
    // below.
    std::int32_t result = 1;
    if (speaking) {
        Progress progress{&link};
        auto told = [](std::int32_t done, std::int32_t total, void* context) {
            auto* p = static_cast<Progress*>(context);
            // A total of zero would be a division by zero in the next step.
            if (total <= 0) return;
            // Multiplied in 64 bits: 30000000 * 100 is already beyond the range of a 32-bit int.
            const int percent = static_cast<int>(static_cast<long long>(done) * 100 / total);
            // Sends a line only when the whole percent changes: with a total of 1000, the steps
            // 370 to 379 all give 37 and make one line.
            if (percent == p->percent) return;
            p->percent = percent;
            p->link->tell("p " + std::to_string(percent));
        };
        result = library.SpeakToFile(text.data(), static_cast<std::int32_t>(text.size()),
                                     job.output.native(), job.format, told, &progress);
        // Taking the lock waits for a StopSpeech under way; after this block the handler leaves
        // the library alone.
        std::lock_guard lock(mutex);
        speaking = false;
    }
    // Waits for a stop that runs: what it refers to ends here.
    link.onStop({});
    // Success comes before the stop: a file that was finished when the stop arrived still counts
    // as done.
    if (result == 0) return kExitDone;
    if (link.stopped()) return kChildStopped;
    const std::string why = library.lastError();
    return Fail(link, why.empty() ? "Die Audiodatei lie\xDF sich nicht schreiben" : why);
}

// In the child: one input into its file.
int SpeakJob(const AudioJob& job, const std::optional<std::string>& standardInput,
             const speech::VoiceChoice& voice, const fs::path& scratch, std::size_t piece,
             os::ChildLink& link) {
    // The text is fetched and checked before the library is opened, so an unreadable or empty
    // input fails without starting speech at all.
    std::string text, reason;
    if (!InputText(job.input, standardInput, link.stopping(), text, reason))
        return link.stopped() ? kChildStopped : Fail(link, reason);
    std::string expanded = speech::ExpandKeywords(text);
    // When the expansion leaves nothing, the text is spoken as it was written; the job fails only
    // if that is empty too.
    if (expanded.empty()) expanded = std::move(text);
    if (expanded.empty()) return Fail(link, "enth\xE4lt keinen Text");
    // SpeakToFile takes its length as a 32-bit number. This check is what makes the cast in
    // SpeakInto keep the value.
    if (expanded.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return Fail(link, "ist zu lang f\xFCr eine Audiodatei");

    // No sound server: the library's live output goes into a file of our own
    // that nothing is ever spoken into (SpeakToFile writes its own file).
    if (!scratch.empty()) {
        // The piece number keeps children that run at the same time apart: piece 2 names
        // "ungenutzt-2.wav". The variable is set before the library is opened below, and only in
        // this child's environment.
        const fs::path unused = scratch / ("ungenutzt-" + std::to_string(piece) + ".wav");
        ::setenv("VOKARION_SPEECH_WAV", unused.c_str(), 1);
    }
    speech::SpeechLibrary library;
    if (!library.open()) return FailUtf8(link, library.openFailure());
    if (!library.canSpeakToFile())
        return Fail(link, "Die Sprachbibliothek kann keine Audiodateien schreiben");
    // Zero means failure here, while for SpeakToFile zero means success.
    if (library.InitSpeech() == 0) {
        const std::string why = library.lastError();
        return Fail(link, why.empty() ? "Die Sprachausgabe l\xE4sst sich nicht starten" : why);
    }
    speech::ApplyVoiceChoice(library, voice);
    const int status = SpeakInto(library, expanded, job, link);
    // Its threads end before it is unloaded.
    library.DeInitSpeech();
    return status;
}

// In the parent: what the children tell, on a terminal as a line redrawn in
// place, else as plain lines (every 10 %) with no carriage return or escape.
class ProgressView {
  public:
    // Keeps a reference to the jobs, so they must outlive the view. The vectors are indexed by the
    // job's position, the same number as the piece.
    ProgressView(const std::vector<AudioJob>& jobs, bool terminal, int columns)
        : jobs_(jobs),
          terminal_(terminal),
          columns_(columns),
          percent_(jobs.size(), -1),
          told_(jobs.size(), 0),
          reason_(jobs.size()) {}

    void told(std::size_t piece, std::string_view line) {
        if (line.starts_with("f ")) {
            // Only kept here; ended() prints it, so that a failed input gets one message.
            reason_[piece] = line.substr(2);
            return;
        }
        if (!line.starts_with("p ")) return;
        // Text that is no number reads as 0. The clamp keeps both parts of the bar in draw() from
        // getting a negative length.
        const int percent = std::clamp(std::atoi(std::string(line.substr(2)).c_str()), 0, 100);
        percent_[piece] = percent;
        if (terminal_) {
            draw();
        } else if (const int step = percent / 10 * 10; step > told_[piece] && step < 100) {
            // 47 / 10 * 10 is 40, told once and not again for 48. Step 0 is never above the
            // starting value, and 100 is left to the line that ended() prints.
            told_[piece] = step;
            Print(ShownName(jobs_[piece].input) + ": " + std::to_string(step) + " %\n");
        }
    }

    void ended(std::size_t piece, int status) {
        // Takes the input off the progress line before draw() runs again below.
        percent_[piece] = -1;
        const std::string name = ShownName(jobs_[piece].input);
        std::string message;
        if (status == kExitDone) {
            message = name + " -> " + jobs_[piece].output.string() + "\n";
        } else {
            failed_ = true;
            std::string reason = reason_[piece];
            // A child that ended without an "f" line, such as one returning kChildStopped, has no
            // reason stored.
            if (reason.empty()) reason = Utf8("abgebrochen");
            message = "vokarion: " + name + ": " + reason + "\n";
        }
        if (terminal_) {
            // Back to the first column and clear the row, so the message replaces the bar; draw()
            // then puts the remaining bars on the row below.
            Print("\r\x1B[K" + message);
            draw();
        } else {
            Print(message);
        }
    }

    // The progress line goes before the program ends.
    void close() {
        if (terminal_ && drawn_) Print("\r\x1B[K");
        drawn_ = false;
    }

    bool failed() const { return failed_; }

  private:
    void draw() {
        std::size_t running = 0;
        // The comparison adds 1 for each running input, which decides the width of the bars.
        for (int p : percent_) running += p >= 0;
        const int width = running > 1 ? 10 : 20;
        std::string line;
        for (std::size_t i = 0; i < jobs_.size(); ++i) {
            if (percent_[i] < 0) continue;
            // Rounded down: 45 % fills 9 of 20 places, or 4 of 10 when several inputs run.
            const int filled = percent_[i] * width / 100;
            if (!line.empty()) line += "  ";
            line += ShownName(jobs_[i].input) + " [" + std::string(filled, '#') +
                    std::string(width - filled, '-') + "] " + std::to_string(percent_[i]) + " %";
        }
        // Clearing after the text removes the tail of a longer line drawn before.
        Print("\r" + Fitted(line) + "\x1B[K");
        drawn_ = !line.empty();
    }

    // Cut to the terminal's width less one column, counting characters of UTF-8.
    std::string Fitted(const std::string& line) const {
        // A line that wrapped could not be redrawn, since a carriage return goes back only to the
        // start of the last row. 80 columns give 79 characters; an unknown width of 0 gives 1.
        const int most = std::max(columns_ - 1, 1);
        int characters = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // Bytes of the form 10xxxxxx continue a character, so "ä" with its two bytes counts
            // once. Cutting only where a character starts never splits one.
            const bool starts = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
            if (starts && ++characters > most) return line.substr(0, i);
        }
        return line;
    }

    const std::vector<AudioJob>& jobs_;
    const bool terminal_;
    const int columns_;
    std::vector<int> percent_;  // -1: not running
    std::vector<int> told_;     // plain lines: the last step told
    std::vector<std::string> reason_;
    bool drawn_ = false;
    bool failed_ = false;
};

}  // namespace

// The caller says whether the output is a folder, because a folder still to be created cannot be
// recognised on disk. A plan carries either jobs or an error.
AudioPlan PlanAudio(const CommandLine& line, bool outputIsFolder) {
    AudioPlan plan;
    // Clears the jobs gathered so far, so that no half-made plan leaves with an error.
    auto refuse = [&plan](std::string error) {
        plan.jobs.clear();
        plan.error = std::move(error);
        return plan;
    };
    // Standard input can be read only once. A file really named "-" can be given as "./-", which
    // ParseCommandLine makes absolute and which is therefore not counted.
    if (std::count(line.inputs.begin(), line.inputs.end(), fs::path("-")) > 1)
        return refuse("Die Standardeingabe \"-\" kann nur einmal Eingabe sein");

    if (outputIsFolder) {
        const std::int32_t format =
            *FormatNamed(line.format.empty() ? kDefaultFormat : line.format);
        std::set<fs::path> outputs;
        for (const fs::path& input : line.inputs) {
            fs::path name =
                input == "-" ? fs::path(kStandardInputName) : fs::path(ShownName(input));
            name.replace_extension(ExtensionOf(format));
            const fs::path output = line.output / name;
            // "brief.txt" and "brief.pdf" would both become "brief.ogg", and one child would
            // overwrite the other's file.
            if (!outputs.insert(output).second)
                return refuse(
                    "Zwei Eingaben erg\xE4"
                    "ben dieselbe Audiodatei " +
                    name.string() + "; f\xFCr sie einzeln aufrufen");
            plan.jobs.push_back({input, output, format});
        }
        return plan;
    }

    // Having no input does not get this far from the command line, since ParseCommandLine then
    // puts in "-".
    if (line.inputs.size() != 1)
        return refuse(
            "Mit einem Dateinamen als AUSGABE geht nur eine EINGABE; f\xFCr mehrere "
            "einen Ordner angeben (ein neuer endet auf /)");
    fs::path output = line.output;
    std::optional<std::int32_t> format = speech::AudioFormatOf(output);
    if (format) {
        // The name decides, and --format may only confirm it: "--format wav" with "brief.mp3" is
        // refused.
        if (!line.format.empty() && FormatNamed(line.format) != format)
            return refuse("--format " + line.format + " passt nicht zur Endung von " +
                          output.filename().string());
    } else {
        format = FormatNamed(line.format.empty() ? kDefaultFormat : line.format);
        // Appended, not replaced: "kapitel.1" becomes "kapitel.1.ogg". In a folder, an input's
        // extension is replaced instead.
        output += ExtensionOf(*format);
    }
    plan.jobs.push_back({line.inputs.front(), output, *format});
    return plan;
}

int RunAudioCommand(const CommandLine& line) {
    std::error_code error;
    // A trailing slash names a folder that need not exist yet.
    const bool outputIsFolder =
        fs::is_directory(line.output, error) || line.output.native().ends_with('/');
    // Planned before the folder is created, so a usage error leaves nothing behind on disk.
    const AudioPlan plan = PlanAudio(line, outputIsFolder);
    if (!plan.error.empty()) {
        Print("vokarion: " + Utf8(plan.error) + "\nMehr mit: vokarion --help\n");
        return kExitUsage;
    }
    if (outputIsFolder && !fs::is_directory(line.output, error)) {
        fs::create_directories(line.output, error);
        // Asks for the folder itself, because create_directories also returns false when it was
        // there already.
        if (!fs::is_directory(line.output, error)) {
            Print("vokarion: " + line.output.string() +
                  Utf8(": Der Ordner l\xE4sst sich nicht anlegen\n"));
            return kExitInputFailed;
        }
    }

    // Read before any child starts: each child gets its copy.
    std::optional<std::string> standardInput;
    if (std::any_of(plan.jobs.begin(), plan.jobs.end(),
                    [](const AudioJob& job) { return job.input == "-"; })) {
        // An empty string now stands for input that was read; a reset optional stands for input
        // over the bound, which InputText reports for that job alone.
        standardInput.emplace();
        if (!ReadStandardInput(*standardInput)) standardInput.reset();
    }
    // The window's voice; read here, so that no child touches the settings file.
    const speech::VoiceChoice voice = [] {
        // Lives only inside this lambda, so the settings object is gone before the children start.
        const settings::Settings settings;
        return speech::LoadVoiceChoice(settings);
    }();

    const fs::path scratch = os::MakePrivateFolder("vokarion-audio-");
    ProgressView view(plan.jobs, os::StandardErrorIsTerminal(), os::StandardErrorColumns());
    os::ChildWork work;
    // Runs in the child, whereas told and ended below change the view in the parent. The child
    // therefore reports through the link and not through the view.
    work.run = [&](std::size_t piece, os::ChildLink& link) {
        return SpeakJob(plan.jobs[piece], standardInput, voice, scratch, piece, link);
    };
    work.told = [&](std::size_t piece, std::string_view told) { view.told(piece, told); };
    work.ended = [&](std::size_t piece, int status) { view.ended(piece, status); };
    // No more children than there are jobs: 8 cores and 3 inputs give 3.
    const unsigned parallel =
        static_cast<unsigned>(std::min<std::size_t>(os::ProcessorCount(), plan.jobs.size()));
    const int signal = os::RunInChildren(plan.jobs.size(), parallel, work);
    view.close();
    // The error is not looked at; a scratch folder that stays behind does not change the exit
    // status.
    if (!scratch.empty()) fs::remove_all(scratch, error);
    // A signal outweighs failed inputs: SIGINT (2) gives 130 and SIGTERM (15) gives 143, as
    // HelpText promises.
    if (signal != 0) return 128 + signal;
    return view.failed() ? kExitInputFailed : kExitDone;
}

}  // namespace vk::app
