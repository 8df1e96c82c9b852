// The chunker on any text: chunks are UTF-8 and never empty, no chunk outgrows
// the bound, and where the text is small enough for the normaliser's cut
// points alone, the chunks together are the whole text normalised.
#include <string_view>

#include "FuzzTarget.h"
#include "platform/text/Win1252.h"
#include "speechlib/GermanNormalizer.h"
#include "speechlib/TextChunker.h"
#include "tests/support/Utf8.h"

void vk::fuzz::testOneInput(const std::uint8_t* data, std::size_t size) {
    using speechlib::TextChunker;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    TextChunker chunker(input);
    std::string joined;
    while (auto chunk = chunker.next()) {
        check(!chunk->text.empty(), "an empty chunk");
        check(vk::testing::validUtf8(chunk->text), "a chunk that is not UTF-8");
        joined += chunk->text;
    }
    check(chunker.done() && !chunker.next(), "the chunker does not end");
    check(chunker.converted() == input.size(), "text left unconverted");
    // Three UTF-8 bytes at most per character: no window reaches the bound.
    if (size * 3 < TextChunker::kHardLimit) {
        std::string utf8 = text::win1252ToUtf8(input);
        for (char& c : utf8)
            if (c == '\0') c = ' ';
        check(joined == speechlib::normalizeGerman(utf8),
              "chunks differ from the whole normalised");
    }
}
