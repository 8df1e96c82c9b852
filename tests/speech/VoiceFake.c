/* A stand-in speech library with voices and parameters, for the voice
 * settings and their dialog: it speaks nothing, keeps what it was told, and
 * tells tests the last text and the values it would have been spoken with.
 * Built without the voices (VOICE_FAKE_NO_VOICES) or the parameters
 * (VOICE_FAKE_NO_PARAMETERS) to play libraries that lack them. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define FAKE_EXPORT __attribute__((visibility("default")))
#define FAKE_HELPER static __attribute__((unused))

static const char kVoices[] __attribute__((unused)) = "de\nde-at\nde-ch\n";

static char voice[32] = "de";
static int32_t rate = 175, pitch = 50, volume = 100;
static char spoken[512];
static int32_t plays;

FAKE_HELPER int32_t give(const char* text, char* buffer, int32_t size) {
    const size_t length = strlen(text);
    if (buffer != NULL && size > 0) {
        const size_t copied = length < (size_t)size - 1 ? length : (size_t)size - 1;
        memcpy(buffer, text, copied);
        buffer[copied] = '\0';
    }
    return (int32_t)length;
}

FAKE_HELPER int32_t within(int32_t value, int32_t lowest, int32_t highest) {
    return value < lowest ? lowest : value > highest ? highest : value;
}

/* For tests: back to the start, as if just loaded. */
FAKE_EXPORT void VoiceFakeReset(void) {
    strcpy(voice, "de");
    rate = 175;
    pitch = 50;
    volume = 100;
    spoken[0] = '\0';
    plays = 0;
}

/* For tests: "<voice> <rate> <pitch> <volume>|<text>" of the last PlaySpeech. */
FAKE_EXPORT int32_t VoiceFakeSpoken(char* buffer, int32_t size) {
    return give(spoken, buffer, size);
}
FAKE_EXPORT int32_t VoiceFakePlays(void) { return plays; }

FAKE_EXPORT int32_t InitSpeech(void) { return 1; }
FAKE_EXPORT int32_t PlaySpeech(const char* text, int32_t length) {
    int used =
        snprintf(spoken, sizeof spoken, "%s %d %d %d|", voice, (int)rate, (int)pitch, (int)volume);
    if (used < 0) used = 0;
    const size_t room = sizeof spoken - 1 - (size_t)used;
    const size_t copied = length < 0 ? 0 : (size_t)length < room ? (size_t)length : room;
    memcpy(spoken + used, text, copied);
    spoken[(size_t)used + copied] = '\0';
    ++plays;
    return 0;
}
FAKE_EXPORT int32_t StopSpeech(void) { return 0; }
FAKE_EXPORT int32_t DeInitSpeech(void) { return 0; }

#ifndef VOICE_FAKE_NO_VOICES
FAKE_EXPORT int32_t GetSpeechVoices(char* buffer, int32_t size) {
    return give(kVoices, buffer, size);
}
FAKE_EXPORT int32_t SetSpeechVoice(const char* name) {
    const size_t length = strlen(name);
    const char* at = strstr(kVoices, name);
    /* Only a whole line of the list. */
    if (length == 0 || length >= sizeof voice || at == NULL || at[length] != '\n' ||
        (at != kVoices && at[-1] != '\n'))
        return 1;
    strcpy(voice, name);
    return 0;
}
FAKE_EXPORT int32_t GetSpeechVoice(char* buffer, int32_t size) { return give(voice, buffer, size); }
#endif

#ifndef VOICE_FAKE_NO_PARAMETERS
FAKE_EXPORT int32_t SetSpeechParameter(int32_t parameter, int32_t value) {
    switch (parameter) {
        case 1: rate = within(value, 80, 450); return 0;
        case 2: pitch = within(value, 0, 100); return 0;
        case 3: volume = within(value, 0, 200); return 0;
        default: return 1;
    }
}
FAKE_EXPORT int32_t GetSpeechParameter(int32_t parameter, int32_t* value) {
    switch (parameter) {
        case 1: *value = rate; return 0;
        case 2: *value = pitch; return 0;
        case 3: *value = volume; return 0;
        default: return 1;
    }
}
#endif
