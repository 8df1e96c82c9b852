#include "speechlib/normalizer/NumberWords.h"

#include <array>
#include <cassert>

// Number words are built from their parts ("fünf" "und" "vierzig") and joined as the engine
// needs in order to read each part as it sounds on its own. espeak-ng 1.51 misreads some
// joints of a glued number word:
//   "-und" before "dreißig", "vierzig", "sechzig", "achtzig", "neunzig" becomes [d]: written
//   "unt" ("einuntdreißig"); "-untsiebzig" becomes [s], so "und" and "siebzig" stay apart;
//   "vier" inside a word becomes [v]: written "fier" ("hundertfier", "fünfuntfierzig");
//   "hundert" before "sieb..." merges into [ts], before "elf" and "erste" it loses the vowel's
//   onset, "achthundert" loses its h, "achttausend" and "hunderttausend" one t: these parts
//   stay apart ("hundert sieben", "acht hundert").
// The result is text for the engine only; spoken it is the same as the common spelling.

namespace vk::speechlib::normalizer {
namespace {

constexpr std::array<std::string_view, 20> kUnits = {
    "",         "eins",     "zwei",     "drei",     "vier",     "fünf",    "sechs",
    "sieben",   "acht",     "neun",     "zehn",     "elf",      "zwölf",   "dreizehn",
    "vierzehn", "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};

constexpr std::array<std::string_view, 10> kTens = {"",        "zehn",    "zwanzig", "dreißig",
                                                    "vierzig", "fünfzig", "sechzig", "siebzig",
                                                    "achtzig", "neunzig"};

// Ordinal stems below 20; from 20 on the ordinal is the cardinal with "st".
constexpr std::array<std::string_view, 20> kOrdinalStems = {
    "",          "erst",      "zweit",     "dritt",     "viert",     "fünft",    "sechst",
    "siebt",     "acht",      "neunt",     "zehnt",     "elft",      "zwölft",   "dreizehnt",
    "vierzehnt", "fünfzehnt", "sechzehnt", "siebzehnt", "achtzehnt", "neunzehnt"};

struct Scale {
    std::uint64_t value;
    std::string_view singular;
    std::string_view plural;
};

constexpr std::array<Scale, 4> kScales = {{{1'000'000'000'000'000ULL, "Billiarde", "Billiarden"},
                                           {1'000'000'000'000ULL, "Billion", "Billionen"},
                                           {1'000'000'000ULL, "Milliarde", "Milliarden"},
                                           {1'000'000ULL, "Million", "Millionen"}}};

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool endsWith(const std::string& s, std::size_t from, std::string_view suffix) {
    return s.size() - from >= suffix.size() &&
           std::string_view(s).substr(s.size() - suffix.size()) == suffix;
}

// A part glued to the one before it: "vier..." is written "fier...".
void appendGlued(std::string& out, std::string_view part) {
    if (startsWith(part, "vier")) {
        out += 'f';
        part.remove_prefix(1);
    }
    out += part;
}

// 1..99. A final 1 is "eins" when nothing follows ("hunderteins"), "ein" before a
// multiplier or noun ("eintausend", "einundzwanzig" always has "ein"). `glued`: the number
// continues a word ("hundert|vier").
void appendBelow100(std::string& out, unsigned n, bool finalOne, bool glued) {
    auto part = [&](std::string_view word) {
        if (glued) {
            appendGlued(out, word);
        } else {
            out += word;
        }
    };
    if (n == 1) {
        part(finalOne ? "eins" : "ein");
    } else if (n < 20) {
        part(kUnits[n]);
    } else {
        const unsigned ones = n % 10;
        const unsigned tens = n / 10;
        if (ones == 0) {
            part(kTens[tens]);
            return;
        }
        part(ones == 1 ? "ein" : kUnits[ones]);
        if (tens == 7) {
            out += "und siebzig";
        } else {
            // [t] stays before "zwanzig" and "fünfzig" only.
            out += tens == 2 || tens == 5 ? "und" : "unt";
            appendGlued(out, kTens[tens]);
        }
    }
}

// What follows "hundert" in one word: the parts that the engine would run together with it
// are set apart.
bool apartAfterHundred(unsigned rest) {
    return rest == 11 || rest == 7 || rest == 17 || rest == 70 || (rest > 20 && rest % 10 == 7);
}

// The hundreds of 100..999, glued or apart as the engine needs: "acht hundert".
void appendHundreds(std::string& out, unsigned hundreds, bool leading) {
    if (hundreds == 1) {
        out += leading ? "hundert" : "einhundert";
    } else {
        out += kUnits[hundreds];
        if (hundreds == 8) out += ' ';
        out += "hundert";
    }
}

// 1..999. `leading` is true for the first part of a number: 100 there is "hundert", after a
// larger part "einhundert" ("zweitausend einhundert" rather than "zweitausend hundert").
void appendBelow1000(std::string& out, unsigned n, bool finalOne, bool leading) {
    const unsigned hundreds = n / 100;
    const unsigned rest = n % 100;
    if (hundreds != 0) {
        appendHundreds(out, hundreds, leading);
        if (rest == 0) return;
        if (apartAfterHundred(rest)) {
            out += ' ';
            appendBelow100(out, rest, finalOne, false);
        } else {
            appendBelow100(out, rest, finalOne, true);
        }
        return;
    }
    if (rest != 0) appendBelow100(out, rest, finalOne, false);
}

// A stem that begins a word. "sechste" on its own is read "sechs-tee"; "sexte" sounds right.
void appendOrdinalStem(std::string& out, unsigned n) {
    out += n == 6 ? std::string_view("sext") : kOrdinalStems[n];
}

}  // namespace

void appendCardinal(std::string& out, std::uint64_t n, One one) {
    assert(n <= kMaxNumberWithWords);
    if (n == 0) {
        out += "null";
        return;
    }
    if (n == 1) {
        out += one == One::Counted ? "eins" : one == One::Masculine ? "ein" : "eine";
        return;
    }
    bool leading = true;
    auto separate = [&] {
        if (!leading) out += ' ';
    };
    for (const Scale& scale : kScales) {
        const auto group = static_cast<unsigned>((n / scale.value) % 1000);
        if (group == 0) continue;
        separate();
        if (group == 1) {
            out += "eine ";
            out += scale.singular;
        } else {
            appendBelow1000(out, group, false, leading);
            out += ' ';
            out += scale.plural;
        }
        leading = false;
    }
    const auto thousands = static_cast<unsigned>((n / 1000) % 1000);
    if (thousands != 0) {
        separate();
        if (thousands == 1 && leading) {
            out += "tausend";
        } else {
            const std::size_t from = out.size();
            appendBelow1000(out, thousands, false, leading);
            if (endsWith(out, from, "t")) out += ' ';  // "acht tausend", "hundert tausend"
            out += "tausend";
        }
        leading = false;
    }
    const auto rest = static_cast<unsigned>(n % 1000);
    if (rest != 0) {
        separate();
        appendBelow1000(out, rest, true, leading);
    }
}

void appendOrdinal(std::string& out, std::uint32_t n, std::string_view ending) {
    assert(n >= 1 && n <= 999'999);
    if (n >= 1000 && n % 1000 != 0) {
        // "zweitausend dritte": the last part is an ordinal of its own, as for cardinals.
        appendCardinal(out, n - n % 1000);
        out += ' ';
        appendOrdinal(out, n % 1000, ending);
        return;
    }
    const unsigned rest = n % 100;
    if (rest != 0 && rest < 20) {
        if (n >= 100) {
            appendHundreds(out, n / 100, true);
            if (apartAfterHundred(rest) || rest == 1) {  // "hunderterste" loses its [e:]
                out += ' ';
                appendOrdinalStem(out, rest);
            } else {
                appendGlued(out, kOrdinalStems[rest]);
            }
        } else {
            appendOrdinalStem(out, rest);
        }
    } else {
        appendCardinal(out, n);
        out += "st";
    }
    out += ending;
}

void appendYear(std::string& out, std::uint32_t year) {
    if (year >= 1100 && year <= 1999) {
        out += kUnits[year / 100];
        out += "hundert";
        const unsigned rest = year % 100;
        if (rest != 0) {
            if (apartAfterHundred(rest)) out += ' ';
            appendBelow100(out, rest, true, !apartAfterHundred(rest));
        }
        return;
    }
    appendCardinal(out, year);
}

void appendDigitWords(std::string& out, std::string_view digits) {
    bool first = true;
    for (char c : digits) {
        if (!first) out += ' ';
        first = false;
        const int d = c - '0';
        out += d == 0 ? std::string_view("null") : kUnits[static_cast<unsigned>(d)];
    }
}

}  // namespace vk::speechlib::normalizer
