#include "speechlib/EspeakEngine.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <clocale>

namespace vk::speechlib {

namespace {

// Milliseconds of audio per callback: the granularity of breaking off.
constexpr int kBufferMs = 20;

bool loaded = false;  // espeak-ng's data, for the whole process

// The chunk being spoken; the engine runs on one thread only.
thread_local const EspeakEngine::Sink* currentSink = nullptr;
thread_local bool brokenOff = false;

// Called from espeak-ng's C code, which no exception may cross.
int onSamples(short* samples, int count, espeak_EVENT* /*events*/) noexcept {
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

bool EspeakEngine::start(const std::string& voice, int rate) {
    utf8Locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8Locale_) uselocale(utf8Locale_);
    if (!load() || espeak_ng_SetVoiceByName(voice.c_str()) != ENS_OK) return false;
    // Set every time: the engine keeps the rate of an earlier start.
    espeak_ng_SetParameter(espeakRATE, rate > 0 ? rate : espeakRATE_NORMAL, 0);
    sampleRate_ = espeak_ng_GetSampleRate();
    return sampleRate_ > 0;
}

bool EspeakEngine::speak(const std::string& utf8, bool pauseAtEnd, const Sink& sink) {
    currentSink = &sink;
    brokenOff = false;
    const unsigned flags = espeakCHARS_UTF8 | (pauseAtEnd ? espeakENDPAUSE : 0);
    espeak_ng_Synthesize(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr,
                         nullptr);
    currentSink = nullptr;
    return !brokenOff;
}

void EspeakEngine::unload() {
    if (!loaded) return;
    espeak_ng_Terminate();
    loaded = false;
}

}  // namespace vk::speechlib
