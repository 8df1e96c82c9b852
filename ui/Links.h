#pragma once
// The web addresses behind the information window's three links, in one place.
// They are fixed here and never put together from anything the user enters.
//
// The program has no web page of its own, so the home page and the support
// link lead to the public project and issue tracker of eSpeak NG, the engine
// behind the default speech library, where its German voice is developed and
// problems with it are reported. The language package link leads to the
// engine's releases, which carry the voice data (German included).

namespace vk::ui::links {

inline constexpr char kHomepage[] = "https://github.com/espeak-ng/espeak-ng";
inline constexpr char kVoicePackage[] = "https://github.com/espeak-ng/espeak-ng/releases";
inline constexpr char kSupport[] = "https://github.com/espeak-ng/espeak-ng/issues";

}  // namespace vk::ui::links
