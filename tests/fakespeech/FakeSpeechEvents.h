#pragma once
// An event of the fake library's "reading" variant (FakeReading.inc), told as
// the library's thread would tell it, and taken from the scripted toolkit as
// the posted event it became.
#include <dlfcn.h>

#include <cstdint>
#include <string>

#include "platform/toolkit/ScriptedToolkit.h"

namespace vk {

// The posted event; one of kind Other when the library is not loaded or
// nothing was posted.
inline toolkit::Event HearFakeSpeechEvent(toolkit::ScriptedToolkit& tk, const std::string& library,
                                          int kind, int text, int offset, int length) {
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return {};
    using Raise = void (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t);
    auto raise = reinterpret_cast<Raise>(::dlsym(handle, "FakeSpeechRaiseEvent"));
    const std::size_t before = tk.postedCount();
    if (raise) raise(kind, text, offset, length);
    ::dlclose(handle);
    if (!raise || !tk.waitPosted(before + 1)) return {};
    tk.raised.clear();  // the window's own size event is not what is looked for
    return tk.waitEvent();
}

}  // namespace vk
