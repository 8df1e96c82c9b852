#include "speechlib/GermanNumberWords.h"

#include <array>
#include <cassert>

namespace vk::speechlib {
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

// 1..99. A final 1 is "eins" when nothing follows ("hunderteins"), "ein" before a
// multiplier or noun ("eintausend", "einundzwanzig" always has "ein").
void appendBelow100(std::string& out, unsigned n, bool finalOne) {
    if (n == 1) {
        out += finalOne ? "eins" : "ein";
    } else if (n < 20) {
        out += kUnits[n];
    } else {
        const unsigned ones = n % 10;
        if (ones != 0) {
            out += ones == 1 ? "ein" : kUnits[ones];
            out += "und";
        }
        out += kTens[n / 10];
    }
}

// 1..999. `leading` is true for the first part of a number: 100 there is "hundert", after a
// larger part "einhundert" ("zweitausend einhundert" rather than "zweitausend hundert").
void appendBelow1000(std::string& out, unsigned n, bool finalOne, bool leading) {
    const unsigned hundreds = n / 100;
    const unsigned rest = n % 100;
    if (hundreds == 1) {
        out += leading ? "hundert" : "einhundert";
    } else if (hundreds > 1) {
        out += kUnits[hundreds];
        out += "hundert";
    }
    if (rest != 0) appendBelow100(out, rest, finalOne);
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
            appendBelow1000(out, thousands, false, leading);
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
        if (n >= 100) appendBelow1000(out, n - rest, false, true);
        out += kOrdinalStems[rest];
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
        if (year % 100 != 0) appendBelow100(out, year % 100, true);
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

std::string cardinalWords(std::uint64_t n, One one) {
    std::string out;
    appendCardinal(out, n, one);
    return out;
}

std::string ordinalWords(std::uint32_t n, std::string_view ending) {
    std::string out;
    appendOrdinal(out, n, ending);
    return out;
}

std::string yearWords(std::uint32_t year) {
    std::string out;
    appendYear(out, year);
    return out;
}

}  // namespace vk::speechlib
