#pragma once
// What espeak-ng makes of a text: phonemes from a real synthesis with the
// phoneme trace on, one line per clause (espeak_TextToPhonemes carries the end
// of one text over into the next call and cannot be trusted here).
#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vk::speechlib::testing {

// espeak-ng with the German voice, its audio thrown away; made once per
// process, as espeak-ng does not come back after espeak_Terminate.
inline bool EspeakReady() {
    static const bool ready = [] {
        const bool ok = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                          espeakINITIALIZE_DONT_EXIT) > 0 &&
                        espeak_SetVoiceByName("de") == EE_OK;
        if (ok) espeak_SetSynthCallback([](short*, int, espeak_EVENT*) { return 0; });
        return ok;
    }();
    return ready;
}

inline std::string Phonemes(const std::string& text) {
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (stream == nullptr) return "(no memory stream)";
    espeak_SetPhonemeTrace(espeakPHONEMES_SHOW, stream);
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 nullptr);
    espeak_Synchronize();
    espeak_SetPhonemeTrace(0, nullptr);
    std::fclose(stream);
    std::string result(buffer, size);
    std::free(buffer);
    return result;
}

}  // namespace vk::speechlib::testing
