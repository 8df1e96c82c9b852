/*
 * Loads the speech library at run time and forwards calls through function pointers looked up by
 * name. open() fills the pointers, release() clears them, and the wrappers test what they are
 * about to call, so a library without a feature yields a failure value or an empty result. Texts
 * come back through one helper that copes with a buffer too small and a length that does not fit.
 * The count of texts taken starts over with InitSpeech(), not with open().
 */
#include "speech/SpeechLibrary.h"

#include <algorithm>

namespace vk::speech {

namespace {

template <typename Fn>
void resolve(const os::DynamicLibrary& library, const char* name, Fn& entry) {
    // The wrappers tell a missing entry point by a null pointer, so a name that is not found has
    // to arrive here as null. The cast checks nothing: the type comes from the declaration in
    // vokarion/speech.h, and the library has to match it.
    entry = reinterpret_cast<Fn>(library.resolve(name));
}

// A text the library writes into a buffer as GetSpeechError does: asked once
// with room for a short one, and again with room for a longer one it told of.
template <typename Fn>
std::string textFrom(Fn entry) {
    if (!entry) return {};
    // Longer than this a name or a reason is not; a list of voices may be.
    constexpr std::int32_t kMost = 64 * 1024;
    std::string text(256, '\0');
    std::int32_t length = entry(text.data(), static_cast<std::int32_t>(text.size()));
    // One byte is kept for the NUL: a length of 255 fits the 256 bytes, 256 does not and is asked
    // for again with 257. Above kMost the buffer stops at 65537 bytes, so a wild length cannot
    // claim memory without bound.
    if (length >= static_cast<std::int32_t>(text.size())) {
        text.assign(static_cast<std::size_t>(std::min(length, kMost)) + 1, '\0');
        length = entry(text.data(), static_cast<std::int32_t>(text.size()));
    }
    // A negative length becomes 0, and one beyond the buffer becomes its size less one, for
    // instance when the text grew between the two calls.
    text.resize(static_cast<std::size_t>(
        std::clamp(length, 0, static_cast<std::int32_t>(text.size()) - 1)));
    // What a library gives before its NUL, whatever length it claims.
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

}  // namespace

bool SpeechLibrary::open(const std::string& name) {
    // Clears the pointers first, so that a failed open() leaves none over from the library opened
    // before.
    release();
    openFailure_.clear();
    library_ = os::DynamicLibrary::open(name, &openFailure_);
    if (!library_) return false;
    const os::DynamicLibrary& l = *library_;
    resolve(l, "PlaySpeech", play_);
    resolve(l, "InitSpeech", init_);
    resolve(l, "StopSpeech", stop_);
    resolve(l, "DeInitSpeech", deinit_);
    resolve(l, "GetSpeechVersion", version_);
    resolve(l, "GetSpeechError", error_);
    resolve(l, "PauseSpeech", pause_);
    resolve(l, "ResumeSpeech", resume_);
    resolve(l, "SetSpeechEventCallback", events_);
    resolve(l, "GetSpeechVoices", voices_);
    resolve(l, "SetSpeechVoice", setVoice_);
    resolve(l, "GetSpeechVoice", voice_);
    resolve(l, "SetSpeechParameter", setParameter_);
    resolve(l, "GetSpeechParameter", parameter_);
    resolve(l, "SpeakToFile", speakToFile_);
    return true;
}

// The pointers lead into the loaded library, so they are cleared before it goes. DeInitSpeech is
// not called here.
void SpeechLibrary::release() {
    play_ = nullptr;
    init_ = nullptr;
    stop_ = nullptr;
    deinit_ = nullptr;
    version_ = nullptr;
    error_ = nullptr;
    pause_ = nullptr;
    resume_ = nullptr;
    events_ = nullptr;
    voices_ = nullptr;
    setVoice_ = nullptr;
    voice_ = nullptr;
    setParameter_ = nullptr;
    parameter_ = nullptr;
    speakToFile_ = nullptr;
    library_.reset();
}

std::int32_t SpeechLibrary::InitSpeech() {
    textsTaken_ = 0;
    return init_ ? init_() : 0;
}

std::int32_t SpeechLibrary::PlaySpeech(const char* text, std::int32_t length) {
    // Without the entry point the result is 1, a failure, and the text is not counted; otherwise
    // textsTaken() would drift from the library's numbering.
    const std::int32_t result = play_ ? play_(text, length) : 1;
    if (result == 0) ++textsTaken_;
    return result;
}

void SpeechLibrary::StopSpeech() {
    if (stop_) stop_();
}

void SpeechLibrary::DeInitSpeech() {
    if (deinit_) deinit_();
}

std::int32_t SpeechLibrary::version() { return version_ ? std::max(version_(), 0) : 0; }

std::string SpeechLibrary::lastError() { return textFrom(error_); }

// canPause() tests both pointers, so the call behind it never meets null; ResumeSpeech() relies on
// the same.
bool SpeechLibrary::PauseSpeech() { return canPause() && pause_() == 0; }

bool SpeechLibrary::ResumeSpeech() { return canPause() && resume_() == 0; }

bool SpeechLibrary::SetSpeechEventCallback(SpeechEventCallback callback, void* context) {
    return events_ && events_(callback, context) == 0;
}

std::vector<std::string> SpeechLibrary::voices() {
    std::vector<std::string> names;
    if (!hasVoices()) return names;
    const std::string list = textFrom(voices_);
    std::size_t from = 0;
    // Empty lines are passed over and the last name needs no newline: "Anna\n\nMax" gives Anna
    // from 0 to 4, nothing at 5, then Max from 6 to the end at 9.
    while (from < list.size()) {
        std::size_t end = list.find('\n', from);
        if (end == std::string::npos) end = list.size();
        if (end > from) names.push_back(list.substr(from, end - from));
        from = end + 1;
    }
    return names;
}

bool SpeechLibrary::SetSpeechVoice(const std::string& name) {
    return hasVoices() && setVoice_(name.c_str()) == 0;
}

std::string SpeechLibrary::voice() { return hasVoices() ? textFrom(voice_) : std::string(); }

bool SpeechLibrary::SetSpeechParameter(std::int32_t parameter, std::int32_t value) {
    return hasParameters() && setParameter_(parameter, value) == 0;
}

bool SpeechLibrary::GetSpeechParameter(std::int32_t parameter, std::int32_t& value) {
    // The answer goes into a local first, so `value` keeps what the caller had when the call
    // fails.
    std::int32_t got = 0;
    if (!hasParameters() || parameter_(parameter, &got) != 0) return false;
    value = got;
    return true;
}

std::int32_t SpeechLibrary::SpeakToFile(const char* text, std::int32_t length,
                                        const std::string& path, std::int32_t format,
                                        SpeechProgressCallback progress, void* context) {
    return speakToFile_ ? speakToFile_(text, length, path.c_str(), format, progress, context) : 1;
}

}  // namespace vk::speech
