#pragma once
// German number words for the text normaliser: cardinals, ordinals, years and digit strings.
//
// German writes numbers below a million as one word ("zweitausendsechsundzwanzig"), but
// espeak-ng 1.51 splits such a word wrongly after a multiplier and reads "-tausend-" as
// "tau-send" with the stress on "send". What follows "tausend" is therefore written as a
// word of its own ("zweitausend sechsundzwanzig"), which the engine reads correctly and which
// sounds the same when spoken. Million, Milliarde, ... are separate words anyway. Inside a
// word, joints the engine misreads are split or respelled ("fünfuntfierzig", "acht hundert",
// "sexte"): the words are text for the engine, not for reading.
#include <cstdint>
#include <string>
#include <string_view>

namespace vk::speechlib::normalizer {

// How the number 1 on its own is said: counted ("eins"), before a masculine or neuter noun
// ("ein Euro", "ein Uhr") or before a feminine noun ("eine Sekunde"). Only the number 1 itself
// changes: 101 stays "hunderteins", 21 is always "einundzwanzig".
enum class One { Counted, Masculine, Feminine };

// The largest number that has words here (999 Billiarden ...).
inline constexpr std::uint64_t kMaxNumberWithWords = 999'999'999'999'999'999ULL;

// 0 -> "null", 16 -> "sechzehn", 101 -> "hunderteins", 12500 -> "zwölftausend fünfhundert",
// 45 -> "fünfuntfierzig", 800 -> "acht hundert",
// 2000000 -> "zwei Millionen". n must not exceed kMaxNumberWithWords.
void appendCardinal(std::string& out, std::uint64_t n, One one = One::Counted);

// The ordinal with the given ending ("e" or "en"): 3 -> "dritte", 19 -> "neunzehnte",
// 20 -> "zwanzigste", 31 + "en" -> "einunddreißigsten". 1 <= n <= 999999.
void appendOrdinal(std::string& out, std::uint32_t n, std::string_view ending);

// A year as it is said: 1100 to 1999 in hundreds ("neunzehnhundertneunundneunzig"), every
// other year as a cardinal ("zweitausend sechsundzwanzig", "tausend sechsundsechzig").
void appendYear(std::string& out, std::uint32_t year);

// Each digit as a word, separated by blanks: "14" -> "eins vier" (decimal places).
void appendDigitWords(std::string& out, std::string_view digits);

}  // namespace vk::speechlib::normalizer
