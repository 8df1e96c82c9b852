#include "speechlib/EspeakEngine.h"

#include <algorithm>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <optional>

namespace vk::speechlib {

namespace {

// Milliseconds of audio per callback: the granularity of breaking off.
constexpr int kBufferMs = 20;

bool loaded = false;  // espeak-ng's data, for the whole process
std::optional<std::vector<std::string>> germanVoiceList;  // likewise

// The last component of a voice's identifier ("gmw/de", "!v/f2"): the name
// espeak-ng finds it by.
std::string nameOf(const espeak_VOICE& voice) {
    const std::string identifier = voice.identifier ? voice.identifier : "";
    const auto slash = identifier.rfind('/');
    return slash == std::string::npos ? identifier : identifier.substr(slash + 1);
}

bool isAscii(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return !text.empty();
}

// espeak-ng's list of the voices for a language ("variant" for the variants).
std::vector<std::string> voicesFor(const char* language) {
    espeak_VOICE wanted{};
    wanted.languages = language;
    std::vector<std::string> names;
    const espeak_VOICE** voices = espeak_ListVoices(&wanted);
    for (int i = 0; voices && voices[i]; ++i) {
        const std::string identifier = voices[i]->identifier ? voices[i]->identifier : "";
        // MBROLA voices need MBROLA and its voice data; without them trying
        // one only fills standard error.
        if (identifier.rfind("mb/", 0) == 0 && !std::filesystem::exists("/usr/share/mbrola"))
            continue;
        names.push_back(nameOf(*voices[i]));
    }
    return names;
}

// The chunk being spoken; the engine runs on one thread only.
thread_local const EspeakEngine::Sink* currentSink = nullptr;
thread_local const EspeakEngine::Marks* currentMarks = nullptr;
thread_local bool brokenOff = false;

// Called from espeak-ng's C code, which no exception may cross.
int onSamples(short* samples, int count, espeak_EVENT* events) noexcept {
    try {
        for (; currentMarks && events && events->type != espeakEVENT_LIST_TERMINATED; ++events) {
            if (events->type != espeakEVENT_WORD && events->type != espeakEVENT_SENTENCE) continue;
            (*currentMarks)({events->type == espeakEVENT_WORD ? EngineMark::Kind::Word
                                                              : EngineMark::Kind::Sentence,
                             static_cast<std::size_t>(std::max(events->text_position, 0)),
                             static_cast<std::size_t>(std::max(events->length, 0)),
                             static_cast<std::uint64_t>(std::max(events->sample, 0))});
        }
    } catch (...) {
        // A mark lost is no reason to break the speech off.
    }
    if (!samples || count <= 0 || !currentSink) return 0;
    bool taken = false;
    try {
        taken = (*currentSink)(samples, static_cast<std::size_t>(count));
    } catch (...) {
        taken = false;
    }
    if (!taken) {
        brokenOff = true;
        return 1;
    }
    return 0;
}

bool load() {
    if (loaded) return true;
    // espeak-ng sets the process-wide LC_CTYPE to UTF-8 for its character
    // classes. The program's locale is not ours to change: it is put back, and
    // the engine's thread keeps a UTF-8 locale of its own (see start()).
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string programLocale = current ? current : "C";
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    std::setlocale(LC_CTYPE, programLocale.c_str());
    if (status != ENS_OK) {
        espeak_ng_ClearErrorContext(&context);
        return false;
    }
    // Touches no sound server: espeak-ng's own audio device is none here (see
    // EspeakNoDevice.cpp).
    if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, kBufferMs, nullptr) != ENS_OK) {
        espeak_ng_Terminate();
        return false;
    }
    espeak_SetSynthCallback(&onSamples);
    loaded = true;
    return true;
}

}  // namespace

EspeakEngine::~EspeakEngine() {
    if (utf8Locale_) {
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(utf8Locale_);
    }
}

bool EspeakEngine::start(const VoiceChoice& choice) {
    utf8Locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8Locale_) uselocale(utf8Locale_);
    // Every parameter is set: the engine keeps those of an earlier start.
    if (!load() || !use(choice)) return false;
    sampleRate_ = espeak_ng_GetSampleRate();
    return sampleRate_ > 0;
}

bool EspeakEngine::speak(const std::string& utf8, bool pauseAtEnd, const Sink& sink,
                         const Marks* marks) {
    currentSink = &sink;
    currentMarks = marks;
    brokenOff = false;
    const unsigned flags = espeakCHARS_UTF8 | (pauseAtEnd ? espeakENDPAUSE : 0);
    espeak_ng_Synthesize(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr,
                         nullptr);
    currentSink = nullptr;
    currentMarks = nullptr;
    return !brokenOff;
}

bool EspeakEngine::start(const std::string& voice, int rate) {
    VoiceChoice choice;
    choice.voice = voice;
    choice.rate = rate;
    return start(choice);
}

bool EspeakEngine::use(const VoiceChoice& choice) {
    // German by the place of its file, which espeak-ng opens at once: by the
    // name "de" it reads every voice file there is first (about 10 ms at each
    // start). The same voice, variants too ("de+f2").
    const std::string& voice = choice.voice;
    const bool german = voice == "de" || voice.starts_with("de+");
    if ((!german || espeak_ng_SetVoiceByName(("gmw/" + voice).c_str()) != ENS_OK) &&
        espeak_ng_SetVoiceByName(voice.c_str()) != ENS_OK)
        return false;
    espeak_ng_SetParameter(espeakRATE, choice.rate > 0 ? choice.rate : espeakRATE_NORMAL, 0);
    espeak_ng_SetParameter(espeakPITCH, choice.pitch, 0);
    espeak_ng_SetParameter(espeakVOLUME, choice.volume, 0);
    return true;
}

const std::vector<std::string>& EspeakEngine::germanVoices() {
    if (germanVoiceList) return *germanVoiceList;
    std::vector<std::string> names;
    const auto add = [&](const std::string& name, bool tryIt) {
        if (!isAscii(name)) return;
        for (const std::string& known : names)
            if (known == name) return;
        if (!tryIt || espeak_ng_SetVoiceByName(name.c_str()) == ENS_OK) names.push_back(name);
    };
    // German itself by its file's place (see use()), under its own name.
    if (espeak_ng_SetVoiceByName("gmw/de") == ENS_OK) names.push_back("de");
    add("de", true);
    for (const std::string& name : voicesFor("de")) add(name, true);
    // espeak-ng lists the variants whose files it could read. Trying one
    // tells nothing more: a missing variant loads as its voice alone.
    if (!names.empty() && names.front() == "de")
        for (const std::string& variant : voicesFor("variant")) add("de+" + variant, false);
    germanVoiceList = std::move(names);
    return *germanVoiceList;
}

void EspeakEngine::unload() {
    if (!loaded) return;
    espeak_ng_Terminate();
    loaded = false;
    germanVoiceList.reset();
}

}  // namespace vk::speechlib
