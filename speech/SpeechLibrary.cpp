#include "speech/SpeechLibrary.h"

#include <algorithm>

namespace vk::speech {

namespace {

template <typename Fn>
Fn entryPoint(const os::DynamicLibrary& library, const char* name) {
    return reinterpret_cast<Fn>(library.resolve(name));
}

}  // namespace

bool SpeechLibrary::open(const std::string& name) {
    release();
    openFailure_.clear();
    library_ = os::DynamicLibrary::open(name, &openFailure_);
    if (!library_) return false;
    play_ = entryPoint<PlayFn>(*library_, "PlaySpeech");
    init_ = entryPoint<InitFn>(*library_, "InitSpeech");
    stop_ = entryPoint<StopFn>(*library_, "StopSpeech");
    deinit_ = entryPoint<DeInitFn>(*library_, "DeInitSpeech");
    error_ = entryPoint<ErrorFn>(*library_, "GetSpeechError");
    return true;
}

void SpeechLibrary::release() {
    play_ = nullptr;
    init_ = nullptr;
    stop_ = nullptr;
    deinit_ = nullptr;
    error_ = nullptr;
    library_.reset();
}

std::int32_t SpeechLibrary::InitSpeech() { return init_ ? init_() : 0; }

std::int32_t SpeechLibrary::PlaySpeech(const char* text, std::int32_t length) {
    return play_ ? play_(text, length) : 1;
}

void SpeechLibrary::StopSpeech() {
    if (stop_) stop_();
}

void SpeechLibrary::DeInitSpeech() {
    if (deinit_) deinit_();
}

std::string SpeechLibrary::lastError() {
    if (!error_) return {};
    // A reason is a sentence or two; one longer than this is cut.
    constexpr std::int32_t kMost = 2000;
    std::string reason(kMost + 1, '\0');
    const std::int32_t length = error_(reason.data(), kMost + 1);
    reason.resize(static_cast<std::size_t>(std::clamp(length, 0, kMost)));
    // What a library gives before its NUL, whatever length it claims.
    reason.resize(std::min(reason.size(), reason.find('\0')));
    return reason;
}

}  // namespace vk::speech
