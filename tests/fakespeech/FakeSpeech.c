/* A stand-in speech library for tests: it speaks nothing, logs every call with
 * its arguments to the file named by VOKARION_FAKE_SPEECH_LOG and returns what
 * VOKARION_FAKE_INIT_RESULT / VOKARION_FAKE_PLAY_RESULT say; GetSpeechError
 * gives VOKARION_FAKE_SPEECH_ERROR (Windows-1252) as the reason of a failure.
 * Built several times with entry points left out (FAKE_OMIT_*), to play
 * libraries that lack them.
 *
 * Log line: "<monotonic ns> <Name>" and, for PlaySpeech, " <length> <text>",
 * the text escaped so that a line stays a line: \\ \r \n \0, other bytes below
 * 0x20 as \xHH; every other byte as it is. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define FAKE_EXPORT __attribute__((visibility("default")))
/* Variants without some entry points leave helpers unused. */
#define FAKE_HELPER static __attribute__((unused))

FAKE_HELPER int32_t resultFromEnvironment(const char* name, int32_t fallback) {
    const char* value = getenv(name);
    if (value == NULL || *value == '\0') return fallback;
    return (int32_t)strtol(value, NULL, 10);
}

FAKE_HELPER size_t escape(char* out, const unsigned char* text, size_t length) {
    static const char hex[] = "0123456789ABCDEF";
    char* p = out;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = text[i];
        if (c == '\\') {
            *p++ = '\\';
            *p++ = '\\';
        } else if (c == '\r') {
            *p++ = '\\';
            *p++ = 'r';
        } else if (c == '\n') {
            *p++ = '\\';
            *p++ = 'n';
        } else if (c == '\0') {
            *p++ = '\\';
            *p++ = '0';
        } else if (c < 0x20) {
            *p++ = '\\';
            *p++ = 'x';
            *p++ = hex[c >> 4];
            *p++ = hex[c & 0xF];
        } else {
            *p++ = (char)c;
        }
    }
    return (size_t)(p - out);
}

/* One write() per line on an O_APPEND file: the line is on disk (in the page
 * cache) when the call returns, and lines of several processes do not mix. */
FAKE_HELPER void logCall(const char* name, const char* text, int32_t length, int withText) {
    const char* path = getenv("VOKARION_FAKE_SPEECH_LOG");
    if (path == NULL || *path == '\0') return;

    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;

    const size_t textLength = (withText && text != NULL && length > 0) ? (size_t)length : 0;
    char* line = malloc(80 + 4 * textLength);
    if (line == NULL) return;
    size_t size;
    if (withText) {
        size = (size_t)sprintf(line, "%lld %s %ld ", ns, name, (long)length);
        size += escape(line + size, (const unsigned char*)text, textLength);
    } else {
        size = (size_t)sprintf(line, "%lld %s", ns, name);
    }
    line[size++] = '\n';

    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = write(fd, line + done, size - done);
            if (n <= 0) break;
            done += (size_t)n;
        }
        close(fd);
    }
    free(line);
}

/* StopSpeech calls so far: a SpeakToFile of the reading variant waits for one. */
static volatile int fakeStops __attribute__((unused));

/* Tells tests which of the built variants was loaded. */
FAKE_EXPORT const char* FakeSpeechVariant(void) { return FAKE_VARIANT; }

#ifndef FAKE_OMIT_ERROR
FAKE_EXPORT int32_t GetSpeechError(char* buffer, int32_t size) {
    const char* reason = getenv("VOKARION_FAKE_SPEECH_ERROR");
    if (reason == NULL) reason = "";
    const size_t length = strlen(reason);
    if (buffer != NULL && size > 0) {
        const size_t copied = length < (size_t)size - 1 ? length : (size_t)size - 1;
        memcpy(buffer, reason, copied);
        buffer[copied] = '\0';
    }
    return (int32_t)length;
}
#endif

#ifndef FAKE_OMIT_INIT
FAKE_EXPORT int32_t InitSpeech(void) {
    logCall("InitSpeech", NULL, 0, 0);
    return resultFromEnvironment("VOKARION_FAKE_INIT_RESULT", 1);
}
#endif

#ifndef FAKE_OMIT_PLAY
FAKE_EXPORT int32_t PlaySpeech(const char* text, int32_t length) {
    logCall("PlaySpeech", text, length, 1);
    return resultFromEnvironment("VOKARION_FAKE_PLAY_RESULT", 0);
}
#endif

#ifndef FAKE_OMIT_STOP
FAKE_EXPORT int32_t StopSpeech(void) {
    logCall("StopSpeech", NULL, 0, 0);
    __atomic_add_fetch(&fakeStops, 1, __ATOMIC_SEQ_CST);
    return 0;
}
#endif

#ifndef FAKE_OMIT_DEINIT
FAKE_EXPORT int32_t DeInitSpeech(void) {
    logCall("DeInitSpeech", NULL, 0, 0);
    return 0;
}
#endif

#ifdef FAKE_WITH_READING
#include "FakeReading.inc"
#endif
