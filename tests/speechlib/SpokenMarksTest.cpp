// Which word and sentence of the caller's text is heard: the engine's marks
// of a chunk turned into spans of the Windows-1252 text.
#include <espeak-ng/speak_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speechlib/SpokenMarks.h"
#include "speechlib/TextChunker.h"

namespace vk::speechlib {
namespace {

std::vector<EngineMark> heard;  // the marks of the chunk being spoken
std::uint64_t samples = 0;

int collect(short*, int count, espeak_EVENT* events) {
    for (; events && events->type != espeakEVENT_LIST_TERMINATED; ++events) {
        if (events->type == espeakEVENT_WORD || events->type == espeakEVENT_SENTENCE) {
            heard.push_back({events->type == espeakEVENT_WORD ? EngineMark::Kind::Word
                                                              : EngineMark::Kind::Sentence,
                             static_cast<std::size_t>(events->text_position),
                             static_cast<std::size_t>(events->length),
                             static_cast<std::uint64_t>(events->sample)});
        }
    }
    samples += static_cast<std::uint64_t>(count);
    return 0;
}

bool engineReady() {
    // Once per process: espeak-ng does not come back after espeak_Terminate.
    static const bool ready = [] {
        const bool ok = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0) > 0 &&
                        espeak_SetVoiceByName("de") == EE_OK;
        if (ok) espeak_SetSynthCallback(collect);
        return ok;
    }();
    return ready;
}

// Each chunk of `win1252` spoken by the real engine; the marks in the caller's terms.
std::vector<SpokenMark> speak(const std::string& win1252) {
    std::vector<SpokenMark> marks;
    SpokenMarks tracker;
    TextChunker chunker(win1252);
    std::uint64_t first = 0;
    while (auto chunk = chunker.next()) {
        heard.clear();
        samples = 0;
        espeak_Synth(chunk->text.c_str(), chunk->text.size() + 1, 0, POS_CHARACTER, 0,
                     espeakCHARS_UTF8, nullptr, nullptr);
        espeak_Synchronize();
        tracker.add(*chunk, heard, first, marks);
        first += samples;
    }
    return marks;
}

std::vector<std::string> spans(const std::string& text, const std::vector<SpokenMark>& marks,
                               SpokenMark::Kind kind) {
    std::vector<std::string> texts;
    for (const SpokenMark& mark : marks)
        if (mark.kind == kind) texts.push_back(text.substr(mark.offset, mark.length));
    return texts;
}

TEST(SpokenMarks, TheRealEngineMarksTheWordsAndSentencesAsWritten) {
    if (!engineReady()) GTEST_SKIP() << "espeak-ng has no German voice here";
    const std::string text =
        "Am 12.03.2025 zahlt J\xF6rg 5,50 \x80 z. B. f\xFCr Brot. Dann gehen wir.\r\nNeue Zeile";
    const std::vector<SpokenMark> marks = speak(text);
    EXPECT_EQ(spans(text, marks, SpokenMark::Kind::Word),
              (std::vector<std::string>{"Am", "12.03.2025", "zahlt", "J\xF6rg", "5,50 \x80",
                                        "z. B.", "f\xFCr", "Brot", "Dann", "gehen", "wir",
                                        "Neue", "Zeile"}));
    EXPECT_EQ(spans(text, marks, SpokenMark::Kind::Sentence),
              (std::vector<std::string>{
                  "Am 12.03.2025 zahlt J\xF6rg 5,50 \x80 z. B. f\xFCr Brot.",
                  "Dann gehen wir.", "Neue Zeile"}));
    // In the order they sound.
    for (std::size_t k = 1; k < marks.size(); ++k) EXPECT_LE(marks[k - 1].sample, marks[k].sample);
}

// A long text in many chunks: every word mark is a word of the text, at a
// place after the one before, and the samples count on across chunks.
TEST(SpokenMarks, ChunkAfterChunkTheMarksGoOnInTheCallersText) {
    if (!engineReady()) GTEST_SKIP() << "espeak-ng has no German voice here";
    std::string text;
    for (int i = 0; i < 60; ++i) text += "Am 1.2.2003 um 9:05 Uhr kam Zug " + std::to_string(i) + ". ";
    const std::vector<SpokenMark> marks = speak(text);
    std::size_t words = 0, lastEnd = 0;
    std::uint64_t lastSample = 0;
    for (const SpokenMark& mark : marks) {
        EXPECT_GE(mark.sample, lastSample);
        lastSample = mark.sample;
        if (mark.kind != SpokenMark::Kind::Word) continue;
        ++words;
        EXPECT_GE(mark.offset, lastEnd) << text.substr(mark.offset, mark.length);
        lastEnd = mark.offset + mark.length;
    }
    EXPECT_EQ(words, 60u * 7);  // Am, the date, um, the time, kam, Zug, the number
    EXPECT_EQ(spans(text, marks, SpokenMark::Kind::Sentence).size(), 60u);
}

// What the engine may tell that leads nowhere is left out; a chunk that goes
// on with a sentence marks no new one at its start.
TEST(SpokenMarks, MarksOutsideTheChunkOrWithinASentenceGoOn) {
    TextChunk chunk;
    chunk.written = "eins zwei";
    chunk.text = chunk.written;
    chunk.source = 100;
    chunk.startsSentence = false;
    const std::vector<EngineMark> engine = {
        {EngineMark::Kind::Sentence, 1, 0, 0},  // goes on from the chunk before
        {EngineMark::Kind::Word, 1, 4, 10},
        {EngineMark::Kind::Word, 0, 4, 20},   // no place
        {EngineMark::Kind::Word, 40, 4, 30},  // past the end
        {EngineMark::Kind::Word, 6, 4, 40},
    };
    std::vector<SpokenMark> marks;
    SpokenMarks().add(chunk, engine, 1000, marks);
    EXPECT_EQ(marks, (std::vector<SpokenMark>{{SpokenMark::Kind::Word, 100, 4, 1010},
                                              {SpokenMark::Kind::Word, 105, 4, 1040}}));
}

}  // namespace
}  // namespace vk::speechlib
