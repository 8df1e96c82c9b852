#pragma once
// The speech library's inner working: two threads behind the entry points.
//   engine thread    owns espeak-ng and the audio output; speaks one request
//                    after the other, breaking off the running one when a newer
//                    request arrives (a buffer of 20 ms at most). It never
//                    waits on the device without bound (see AudioOutput.h).
//   preparer thread  converts and normalises the text of the current request
//                    chunk by chunk, one chunk ahead of the engine. Never held
//                    up by the device, it also wakes a write that waits for
//                    the device when a newer request comes.
// No exception leaves either thread.
// Requests (play, stop, a job, shut down) carry a rising number; the engine's
// callback compares it with the number of what it speaks, without a lock.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <vokarion/speech.h>

#include "speechlib/MarkTimer.h"
#include "speechlib/SpeechSettings.h"

namespace vk::speechlib {

class EspeakEngine;
class AudioOutput;

class SpeechService {
  public:
    SpeechService() = default;
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;
    ~SpeechService();

    // Starts the threads, the engine with its voice and the audio output. False
    // when one of them is not available; nothing runs then.
    bool start(const SpeechSettings& settings);
    // Ends what is spoken and speaks `win1252`; returns at once.
    void play(std::string win1252);
    // A string to copy the next text into (see TextBuffer.h): the buffer of
    // a text no longer spoken, when one is free, else an empty one.
    std::string takeBuffer();
    // Ends what is spoken; returns when the output has fallen silent, or after
    // half a second at most.
    void stop();
    // The voices that speak German (see EspeakEngine::germanVoices()): made by
    // the engine thread as it starts, before any text; waits for that. Empty
    // once shut down.
    std::vector<std::string> voices();
    // Chooses one of voices(); false for another name. A choice, as each
    // parameter, holds from the next play() (or job).
    bool setVoice(const std::string& name);
    std::string voice();
    void setParameter(Parameter parameter, long long value);
    int parameter(Parameter parameter);

    // Who is told which word and sentence is heard, from the next play() on:
    // `callback` on a thread of the service's, as each sounds, and at the end
    // of a text spoken to its end. Null: nobody.
    void setEvents(SpeechEventCallback callback, void* context);

    // Holds the output where it is, also the end of a text that still plays,
    // until resume() goes on at the very sample; returns at once. stop() and
    // shutdown() act as ever meanwhile; a newer play() is not held.
    void pause();
    void resume();
    // Ends output and both threads; a job that runs ends first (see
    // runOnEngine).
    void shutdown();

    // Work for the engine thread other than speech to the output (a text
    // spoken into a file, say). It gets the engine with the voice and
    // parameters a PlaySpeech would speak with now, and `cancelled`, which
    // turns true when stop() or shutdown() comes meanwhile, from any thread:
    // the job then ends soon, returning false.
    using EngineJob =
        std::function<bool(EspeakEngine& engine, const std::function<bool()>& cancelled)>;
    // Ends what is spoken, as a play() does, then runs `job` on the engine
    // thread with nothing else going on there, and returns its result once it
    // has run. False without running it when the service is shutting down or a
    // stop() came first; false also when the job throws. Blocks the caller
    // throughout: call it without holding a lock that stop() needs.
    bool runOnEngine(const EngineJob& job);

  private:
    struct Request;
    struct Job;

    void runEngine(SpeechSettings settings, std::promise<bool> started) noexcept;
    void serve(EspeakEngine& engine, AudioOutput& output);
    void speak(EspeakEngine& engine, AudioOutput& output, Request& request);
    void runPreparer() noexcept;
    bool prepare(std::unique_lock<std::mutex>& lock, Request& request);
    bool superseded(const Request& request) const;
    void interruptOutput();
    void giveBack(std::string buffer) noexcept;
    void runJob(EspeakEngine& engine, Job& job);
    void applyChoice(EspeakEngine& engine);
    void makeVoices(EspeakEngine& engine);
    void finishJob(Job& job, bool result);
    void dropJob() noexcept;

    // Before the requests, which give their buffers back when they go.
    std::mutex spareMutex_;
    std::string spare_;

    std::mutex mutex_;
    std::condition_variable engineWake_;
    std::condition_variable preparerWake_;
    std::condition_variable handled_;
    std::atomic<std::uint64_t> latest_{0};  // changed under mutex_
    std::uint64_t handledUpTo_ = 0;         // the engine has acted on requests up to this
    std::shared_ptr<Request> toSpeak_;
    std::shared_ptr<Request> toPrepare_;
    std::shared_ptr<Job> job_;      // waiting for the engine
    std::condition_variable jobDone_;
    bool quit_ = false;
    bool engineGone_ = false;  // the engine thread serves no more
    bool paused_ = false;
    std::uint64_t pausedFor_ = 0;  // the request paused; a newer one is not
    VoiceChoice choice_;           // for the next request
    std::uint64_t choiceChanges_ = 0;
    std::vector<std::string> voices_;
    bool voicesMade_ = false;
    std::condition_variable voicesReady_;  // made, or they never will be

    // The engine thread's own.
    VoiceChoice applied_;  // what the engine speaks with
    std::uint64_t appliedChanges_ = 0;

    SpeechEventCallback eventCallback_ = nullptr;  // under mutex_, for the next request
    void* eventContext_ = nullptr;
    std::int32_t texts_ = 0;  // the requests so far, which the events number
    MarkTimer heard_;         // the events, each when it sounds

    std::mutex outputMutex_;
    AudioOutput* output_ = nullptr;  // the engine's, for interruptOutput()
    std::thread engine_;
    std::thread preparer_;
};

}  // namespace vk::speechlib
