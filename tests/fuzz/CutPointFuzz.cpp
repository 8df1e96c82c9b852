// Cut points: each lies after its starting point and within the text, and
// normalising the two parts on their own gives what normalising the whole
// gives, as the chunker relies on.
#include <string_view>

#include "FuzzTarget.h"
#include "platform/text/Win1252.h"
#include "speechlib/GermanNormalizer.h"

void vk::fuzz::testOneInput(const std::uint8_t* data, std::size_t size) {
    using speechlib::normalizeGerman;
    using speechlib::normalizerCutPoint;
    const std::string text = text::win1252ToUtf8({reinterpret_cast<const char*>(data), size});
    const std::string whole = normalizeGerman(text);
    // A few starting points spread over the text, and its first cut.
    for (std::size_t from : {std::size_t{0}, text.size() / 3, text.size() / 2, text.size()}) {
        const std::size_t cut = normalizerCutPoint(text, from);
        check(cut <= text.size(), "a cut point beyond the text");
        check(cut > from || cut == text.size(), "a cut point before its starting point");
        if (cut == text.size()) continue;
        const std::string_view all = text;
        check(normalizeGerman(all.substr(0, cut)) + normalizeGerman(all.substr(cut)) == whole,
              "the parts normalised on their own differ from the whole");
    }
}
