#pragma once
// espeak-ng in synchronous mode: samples come back through our callback, so the
// library decides where they go and can break off between two buffers.
// espeak-ng keeps global state and is not thread-safe: while an engine exists,
// one thread calls its every member, from start() to the destructor.
#include <locale.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "speechlib/SpeechSettings.h"
#include "speechlib/SpokenMarks.h"

namespace vk::speechlib {

class EspeakEngine {
  public:
    // Takes a buffer of samples; false breaks the synthesis off.
    using Sink = std::function<bool(const short* samples, std::size_t count)>;
    // Takes the engine's marks of words and sentences, each before the
    // samples it lies in.
    using Marks = std::function<void(const EngineMark& mark)>;

    EspeakEngine() = default;
    EspeakEngine(const EspeakEngine&) = delete;
    EspeakEngine& operator=(const EspeakEngine&) = delete;
    ~EspeakEngine();

    // Loads the engine's data from its standard place (once per process) and
    // selects the voice with its parameters. False when the data or the voice
    // is missing.
    bool start(const VoiceChoice& choice);
    // The same with the voice's own pitch and volume; `rate` in words per
    // minute, 0 for the engine's normal rate.
    bool start(const std::string& voice, int rate);
    int sampleRate() const { return sampleRate_; }
    // Selects the voice and its parameters (see SpeechSettings); false, with
    // the voice as it was, when the voice does not load.
    bool use(const VoiceChoice& choice);

    // The voices that speak German, as use() takes them: espeak-ng's German
    // voices that load, then "de" with each variant espeak-ng has ("de+f2").
    // Made once per process, which takes some 15 to 30 ms; changes the voice,
    // so use() follows.
    const std::vector<std::string>& germanVoices();

    // Speaks one UTF-8 chunk into `sink`. `pauseAtEnd` ends it with the pause
    // its last punctuation calls for, as when the text went on. False when
    // `sink` broke off.
    bool speak(const std::string& utf8, bool pauseAtEnd, const Sink& sink,
               const Marks* marks = nullptr);

    // Releases espeak-ng's data. Only when the library is unloaded and no
    // engine exists: espeak-ng 1.51 can hang in a second espeak_ng_Terminate()
    // within one process, so its data stay loaded from the first start().
    static void unload();

  private:
    locale_t utf8Locale_ = nullptr;  // this thread's own, see start()
    int sampleRate_ = 0;
};

}  // namespace vk::speechlib
