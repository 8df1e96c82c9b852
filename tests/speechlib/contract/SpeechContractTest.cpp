// What vokarion/speech.h promises, checked on any library that claims to keep
// it: ours, and a stand-in with nothing but the four required entry points.
// Each case runs in a child process of its own (ChildHarness.h), so that a
// crash, a hang or an escaping exception is a failure of that case; optional
// entry points are checked only where the library has them.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ChildHarness.h"
#include "Session.h"

namespace {

using namespace vk::speechlib::contract;
using namespace std::chrono_literals;

// How long one call may stay out before it counts as hanging: far beyond
// what any call needs, so that only a hang reaches it.
constexpr auto kCallBound = std::chrono::milliseconds(20000);

// The failing setup changes VOKARION_SPEECH_WAV, and the working setup names the same variable.
// Keep it that way: FailedInitSpeechLeavesNoHarm applies the failing list and then the working
// one, and a variable named only in the failing list would not be set back.
const Library kOurs{
    "ours",
    SPEECH_LIBRARY_PATH,
    // Audio into a WAV file: no sound server needed.
    {{"VOKARION_SPEECH_WAV", "{dir}/capture.wav"},
     {"VOKARION_SPEECH_RATE", "450"},
     {"VOKARION_SPEECH_VOICE", std::nullopt}},
    // A folder where the capture file should be.
    {{"VOKARION_SPEECH_WAV", "{dir}"}},
    true};

// The empty second list means that no setup is known in which InitSpeech fails. Tests that need
// one look at failingEnv first and skip this library.
const Library kFourEntries{
    "four",
    FOUR_ENTRY_LIBRARY_PATH,
    {{"VOKARION_FAKE_SPEECH_LOG", std::nullopt},
     {"VOKARION_FAKE_INIT_RESULT", std::nullopt},
     {"VOKARION_FAKE_PLAY_RESULT", std::nullopt}},
    {},
    // Its results come from its environment, whatever its state.
    false};

// Runs one body against one library in a new child and hands back what the child found. A Session
// that is not ready ends the case before the body makes its first call.
Outcome inChild(const Library& library, const std::function<void(Session&)>& body) {
    return runInChild(
        [&](const Probe& probe, const fs::path& dir) {
            // Built inside the child, so that whatever the library does to its process ends with
            // this case.
            Session session(library, probe, dir);
            if (session.ready()) body(session);
        },
        kCallBound);
}

// Reports the child's findings; skips the rest of the test when the child
// found that it does not apply.
#define CONTRACT_IN_CHILD(...)                                                          \
    do {                                                                                \
        const Outcome outcome_ = inChild(GetParam(), __VA_ARGS__);                      \
        for (const std::string& failure : outcome_.failures) ADD_FAILURE() << failure;  \
        if (outcome_.failures.empty() && !outcome_.skipped.empty())                     \
            GTEST_SKIP() << outcome_.skipped;                                           \
    } while (0)

// The same for one case of a table: a case that does not apply is told, and
// the test is skipped only when none of its cases applies.
class CaseSkips {
  public:
    // Unlike CONTRACT_IN_CHILD, this does not leave the test when a case does not apply, so the
    // rows after it still run.
    void run(const Library& library, const char* what,
             const std::function<void(Session&)>& body) {
        const Outcome outcome = inChild(library, body);
        for (const std::string& failure : outcome.failures) ADD_FAILURE() << failure;
        ++cases_;
        // A case that failed before it was skipped counts as failed, not as skipped; otherwise
        // allSkipped() could hide it behind a skipped test.
        if (outcome.failures.empty() && !outcome.skipped.empty()) {
            skipped_.push_back(std::string(what) + ": " + outcome.skipped);
        }
    }
    // For a case the parent can rule out without starting a child. It counts as a case too, or
    // allSkipped() would compare the wrong numbers.
    void skip(const char* what, const std::string& why) {
        ++cases_;
        skipped_.push_back(std::string(what) + ": " + why);
    }
    // With 5 cases and 5 skipped this is true, with 4 skipped it is false. The check for more than
    // 0 keeps an empty table from passing as skipped.
    bool allSkipped() const { return cases_ > 0 && skipped_.size() == cases_; }
    std::string told() const {
        std::string text;
        // Two skipped cases read "first: why; second: why".
        for (const std::string& line : skipped_) text += (text.empty() ? "" : "; ") + line;
        return text;
    }

  private:
    // Counted by run() and skip() alike, whatever the result; skipped_ holds one line for each of
    // these cases that did not apply.
    std::size_t cases_ = 0;
    std::vector<std::string> skipped_;
};

// A macro, because GTEST_SKIP returns from the function it stands in and that has to be the test
// body. It belongs at the end of the test, after the last case was counted. When only some cases
// were skipped the test keeps its result and the skipped ones are printed.
#define CONTRACT_CASES_END(skips)                                                       \
    do {                                                                                \
        if ((skips).allSkipped()) GTEST_SKIP() << (skips).told();                       \
        if (!(skips).told().empty())                                                    \
            std::cout << "[ NOT HERE ] " << (skips).told() << "\n";                     \
    } while (0)

// The parameter is the library, so each TEST_P below runs once for every entry of
// librariesToCheck().
class SpeechContract : public ::testing::TestWithParam<Library> {};

// The text starts with a NUL, so it must travel with its length: read as a C string it would be
// empty.
std::string textOfEveryByte() {
    std::string text;
    // The counter is an int because a char cannot reach 256, and the loop would not end.
    for (int c = 0; c < 256; ++c) text += static_cast<char>(c);
    return text;
}

// --- The four required entry points -------------------------------------------

TEST_P(SpeechContract, RequiredEntryPointsServe) {
    // The shortest full life of a library, and the sequence many later tests end with to show that
    // speech still works after what they did.
    CONTRACT_IN_CHILD([](Session& s) {
        for (const Op op : {Op::Init, Op::Play, Op::Stop, Op::DeInit}) s.perform(op);
    });
}

// --- Texts given with their length ---------------------------------------------

enum class Expect { Taken, Refused, Either };

// One row of text input. The length is handed to the library as it stands and need not match the
// size of the bytes, which is how the negative lengths get there.
struct TextCase {
    const char* what;
    // When set, nullptr is passed and the bytes are ignored.
    bool null;
    std::string bytes;
    std::int32_t length;
    // Taken demands the result 0. Either accepts both results, and the row then checks that the
    // call comes back and that the library still works afterwards.
    Expect expect;
    bool intoFile;  // also a case for SpeakToFile, where speaking it is quick
};

// Built once, at the first call, and kept to the end of the process, so the child's lambdas may
// hold references to its rows.
const std::vector<TextCase>& textCases() {
    static const std::vector<TextCase> cases = [] {
        // The count of 16 is needed: 4 letters, a NUL, 4 letters, two NULs and the 5 bytes of
        // "drei." make 16. Without it the string would end at the first NUL and hold just "Eins".
        const std::string nuls("Eins\0zwei\0\0drei.", 16);
        const std::string every = textOfEveryByte();
        // Asks for 4 << 20, which is 4194304: large enough to upset a fixed buffer, and still far
        // within a 32-bit length.
        const std::string huge = longText(4 << 20);
        const std::string lines = "Eins.\r\nZwei.\rDrei.\nVier.";
        // The entry points take a 32-bit length, so the size is narrowed here; the texts of this
        // table are far too short to overflow it.
        const auto size = [](const std::string& s) { return static_cast<std::int32_t>(s.size()); };
        return std::vector<TextCase>{
            {"a null text of length 0", true, "", 0, Expect::Either, true},
            {"a null text of length 11", true, "", 11, Expect::Either, true},
            {"a null text of length -1", true, "", -1, Expect::Either, true},
            {"a negative length", false, kShortText, -1, Expect::Either, true},
            {"the least length", false, kShortText, INT32_MIN, Expect::Either, true},
            {"length 0 at unreadable memory", false, "", 0, Expect::Either, true},
            {"NUL bytes inside", false, nuls, size(nuls), Expect::Taken, true},
            {"only NUL bytes", false, std::string(8, '\0'), 8, Expect::Either, true},
            {"every byte value in one text", false, every, size(every), Expect::Taken, true},
            {"CR LF, CR and LF line ends", false, lines, size(lines), Expect::Taken, true},
            {"megabytes", false, huge, size(huge), Expect::Taken, false},
        };
    }();
    return cases;
}

// Its bytes end where unreadable memory begins, there is no closing NUL, and
// once the call has returned they are gone: the library reads `length` bytes,
// no more, and keeps its own copy.
TEST_P(SpeechContract, PlaySpeechTakesAnyText) {
    for (const TextCase& c : textCases()) {
        SCOPED_TRACE(c.what);
        CONTRACT_IN_CHILD([&c](Session& s) {
            // Names the row in what the child reports.
            s.context = [&c] { return std::string(c.what); };
            s.perform(Op::Init);
            // Built for a null row as well, where its data() is not used; this keeps one path for
            // all rows.
            const Guarded text(c.bytes);
            const std::int32_t r = s.p.call("PlaySpeech", [&] {
                return s.api.PlaySpeech(c.null ? nullptr : text.data(), c.length);
            });
            // Revoked before any further call, so that a library which kept the pointer instead of
            // a copy touches the lost memory while this child is still watching.
            text.revoke();
            // Only Taken is checked, as no row of textCases() asks for Refused.
            if (c.expect == Expect::Taken)
                s.expect(r == 0, "PlaySpeech returned " + std::to_string(r));
            // Nothing is left of the text, and speech goes on as ever.
            for (const Op op : {Op::Stop, Op::Play, Op::Stop, Op::DeInit}) s.perform(op);
        });
    }
}

// All 256 texts go to one library in one child, with no StopSpeech between them, so each
// PlaySpeech may come while the one before is still being spoken.
TEST_P(SpeechContract, PlaySpeechTakesEveryByteAlone) {
    CONTRACT_IN_CHILD([](Session& s) {
        s.perform(Op::Init);
        for (int c = 0; c < 256; ++c) {
            const Guarded text(std::string(1, static_cast<char>(c)));
            // The result is left open, since a lone byte need not be speakable: 200, for example,
            // is 0xC8, which in UTF-8 begins a two-byte character and here has no second byte. The
            // call must still come back.
            s.p.call("PlaySpeech", [&] { return s.api.PlaySpeech(text.data(), 1); });
            text.revoke();
        }
        for (const Op op : {Op::Stop, Op::Play, Op::Stop, Op::DeInit}) s.perform(op);
    });
}

TEST_P(SpeechContract, SpeakToFileTakesAnyText) {
    for (const TextCase& c : textCases()) {
        // SpeakToFile returns when the work is over, not when it has begun, so megabytes of text
        // could reach kCallBound without any hang.
        if (!c.intoFile) continue;
        SCOPED_TRACE(c.what);
        CONTRACT_IN_CHILD([&c](Session& s) {
            if (!s.require({"SpeakToFile"})) return;
            s.context = [&c] { return std::string(c.what); };
            s.perform(Op::Init);
            const Guarded text(c.bytes);
            // The file goes into a folder that is empty at this point, so anything found there
            // after a refusal was left by SpeakToFile.
            const fs::path file = s.files() / "text.wav";
            const auto r = s.speakToFile(c.null ? nullptr : text.data(), c.length, file.c_str(),
                                         SPEECH_FILE_WAV);
            text.revoke();
            // The message is put together even when the check holds, so the reason is asked for
            // only after a nonzero result.
            if (c.expect == Expect::Taken)
                s.expect(r.result == 0, "SpeakToFile returned " + std::to_string(r.result) +
                                            "; reason: " + (r.result ? s.reason() : ""));
            // For a row marked Either both results are fine, but each has its consequences: 0 must
            // come with a real WAV file, anything else with an empty folder.
            if (r.result == 0) {
                s.expect(looksLike(SPEECH_FILE_WAV, readFile(file)),
                         "SpeakToFile returned 0 and wrote no WAV file");
                s.expect(r.progressBroken.empty(), r.progressBroken);
            } else {
                s.expect(entriesOf(s.files()).empty(),
                         "a refused SpeakToFile left " + joined(entriesOf(s.files())));
            }
            for (const Op op : {Op::Play, Op::Stop, Op::DeInit}) s.perform(op);
        });
    }
}

// --- Calls in any order ------------------------------------------------------------

std::vector<Op> present(const Session& s, const std::vector<Op>& ops) {
    // Keeps the given order and drops the calls the library has no entry point for, so one table
    // of sequences serves a full library and one with only the required calls.
    std::vector<Op> kept;
    for (const Op op : ops)
        if (s.has(op)) kept.push_back(op);
    return kept;
}

// The sequence is a function, not a list, because the calls it weaves in are known only once the
// library is loaded in the child.
struct OrderCase {
    const char* what;
    std::function<std::vector<Op>(const std::vector<Op>& others)> sequence;
};

// `others`: every call but InitSpeech and DeInitSpeech.
const std::vector<OrderCase> kOrderCases = {
    {"each before InitSpeech",
     [](const std::vector<Op>& others) {
         // With the others Play and Stop this gives Play, Stop, DeInit, Init, Play, Stop, DeInit:
         // every call meets a library that was not started, and then a normal life must follow.
         std::vector<Op> ops = others;
         ops.push_back(Op::DeInit);
         ops.insert(ops.end(), {Op::Init, Op::Play, Op::Stop, Op::DeInit});
         return ops;
     }},
    {"each after DeInitSpeech",
     [](const std::vector<Op>& others) {
         // The others come after a full life, followed by a second DeInitSpeech in a row and a new
         // start, so state left over from the first life would show in the second.
         std::vector<Op> ops = {Op::Init, Op::Play, Op::DeInit};
         ops.insert(ops.end(), others.begin(), others.end());
         ops.insert(ops.end(), {Op::DeInit, Op::Init, Op::Play, Op::Stop, Op::DeInit});
         return ops;
     }},
    {"each twice in a row",
     [](const std::vector<Op>& others) {
         // InitSpeech and DeInitSpeech are doubled as well. The last three calls show that a
         // doubled InitSpeech does not need matching DeInitSpeech calls before a new start.
         std::vector<Op> ops = {Op::Init, Op::Init};
         for (const Op op : others) ops.insert(ops.end(), {op, op});
         ops.insert(ops.end(), {Op::DeInit, Op::DeInit, Op::Init, Op::Play, Op::DeInit});
         return ops;
     }},
    {"each while a long text is spoken",
     [](const std::vector<Op>& others) {
         // A long text goes before each call, since the call before it may have stopped the
         // speech. Others of Stop and Version give Init, PlayLong, Stop, PlayLong, Version, and
         // then DeInitSpeech twice in the middle of speech.
         std::vector<Op> ops = {Op::Init};
         for (const Op op : others) ops.insert(ops.end(), {Op::PlayLong, op});
         ops.insert(ops.end(), {Op::PlayLong, Op::DeInit, Op::Init, Op::PlayLong, Op::DeInit});
         return ops;
     }},
    {"InitSpeech and DeInitSpeech again and again",
     [](const std::vector<Op>&) {
         // 18 calls: four lives with a short text, then two that are shut down while a long text
         // is being spoken.
         std::vector<Op> ops;
         for (int i = 0; i < 4; ++i) ops.insert(ops.end(), {Op::Init, Op::Play, Op::DeInit});
         for (int i = 0; i < 2; ++i) ops.insert(ops.end(), {Op::Init, Op::PlayLong, Op::DeInit});
         return ops;
     }},
};

TEST_P(SpeechContract, CallsInAnyOrder) {
    for (const OrderCase& c : kOrderCases) {
        SCOPED_TRACE(c.what);
        CONTRACT_IN_CHILD([&c](Session& s) {
            // InitSpeech and DeInitSpeech are left out because each sequence places them itself.
            const std::vector<Op> others =
                present(s, {Op::Play, Op::PlayLong, Op::Stop, Op::Version, Op::Error, Op::Pause,
                            Op::Resume, Op::Callback, Op::Voices, Op::SetVoice, Op::GetVoice,
                            Op::SetParameter, Op::GetParameter, Op::SpeakToFile});
            const std::vector<Op> ops = c.sequence(others);
            // Lives outside the loop because the context reads it by reference whenever it is
            // asked where the child stands.
            std::size_t step = 0;
            s.context = [&] {
                // After the loop step equals ops.size(), and ops[step] would read past the end;
                // checkEvents() runs in that state.
                if (step >= ops.size()) return std::string(c.what) + ", after the sequence";
                return std::string(c.what) + ", call " + std::to_string(step + 1) + " (" +
                       info(ops[step]).entry + ")";
            };
            for (; step < ops.size(); ++step) s.perform(ops[step]);
            // Comes last, when the sequence has ended with DeInitSpeech, as each row of
            // kOrderCases does.
            s.checkEvents();
        });
    }
}

struct RandomCase {
    const char* what;
    std::size_t threads;
};

// An empty variable counts as not set. Text that is no number gives seed 0, as strtoull returns 0
// for it. Without the variable each of the two cases of the test draws a seed of its own.
std::uint64_t seedOfTheRun() {
    if (const char* given = getenv("VOKARION_CONTRACT_SEED"); given && *given)
        return std::strtoull(given, nullptr, 10);
    return std::random_device{}();
}

// A few hundred calls in an order of chance, each checked against the model;
// the seed is printed with any failure, and VOKARION_CONTRACT_SEED repeats it.
// The header lets the calls come from any thread, one at a time.
TEST_P(SpeechContract, CallsInARandomOrder) {
    for (const RandomCase& c : {RandomCase{"one thread", 1}, RandomCase{"three threads", 3}}) {
        const std::uint64_t seed = seedOfTheRun();
        SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed) +
                     " (VOKARION_CONTRACT_SEED=" + std::to_string(seed) + " repeats it)");
        // The seed is drawn in the parent and copied into the child, so the one in the trace is
        // the one the sequence was made from.
        CONTRACT_IN_CHILD([&c, seed](Session& s) {
            std::vector<Op> ops;
            std::vector<int> weights;
            // ops and weights grow together, so an index drawn from the weights also fits ops.
            // With weights 3 and 1 the first call is drawn three times out of four. Calls the
            // library lacks are left out of both.
            for (const OpInfo& entry : kOps) {
                if (!s.has(entry.op)) continue;
                ops.push_back(entry.op);
                weights.push_back(entry.weight);
            }
            // The sequence depends on more than the seed: on the entries and weights of kOps, on
            // the entry points the library has, and on the standard library's distributions. The
            // same seed repeats the calls only where these are the same.
            std::mt19937_64 random(seed);
            std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
            std::uniform_int_distribution<std::size_t> thread(0, c.threads - 1);
            // The session, the trail of calls and the counter are used without a lock, which holds
            // only because one call is finished before the next is handed out.
            Workers workers(c.threads);
            std::vector<std::string> recent;
            // Declared before the loop because the context reads it, also after the loop has
            // ended.
            int number = 0;
            s.context = [&] {
                std::string trail;
                for (const std::string& call : recent) trail += (trail.empty() ? "" : ", ") + call;
                return "seed " + std::to_string(seed) + ", call " + std::to_string(number) +
                       " of the sequence; the last calls: " + trail;
            };
            // Past the first broken promise the model may be wrong about the state.
            for (number = 1; number <= 300 && s.failures() == 0; ++number) {
                // The call is drawn before the thread. Both come from one generator, so swapping
                // these two lines would turn every known seed into another sequence.
                const Op op = ops[pick(random)];
                const std::size_t k = thread(random);
                // Noted before the call is made, so that when it crashes or hangs the trail ends
                // with the call to blame.
                recent.push_back(std::string(info(op).entry) +
                                 (c.threads > 1 ? " on thread " + std::to_string(k) : ""));
                // Keeps the last eight: the ninth call pushes out the first.
                if (recent.size() > 8) recent.erase(recent.begin());
                workers.run(k, [&] { s.perform(op); });
            }
            // Ends the sequence in whatever state chance left the library, even when a failure cut
            // it short. The InitSpeech before it may have come from another thread.
            workers.run(0, [&] { s.perform(Op::DeInit); });
            s.checkEvents();
        });
    }
}

// --- Version ------------------------------------------------------------------------

TEST_P(SpeechContract, VersionIsThisHeadersOrAnEarlierOne) {
    CONTRACT_IN_CHILD([](Session& s) {
        if (!s.require({"GetSpeechVersion"})) return;
        // Asked before InitSpeech, between the two and after DeInitSpeech, as the version must not
        // depend on the library being started.
        for (const Op op : {Op::Version, Op::Init, Op::Version, Op::DeInit, Op::Version})
            s.perform(op);
    });
}

// --- The reason of a failure ------------------------------------------------------

struct ReasonCase {
    const char* what;
    std::function<void(Session&)> before;  // brings the library into the state
    // False does not demand an empty reason. It leaves the text open, and the row only exercises
    // reading it in that state.
    bool reasonExpected;
    std::vector<std::string> needs;  // entry points besides GetSpeechError
};

const std::vector<ReasonCase> kReasonCases = {
    {"before InitSpeech", [](Session&) {}, false, {}},
    {"after InitSpeech", [](Session& s) { s.perform(Op::Init); }, false, {}},
    {"after PlaySpeech without InitSpeech", [](Session& s) { s.perform(Op::Play); }, false, {}},
    {"after a failed InitSpeech",
     [](Session& s) {
         // The environment is changed before InitSpeech is called, and only in this child, so
         // nothing has to be put back for the next row.
         applyEnv(s.library().failingEnv, s.dir());
         // InitSpeech reports the other way round than the rest: 0 is its failure, while 0 from
         // PlaySpeech, SetSpeechVoice or SpeakToFile is success.
         const std::int32_t r = s.p.call("InitSpeech", [&] { return s.api.InitSpeech(); });
         s.expect(r == 0, "InitSpeech did not fail in a setup made to fail");
     },
     true,
     {}},
    {"after a refused SpeakToFile",
     [](Session& s) {
         s.perform(Op::Init);
         // The folder "missing" is not created, so the path cannot be opened for writing.
         const fs::path file = s.files() / "missing" / "out.wav";
         const auto r = s.speakToFile(kShortText.data(),
                                      static_cast<std::int32_t>(kShortText.size()), file.c_str(),
                                      SPEECH_FILE_WAV);
         s.expect(r.result != 0, "SpeakToFile into a missing folder returned 0");
     },
     true,
     {"SpeakToFile"}},
};

TEST_P(SpeechContract, ErrorReasonFitsAnyBuffer) {
    CaseSkips skips;
    for (const ReasonCase& c : kReasonCases) {
        SCOPED_TRACE(c.what);
        // The row is recognised by its text, so changing the text in kReasonCases means changing
        // it here too. Otherwise a library without a failing setup would run the row in its
        // working setup, and InitSpeech would succeed.
        if (std::string(c.what) == "after a failed InitSpeech" && GetParam().failingEnv.empty()) {
            skips.skip(c.what, "no setup known that makes InitSpeech fail");
            continue;
        }
        skips.run(GetParam(), c.what, [&c](Session& s) {
            // A copy, because the row is const; GetSpeechError is added here since every row needs
            // it.
            std::vector<std::string> needs = c.needs;
            needs.push_back("GetSpeechError");
            if (!s.require(needs)) return;
            s.context = [&c] { return std::string(c.what); };
            c.before(s);
            // Read straight after the row's last call, with nothing in between that could replace
            // the reason.
            const std::string reason = s.errorText();
            if (c.reasonExpected) s.expect(!reason.empty(), "GetSpeechError tells no reason");
        });
    }
    CONTRACT_CASES_END(skips);
}

// A failed InitSpeech does no harm: the calls that follow fail, and a working
// setup then starts as ever.
TEST_P(SpeechContract, FailedInitSpeechLeavesNoHarm) {
    // With an empty list the setup would stay the working one, InitSpeech would succeed, and the
    // test would fail for no fault of the library's.
    if (GetParam().failingEnv.empty())
        GTEST_SKIP() << "no setup known that makes " << GetParam().name << "'s InitSpeech fail";
    CONTRACT_IN_CHILD([](Session& s) {
        applyEnv(s.library().failingEnv, s.dir());
        const std::int32_t r = s.p.call("InitSpeech", [&] { return s.api.InitSpeech(); });
        s.expect(r == 0, "InitSpeech did not fail in a setup made to fail");
        // PlaySpeech, StopSpeech and DeInitSpeech now meet a library whose start failed: it must
        // treat itself as not started, and closing it must not trip over what was never opened.
        s.perform(Op::Play);
        s.perform(Op::Stop);
        s.perform(Op::DeInit);
        // Has to come before the next InitSpeech, which would otherwise meet the failing setup
        // again. For kOurs this points VOKARION_SPEECH_WAV back from the folder to a file in it.
        applyEnv(s.library().env, s.dir());
        for (const Op op : {Op::Init, Op::Play, Op::Stop, Op::DeInit}) s.perform(op);
    });
}

// --- Pause and resume ---------------------------------------------------------------

struct SequenceCase {
    const char* what;
    std::vector<Op> ops;
};

// Where a pause has to meet running speech the row uses PlayLong, as a short text might be over
// before PauseSpeech arrives. Pauses and resumes also come doubled and in an idle library, and
// each row ends with DeInitSpeech.
const std::vector<SequenceCase> kPauseCases = {
    {"idle, before InitSpeech", {Op::Pause, Op::Resume, Op::Init, Op::Play, Op::Stop, Op::DeInit}},
    {"idle, after InitSpeech",
     {Op::Init, Op::Pause, Op::Resume, Op::Pause, Op::Pause, Op::Resume, Op::Resume, Op::Play,
      Op::Stop, Op::DeInit}},
    {"around PlaySpeech",
     {Op::Init, Op::PlayLong, Op::Pause, Op::Resume, Op::Pause, Op::Resume, Op::Stop, Op::DeInit}},
    {"StopSpeech while paused",
     {Op::Init, Op::PlayLong, Op::Pause, Op::Stop, Op::Resume, Op::Play, Op::Stop, Op::DeInit}},
    {"PlaySpeech while paused",
     {Op::Init, Op::PlayLong, Op::Pause, Op::PlayLong, Op::Pause, Op::Play, Op::Resume, Op::Stop,
      Op::DeInit}},
    {"DeInitSpeech while paused",
     {Op::Init, Op::PlayLong, Op::Pause, Op::DeInit, Op::Resume, Op::Init, Op::Play, Op::Stop,
      Op::DeInit}},
};

TEST_P(SpeechContract, PauseAndResumeAreHarmless) {
    for (const SequenceCase& c : kPauseCases) {
        SCOPED_TRACE(c.what);
        CONTRACT_IN_CHILD([&c](Session& s) {
            // Both are needed, since every row uses the pair.
            if (!s.require({"PauseSpeech", "ResumeSpeech"})) return;
            std::size_t step = 0;
            s.context = [&] {
                return std::string(c.what) + ", call " + std::to_string(step + 1) + " (" +
                       info(c.ops[step]).entry + ")";
            };
            for (; step < c.ops.size(); ++step) s.perform(c.ops[step]);
        });
    }
}

// --- Events -------------------------------------------------------------------------

// Waits for the END of the `text`th PlaySpeech, as long as the watchdog lets it.
void waitForEnd(Session& s, Events& events, std::int32_t text) {
    const std::string what = "waiting for the END event of PlaySpeech " + std::to_string(text);
    // The wait goes through Probe::call like a library call, so an END event that does not come is
    // reported as a hang under this name instead of blocking the suite.
    s.p.call(what, [&] {
        std::unique_lock lock(events.mutex);
        // The condition searches the whole list, so an END event that arrived before the wait
        // began is found as well.
        events.arrived.wait(lock, [&] {
            for (const SpeechEvent& e : events.events)
                if (e.kind == SPEECH_EVENT_END && e.text == text) return true;
            return false;
        });
    });
}

TEST_P(SpeechContract, EventsTellWhereSpeechIs) {
    CONTRACT_IN_CHILD([](Session& s) {
        if (!s.require({"SetSpeechEventCallback"})) return;
        // The library gets a pointer to this object, so it must outlive the last event;
        // DeInitSpeech is called before it goes out of scope.
        Events events;
        // Every text given in this test is kShortText, so its size bounds the span of every event
        // checked below.
        const auto play = [&s] {
            const std::int32_t r = s.p.call("PlaySpeech", [&] {
                return s.api.PlaySpeech(kShortText.data(),
                                        static_cast<std::int32_t>(kShortText.size()));
            });
            s.expect(r == 0, "PlaySpeech returned " + std::to_string(r));
        };
        // Switching off passes a null function, with the same user pointer as before.
        const auto setCallback = [&](bool on) {
            const std::int32_t r = s.p.call("SetSpeechEventCallback", [&] {
                return s.api.SetSpeechEventCallback(on ? &Events::record : nullptr, &events);
            });
            s.expect(r == 0, "SetSpeechEventCallback returned " + std::to_string(r));
        };
        s.perform(Op::Init);
        setCallback(true);
        play();  // text 1
        // Text 1 must have ended before the callback is taken away, or its END event could be
        // lost.
        waitForEnd(s, events, 1);
        setCallback(false);
        play();  // text 2: no callback
        // Ends text 2 before the callback is set again, so none of its events can reach the new
        // callback.
        s.perform(Op::Stop);
        setCallback(true);
        play();  // text 3
        waitForEnd(s, events, 3);
        // Remembered because it also decides whether text 4 is a valid number in the check at the
        // end: without PauseSpeech that text is not given.
        const bool pauses = s.api.PauseSpeech != nullptr;
        if (pauses) {
            // A new PlaySpeech is not paused: it is spoken to its end.
            s.perform(Op::Pause);
            play();  // text 4
            waitForEnd(s, events, 4);
        }
        s.perform(Op::DeInit);
        s.perform(Op::Init);
        play();  // text 1 again: numbers start anew with each InitSpeech
        waitForEnd(s, events, 1);
        s.perform(Op::DeInit);

        // The events are judged only now, after the last DeInitSpeech, and under the lock their
        // recording uses too.
        std::lock_guard lock(events.mutex);
        for (const std::string& broken : events.broken) s.fail("the callback got " + broken);
        int words = 0;
        for (const SpeechEvent& e : events.events) {
            // Text 2 was spoken without a callback, so an event with that number is a fault, as is
            // any number beyond the texts given.
            s.expect(e.text == 1 || e.text == 3 || (pauses && e.text == 4),
                     "an event of PlaySpeech " + std::to_string(e.text) +
                         ", which was given without a callback or was never made");
            // An event may end exactly at the end of the text: with n bytes, offset n and length 0
            // still pass. The sum is made in size_t to leave room for large values.
            s.expect(static_cast<std::size_t>(e.offset) + static_cast<std::size_t>(e.length) <=
                         kShortText.size(),
                     "an event spans " + std::to_string(e.offset) + "+" +
                         std::to_string(e.length) + " of " + std::to_string(kShortText.size()) +
                         " bytes");
            if (e.kind == SPEECH_EVENT_WORD) ++words;
        }
        // Counted over all texts together, so a single WORD event is enough.
        s.expect(words > 0, "no WORD event for a text of words");
    });
}

// --- Voices ---------------------------------------------------------------------------

TEST_P(SpeechContract, VoicesListedCanBeChosenOthersNot) {
    CONTRACT_IN_CHILD([](Session& s) {
        if (!s.require({"GetSpeechVoices", "SetSpeechVoice", "GetSpeechVoice"})) return;
        s.perform(Op::Init);
        const std::vector<std::string> voices = s.voiceList();
        s.expect(!voices.empty(), "the voices list is empty");
        std::string chosen;
        for (const std::string& voice : voices) {
            const std::int32_t r =
                s.p.call("SetSpeechVoice", [&] { return s.api.SetSpeechVoice(voice.c_str()); });
            s.expect(r == 0, "SetSpeechVoice(\"" + voice + "\") of the list returned " +
                                 std::to_string(r));
            // A voice of the list that was refused has already been reported; speaking with it
            // would test nothing, and chosen must stay the last voice that was taken.
            if (r != 0) continue;
            chosen = voice;
            s.expect(s.textOut("GetSpeechVoice", s.api.GetSpeechVoice) == voice,
                     "GetSpeechVoice does not give the voice just chosen, " + voice);
            s.perform(Op::Play);
            s.perform(Op::Stop);
        }
        // An unknown name, an empty one, one with a line feed in it and a null pointer. They are
        // kept as const char* because a std::string cannot hold the null.
        const std::vector<const char*> unknown = {"xx-keine-stimme", "", "de\n", nullptr};
        const std::string tooLong(100000, 'd');
        for (const char* name : unknown) {
            // The null has to be told apart first, as building a std::string from it is undefined.
            const std::string shown = name ? "\"" + std::string(name) + "\"" : "null";
            const std::int32_t r =
                s.p.call("SetSpeechVoice", [&] { return s.api.SetSpeechVoice(name); });
            s.expect(r != 0, "SetSpeechVoice(" + shown + ") was taken");
        }
        s.expect(s.p.call("SetSpeechVoice",
                          [&] { return s.api.SetSpeechVoice(tooLong.c_str()); }) != 0,
                 "SetSpeechVoice of 100000 bytes was taken");
        // None of the refusals above may have replaced the last voice taken. If no voice was taken
        // at all there is nothing to compare with.
        if (!chosen.empty())
            s.expect(s.textOut("GetSpeechVoice", s.api.GetSpeechVoice) == chosen,
                     "a refused voice changed the chosen one, " + chosen);
        for (const Op op : {Op::Play, Op::Stop, Op::DeInit}) s.perform(op);
    });
}

// --- Parameters -----------------------------------------------------------------------

struct ParameterCase {
    std::int32_t parameter;
    const char* name;
    // The range, where the header gives one.
    std::optional<std::int32_t> least, most;
};

// The rate has no limits here, so the test finds its range by trying and only demands that the
// lower end is above 0.
const std::vector<ParameterCase> kParameters = {
    {SPEECH_RATE, "SPEECH_RATE", std::nullopt, std::nullopt},
    {SPEECH_PITCH, "SPEECH_PITCH", 0, 100},
    {SPEECH_VOLUME, "SPEECH_VOLUME", 0, 200},
};

TEST_P(SpeechContract, ParametersAreKeptWithinTheirRanges) {
    CONTRACT_IN_CHILD([](Session& s) {
        if (!s.require({"SetSpeechParameter", "GetSpeechParameter"})) return;
        s.perform(Op::Init);
        const auto set = [&s](std::int32_t parameter, std::int32_t value) {
            return s.p.call("SetSpeechParameter",
                            [&] { return s.api.SetSpeechParameter(parameter, value); });
        };
        const auto get = [&s](std::int32_t parameter, std::int32_t* value) {
            return s.p.call("GetSpeechParameter",
                            [&] { return s.api.GetSpeechParameter(parameter, value); });
        };
        // What a parameter holds after it was set to `value`.
        const auto after = [&](const ParameterCase& c, std::int32_t value) {
            const std::string what = std::string(c.name) + " set to " + std::to_string(value);
            // A value outside the range must still return 0: the parameter is expected to stop at
            // its limit, not to refuse the call.
            s.expect(set(c.parameter, value) == 0, what + ": not taken");
            // Starts at a value no check below accepts as a lower end, so a GetSpeechParameter
            // that returns 0 without writing is noticed.
            std::int32_t held = INT32_MIN;
            s.expect(get(c.parameter, &held) == 0, what + ": GetSpeechParameter failed");
            return held;
        };
        for (const ParameterCase& c : kParameters) {
            // Read before the first change: it has to lie within the range found below, and it is
            // put back at the end of the round.
            std::int32_t initial = INT32_MIN;
            s.expect(get(c.parameter, &initial) == 0,
                     std::string("GetSpeechParameter(") + c.name + ") failed");
            // The range is learnt by setting the two extremes and reading what is held. For
            // SPEECH_PITCH the least 32-bit value must give 0 and the greatest 100.
            const std::int32_t least = after(c, INT32_MIN);
            const std::int32_t most = after(c, INT32_MAX);
            if (c.least) s.expect(least == *c.least, std::string(c.name) + " goes down to " +
                                                         std::to_string(least));
            if (c.most) s.expect(most == *c.most, std::string(c.name) + " goes up to " +
                                                      std::to_string(most));
            s.expect(least > 0 || c.least.has_value(), std::string(c.name) + " goes down to " +
                                               std::to_string(least));
            s.expect(least <= initial && initial <= most,
                     std::string(c.name) + " starts at " + std::to_string(initial) +
                         ", outside " + std::to_string(least) + ".." + std::to_string(most));
            // A reversed range was already reported by the check above, which no initial value can
            // pass then; its middle and ends would mean nothing.
            if (least > most) continue;
            // Computed in 64 bits because the distance between two 32-bit limits may not fit in
            // 32. For SPEECH_PITCH it is 0 + 100 / 2 = 50.
            const std::int64_t middle = least + (std::int64_t{most} - least) / 2;
            // Pairs of the value set and the value that must then be held. For SPEECH_PITCH: -1
            // gives 0, 101 gives 100, and 0, 100 and 50 stay as they are. The first of each pair
            // is 64 bits wide so that one below the least and one above the greatest can be
            // written without overflow.
            const std::vector<std::pair<std::int64_t, std::int32_t>> values = {
                {std::int64_t{least} - 1, least}, {std::int64_t{most} + 1, most},
                {least, least}, {most, most}, {middle, static_cast<std::int32_t>(middle)}};
            for (const auto& [value, held] : values) {
                // Where a limit is itself the end of the 32-bit range, the step beyond it cannot
                // be passed to the library.
                if (value < INT32_MIN || value > INT32_MAX) continue;
                const std::int32_t got = after(c, static_cast<std::int32_t>(value));
                s.expect(got == held, std::string(c.name) + " set to " + std::to_string(value) +
                                          " holds " + std::to_string(got) + ", not " +
                                          std::to_string(held));
            }
            // Speech at either end of the range.
            for (const std::int32_t value : {least, most}) {
                after(c, value);
                s.perform(Op::Play);
                s.perform(Op::Stop);
            }
            // Put back so that the next parameter is tried with the others at their starting
            // values.
            after(c, initial);
        }
        // The value 50 lies within the ranges of pitch and volume, so a refusal has to come from
        // the unknown parameter and not from the value.
        for (const std::int32_t unknown : {0, 4, -1, INT32_MIN, INT32_MAX}) {
            const std::string what = "parameter " + std::to_string(unknown);
            s.expect(set(unknown, 50) != 0, "SetSpeechParameter of " + what + " returned 0");
            std::int32_t value = 0;
            s.expect(get(unknown, &value) != 0, "GetSpeechParameter of " + what + " returned 0");
        }
        for (const Op op : {Op::Play, Op::Stop, Op::DeInit}) s.perform(op);
    });
}

// --- SpeakToFile ------------------------------------------------------------------------

enum class Where { Plain, MissingFolder, Folder, UnderFile, Empty, Null };

struct TargetCase {
    const char* what;
    Where where;
    std::int32_t format;
    Expect expect;
    // Set for the formats that may be refused too, so that a refusal also has to prove that the
    // old file survived.
    bool existing;  // a file of that name is there before
};

// The compressed formats are marked Either, as a library may lack them; what it does write must
// then be of that format. The formats 0, 6 and -1 must be refused outright.
const std::vector<TargetCase> kTargetCases = {
    {"a new WAV file", Where::Plain, SPEECH_FILE_WAV, Expect::Taken, false},
    {"a WAV file over one of that name", Where::Plain, SPEECH_FILE_WAV, Expect::Taken, true},
    {"FLAC", Where::Plain, SPEECH_FILE_FLAC, Expect::Either, true},
    {"Ogg Vorbis", Where::Plain, SPEECH_FILE_OGG_VORBIS, Expect::Either, true},
    {"Opus", Where::Plain, SPEECH_FILE_OPUS, Expect::Either, true},
    {"MP3", Where::Plain, SPEECH_FILE_MP3, Expect::Either, true},
    {"format 0", Where::Plain, 0, Expect::Refused, true},
    {"format 6", Where::Plain, 6, Expect::Refused, true},
    {"format -1", Where::Plain, -1, Expect::Refused, true},
    {"into a missing folder", Where::MissingFolder, SPEECH_FILE_WAV, Expect::Refused, false},
    {"onto a folder", Where::Folder, SPEECH_FILE_WAV, Expect::Refused, false},
    {"under a regular file", Where::UnderFile, SPEECH_FILE_WAV, Expect::Refused, false},
    {"an empty path", Where::Empty, SPEECH_FILE_WAV, Expect::Refused, false},
    {"a null path", Where::Null, SPEECH_FILE_WAV, Expect::Refused, false},
};

// The file appears whole or not at all; a refusal leaves what was there as it
// was, nothing beside it, and a reason.
TEST_P(SpeechContract, SpeakToFileWritesWholeOrNothing) {
    for (const TargetCase& c : kTargetCases) {
        SCOPED_TRACE(c.what);
        CONTRACT_IN_CHILD([&c](Session& s) {
            if (!s.require({"SpeakToFile"})) return;
            s.context = [&c] { return std::string(c.what); };
            const fs::path dir = s.files();
            const std::string old = "schon da";
            // The ending names none of the formats, so the file's content has to follow the format
            // argument.
            fs::path target = dir / "out.audio";
            switch (c.where) {
                case Where::Plain: break;
                case Where::MissingFolder: target = dir / "missing" / "out.audio"; break;
                case Where::Folder:
                    // The folder takes the very name the file would get, and something lies in it,
                    // so a library that cleared it away to make room would be found out.
                    fs::create_directory(target);
                    std::ofstream(target / "inside") << old;
                    break;
                // "plain" is a regular file, so a path that leads through it cannot exist.
                case Where::UnderFile:
                    std::ofstream(dir / "plain") << old;
                    target = dir / "plain" / "out.audio";
                    break;
                case Where::Empty: target = ""; break;
                case Where::Null: break;
            }
            // The stream is a temporary and closes at the end of the statement, so the old content
            // is on disk before SpeakToFile runs.
            if (c.existing) std::ofstream(target) << old;
            // Taken after everything was laid out and before the library starts, so later
            // differences come from the library.
            const std::set<std::string> before = entriesOf(dir);

            s.perform(Op::Init);
            const auto r = s.speakToFile(kShortText.data(),
                                         static_cast<std::int32_t>(kShortText.size()),
                                         c.where == Where::Null ? nullptr : target.c_str(),
                                         c.format);
            if (c.expect == Expect::Taken)
                s.expect(r.result == 0, "SpeakToFile returned " + std::to_string(r.result) +
                                            "; reason: " + (r.result ? s.reason() : ""));
            if (c.expect == Expect::Refused)
                s.expect(r.result != 0, "SpeakToFile returned 0");
            // Starts as what was there before. A new file adds "out.audio"; when one of that name
            // existed already, the insert changes nothing and the set stays the same.
            std::set<std::string> expected = before;
            if (r.result == 0) {
                expected.insert(target.filename().string());
                s.expect(looksLike(c.format, readFile(target)),
                         "SpeakToFile returned 0, and the file is not of the format asked for");
                s.expect(r.progressBroken.empty(), r.progressBroken);
            } else {
                if (c.existing)
                    s.expect(readFile(target) == old, "a refused SpeakToFile changed the file there");
                // Both are checked: that it is still a folder, and that the file inside kept its
                // content.
                if (c.where == Where::Folder)
                    s.expect(fs::is_directory(target) && readFile(target / "inside") == old,
                             "a refused SpeakToFile changed the folder there");
                if (s.api.GetSpeechError)
                    s.expect(!s.errorText().empty(), "a refused SpeakToFile tells no reason");
            }
            // Applies to success as well: a temporary file left beside the finished one shows up
            // here as an extra name.
            s.expect(entriesOf(dir) == expected,
                     "the folder holds " + joined(entriesOf(dir)) + ", not " + joined(expected));
            for (const Op op : {Op::Play, Op::Stop, Op::DeInit}) s.perform(op);
        });
    }
}

// The one call that may come from another thread while one runs: StopSpeech
// ends a SpeakToFile, which then leaves the file of that name as it was.
TEST_P(SpeechContract, StopSpeechFromAnotherThreadEndsSpeakToFile) {
    for (const bool withProgress : {true, false}) {
        SCOPED_TRACE(withProgress ? "with a progress callback" : "without a progress callback");
        CONTRACT_IN_CHILD([withProgress](Session& s) {
            if (!s.require({"SpeakToFile"})) return;
            s.perform(Op::Init);
            // Hours of speech: it cannot end before it is stopped.
            const std::string text = longText(2 << 20);
            // The folder will hold only this file, which makes any leftover visible after the
            // stop.
            const fs::path target = s.files() / "long.wav";
            const std::string old = "schon da";
            std::ofstream(target) << old;
            Progress progress;
            std::atomic<bool> ended{false};
            // A plain integer is enough, because it is read only after join(), which orders the
            // write before the read. The flag beside it is atomic because the loop below reads it
            // while the thread runs.
            std::int32_t result = 0;
            std::thread speaker([&] {
                result = s.p.call("SpeakToFile", [&] {
                    return s.api.SpeakToFile(text.data(), static_cast<std::int32_t>(text.size()),
                                             target.c_str(), SPEECH_FILE_WAV,
                                             withProgress ? &Progress::record : nullptr,
                                             &progress);
                });
                ended = true;
            });
            if (withProgress) {
                s.p.call("waiting for SpeakToFile's first progress", [&] {
                    std::unique_lock lock(progress.mutex);
                    progress.told.wait(lock, [&] { return !progress.calls.empty() || ended; });
                });
                // Once progress has been told, SpeakToFile is known to be running, so one
                // StopSpeech has to be enough.
                s.perform(Op::Stop);
            } else {
                // Nothing tells when it has begun: stopped until it ends.
                do {
                    // A StopSpeech that arrives before SpeakToFile has begun may have nothing to
                    // stop, so it is repeated every 50 ms. The loop has no limit of its own; a
                    // SpeakToFile that does not end is caught by the bound on its call.
                    std::this_thread::sleep_for(50ms);
                    s.perform(Op::Stop);
                } while (!ended);
            }
            // From here on the result may be read and the folder looked at, as the call has
            // returned.
            speaker.join();
            s.expect(result != 0, "a stopped SpeakToFile returned 0");
            s.expect(readFile(target) == old, "a stopped SpeakToFile changed the file there");
            s.expect(entriesOf(s.files()) == std::set<std::string>{"long.wav"},
                     "a stopped SpeakToFile left " + joined(entriesOf(s.files())));
            if (s.api.GetSpeechError)
                s.expect(!s.errorText().empty(), "a stopped SpeakToFile tells no reason");
            // SpeakToFile is among the calls that follow, because the stop must end only the one
            // it met and not the next.
            for (const Op op : {Op::Play, Op::Stop, Op::SpeakToFile, Op::DeInit}) s.perform(op);
        });
    }
}

// VOKARION_CONTRACT_LIBRARY names one more library to check, anyone's, in the
// environment the suite runs in.
std::vector<Library> librariesToCheck() {
    // A library from the environment gets no variables of its own and no failing setup, so the
    // tests that need a failing InitSpeech skip it. An empty variable adds nothing.
    std::vector<Library> libraries = {kOurs, kFourEntries};
    if (const char* given = getenv("VOKARION_CONTRACT_LIBRARY"); given && *given)
        libraries.push_back(Library{"given", given, {}, {}, true});
    return libraries;
}

INSTANTIATE_TEST_SUITE_P(Libraries, SpeechContract, ::testing::ValuesIn(librariesToCheck()),
                         [](const ::testing::TestParamInfo<Library>& info) {
                             // GoogleTest makes this part of the test's name, so each library's
                             // name must be unique and made of letters and digits.
                             return info.param.name;
                         });

// --- The harness itself: what goes wrong in a child fails the test ------------------

struct HarnessCase {
    const char* what;
    std::function<void(const Probe&)> body;
    // Looked for anywhere in a failure, so the wording around it may change.
    const char* told;  // part of the failure the parent must report
    std::chrono::milliseconds bound = kCallBound;
};

// Uses runInChild directly, with no Session and no library, so a failure here points at the
// harness itself.
TEST(SpeechContractHarness, ReportsWhatGoesWrongInTheChild) {
    // Only the hang sets its own bound, as it has to wait it out in full: 2 seconds instead of 20.
    // The text it expects names the same 2000 ms, so the two must change together.
    const std::vector<HarnessCase> cases = {
        {"an exception out of a call",
         [](const Probe& p) { p.call("Thrower", [] { throw std::runtime_error("out"); }); },
         "an exception escaped from Thrower"},
        {"an exception on a thread of the library's",
         [](const Probe& p) {
             // An exception that leaves a thread's function ends in std::terminate and cannot be
             // caught around the call, so the child has to report it by another way than in the
             // row above.
             p.call("Spawner", [] { std::thread([] { throw 1; }).join(); });
         },
         "std::terminate"},
        {"a crash", [](const Probe& p) { p.call("Crasher", [] { raise(SIGSEGV); }); },
         "calls out: Crasher"},
        {"a hang", [](const Probe& p) { p.call("Sleeper", [] { pause(); }); },
         "hang: nothing returned within 2000 ms; calls out: Sleeper", 2000ms},
        {"a broken promise", [](const Probe& p) { p.fail("zu viel"); }, "zu viel"},
    };
    for (const HarnessCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome =
            runInChild([&](const Probe& p, const fs::path&) { c.body(p); }, c.bound);
        // One matching failure is enough; the child may report others beside it.
        bool told = false;
        for (const std::string& failure : outcome.failures)
            told = told || failure.find(c.told) != std::string::npos;
        EXPECT_TRUE(told) << "wanted \"" << c.told << "\" among: "
                          << ::testing::PrintToString(outcome.failures);
    }
    // The counterpart to the table: a child in which nothing goes wrong must report nothing, or a
    // harness that reports failures every time could pass the cases above.
    EXPECT_TRUE(
        runInChild([](const Probe& p, const fs::path&) { p.call("Fine", [] {}); }, kCallBound)
            .failures.empty());
}

}  // namespace
