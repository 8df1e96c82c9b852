#pragma once
// Ordinals outside dates ("im 20. Jahrhundert", "zum 3. Mal", "der 100. Geburtstag") and the
// endings ordinals take after the word before them, dates' days included. The words are
// listed in OrdinalWords.inc.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

// The ending of an ordinal after the word before it: "der dritte", "am dritten", "zum
// dritten Mal"; none when the word does not tell.
Text articleEnding(Text word);

// A date's day: as after an article, after "seit", "bis", "ab" as after "am"; none when the
// word does not tell (then the day ends in "-er": "Montag, zweiter März").
Text dateEnding(Text word);

// "im 20. Jahrhundert", "zum 3. Mal", "der 100. Geburtstag": an ordinal before a noun, its
// ending told by the word before; with none "-er" ("100. Geburtstag", "Er wurde 3. Sieger").
// Without an article a number with a full stop may as well end a sentence, so then only
// when the word before is no noun ("Zimmer 12. Dort ...") and the word after does not
// begin sentences ("Wir waren 3. Dann ...").
std::size_t tryCountOrdinal(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
