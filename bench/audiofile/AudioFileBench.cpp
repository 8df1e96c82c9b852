// Speech into audio files: a long German text (1 MB unless --kb says otherwise)
// spoken by our engine into each format through FileSpeech, side by side in
// the same run with the espeak-ng command-line tool writing a WAV file and sox
// turning that into the format (sox cannot write Opus; opusenc stands in).
// Also the engine alone, its samples thrown away, and the WAV into each format
// by our encoder alone, so that it shows where the time goes. Seconds and
// times real time; nothing is asserted.
//   bench_audiofile [--kb N] [--keep]   --keep leaves the files in the folder
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../TimedCommand.h"
#include "platform/text/Win1252.h"
#include "speechlib/AudioFile.h"
#include "speechlib/EspeakEngine.h"
#include "speechlib/FileSpeech.h"
#include "speechlib/TextChunker.h"

namespace {

namespace fs = std::filesystem;
using vk::speechlib::AudioFile;
using vk::speechlib::AudioFormat;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Real-looking prose of many kinds of sentence, in Windows-1252 as the program
// gives it, repeated to `bytes`.
std::string germanText(std::size_t bytes) {
    const char* const sentences[] = {
        "Am Montag fuhr die Familie mit dem Zug von Hamburg nach M\xFCnchen, um die "
        "Gro\xDFmutter zu besuchen. ",
        "Unterwegs regnete es, doch hinter N\xFCrnberg kam die Sonne heraus, und die Kinder "
        "z\xE4hlten die K\xFChe auf den Weiden. ",
        "Die Gemeinde teilt mit, dass die Stra\xDF"
        "e am Marktplatz ab dem 12. Mai f\xFCr drei Wochen gesperrt ist.\r\n",
        "Wer Fragen hat, wendet sich bitte an das B\xFCrgerb\xFCro im Rathaus, Zimmer 14, "
        "montags bis freitags von 8 bis 12 Uhr. ",
        "\xDC"
        "brigens hat der Verein beschlossen, das Sommerfest in diesem Jahr auf den Sportplatz "
        "zu verlegen. ",
        "Es gibt Kuchen, Bratw\xFCrste und kalte Getr\xE4nke; der Erl\xF6s geht an den "
        "Kindergarten.\r\n",
        "Als der Abend kam, sa\xDF"
        "en alle noch lange zusammen und erz\xE4hlten von fr\xFC"
        "her. ",
    };
    std::string text;
    text.reserve(bytes + 256);
    for (std::size_t i = 0; text.size() < bytes; ++i) text += sentences[i % std::size(sentences)];
    text.resize(bytes);
    return text;
}

double durationOf(const fs::path& file) {
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (!sound) return 0;
    sf_close(sound);
    return static_cast<double>(info.frames) / info.samplerate;
}

struct Anchor {
    const char* tool;
    std::vector<std::string> args;  // after the WAV file's name comes the output's
};

struct Format {
    AudioFormat format;
    const char* extension;
    // How the anchor turns espeak-ng's WAV into this format; empty: none.
    std::vector<std::string> (*anchor)(const std::string& wav, const std::string& out);
};

std::vector<std::string> viaSox(const std::string& wav, const std::string& out) {
    return {"sox", wav, out};
}
std::vector<std::string> viaOpusenc(const std::string& wav, const std::string& out) {
    return {"opusenc", "--quiet", wav, out};
}

const Format kFormats[] = {
    {AudioFormat::Wav, "wav", nullptr},
    {AudioFormat::Flac, "flac", viaSox},
    {AudioFormat::OggVorbis, "ogg", viaSox},
    {AudioFormat::Opus, "opus", viaOpusenc},
    {AudioFormat::Mp3, "mp3", viaSox},
};

// Our encoder alone: the WAV's samples, read block by block, into `format`.
double encodeOnly(const fs::path& wav, const fs::path& out, AudioFormat format) {
    SF_INFO info{};
    SNDFILE* sound = sf_open(wav.c_str(), SFM_READ, &info);
    if (!sound) return -1;
    std::vector<short> block(16384);
    const auto start = Clock::now();
    AudioFile file;
    bool ok = file.open(out, format, info.samplerate);
    for (sf_count_t got; ok && (got = sf_readf_short(sound, block.data(), 16384)) > 0;)
        ok = file.write(block.data(), static_cast<std::size_t>(got));
    ok = ok && file.finish();
    sf_close(sound);
    return ok ? secondsSince(start) : -1;
}

void row(const char* what, double seconds, double audio) {
    if (seconds < 0)
        std::printf("  %-34s %10s\n", what, "failed");
    else
        std::printf("  %-34s %9.2f s %9.0f x\n", what, seconds, audio / seconds);
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t kb = 1024;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--kb" && i + 1 < argc) kb = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--keep") keep = true;
        else {
            std::fprintf(stderr, "usage: %s [--kb N] [--keep]\n", argv[0]);
            return 2;
        }
    }
    const fs::path folder = fs::temp_directory_path() / ("bench-audiofile-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string text = germanText(kb * 1024);
    const fs::path utf8File = folder / "text.txt";
    std::ofstream(utf8File, std::ios::binary) << vk::text::win1252ToUtf8(text);

    vk::speechlib::EspeakEngine engine;
    if (!engine.start("de", 0)) {
        std::fprintf(stderr, "espeak-ng or its German voice is missing\n");
        return 1;
    }
    std::printf("Speech into audio files: %zu KB of German text, engine at %d Hz\n", kb,
                engine.sampleRate());

    // The engine alone: chunks spoken, samples thrown away.
    std::size_t samples = 0;
    auto start = Clock::now();
    vk::speechlib::TextChunker chunker(text);
    while (auto chunk = chunker.next()) {
        if (chunk->text.empty()) break;
        engine.speak(chunk->text, chunk->pauseAfter, [&samples](const short*, std::size_t n) {
            samples += n;
            return true;
        });
    }
    const double engineSeconds = secondsSince(start);
    const double audio = static_cast<double>(samples) / engine.sampleRate();
    std::printf("  audio: %.0f s (%.1f h)\n\n", audio, audio / 3600);
    std::printf("  %-34s %11s %11s\n", "", "seconds", "real time");
    row("our engine alone (no file)", engineSeconds, audio);

    const fs::path anchorWav = folder / "espeak-ng.wav";
    const double espeakMs =
        vk::bench::timeCommand({"espeak-ng", "-v", "de", "-w", anchorWav.string(), "-f", utf8File.string()});
    const double anchorAudio = durationOf(anchorWav);
    row("espeak-ng -w (WAV)", espeakMs < 0 ? -1 : espeakMs / 1000, anchorAudio);
    std::printf("  (espeak-ng's audio: %.0f s; it reads the text without our normaliser)\n\n",
                anchorAudio);

    const fs::path ourWav = folder / "ours.wav";
    for (const Format& f : kFormats) {
        std::printf("%s\n", AudioFile::nameOf(f.format));
        if (!AudioFile::canWrite(f.format)) {
            std::printf("  libsndfile here cannot write it\n\n");
            continue;
        }
        const fs::path out =
            f.format == AudioFormat::Wav ? ourWav : folder / (std::string("ours.") + f.extension);
        vk::speechlib::FileSpeechRequest request;
        request.win1252 = text;
        request.target = out;
        request.format = f.format;
        start = Clock::now();
        const bool ok =
            vk::speechlib::speakIntoFile(engine, request) == vk::speechlib::FileSpeechResult::Written;
        row("ours: text into the file", ok ? secondsSince(start) : -1, audio);
        if (f.format != AudioFormat::Wav) {
            row("ours: encoder alone, from the WAV",
                encodeOnly(ourWav, folder / (std::string("encoded.") + f.extension), f.format),
                audio);
            const std::string anchorOut = (folder / (std::string("anchor.") + f.extension)).string();
            const std::vector<std::string> args = f.anchor(anchorWav.string(), anchorOut);
            const double convertMs = vk::bench::timeCommand(args);
            const std::string name = args[0] + " from espeak-ng's WAV";
            row(name.c_str(), convertMs < 0 ? -1 : convertMs / 1000, anchorAudio);
            row("espeak-ng -w, then that", convertMs < 0 || espeakMs < 0 ? -1 : (espeakMs + convertMs) / 1000,
                anchorAudio);
        }
        std::printf("  file: %.1f MB\n\n", static_cast<double>(fs::file_size(out)) / 1e6);
    }
    if (keep)
        std::printf("files in %s\n", folder.c_str());
    else
        fs::remove_all(folder);
    return 0;
}
