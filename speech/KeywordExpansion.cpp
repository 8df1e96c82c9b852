#include "speech/KeywordExpansion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "ids/Version.h"
#include "platform/os/Clock.h"
#include "platform/os/Environment.h"
#include "platform/text/DateMask.h"
#include "platform/text/Win1252.h"

namespace vk::speech {

namespace {

struct Row {
    std::string_view keyword;
    std::string value;
};
using Rows = std::array<Row, 7>;

// The characters keywords are made of.
bool isKeywordChar(char c) { return c == '%' || (c >= 'A' && c <= 'Z'); }

// Every occurrence of `keyword` in `text` replaced by `value`, scanning left
// to right past each replaced occurrence, into `out`. False (and `out`
// untouched) when the keyword does not occur.
bool replaceAll(std::string_view text, std::string_view keyword, std::string_view value,
                std::string& out) {
    std::size_t hit = text.find(keyword);
    if (hit == std::string_view::npos) return false;

    // A value longer than its keyword makes the text grow: count the hits
    // first, so the result is written into one allocation.
    std::size_t size = text.size();
    if (value.size() > keyword.size()) {
        std::size_t count = 0;
        for (std::size_t at = hit; at != std::string_view::npos;
             at = text.find(keyword, at + keyword.size())) {
            ++count;
        }
        size += count * (value.size() - keyword.size());
    }
    out.clear();
    out.reserve(size);

    std::size_t from = 0;
    while (hit != std::string_view::npos) {
        out.append(text.substr(from, hit - from));
        out.append(value);
        from = hit + keyword.size();
        hit = text.find(keyword, from);
    }
    out.append(text.substr(from));
    return true;
}

// The rows one after another, each over the whole text the rows before it
// left: the rule itself, seven passes.
std::string expandRowByRow(std::string_view text, const Rows& rows) {
    // Two buffers take turns; the caller's text is only read.
    std::string result;
    std::string spare;
    bool replaced = false;
    for (const Row& row : rows) {
        const std::string_view working = replaced ? std::string_view(result) : text;
        if (!replaceAll(working, row.keyword, row.value, spare)) continue;
        std::swap(result, spare);
        replaced = true;
    }
    return replaced ? result : std::string();
}

// The row whose keyword starts at `at`, or nullptr. No keyword is the
// beginning of another, so at most one matches.
const Row* keywordAt(std::string_view text, std::size_t at, const Rows& rows) {
    if (at + 1 >= text.size()) return nullptr;
    for (const Row& row : rows) {
        if (row.keyword[1] == text[at + 1] && text.substr(at).starts_with(row.keyword)) {
            return &row;
        }
    }
    return nullptr;
}

// A value can never become part of a keyword when it holds no '%' and some
// character that keywords do not have. An empty value is handled at each
// place it goes, since it joins what was left and right of its keyword.
bool isInert(std::string_view value) {
    if (value.find('%') != std::string_view::npos) return false;
    for (char c : value) {
        if (!isKeywordChar(c)) return true;
    }
    return false;
}

enum class OnePass { Done, NothingToExpand, NeedsRows };

// All rows in one pass over the text. That gives what the rows one after
// another give as long as no replacement can make or break an occurrence of a
// later row: no two occurrences share a percent sign, no value can be part of
// a keyword, and no removed keyword brings keyword characters together.
// Otherwise it gives up (NeedsRows) and the rows run one by one.
OnePass expandInOnePass(std::string_view text, const Rows& rows, std::string& out,
                        std::vector<Replacement>* replacements) {
    for (const Row& row : rows) {
        if (!row.value.empty() && !isInert(row.value)) return OnePass::NeedsRows;
    }

    const char* const begin = text.data();
    const std::size_t size = text.size();
    std::size_t from = 0;  // start of the text not yet copied
    std::size_t search = 0;
    bool found = false;
    while (search < size) {
        const void* percent = std::memchr(begin + search, '%', size - search);
        if (percent == nullptr) break;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(percent) - begin);
        const Row* row = keywordAt(text, at, rows);
        if (row == nullptr) {
            search = at + 1;
            continue;
        }
        const std::size_t end = at + row->keyword.size();
        // Inside a keyword only its closing '%' can begin another one.
        if (keywordAt(text, end - 1, rows) != nullptr) return OnePass::NeedsRows;
        if (row->value.empty() && at > 0 && end < size && isKeywordChar(text[at - 1]) &&
            isKeywordChar(text[end])) {
            return OnePass::NeedsRows;
        }

        if (!found) {
            found = true;
            out.clear();
            out.reserve(size + size / 8);
        }
        out.append(begin + from, at - from);
        if (replacements) replacements->push_back({out.size(), row->value.size(), at, end - at});
        out.append(row->value);
        from = search = end;
    }
    if (!found) return OnePass::NothingToExpand;
    out.append(begin + from, size - from);
    return OnePass::Done;
}

// What differs between the text and its expansion, as one replacement.
Replacement Difference(std::string_view text, std::string_view expanded) {
    std::size_t prefix = 0;
    const std::size_t shorter = std::min(text.size(), expanded.size());
    while (prefix < shorter && text[prefix] == expanded[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix &&
           text[text.size() - 1 - suffix] == expanded[expanded.size() - 1 - suffix])
        ++suffix;
    return {prefix, expanded.size() - prefix - suffix, prefix, text.size() - prefix - suffix};
}

std::string Expand(std::string_view text, std::vector<Replacement>* replacements) {
    // All values are taken at one moment, before the first replacement.
    const os::LocalTime now = os::localTime();
    const Rows rows = {{
        {"%UHRZEIT%", text::formatDate("%hh:%ii", now)},
        {"%DATUM%", text::formatDate("%dd.%mm.%yyyy", now)},
        {"%USER%", os::userName()},
        {"%VERSION%", "1.4"},
        {"%USERDIR%", text::utf8ToWin1252(os::homeFolder().native())},
        {"%PROGRAMMSPRACHE%", "Deutsch"},
        {"%PROGRAMM%", ids::kProductName},
    }};

    // Each row works on what the rows before it left, so a value may hold a
    // keyword of a later row, and keywords sharing a percent sign are decided
    // by the order of the rows. The one pass covers the usual text; the rows
    // one by one are the rule.
    std::string result;
    switch (expandInOnePass(text, rows, result, replacements)) {
        case OnePass::Done: return result;
        case OnePass::NothingToExpand: return std::string();
        case OnePass::NeedsRows: break;
    }
    result = expandRowByRow(text, rows);
    if (replacements) {
        replacements->clear();
        if (!result.empty()) replacements->push_back(Difference(text, result));
    }
    return result;
}

}  // namespace

std::string ExpandKeywords(std::string_view text) { return Expand(text, nullptr); }

std::string ExpandKeywordsTracked(std::string_view text, std::vector<Replacement>& replacements) {
    replacements.clear();
    return Expand(text, &replacements);
}

}  // namespace vk::speech
