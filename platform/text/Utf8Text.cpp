#include "platform/text/Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/text/Utf8Decode.h"
#include "platform/text/Win1252.h"

namespace vk::text {

namespace {

struct CombiningRange {
    char32_t first;
    char32_t last;
    std::uint8_t ccc;
};
struct Decomposition {
    char32_t code;
    std::uint16_t offset;  // into kDecompositionPool
    std::uint8_t length;
};
struct Composition {
    char32_t first;
    char32_t second;
    char32_t composite;
};

#include "platform/text/NfcTables.inc"

// Hangul syllables decompose and compose by arithmetic, not by table.
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28;
constexpr char32_t kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

constexpr char32_t kFirstMark = 0x300;  // nothing below combines or is combined with

std::uint8_t tableClass(char32_t c) {
    auto it = std::upper_bound(std::begin(kCombiningRanges), std::end(kCombiningRanges), c,
                               [](char32_t v, const CombiningRange& r) { return v < r.first; });
    if (it == std::begin(kCombiningRanges)) return 0;
    --it;
    return c <= it->last ? it->ccc : 0;
}

const Decomposition* tableDecomposition(char32_t c) {
    auto it = std::lower_bound(std::begin(kDecompositions), std::end(kDecompositions), c,
                               [](const Decomposition& d, char32_t v) { return d.code < v; });
    return it != std::end(kDecompositions) && it->code == c ? &*it : nullptr;
}

bool tableSecond(char32_t c) {
    if (c >= kVBase && c < kVBase + kVCount) return true;
    if (c > kTBase && c < kTBase + kTCount) return true;
    for (const Composition& p : kCompositions)
        if (p.second == c) return true;
    return false;
}

// What the tables say of each character of the Basic Multilingual Plane,
// looked up once: a megabyte of text asks millions of times.
struct Properties {
    static constexpr std::uint8_t kDecomposes = 1, kSecond = 2;
    std::vector<std::uint8_t> ccc = std::vector<std::uint8_t>(0x10000);
    std::vector<std::uint8_t> flags = std::vector<std::uint8_t>(0x10000);
    Properties() {
        for (const CombiningRange& r : kCombiningRanges)
            for (char32_t c = r.first; c <= r.last && c < 0x10000; ++c) ccc[c] = r.ccc;
        for (const Decomposition& d : kDecompositions)
            if (d.code < 0x10000) flags[d.code] |= kDecomposes;
        for (const Composition& p : kCompositions)
            if (p.second < 0x10000) flags[p.second] |= kSecond;
        for (char32_t c = kVBase; c < kVBase + kVCount; ++c) flags[c] |= kSecond;
        for (char32_t c = kTBase + 1; c < kTBase + kTCount; ++c) flags[c] |= kSecond;
    }
};

const Properties& properties() {
    static const Properties table;
    return table;
}

std::uint8_t combiningClass(char32_t c) {
    if (c < kFirstMark) return 0;
    return c < 0x10000 ? properties().ccc[c] : tableClass(c);
}

// Characters that can be the second of a composition pair.
bool isSecond(char32_t c) {
    if (c < kFirstMark) return false;
    return c < 0x10000 ? (properties().flags[c] & Properties::kSecond) != 0 : tableSecond(c);
}

char32_t compose(char32_t a, char32_t b) {
    if (a >= kLBase && a < kLBase + kLCount && b >= kVBase && b < kVBase + kVCount)
        return kSBase + ((a - kLBase) * kVCount + (b - kVBase)) * kTCount;
    if (a >= kSBase && a < kSBase + kSCount && (a - kSBase) % kTCount == 0 && b > kTBase &&
        b < kTBase + kTCount)
        return a + (b - kTBase);
    auto it = std::lower_bound(std::begin(kCompositions), std::end(kCompositions), a,
                               [b](const Composition& p, char32_t first) {
                                   return p.first < first || (p.first == first && p.second < b);
                               });
    if (it != std::end(kCompositions) && it->first == a && it->second == b) return it->composite;
    return 0;
}

const Decomposition* decomposition(char32_t c) {
    if (c < 0xC0) return nullptr;
    if (c < 0x10000 && !(properties().flags[c] & Properties::kDecomposes)) return nullptr;
    return tableDecomposition(c);
}

struct Mark {
    char32_t code;
    std::uint8_t ccc;
};

// Latin-1 directly, the rest asked of the code page: best-fit, so that what it
// lacks still reads ("\u0151" -> "o", "\u2192" -> "->").
inline void appendWin1252(std::string& out, char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c < 0x100))
        out += static_cast<char>(c);
    else
        out += bestFitWin1252(c);
}

// One stretch of decomposed text that nothing before or after can combine
// with: composed to NFC and written out as Windows-1252.
void flush(std::vector<Mark>& segment, std::string& out) {
    if (segment.size() == 1) {
        appendWin1252(out, segment[0].code);
    } else if (!segment.empty()) {
        // A character below the marks comes undecomposed, always first.
        if (const Decomposition* d =
                segment[0].code < kFirstMark ? decomposition(segment[0].code) : nullptr) {
            segment.erase(segment.begin());
            for (std::uint8_t i = 0; i < d->length; ++i) {
                const char32_t part = kDecompositionPool[d->offset + i];
                segment.insert(segment.begin() + i, Mark{part, combiningClass(part)});
            }
        }
        // Canonical order: every run of marks sorted by class, keeping equal classes in order.
        for (auto run = segment.begin(); run != segment.end();) {
            if (run->ccc == 0) {
                ++run;
                continue;
            }
            auto runEnd =
                std::find_if(run, segment.end(), [](const Mark& m) { return m.ccc == 0; });
            std::stable_sort(run, runEnd,
                             [](const Mark& x, const Mark& y) { return x.ccc < y.ccc; });
            run = runEnd;
        }
        // Canonical composition: a mark joins the last starter unless a mark
        // of the same or a higher class, or another starter, stands between.
        bool haveStarter = segment[0].ccc == 0;
        std::size_t starter = 0, kept = 1;
        int lastClass = haveStarter ? 0 : 256;
        for (std::size_t i = 1; i < segment.size(); ++i) {
            const Mark m = segment[i];
            if (haveStarter && (lastClass < m.ccc || lastClass == 0)) {
                if (char32_t composite = compose(segment[starter].code, m.code)) {
                    segment[starter].code = composite;
                    continue;
                }
            }
            if (m.ccc == 0) {
                starter = kept;
                haveStarter = true;
            }
            lastClass = m.ccc;
            segment[kept++] = m;
        }
        for (std::size_t i = 0; i < kept; ++i) appendWin1252(out, segment[i].code);
    }
    segment.clear();
}

bool hasBom(std::string_view bytes) { return bytes.substr(0, 3) == "\xEF\xBB\xBF"; }

// Skips ASCII eight bytes at a time.
const unsigned char* skipAscii(const unsigned char* s, const unsigned char* end) {
    while (end - s >= 8) {
        std::uint64_t word;
        std::memcpy(&word, s, sizeof word);
        if (word & 0x8080808080808080ULL) break;
        s += 8;
    }
    while (s < end && *s < 0x80) ++s;
    return s;
}

// Valid UTF-8 throughout; `multiByte` tells whether a sequence of more than
// one byte came up. With `cutEnd`, a last character cut short by the end
// counts as valid too where the bytes are plainly UTF-8: after an earlier
// multi-byte character, or when it leads with 0xC2 or 0xC3 (the Latin-1 signs
// and letters, German umlauts and "ß" among them). Windows-1252 text may well
// end in "ä" (0xE4) or "ß" (0xDF), hardly in "Â" or "Ã".
bool isValidUtf8(std::string_view bytes, bool& multiByte, bool cutEnd = false) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = s + bytes.size();
    multiByte = false;
    for (s = skipAscii(s, end); s < end; s = skipAscii(s, end)) {
        const unsigned char* start = s;
        bool ok;
        decodeUtf8One(s, end, ok);
        if (!ok) {
            if (!cutEnd || end - start > 3) return false;
            const unsigned char lead = *start;
            const std::ptrdiff_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (lead < 0xC2 || lead > 0xF4 || end - start >= need) return false;
            if (!multiByte && lead > 0xC3) return false;
            for (const unsigned char* c = start + 1; c < end; ++c)
                if ((*c & 0xC0) != 0x80) return false;
            s = end;
        }
        multiByte = true;
    }
    return true;
}

}  // namespace

bool readsAsUtf8(std::string_view bytes) {
    bool multiByte;
    // After a mark, a file cut off within its last character is still UTF-8.
    if (hasBom(bytes)) return isValidUtf8(bytes.substr(3), multiByte, true);
    return isValidUtf8(bytes, multiByte) && multiByte;
}

std::string utf8TextToWin1252(std::string_view utf8) {
    if (hasBom(utf8)) utf8.remove_prefix(3);
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = s + utf8.size();
    std::string out;
    out.reserve(utf8.size());

    // The stretch still open: mostly one starter alone (`pending`), which
    // goes out as it is once the next starter comes; only when marks follow
    // does it become a stretch to compose.
    constexpr char32_t kNone = 0xFFFFFFFF;
    char32_t pending = kNone;
    std::vector<Mark> segment;
    segment.reserve(32);
    auto close = [&] {
        if (!segment.empty()) {
            flush(segment, out);
        } else if (pending != kNone) {
            appendWin1252(out, pending);
        }
        pending = kNone;
    };
    auto add = [&](char32_t c) {
        const std::uint8_t ccc = combiningClass(c);
        // A starter that combines with nothing before it closes the stretch.
        if (ccc == 0 && !isSecond(c)) {
            close();
            pending = c;
            return;
        }
        if (pending != kNone) {
            segment.push_back({pending, 0});
            pending = kNone;
        }
        segment.push_back({c, ccc});
    };

    while (s < end) {
        if (*s < 0x80) {
            // ASCII is never combined into what precedes it; only the last of a
            // run may take marks that follow.
            const unsigned char* run = s;
            s = skipAscii(s, end);
            close();
            out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(s - run - 1));
            pending = s[-1];
            continue;
        }
        bool ok;
        const char32_t c = decodeUtf8One(s, end, ok);
        if (c < kFirstMark) {
            // Latin letters stay whole unless a mark follows; only then is
            // the stretch decomposed.
            close();
            pending = c;
            continue;
        }
        if (c >= kSBase && c < kSBase + kSCount) {
            const char32_t index = c - kSBase;
            add(kLBase + index / kNCount);
            add(kVBase + (index % kNCount) / kTCount);
            if (index % kTCount) add(kTBase + index % kTCount);
            continue;
        }
        if (const Decomposition* d = decomposition(c)) {
            for (std::uint8_t i = 0; i < d->length; ++i) add(kDecompositionPool[d->offset + i]);
        } else {
            add(c);
        }
    }
    close();
    return out;
}

}  // namespace vk::text
