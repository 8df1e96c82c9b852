#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/Win1252.h"
#include "speechlib/GermanNormalizer.h"
#include "speechlib/TextChunker.h"
#include "tests/support/Utf8.h"

namespace vk::speechlib {
namespace {

std::vector<std::string> allChunks(std::string_view text) {
    TextChunker chunker(text);
    std::vector<std::string> chunks;
    while (auto chunk = chunker.next()) {
        EXPECT_FALSE(chunk->text.empty());
        chunks.push_back(std::move(chunk->text));
    }
    EXPECT_TRUE(chunker.done());
    EXPECT_FALSE(chunker.next());
    return chunks;
}

std::string joined(const std::vector<std::string>& chunks) {
    std::string all;
    for (const auto& chunk : chunks) all += chunk;
    return all;
}

// Sentences of plain words, in lines.
std::string prose(std::size_t bytes, bool lineBreaks) {
    const std::string sentence = "Die B\xE4ume im Garten tragen schon gr\xFCne Bl\xE4tter. ";
    std::string text;
    for (int i = 1; text.size() < bytes; ++i) {
        text += sentence;
        if (lineBreaks && i % 3 == 0) text += "\r\n";
    }
    text.resize(bytes);
    return text;
}

TEST(TextChunker, ChunksTogetherAreTheWholeTextNormalised) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"one word", "Hallo"},
        {"code page",
         "Gr\xFC\xDF"
         "e \x84zitiert\x93 f\xFCr 5 \x80 \x96 \x81 Ende."},
        {"short lines", "Erste Zeile.\r\nZweite Zeile.\r\n\r\nDritte.\r\n"},
        {"long prose", prose(300'000, true)},
        {"long prose, one line", prose(20'000, false)},
        {"dates and numbers", std::string(2000, ' ') + "Am 3. Mai 2024 um 14:30 Uhr kamen "
                                                       "1.234 G\xE4ste.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joined(allChunks(c.text)), normalizeGerman(text::win1252ToUtf8(c.text)));
    }
}

// Every chunk tells which bytes of the Windows-1252 input a stretch of it was
// made of, across many chunks of a long text: what is heard leads back to
// what was written.
TEST(TextChunker, EachChunkLeadsBackToTheBytesItWasMadeOf) {
    std::string text;
    for (int i = 0; text.size() < 200'000; ++i)
        text += "Satz " + std::to_string(i) + ": Am 12.03.2025 kostet es 5,50 \x80 f\xFCr J\xF6rg.\r\n";
    const struct {
        std::string heard;    // UTF-8, in the chunk
        std::string written;  // Windows-1252, in the input
    } words[] = {
        {"zw\xC3\xB6lften", "12.03.2025"},
        {"Euro", "5,50 \x80"},
        {"J\xC3\xB6rg", "J\xF6rg"},
        {"kostet", "kostet"},
    };
    TextChunker chunker(text);
    std::size_t chunks = 0, found = 0, expectedSource = 0;
    while (auto chunk = chunker.next()) {
        ++chunks;
        EXPECT_EQ(chunk->source, expectedSource);  // chunks follow each other without a gap
        expectedSource += chunk->sourceSpan(0, chunk->text.size()).length;
        for (const auto& word : words) {
            for (std::size_t at = chunk->text.find(word.heard); at != std::string::npos;
                 at = chunk->text.find(word.heard, at + 1)) {
                const Span span = chunk->sourceSpan(at, word.heard.size());
                ASSERT_EQ(text.substr(span.begin, span.length), word.written)
                    << "chunk " << chunks << " at " << at;
                ++found;
            }
        }
    }
    EXPECT_GT(chunks, 3u);
    EXPECT_EQ(expectedSource, text.size());
    EXPECT_GT(found, 4u * 3000);
}

TEST(TextChunker, ZeroBytesBecomeBlanks) {
    const std::string text("Hallo\0Welt\0", 11);
    EXPECT_EQ(joined(allChunks(text)), normalizeGerman("Hallo Welt "));
}

TEST(TextChunker, StartsSmallAndConvertsOnlyWhatTheNextChunkNeeds) {
    const std::string text = prose(1'000'000, true);
    TextChunker chunker(text);
    const auto first = chunker.next();
    ASSERT_TRUE(first);
    EXPECT_GE(first->text.size(), TextChunker::kFirstChunk);
    EXPECT_LT(first->text.size(), 4 * TextChunker::kFirstChunk);
    EXPECT_LT(chunker.converted(), 8 * 1024u);

    std::size_t largest = first->text.size();
    std::size_t count = 1;
    while (auto chunk = chunker.next()) {
        largest = std::max(largest, chunk->text.size());
        ++count;
    }
    EXPECT_GT(largest, 8 * first->text.size());
    EXPECT_LT(largest, TextChunker::kLargestChunk + 4 * 1024);
    EXPECT_GT(count, 10u);
}

// The engine ends every chunk as it ends a clause, so a cut after punctuation
// beats the first blank between two words past the wanted size.
TEST(TextChunker, PrefersPunctuationNearTheWantedSize) {
    const std::string words = [] {
        std::string w;
        while (w.size() < TextChunker::kFirstChunk + 20) w += "wort ";
        return w;
    }();
    const std::string afterComma = words + "ende, weiter " + std::string(2000, 'x');
    const std::size_t commaCut = afterComma.find(", ") + 2;
    if (normalizerCutPoint(afterComma, commaCut - 1) != commaCut)
        GTEST_SKIP() << "the normaliser allows no cut after a comma";
    TextChunker chunker(afterComma);
    const auto first = chunker.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, normalizeGerman(afterComma.substr(0, commaCut)));
    EXPECT_TRUE(first->pauseAfter);

    const std::string onlyWords = words + words + words;
    TextChunker plain(onlyWords);
    const auto between = plain.next();
    ASSERT_TRUE(between);
    EXPECT_LT(between->text.size(), onlyWords.size());
    EXPECT_FALSE(between->pauseAfter) << "a pause between two words";

    TextChunker whole("Kurz, und fertig.");
    const auto last = whole.next();
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->pauseAfter) << "a pause after the end";
}

// A text the normaliser allows no cut in is still cut at a bounded size: at
// a blank where the window holds one, else between two characters, never
// inside one. Only a little of it is converted ahead.
TEST(TextChunker, CutsATextWithoutCutPointsAtABoundedSize) {
    struct Case {
        const char* name;
        std::string text;
        bool identity;  // the normaliser leaves it as it is
    };
    const std::size_t size = 4 * TextChunker::kHardLimit + 123;
    std::string digits = "1,";
    while (digits.size() < size) digits += "111";
    const std::vector<Case> cases = {
        {"one long number", digits, false},
        {"umlauts without a blank", "x" + std::string(size, '\xE4'), true},
        {"one blank early", "ab " + std::string(size, 'z'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextChunker chunker(c.text);
        std::vector<std::string> chunks;
        while (auto chunk = chunker.next()) {
            if (chunks.empty()) {
                EXPECT_LE(chunker.converted(), 2 * TextChunker::kHardLimit);
            }
            EXPECT_TRUE(vk::testing::validUtf8(chunk->text));
            chunks.push_back(std::move(chunk->text));
        }
        EXPECT_GE(chunks.size(), c.text.size() / TextChunker::kHardLimit);
        if (c.identity) {
            EXPECT_EQ(joined(chunks), text::win1252ToUtf8(c.text));
            for (const auto& chunk : chunks) EXPECT_LE(chunk.size(), TextChunker::kHardLimit);
        }
    }
    // The blank is taken where the window holds one.
    const std::string blankEarly = cases.back().text;
    TextChunker early(blankEarly);
    EXPECT_EQ(early.next()->text, "ab ");
}

}  // namespace
}  // namespace vk::speechlib
