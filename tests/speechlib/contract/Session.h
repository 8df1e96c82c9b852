/*
 * Loads a speech library into this process, calls it step by step and compares each result with
 * what the calls before it lead one to expect. A Session sets the environment, loads the library
 * and checks the required names; perform() then makes one call, judges it by the remembered state
 * and moves that state on. Wrong results are reported through fail() and the sequence goes on,
 * while a stray access to a Guarded buffer ends the process. Progress and Events collect what the
 * library's callbacks bring, under their own mutexes. Workers spreads calls over several threads
 * without letting them overlap.
 */
#pragma once
// The child's side of a contract test: the library loaded afresh, a model of
// what the header promises for each call in each state, and the checks that
// every entry point shares (texts given with their length, texts handed back
// into the caller's buffer, the file SpeakToFile writes).
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ChildHarness.h"
#include "SpeechApi.h"

namespace vk::speechlib::contract {

namespace fs = std::filesystem;

// A library under test and what it needs around it.
struct Library {
    std::string name;
    // Goes to dlopen as it stands, so a name without a slash is looked up along the loader's
    // search path instead of in the current folder.
    std::string path;
    // Set (a value) or removed (none) in the child before the library loads;
    // "{dir}" stands for the child's own folder.
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    // Makes InitSpeech fail with a reason, where such a setting is known.
    std::vector<std::pair<std::string, std::optional<std::string>>> failingEnv;
    // Whether its results follow its state: a stand-in whose results come
    // from its environment answers PlaySpeech with 0 even before InitSpeech.
    bool refusesBeforeInit = true;
};

// gtest names the case by it, instead of dumping its bytes.
inline void PrintTo(const Library& library, std::ostream* out) { *out << library.name; }

inline void applyEnv(const std::vector<std::pair<std::string, std::optional<std::string>>>& env,
                     const fs::path& dir) {
    // Entries are applied in order, so a later one for the same name wins. setenv and unsetenv
    // change the whole process, which is why this runs before the library is loaded.
    for (const auto& [name, value] : env) {
        if (!value) {
            unsetenv(name.c_str());
            continue;
        }
        std::string text = *value;
        // Each round searches from the start again until no placeholder is left, so several in one
        // value are all replaced. The folder's own path must not contain the placeholder, or the
        // loop would not end.
        for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
            text.replace(at, 5, dir.string());
        setenv(name.c_str(), text.c_str(), 1);
    }
}

// `size` bytes that end where an unreadable page begins, so that a read or a
// write past them ends the child at once. Never unmapped: revoke() makes them
// unreadable, and the address is not given out again while the child lives.
class Guarded {
  public:
    // Puts the bytes at the end of the writable pages, not at their start, so that the first byte
    // past them lies in the guard page.
    explicit Guarded(std::size_t size) : size_(size) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        pageSize_ = page;
        // Rounds the size up to whole pages and adds one guard page. With pages of 4096 bytes, a
        // size of 10 gives 4096 + 4096 = 8192, and the data begins at 8192 - 4096 - 10 = 4086. A
        // size of 0 leaves the guard page alone, so even the first byte cannot be touched.
        length_ = (size + page - 1) / page * page + page;
        void* base = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                          -1, 0);
        if (base == MAP_FAILED) abort();
        base_ = static_cast<char*>(base);
        mprotect(base_ + length_ - page, page, PROT_NONE);
        data_ = base_ + length_ - page - size;
    }
    // Copies the bytes without adding a NUL. A library that looks for a terminator instead of
    // keeping to the length it was given runs into the guard page.
    explicit Guarded(std::string_view bytes) : Guarded(bytes.size()) {
        if (!bytes.empty()) memcpy(data_, bytes.data(), bytes.size());
    }
    // A copy would point into the same mapping, and revoke() on one would take the bytes from the
    // other as well.
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Any write into the bytes ends the child.
    void readOnly() const { mprotect(base_, length_ - pageSize_, PROT_READ); }
    // Any access ends the child: the caller's text is gone.
    void revoke() const { mprotect(base_, length_, PROT_NONE); }

  private:
    char* base_ = nullptr;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t length_ = 0;
    std::size_t pageSize_ = 0;
};

// Windows-1252, as the program hands its texts over.
inline const std::string kShortText = "Guten Tag, sch\xF6ne Gr\xFC\xDF" "e.";

// Minutes of speech even at the fastest rate.
inline std::string longText(std::size_t bytes) {
    // The letters after the escapes (l, h, t) are no hex digits, so each escape ends after two. If
    // a letter from a to f follows one, the literal has to be split there, as kShortText does
    // before its last e.
    static const std::string sentence = "Der Zug nach K\xF6ln f\xE4hrt heute etwas sp\xE4ter ab. ";
    std::string text;
    // The last sentence added may overshoot by less than its own length, so this room is enough to
    // fill the text without allocating again.
    text.reserve(bytes + sentence.size());
    while (text.size() < bytes) text += sentence;
    // Cuts to the exact length, mostly in the middle of a sentence. No character is split by this,
    // since each is one byte in this encoding.
    text.resize(bytes);
    return text;
}

// A file that cannot be opened gives an empty string, the same as an empty file. looksLike()
// accepts neither for any format.
inline std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::set<std::string> entriesOf(const fs::path& dir) {
    std::set<std::string> names;
    // With an error code, a folder that cannot be opened gives an empty set instead of an
    // exception.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

inline std::string joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text.empty() ? "(nothing)" : text;
}

// Whether `bytes` starts as a file of that format does.
inline bool looksLike(std::int32_t format, const std::string& bytes) {
    switch (format) {
        case SPEECH_FILE_WAV:
            // The size is tested first because compare() throws when its start lies past the end
            // of the string, as 8 would for a very short file. The comparisons from 0 below need
            // no such test: a short string simply compares unequal.
            return bytes.size() >= 44 && bytes.compare(0, 4, "RIFF") == 0 &&
                   bytes.compare(8, 4, "WAVE") == 0;
        case SPEECH_FILE_FLAC: return bytes.compare(0, 4, "fLaC") == 0;
        // Both formats come in an Ogg container and start with the same four bytes, so this check
        // cannot tell one from the other.
        case SPEECH_FILE_OGG_VORBIS:
        case SPEECH_FILE_OPUS: return bytes.compare(0, 4, "OggS") == 0;
        case SPEECH_FILE_MP3:
            // An MP3 starts with an ID3 tag or straight with a frame, whose first eleven bits are
            // set: 0xFF 0xFB passes, since 0xFB & 0xE0 is 0xE0. The casts matter where char is
            // signed, because 0xFF would then compare as -1.
            return bytes.compare(0, 3, "ID3") == 0 ||
                   (bytes.size() > 1 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                    (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0);
        default: return false;
    }
}

// What a SpeakToFile told while it ran.
struct Progress {
    std::mutex mutex;
    std::condition_variable told;
    std::vector<std::pair<std::int32_t, std::int32_t>> calls;  // done, total

    // Static, so that it can be passed as a plain function pointer; the context brings the object
    // back. The lock is there because the library chooses the thread it calls from.
    static void record(std::int32_t done, std::int32_t total, void* context) {
        auto* self = static_cast<Progress*>(context);
        std::lock_guard lock(self->mutex);
        self->calls.emplace_back(done, total);
        self->told.notify_all();
    }
    // Empty when the calls keep the promise for a text of `length` bytes.
    std::string broken(std::int32_t length) {
        std::lock_guard lock(mutex);
        std::int32_t before = 0;
        // Stops at the first breach. For a text of 30 bytes, 0, 12, 12, 30 passes, since a value
        // may repeat, while 12 followed by 5 is told as going from 12 to 5 of 30. No calls at all,
        // or a last call short of the total, also pass.
        for (const auto& [done, total] : calls) {
            if (total != length)
                return "progress told a total of " + std::to_string(total) + " for a text of " +
                       std::to_string(length) + " bytes";
            if (done < before || done > total)
                return "progress went from " + std::to_string(before) + " to " +
                       std::to_string(done) + " of " + std::to_string(total);
            before = done;
        }
        return {};
    }
};

// Every event a callback was given.
struct Events {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<SpeechEvent> events;
    std::vector<std::string> broken;
    // Taken when the object is built, so it is the thread that creates the Session. Calls made
    // from other threads do not change it.
    std::thread::id caller = std::this_thread::get_id();  // the thread that calls in

    // Notes breaches as text instead of failing at once, as it runs on a thread of the library.
    // checkEvents() reports them later.
    static void record(const SpeechEvent* event, void* context) {
        auto* self = static_cast<Events*>(context);
        std::lock_guard lock(self->mutex);
        if (std::this_thread::get_id() == self->caller)
            self->broken.push_back("an event on the caller's thread, not one of the library's");
        if (!event) {
            self->broken.push_back("a null event");
        } else {
            // Only a lower bound, so a library whose event structure has grown at the end still
            // passes.
            if (event->size < static_cast<std::int32_t>(sizeof(SpeechEvent)))
                self->broken.push_back("an event of size " + std::to_string(event->size));
            if (event->kind < SPEECH_EVENT_WORD || event->kind > SPEECH_EVENT_END)
                self->broken.push_back("an event of kind " + std::to_string(event->kind));
            if (event->offset < 0 || event->length < 0)
                self->broken.push_back("an event at " + std::to_string(event->offset) + "+" +
                                       std::to_string(event->length));
            // Kept by value, because the pointer belongs to the library and need not outlive the
            // callback.
            self->events.push_back(*event);
        }
        self->arrived.notify_all();
    }
};

// The calls of a sequence, and what the model expects of each.
enum class Op {
    Init,
    Play,
    // Calls the same entry point as Play, with 20000 bytes instead of one short sentence, so that
    // the calls after it are likely to meet speech that is still running.
    PlayLong,
    Stop,
    DeInit,
    Version,
    Error,
    Pause,
    Resume,
    Callback,
    Voices,
    SetVoice,
    GetVoice,
    SetParameter,
    GetParameter,
    SpeakToFile
};

struct OpInfo {
    Op op;
    const char* entry;  // the entry point it calls
    int weight;         // how often a random sequence picks it
};

// Each Op needs a row here, since info() ends the process for one it cannot find. The weights add
// up to 32, of which the two PlaySpeech rows have 8, a quarter of the picks when all entry points
// take part.
inline constexpr OpInfo kOps[] = {
    {Op::Init, "InitSpeech", 3},
    {Op::Play, "PlaySpeech", 6},
    {Op::PlayLong, "PlaySpeech", 2},
    {Op::Stop, "StopSpeech", 5},
    {Op::DeInit, "DeInitSpeech", 3},
    {Op::Version, "GetSpeechVersion", 1},
    {Op::Error, "GetSpeechError", 1},
    {Op::Pause, "PauseSpeech", 2},
    {Op::Resume, "ResumeSpeech", 2},
    {Op::Callback, "SetSpeechEventCallback", 1},
    {Op::Voices, "GetSpeechVoices", 1},
    {Op::SetVoice, "SetSpeechVoice", 1},
    {Op::GetVoice, "GetSpeechVoice", 1},
    {Op::SetParameter, "SetSpeechParameter", 1},
    {Op::GetParameter, "GetSpeechParameter", 1},
    {Op::SpeakToFile, "SpeakToFile", 1},
};

inline const OpInfo& info(Op op) {
    for (const OpInfo& entry : kOps)
        if (entry.op == op) return entry;
    abort();
}

// Holds the library's entry points and the model: whether speech is initialised and paused, and
// which voices were listed. Check ready() first, then has() or require() for optional entry
// points, since perform() calls through the pointers without testing them. The Library and the
// Probe are kept by reference and must outlive the Session.
class Session {
  public:
    Session(const Library& library, const Probe& probe, fs::path dir)
        : p(probe), library_(library), dir_(std::move(dir)) {
        // Has to come before the load, because a library may read its environment as soon as it is
        // loaded. It uses the member dir_, as the parameter has already been moved from.
        applyEnv(library.env, dir_);
        api = SpeechApi::load(library.path);
        if (!api.handle) {
            // dlerror() clears its message when read, so it is called once and the result kept.
            const char* why = dlerror();
            p.fail("the library does not load: " + std::string(why ? why : "?"));
            return;
        }
        const std::string lacking =
            api.missing({"InitSpeech", "PlaySpeech", "StopSpeech", "DeInitSpeech"});
        if (!lacking.empty()) {
            p.fail("a required entry point is missing: " + lacking);
            // Makes ready() false, though the library stays loaded and the pointers already
            // resolved stay set.
            api.handle = nullptr;
        }
        // Creates one level only, so the child's own folder must exist already. A folder that is
        // already there is no error.
        fs::create_directory(files());
    }

    bool ready() const { return api.handle != nullptr; }
    const Library& library() const { return library_; }
    // Where SpeakToFile writes; nothing else is there.
    fs::path files() const { return dir_ / "files"; }
    const fs::path& dir() const { return dir_; }

    // Ends the test as skipped unless the library has all of `entries`.
    bool require(const std::vector<std::string>& entries) const {
        // No skip here, because the constructor has already reported the failure. Without a handle
        // the names could not be looked up in this library either.
        if (!ready()) return false;
        const std::string lacking = api.missing(entries);
        if (lacking.empty()) return true;
        p.skip("the library lacks " + lacking);
        return false;
    }

    // Said before every failure, so that a sequence can be followed back.
    std::function<std::string()> context = [] { return std::string(); };
    void fail(const std::string& message) const {
        ++failures_;
        // Asked at the moment of failure, so the text can name the step the sequence has reached.
        const std::string where = context();
        p.fail(where.empty() ? message : where + ": " + message);
    }
    // The message is built before the call even when the promise is kept. Callers therefore ask
    // for reason() only when a result is bad, as it calls into the library.
    void expect(bool kept, const std::string& message) const {
        if (!kept) fail(message);
    }

    // --- Texts handed back into the caller's buffer -----------------------

    using Getter = std::int32_t (*)(char*, std::int32_t);

    // Checks what every entry point that gives a text promises: as much as fits
    // into `size` bytes with a closing NUL, never a byte past them, nothing at
    // all for a null buffer or a size of 0 (or less), and always the whole
    // text's length. Gives back the whole text.
    std::string textOut(const char* name, Getter get) const {
        auto label = [name](const std::string& args) {
            return std::string(name) + "(" + args + ")";
        };
        // The length asked for here is the measure for all later calls, so the text must not
        // change until this method returns.
        const std::int32_t n = p.call(label("null, 0"), [&] { return get(nullptr, 0); });
        if (n < 0) {
            fail(label("null, 0") + " returned a length of " + std::to_string(n));
            // A negative length can size no buffer, so the remaining checks are left out.
            return {};
        }
        const auto length = static_cast<std::size_t>(n);
        std::string whole;
        {
            Guarded buffer(length + 1);
            // Fresh pages are all zeros, so a NUL the library never wrote would seem to be there.
            // The filler makes a missing one show.
            memset(buffer.data(), 0xA5, buffer.size());
            const std::int32_t r =
                p.call(label("buffer, length + 1"), [&] { return get(buffer.data(), n + 1); });
            expect(r == n, label("buffer, length + 1") + " returned " + std::to_string(r) +
                               ", the length was " + std::to_string(n));
            expect(buffer.data()[length] == '\0', label("buffer, length + 1") + " wrote no NUL");
            whole.assign(buffer.data(), length);
            expect(strlen(buffer.data()) == length,
                   label("buffer, length + 1") + " gave a text with a NUL inside");
        }
        // For a length of 12 the sizes are 1, 2, 5, 12 and 52. Size 5 must give 4 bytes and a NUL
        // at index 4; size 12 must give 11 and a NUL, the case where a library forgets to leave
        // room for it; size 52 must give all 12. The set drops doubles for short texts.
        std::set<std::size_t> sizes = {1, 2, 5, length, length + 40};
        for (const std::size_t size : sizes) {
            // Size 0 has its own check below and would make size - 1 wrap around; length + 1 was
            // tested above.
            if (size == 0 || size == length + 1) continue;
            Guarded buffer(size);
            memset(buffer.data(), 0xA5, size);
            const std::string what = label("buffer, " + std::to_string(size));
            const std::int32_t r = p.call(what, [&] {
                return get(buffer.data(), static_cast<std::int32_t>(size));
            });
            expect(r == n, what + " returned " + std::to_string(r) + ", not the whole length " +
                               std::to_string(n));
            const std::size_t copied = std::min(length, size - 1);
            expect(memcmp(buffer.data(), whole.data(), copied) == 0,
                   what + " gave another start of the text");
            expect(buffer.data()[copied] == '\0',
                   what + " has no NUL after " + std::to_string(copied) + " bytes");
        }
        for (const std::int32_t size : {0, -1, INT32_MIN}) {
            Guarded buffer(16);
            buffer.readOnly();  // a write ends the child
            const std::string what = label("buffer, " + std::to_string(size));
            const std::int32_t r = p.call(what, [&] { return get(buffer.data(), size); });
            expect(r == n, what + " returned " + std::to_string(r) + ", not the whole length " +
                               std::to_string(n));
        }
        const std::int32_t r = p.call(label("null, 16"), [&] { return get(nullptr, 16); });
        expect(r == n, label("null, 16") + " returned " + std::to_string(r) +
                           ", not the whole length " + std::to_string(n));
        return whole;
    }

    std::string errorText() const {
        return api.GetSpeechError ? textOut("GetSpeechError", api.GetSpeechError) : std::string();
    }

    // The reason of a failure, or a word that there is none.
    std::string reason() const {
        if (!api.GetSpeechError) return "(no GetSpeechError)";
        // Goes through the full check of textOut(), so asking for a reason can itself add
        // failures.
        std::string text = errorText();
        return text.empty() ? "(no reason given)" : "\"" + text + "\"";
    }

    // The voices list, each name checked; empty when there is none.
    std::vector<std::string> voiceList() const {
        const std::string list = textOut("GetSpeechVoices", api.GetSpeechVoices);
        std::vector<std::string> names;
        if (list.empty()) return names;
        expect(list.back() == '\n', "the voices list does not end with a line feed");
        std::size_t from = 0;
        // For "anna\nben\n" the names end at 4 and 8, and the next start, 9, is the size, so the
        // closing line feed adds no empty name. Without that line feed the last name is still
        // kept.
        while (from < list.size()) {
            std::size_t end = list.find('\n', from);
            if (end == std::string::npos) end = list.size();
            const std::string name = list.substr(from, end - from);
            expect(!name.empty(), "the voices list has an empty line");
            for (const char c : name)
                expect(c >= 0x20 && c < 0x7F, "the voice name \"" + name + "\" is not ASCII");
            if (!name.empty()) names.push_back(name);
            from = end + 1;
        }
        return names;
    }

    // --- SpeakToFile --------------------------------------------------------

    struct FileResult {
        std::int32_t result = 0;
        std::string progressBroken;
    };
    FileResult speakToFile(const char* text, std::int32_t length, const char* path,
                           std::int32_t format, bool withProgress = true) const {
        // Lives only for this call, so the library must not report progress after SpeakToFile has
        // returned.
        Progress progress;
        FileResult done;
        done.result = p.call("SpeakToFile", [&] {
            return api.SpeakToFile(text, length, path, format,
                                   withProgress ? &Progress::record : nullptr, &progress);
        });
        // Progress is judged only for a call that succeeded; a failed one may have stopped
        // anywhere.
        if (withProgress && done.result == 0) done.progressBroken = progress.broken(length);
        return done;
    }

    // --- One call of a sequence, checked against the model -----------------

    bool has(Op op) const { return api.has(info(op).entry); }

    // Makes one call, checks it against the state before it and then updates that state. Before
    // initialisation most results are not judged, only that the call comes back. The state has no
    // lock, so calls from different threads must follow one another.
    void perform(Op op) {
        switch (op) {
            case Op::Init: {
                const std::int32_t r = p.call("InitSpeech", [&] { return api.InitSpeech(); });
                // InitSpeech answers the other way round from the other calls: 0 means failure. A
                // repeated call while initialised must therefore give a value other than 0.
                if (initialised_) {
                    expect(r != 0, "InitSpeech again returned 0, as if speech were not ready");
                } else if (r == 0) {
                    fail("InitSpeech failed where it can work; reason: " + reason());
                } else {
                    plays_ = 0;
                }
                // The model follows what the library answered, so one wrong answer does not turn
                // every later call into a failure too.
                initialised_ = r != 0;
                paused_ = false;
                break;
            }
            case Op::Play:
            case Op::PlayLong: {
                static const std::string longOne = longText(20000);
                const std::string& text = op == Op::Play ? kShortText : longOne;
                const std::int32_t r = p.call("PlaySpeech", [&] {
                    return api.PlaySpeech(text.data(), static_cast<std::int32_t>(text.size()));
                });
                if (initialised_) {
                    expect(r == 0, "PlaySpeech returned " + std::to_string(r) + "; reason: " +
                                       (r ? reason() : ""));
                    ++plays_;
                    // New speech ends a pause in the model, so the result of a ResumeSpeech after
                    // it is not judged.
                    paused_ = false;
                } else if (library_.refusesBeforeInit) {
                    expect(r != 0, "PlaySpeech without InitSpeech returned 0 (taken)");
                }
                break;
            }
            case Op::Stop: {
                const std::int32_t r = p.call("StopSpeech", [&] { return api.StopSpeech(); });
                // The pause is left as it is: after PauseSpeech and StopSpeech, a ResumeSpeech is
                // still expected to return 0.
                if (initialised_) expect(r == 0, "StopSpeech returned " + std::to_string(r));
                break;
            }
            case Op::DeInit: {
                const std::int32_t r = p.call("DeInitSpeech", [&] { return api.DeInitSpeech(); });
                if (initialised_) expect(r == 0, "DeInitSpeech returned " + std::to_string(r));
                initialised_ = false;
                paused_ = false;
                break;
            }
            case Op::Version: {
                const std::int32_t v =
                    p.call("GetSpeechVersion", [&] { return api.GetSpeechVersion(); });
                // A library may be older than the header this test is built with, but not newer.
                expect(v > 0 && v <= VOKARION_SPEECH_VERSION,
                       "GetSpeechVersion returned " + std::to_string(v));
                break;
            }
            case Op::Error: errorText(); break;
            case Op::Pause: {
                const std::int32_t r = p.call("PauseSpeech", [&] { return api.PauseSpeech(); });
                if (initialised_) {
                    expect(r == 0, "PauseSpeech returned " + std::to_string(r));
                    paused_ = r == 0;
                }
                break;
            }
            case Op::Resume: {
                const std::int32_t r = p.call("ResumeSpeech", [&] { return api.ResumeSpeech(); });
                if (initialised_ && paused_)
                    expect(r == 0, "ResumeSpeech after PauseSpeech returned " + std::to_string(r));
                paused_ = false;
                break;
            }
            case Op::Callback: {
                // Every call switches over: the first sets the callback, the second removes it,
                // the third sets it again.
                withCallback_ = !withCallback_;
                const std::int32_t r = p.call("SetSpeechEventCallback", [&] {
                    return api.SetSpeechEventCallback(withCallback_ ? &Events::record : nullptr,
                                                      &events_);
                });
                if (initialised_)
                    expect(r == 0, "SetSpeechEventCallback returned " + std::to_string(r));
                break;
            }
            case Op::Voices: {
                const std::vector<std::string> names = voiceList();
                if (initialised_) {
                    expect(!names.empty(), "the voices list is empty");
                    // The last list that was not empty is kept, even past DeInitSpeech, for
                    // SetVoice to choose from.
                    if (!names.empty()) voices_ = names;
                }
                break;
            }
            case Op::SetVoice: {
                // Until a list is known, only the unknown name is tried and the turn does not
                // move. After that odd turns use the unknown name and even ones a listed name:
                // with three voices, turns 2, 4 and 6 take indexes 2, 1 and 0.
                const bool known = !voices_.empty() && (++voiceTurn_ % 2 == 0);
                const std::string name =
                    known ? voices_[static_cast<std::size_t>(voiceTurn_) % voices_.size()]
                          : "xx-keine-stimme";
                const std::int32_t r =
                    p.call("SetSpeechVoice", [&] { return api.SetSpeechVoice(name.c_str()); });
                if (initialised_ && known)
                    expect(r == 0, "SetSpeechVoice(\"" + name + "\") of the list returned " +
                                       std::to_string(r));
                if (initialised_ && !known)
                    expect(r != 0, "SetSpeechVoice(\"" + name + "\") was taken");
                break;
            }
            case Op::GetVoice: textOut("GetSpeechVoice", api.GetSpeechVoice); break;
            case Op::SetParameter: {
                // Every third turn tries a parameter the library must refuse.
                const bool known = ++parameterTurn_ % 3 != 0;
                const std::int32_t parameter = known ? SPEECH_PITCH : 99;
                // Runs from -100 to 199, so values outside 0 to 100 come up as well: turns 1, 2
                // and 3 give -63, -26 and 11. SetSpeechParameter must take them for the pitch, and
                // GetParameter then expects a value within 0 to 100.
                const std::int32_t value = parameterTurn_ * 37 % 300 - 100;
                const std::int32_t r = p.call("SetSpeechParameter", [&] {
                    return api.SetSpeechParameter(parameter, value);
                });
                if (initialised_ && known)
                    expect(r == 0, "SetSpeechParameter(SPEECH_PITCH) returned " + std::to_string(r));
                if (initialised_ && !known)
                    expect(r != 0, "SetSpeechParameter of an unknown parameter returned 0");
                break;
            }
            case Op::GetParameter: {
                // Lies outside the allowed range, so a call that returns 0 without writing the
                // value is noticed.
                std::int32_t value = -12345;
                const std::int32_t r = p.call("GetSpeechParameter", [&] {
                    return api.GetSpeechParameter(SPEECH_PITCH, &value);
                });
                if (initialised_) {
                    expect(r == 0, "GetSpeechParameter(SPEECH_PITCH) returned " + std::to_string(r));
                    expect(r != 0 || (value >= 0 && value <= 100),
                           "the pitch is " + std::to_string(value));
                }
                break;
            }
            case Op::SpeakToFile: {
                // A new name each time, so the checks below cannot mistake the file of an earlier
                // call for this one's.
                const fs::path file = files() / ("sequence-" + std::to_string(++fileTurn_) + ".wav");
                const FileResult r =
                    speakToFile(kShortText.data(), static_cast<std::int32_t>(kShortText.size()),
                                file.c_str(), SPEECH_FILE_WAV);
                if (initialised_)
                    expect(r.result == 0, "SpeakToFile returned " + std::to_string(r.result) +
                                              "; reason: " + (r.result ? reason() : ""));
                // Holds before initialisation too: whoever returns 0 must have written a WAV file,
                // and whoever fails must leave none behind.
                if (r.result == 0) {
                    expect(looksLike(SPEECH_FILE_WAV, readFile(file)),
                           "SpeakToFile returned 0, and " + file.filename().string() +
                               " is no WAV file");
                    expect(r.progressBroken.empty(), r.progressBroken);
                } else {
                    expect(!fs::exists(file), "a failed SpeakToFile left " +
                                                  file.filename().string());
                }
                break;
            }
        }
    }

    // Broken promises of the events the sequence's callback was given.
    void checkEvents() {
        // Keeps callbacks out while the list is read. The list is not emptied, so a second call
        // reports the same breaches again.
        std::lock_guard lock(events_.mutex);
        for (const std::string& broken : events_.broken) fail("the event callback got " + broken);
    }

    int failures() const { return failures_; }
    bool initialised() const { return initialised_; }
    int plays() const { return plays_; }

    SpeechApi api;
    const Probe& p;

  private:
    const Library& library_;
    fs::path dir_;
    // Mutable because the checks are const, atomic because they may run on different threads.
    // Failures in the constructor go straight to the Probe and are not counted here.
    mutable std::atomic<int> failures_{0};
    bool initialised_ = false;
    bool paused_ = false;
    // Counts PlaySpeech calls made while initialised, whatever they returned. It starts again at 0
    // when InitSpeech succeeds from the uninitialised state, not when it is repeated.
    int plays_ = 0;
    bool withCallback_ = false;
    // The library gets this member's address as context, so the Session must live as long as
    // callbacks may still come.
    Events events_;
    std::vector<std::string> voices_;
    int voiceTurn_ = 0;
    int parameterTurn_ = 0;
    int fileTurn_ = 0;
};

// Threads that take calls one at a time: run(k, f) hands f to thread k and
// waits until it is done, so that calls come from different threads but
// never at once.
class Workers {
  public:
    // The slots are built in place and their number never changes. That matters because a Slot
    // cannot be moved and each thread keeps a reference to its own.
    explicit Workers(std::size_t count) : slots_(count) {
        for (Slot& slot : slots_) slot.thread = std::thread([&slot] { slot.serve(); });
    }
    ~Workers() {
        for (Slot& slot : slots_) {
            {
                // Set under the lock, so that a thread between testing its condition and going to
                // sleep cannot miss it. The join below is needed because destroying a thread that
                // is still joinable ends the process.
                std::lock_guard lock(slot.mutex);
                slot.quit = true;
            }
            slot.wake.notify_all();
            slot.thread.join();
        }
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    std::size_t size() const { return slots_.size(); }

    // The work is passed as a pointer, which stays valid because this method does not return
    // before the work is done. The work must not throw, which would end the process, nor call
    // run() for the same thread, which would wait for itself.
    void run(std::size_t k, const std::function<void()>& work) {
        Slot& slot = slots_[k];
        std::unique_lock lock(slot.mutex);
        slot.work = &work;
        slot.wake.notify_all();
        // Waiting releases the mutex, which lets the thread start. Both sides share one condition
        // variable, so each tests its own condition after waking.
        slot.wake.wait(lock, [&] { return slot.work == nullptr; });
    }

  private:
    struct Slot {
        std::mutex mutex;
        std::condition_variable wake;
        const std::function<void()>* work = nullptr;
        bool quit = false;
        std::thread thread;

        void serve() {
            std::unique_lock lock(mutex);
            for (;;) {
                wake.wait(lock, [&] { return quit || work != nullptr; });
                // Leaves only when there is nothing to do, so work handed over before quit was set
                // is still carried out.
                if (work == nullptr) return;
                (*work)();
                // Going back to null is the sign of completion that run() waits for. The mutex is
                // held all through the work, so run() cannot see it early.
                work = nullptr;
                wake.notify_all();
            }
        }
    };
    std::vector<Slot> slots_;
};

}  // namespace vk::speechlib::contract
