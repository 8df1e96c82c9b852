// The speech library's entry points, with C linkage and 32-bit values (see
// vokarion/speech.h). Text arrives as Windows-1252; output runs on the library's own threads. No
// exception leaves an entry point: each one ends in its failure result.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <vokarion/speech.h>

#include "platform/text/TextBuffer.h"
#include "speechlib/EspeakEngine.h"
#include "speechlib/Problem.h"
#include "speechlib/SpeechFile.h"
#include "speechlib/SpeechService.h"
#include "speechlib/SpeechSettings.h"

namespace {

// Results of PlaySpeech other than 0.
constexpr std::int32_t kRefusedText = 1;
constexpr std::int32_t kNotInitialised = 2;
constexpr std::int32_t kFailed = 3;  // out of memory, say
// Result of StopSpeech and DeInitSpeech when something failed on the way.
constexpr std::int32_t kNotDone = 1;

// The program calls from one thread, but for StopSpeech and DeInitSpeech
// during a long entry point (see GuardedLong): the lock keeps the others apart.
std::mutex entryMutex;
// Shared with a long entry point that runs, which keeps it alive beyond a
// DeInitSpeech meanwhile.
std::shared_ptr<vk::speechlib::SpeechService> service;

// When the process ends: the threads first, then the engine's data, whatever
// order the other static objects go in. (The library stays loaded until
// then, see library.cmake.)
struct Unload {
    ~Unload() {
        try {
            service.reset();
        } catch (...) {
        }
        vk::speechlib::EspeakEngine::unload();
    }
} unload;

// Runs an entry point's body under the entry lock. An exception ends it in
// `failed` instead of crossing into the C caller.
template <class Body>
std::int32_t Guarded(std::int32_t failed, Body&& body) noexcept {
    try {
        std::lock_guard lock(entryMutex);
        return body();
    } catch (...) {
        return failed;
    }
}

// Runs the body of an entry point that takes long (speech into a file) without
// the entry lock for its length, so that StopSpeech or DeInitSpeech from
// another thread can end it: the lock is held only to take hold of the
// service, which the body gets. Should DeInitSpeech come meanwhile, the service
// lives on until the body returns, but its threads have ended and its
// runOnEngine() returns false. `notInitialised` is the result without a
// service; an exception ends the body in `failed`.
template <class Body>
std::int32_t GuardedLong(std::int32_t failed, std::int32_t notInitialised,
                                          Body&& body) noexcept {
    try {
        std::shared_ptr<vk::speechlib::SpeechService> held;
        {
            std::lock_guard lock(entryMutex);
            held = service;
        }
        if (!held) return notInitialised;
        return body(*held);
    } catch (...) {
        return failed;
    }
}

// Gives a text as GetSpeechError does.
std::int32_t copyOut(const std::string& text, char* buffer, std::int32_t size) {
    if (buffer && size > 0) {
        const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size) - 1);
        text.copy(buffer, copied);
        buffer[copied] = '\0';
    }
    return static_cast<std::int32_t>(
        std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max()));
}

std::optional<vk::speechlib::Parameter> parameterOf(std::int32_t parameter) {
    switch (parameter) {
        case SPEECH_RATE: return vk::speechlib::Parameter::Rate;
        case SPEECH_PITCH: return vk::speechlib::Parameter::Pitch;
        case SPEECH_VOLUME: return vk::speechlib::Parameter::Volume;
        default: return std::nullopt;
    }
}

}  // namespace

#define SPEECH_API extern "C" __attribute__((visibility("default")))

SPEECH_API std::int32_t InitSpeech(void) {
    return Guarded(0, [] {
        if (service) return 1;
        vk::speechlib::forgetProblem();
        auto started = std::make_shared<vk::speechlib::SpeechService>();
        if (!started->start(vk::speechlib::settingsFromEnvironment())) return 0;
        service = std::move(started);
        return 1;
    });
}

SPEECH_API std::int32_t PlaySpeech(const char* text, std::int32_t length) {
    if (!text || length < 0) return kRefusedText;
    return Guarded(kFailed, [text, length] {
        if (!service) return kNotInitialised;
        // The copy is all the work done here; conversion waits for the threads.
        std::string copy = service->takeBuffer();
        vk::text::clearForReuse(copy, static_cast<std::size_t>(length));
        copy.append(text, static_cast<std::size_t>(length));
        service->play(std::move(copy));
        return std::int32_t{0};
    });
}

SPEECH_API std::int32_t StopSpeech(void) {
    return Guarded(kNotDone, [] {
        if (service) service->stop();
        return 0;
    });
}

SPEECH_API std::int32_t DeInitSpeech(void) {
    return Guarded(kNotDone, [] {
        // Ends a long entry point that runs, before its threads go.
        if (service) service->shutdown();
        service.reset();
        return 0;
    });
}

SPEECH_API std::int32_t GetSpeechVersion(void) { return VOKARION_SPEECH_VERSION; }

// Why the last call failed, in German (Windows-1252): as much of it as fits
// into `size` bytes with a closing NUL. The result is the whole message's
// length, 0 when there is none, so a caller can ask again with room for it.
SPEECH_API std::int32_t GetSpeechError(char* buffer, std::int32_t size) {
    return Guarded(0, [buffer, size] { return copyOut(vk::speechlib::lastProblem(), buffer, size); });
}

// Before InitSpeech there is nothing to hold: refused, as every other call then.
SPEECH_API std::int32_t SetSpeechEventCallback(SpeechEventCallback callback, void* context) {
    return Guarded(kNotDone, [callback, context] {
        if (!service) return kNotDone;
        service->setEvents(callback, context);
        return 0;
    });
}

SPEECH_API std::int32_t PauseSpeech(void) {
    return Guarded(kNotDone, [] {
        if (!service) return kNotDone;
        service->pause();
        return 0;
    });
}

SPEECH_API std::int32_t ResumeSpeech(void) {
    return Guarded(kNotDone, [] {
        if (!service) return kNotDone;
        service->resume();
        return 0;
    });
}

// Before InitSpeech and after DeInitSpeech: no voices, none chosen, and no
// parameter (the list and the choice begin anew with InitSpeech, from the
// environment's defaults).
SPEECH_API std::int32_t GetSpeechVoices(char* buffer, std::int32_t size) {
    return Guarded(0, [buffer, size] {
        std::string list;
        if (service)
            for (const std::string& name : service->voices()) list += name + '\n';
        return copyOut(list, buffer, size);
    });
}

SPEECH_API std::int32_t SetSpeechVoice(const char* name) {
    if (!name) return kRefusedText;
    return Guarded(kFailed, [name] {
        if (!service) return kNotInitialised;
        return service->setVoice(name) ? 0 : kRefusedText;
    });
}

SPEECH_API std::int32_t GetSpeechVoice(char* buffer, std::int32_t size) {
    return Guarded(0, [buffer, size] {
        return copyOut(service ? service->voice() : std::string(), buffer, size);
    });
}

SPEECH_API std::int32_t SetSpeechParameter(std::int32_t parameter, std::int32_t value) {
    const auto known = parameterOf(parameter);
    if (!known) return kRefusedText;
    return Guarded(kFailed, [known, value] {
        if (!service) return kNotInitialised;
        service->setParameter(*known, value);
        return 0;
    });
}

SPEECH_API std::int32_t GetSpeechParameter(std::int32_t parameter, std::int32_t* value) {
    const auto known = parameterOf(parameter);
    if (!known || !value) return kRefusedText;
    return Guarded(kFailed, [known, value] {
        if (!service) return kNotInitialised;
        *value = service->parameter(*known);
        return 0;
    });
}

// The one entry point that takes long: it runs without the entry lock (see
// GuardedLong), so that StopSpeech or DeInitSpeech from another thread ends it.
SPEECH_API std::int32_t SpeakToFile(const char* text, std::int32_t length, const char* path,
                                    std::int32_t format, SpeechProgressCallback progress,
                                    void* context) {
    return GuardedLong(vk::speechlib::kFileFailed, vk::speechlib::kFileNotInitialised,
                       [&](vk::speechlib::SpeechService& held) {
                           return vk::speechlib::speakToFile(held, text, length, path, format,
                                                             progress, context);
                       });
}
