#include "speechlib/SpeechService.h"

#include <algorithm>
#include <chrono>

#include "speechlib/AudioOutput.h"
#include "speechlib/DeviceOutput.h"
#include "speechlib/EspeakEngine.h"
#include "speechlib/Problem.h"
#include "speechlib/SpokenMarks.h"
#include "speechlib/TextChunker.h"
#include "speechlib/WavOutput.h"

namespace vk::speechlib {

namespace {

// How long stop() waits for the engine to confirm that output has ended: far
// beyond what it needs, since it never waits on the device without bound.
constexpr auto kStopWait = std::chrono::milliseconds(500);


struct Chunk {
    TextChunk part;
    bool last = false;  // of the request's text
};

}  // namespace

struct SpeechService::Request {
    Request(SpeechService& s, std::string t) : service(s), text(std::move(t)) {}
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    ~Request() { service.giveBack(std::move(text)); }
    SpeechService& service;
    std::string text;  // Windows-1252, not changed while the request lives
    std::uint64_t number = 0;
    SpeechEventCallback callback = nullptr;  // who is told what is heard
    void* context = nullptr;
    std::int32_t textNumber = 0;  // the events' number of the text
    // Guarded by mutex_.
    std::deque<Chunk> chunks;
    bool prepared = false;  // the last chunk is in `chunks` or spoken
};

struct SpeechService::Job {
    explicit Job(const EngineJob& w) : work(w) {}
    const EngineJob& work;  // the caller's, who waits until `finished`
    std::uint64_t number = 0;
    // Guarded by mutex_.
    bool finished = false;
    bool result = false;
};

SpeechService::~SpeechService() { shutdown(); }

bool SpeechService::start(const SpeechSettings& settings) {
    std::promise<bool> started;
    auto result = started.get_future();
    quit_ = false;
    engineGone_ = false;
    choice_ = settings;
    applied_ = settings;
    engine_ = std::thread(&SpeechService::runEngine, this, settings, std::move(started));
    if (!result.get()) {
        engine_.join();
        return false;
    }
    try {
        preparer_ = std::thread(&SpeechService::runPreparer, this);
    } catch (...) {
        shutdown();
        throw;
    }
    return true;
}

void SpeechService::play(std::string win1252) {
    auto request = std::make_shared<Request>(*this, std::move(win1252));
    {
        std::lock_guard lock(mutex_);
        request->number = latest_.load() + 1;
        latest_.store(request->number);
        request->callback = eventCallback_;
        request->context = eventContext_;
        request->textNumber = ++texts_;
        toSpeak_ = request;
        toPrepare_ = std::move(request);
    }
    // What an older text was still to tell goes; a newer text is not held.
    heard_.clear();
    heard_.goOn();
    engineWake_.notify_one();
    preparerWake_.notify_one();
}

void SpeechService::setEvents(SpeechEventCallback callback, void* context) {
    std::lock_guard lock(mutex_);
    eventCallback_ = callback;
    eventContext_ = context;
}

std::string SpeechService::takeBuffer() {
    std::lock_guard lock(spareMutex_);
    std::string buffer = std::move(spare_);
    spare_ = std::string();
    return buffer;
}

void SpeechService::giveBack(std::string buffer) noexcept {
    std::lock_guard lock(spareMutex_);
    // The larger one is kept; the other is freed when this returns.
    if (buffer.capacity() > spare_.capacity()) spare_.swap(buffer);
}

void SpeechService::stop() {
    std::unique_lock lock(mutex_);
    const std::uint64_t number = latest_.load() + 1;
    latest_.store(number);
    toSpeak_.reset();
    toPrepare_.reset();
    heard_.clear();
    engineWake_.notify_one();
    preparerWake_.notify_one();
    lock.unlock();
    interruptOutput();
    lock.lock();
    handled_.wait_for(lock, kStopWait, [&] { return handledUpTo_ >= number || quit_; });
}

void SpeechService::shutdown() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        latest_.store(latest_.load() + 1);
        toSpeak_.reset();
        toPrepare_.reset();
    }
    voicesReady_.notify_all();
    engineWake_.notify_one();
    preparerWake_.notify_one();
    interruptOutput();
    if (engine_.joinable()) engine_.join();
    if (preparer_.joinable()) preparer_.join();
    dropJob();
}

bool SpeechService::runOnEngine(const EngineJob& job) {
    const auto pending = std::make_shared<Job>(job);
    std::unique_lock lock(mutex_);
    if (quit_ || engineGone_ || !engine_.joinable()) return false;
    pending->number = latest_.load() + 1;
    latest_.store(pending->number);
    toSpeak_.reset();
    toPrepare_.reset();
    job_ = pending;
    engineWake_.notify_one();
    preparerWake_.notify_one();
    lock.unlock();
    interruptOutput();
    lock.lock();
    jobDone_.wait(lock, [&] { return pending->finished; });
    return pending->result;
}

void SpeechService::finishJob(Job& job, bool result) {
    std::lock_guard lock(mutex_);
    job.finished = true;
    job.result = result;
    jobDone_.notify_all();
}

// A job the engine will never take: its caller is told it did not run.
void SpeechService::dropJob() noexcept {
    std::lock_guard lock(mutex_);
    engineGone_ = true;
    voicesReady_.notify_all();
    if (!job_) return;
    job_->finished = true;
    job_->result = false;
    job_.reset();
    jobDone_.notify_all();
}

void SpeechService::runJob(EspeakEngine& engine, Job& job) {
    const std::uint64_t number = job.number;
    const std::function<bool()> cancelled = [this, number] {
        return latest_.load(std::memory_order_relaxed) != number;
    };
    bool result = false;
    try {
        result = !cancelled() && job.work(engine, cancelled);
    } catch (...) {
        result = false;
    }
    finishJob(job, result);
}

std::vector<std::string> SpeechService::voices() {
    std::unique_lock lock(mutex_);
    voicesReady_.wait(lock, [&] { return voicesMade_ || quit_ || engineGone_; });
    return voices_;
}

bool SpeechService::setVoice(const std::string& name) {
    const std::vector<std::string> known = voices();
    if (std::find(known.begin(), known.end(), name) == known.end()) return false;
    std::lock_guard lock(mutex_);
    choice_.voice = name;
    ++choiceChanges_;
    return true;
}

std::string SpeechService::voice() {
    std::lock_guard lock(mutex_);
    return choice_.voice;
}

void SpeechService::setParameter(Parameter parameter, long long value) {
    std::lock_guard lock(mutex_);
    vk::speechlib::setParameter(choice_, parameter, value);
    ++choiceChanges_;
}

int SpeechService::parameter(Parameter parameter) {
    std::lock_guard lock(mutex_);
    return parameterOf(choice_, parameter);
}

// Engine thread: the choice of the entry points, from this request on.
void SpeechService::applyChoice(EspeakEngine& engine) {
    VoiceChoice choice;
    {
        std::lock_guard lock(mutex_);
        if (choiceChanges_ == appliedChanges_) return;
        appliedChanges_ = choiceChanges_;
        choice = choice_;
    }
    if (!engine.use(choice)) {
        // A voice listed but gone since: the parameters still hold.
        choice.voice = applied_.voice;
        engine.use(choice);
    }
    applied_ = choice;
}

// Engine thread.
void SpeechService::makeVoices(EspeakEngine& engine) {
    std::vector<std::string> made = engine.germanVoices();
    engine.use(applied_);  // the list was made by trying each voice
    std::lock_guard lock(mutex_);
    voices_ = std::move(made);
    voicesMade_ = true;
    voicesReady_.notify_all();
}

void SpeechService::pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
    pausedFor_ = latest_.load();
    heard_.hold();
    // Under mutex_, so that the engine's resume for a newer request (see
    // serve()) comes before it, never after.
    std::lock_guard outputLock(outputMutex_);
    if (output_) output_->pause();
}

void SpeechService::resume() {
    std::lock_guard lock(mutex_);
    if (!paused_) return;
    paused_ = false;
    heard_.goOn();
    std::lock_guard outputLock(outputMutex_);
    if (output_) output_->resume();
}

bool SpeechService::superseded(const Request& request) const {
    return latest_.load(std::memory_order_relaxed) != request.number;
}

void SpeechService::interruptOutput() {
    std::lock_guard lock(outputMutex_);
    if (output_) output_->interrupt();
}

void SpeechService::runEngine(SpeechSettings settings, std::promise<bool> started) noexcept {
    bool told = false;
    try {
        EspeakEngine engine;
        std::unique_ptr<AudioOutput> output;
        if (!engine.start(settings)) {
            reportProblem("espeak-ng findet seine Sprachdaten oder die Stimme \"" + settings.voice +
                          "\" nicht.");
        } else {
            if (settings.wavFile.empty()) {
                output = DeviceOutput::open(engine.sampleRate());
                if (!output)
                    reportProblem(
                        "Keine Tonausgabe: weder ein Soundserver noch ein "
                        "Audioger\xE4t antwortet.");
            } else {
                // A file that cannot be used says why itself.
                auto wav = std::make_unique<WavOutput>(settings.wavFile, engine.sampleRate());
                if (wav->prepare()) output = std::move(wav);
            }
        }
        if (!output) {
            told = true;
            started.set_value(false);
            return;
        }
        {
            std::lock_guard lock(outputMutex_);
            output_ = output.get();
        }
        told = true;
        started.set_value(true);
        // Before any text, so that asking for them never waits on one (and
        // InitSpeech not on them): a first text waits the few milliseconds.
        makeVoices(engine);
        serve(engine, *output);
        dropJob();
        {
            std::lock_guard lock(outputMutex_);
            output_ = nullptr;
        }
        output->discard();
        output->release();
    } catch (...) {
        // Nothing leaves the thread; an engine that failed here speaks no more.
        dropJob();
        std::lock_guard lock(outputMutex_);
        output_ = nullptr;
    }
    if (!told) {
        try {
            started.set_value(false);
        } catch (...) {
        }
    }
}

void SpeechService::serve(EspeakEngine& engine, AudioOutput& output) {
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto woken = [&] { return quit_ || latest_.load() != handledUpTo_; };
        if (const auto idle = output.idleUntil()) {
            if (!engineWake_.wait_until(lock, *idle, woken)) {
                // A pause meanwhile keeps the stream.
                const auto still = output.idleUntil();
                if (still && *still <= AudioOutput::Clock::now()) {
                    lock.unlock();
                    output.release();
                    lock.lock();
                }
                continue;
            }
        } else {
            engineWake_.wait(lock, woken);
        }
        if (quit_) break;
        const std::uint64_t number = latest_.load();
        const std::shared_ptr<Request> request = std::move(toSpeak_);
        const std::shared_ptr<Job> job = std::move(job_);
        lock.unlock();
        // What an earlier output left in the device's buffer ends here.
        output.discard();
        lock.lock();
        handledUpTo_ = number;
        handled_.notify_all();
        if (paused_ && pausedFor_ < number) {
            // Held output was dropped above; what comes now plays.
            paused_ = false;
            output.resume();
        }
        if (job) {
            lock.unlock();
            applyChoice(engine);
            if (job->number == number)
                runJob(engine, *job);
            else
                finishJob(*job, false);  // stopped before it began
            lock.lock();
        } else if (request && request->number == number) {
            lock.unlock();
            try {
                applyChoice(engine);
                speak(engine, output, *request);
            } catch (...) {
                // This output ends; the next request is spoken as usual.
                output.end(true);
            }
            lock.lock();
        }
    }
}

void SpeechService::speak(EspeakEngine& engine, AudioOutput& output, Request& request) {
    const AudioOutput::Cancelled cancelled = [&] { return superseded(request); };
    if (!output.begin(cancelled)) return;
    bool interrupted = false;
    // The engine begins a text with a few milliseconds of exact silence (12
    // ms for German): left out, the first word sounds that much sooner.
    bool sounded = false;
    // Samples the engine made for this text, and those written of them.
    std::uint64_t made = 0, written = 0;
    // What is heard, told as it sounds: the marks of the chunk being spoken,
    // by the sample written, each handed to the timer once written.
    SpokenMarks marks;
    std::vector<SpokenMark> unwritten;
    const TextChunk* speaking = nullptr;
    std::uint64_t chunkMade = 0;  // `made` when the chunk began
    const auto tell = [&](SpeechEventKind kind, std::size_t offset, std::size_t length,
                          AudioOutput::Clock::time_point when) {
        SpeechEvent event{};
        event.size = sizeof(SpeechEvent);
        event.kind = kind;
        event.text = request.textNumber;
        event.offset = static_cast<std::int32_t>(offset);
        event.length = static_cast<std::int32_t>(length);
        const std::uint64_t number = request.number;
        heard_.at(when, [this, event, number, callback = request.callback,
                         context = request.context] {
            if (latest_.load(std::memory_order_relaxed) == number) callback(&event, context);
        });
    };
    // The marks among the samples written (all of them at the end) to the timer.
    const auto handOver = [&](bool all) {
        std::size_t kept = 0;
        for (const SpokenMark& mark : unwritten) {
            if (mark.sample >= written && !all) {
                unwritten[kept++] = mark;
                continue;
            }
            const std::uint64_t behind = mark.sample < written ? written - 1 - mark.sample : 0;
            tell(mark.kind == SpokenMark::Kind::Word ? SPEECH_EVENT_WORD : SPEECH_EVENT_SENTENCE,
                 mark.offset, mark.length, output.soundsAt(static_cast<std::size_t>(behind)));
        }
        unwritten.resize(kept);
    };
    const EspeakEngine::Marks onMark = [&](const EngineMark& mark) {
        if (!speaking) return;
        // Where the mark lies among the samples written: the silence left
        // out does not count.
        EngineMark at = mark;
        const std::uint64_t skipped = made - written;
        at.sample = chunkMade + mark.sample >= skipped ? chunkMade + mark.sample - skipped : 0;
        marks.add(*speaking, at, 0, unwritten);
    };
    const EspeakEngine::Sink sink = [&](const short* samples, std::size_t count) {
        if (superseded(request)) {
            interrupted = true;
            return false;
        }
        made += count;
        if (!sounded) {
            const short* first =
                std::find_if(samples, samples + count, [](short v) { return v != 0; });
            if (first == samples + count) return true;
            count -= static_cast<std::size_t>(first - samples);
            samples = first;
            sounded = true;
        }
        if (!output.write(samples, count, cancelled)) return false;
        written += count;
        if (!unwritten.empty()) handOver(false);
        return true;
    };
    for (;;) {
        Chunk chunk;
        {
            std::unique_lock lock(mutex_);
            engineWake_.wait(lock, [&] {
                return !request.chunks.empty() || request.prepared || superseded(request);
            });
            if (superseded(request)) {
                interrupted = true;
                break;
            }
            if (request.chunks.empty()) break;
            chunk = std::move(request.chunks.front());
            request.chunks.pop_front();
        }
        preparerWake_.notify_one();
        speaking = &chunk.part;
        chunkMade = made;
        const bool spoken = engine.speak(chunk.part.text, chunk.part.pauseAfter, sink,
                                         request.callback ? &onMark : nullptr);
        speaking = nullptr;
        if (!spoken || chunk.last) break;
    }
    const bool ended = !interrupted && !superseded(request);
    if (ended && request.callback) {
        // Marks past the last sample (in the engine's own silence) sound with it.
        handOver(true);
        tell(SPEECH_EVENT_END, request.text.size(), 0, output.soundsAt(0));
    }
    output.end(!ended);
}

void SpeechService::runPreparer() noexcept {
    try {
        std::unique_lock lock(mutex_);
        for (;;) {
            preparerWake_.wait(lock, [&] { return quit_ || toPrepare_; });
            if (quit_) return;
            const std::shared_ptr<Request> request = std::move(toPrepare_);
            // Its first chunk is not made yet, so only older audio is cut.
            lock.unlock();
            interruptOutput();
            lock.lock();
            try {
                if (!prepare(lock, *request)) return;
            } catch (...) {
                // Out of memory, say: what is prepared is spoken, the rest of
                // this text is dropped.
                if (!lock.owns_lock()) lock.lock();
                request->prepared = true;
                engineWake_.notify_one();
            }
        }
    } catch (...) {
        // Nothing leaves the thread.
    }
}

bool SpeechService::prepare(std::unique_lock<std::mutex>& lock, Request& request) {
    TextChunker chunker(request.text);
    while (!superseded(request)) {
        lock.unlock();
        std::optional<TextChunk> text = chunker.next();
        const bool last = !text || chunker.done();
        lock.lock();
        if (text) request.chunks.push_back({std::move(*text), last});
        request.prepared = last;
        engineWake_.notify_one();
        if (last) break;
        // One chunk ready beyond the one being spoken.
        preparerWake_.wait(lock,
                           [&] { return quit_ || request.chunks.empty() || superseded(request); });
        if (quit_) return false;
    }
    return true;
}

}  // namespace vk::speechlib
