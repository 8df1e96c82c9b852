#include "speech/KeywordExpansion.h"

#include <array>
#include <utility>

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

}  // namespace

std::string ExpandKeywords(std::string_view text) {
    // All values are taken at one moment, before the first replacement.
    const os::LocalTime now = os::localTime();
    const std::array<Row, 7> rows = {{
        {"%UHRZEIT%", text::formatDate("%hh:%ii", now)},
        {"%DATUM%", text::formatDate("%dd.%mm.%yyyy", now)},
        {"%USER%", os::userName()},
        {"%VERSION%", "1.4"},
        {"%USERDIR%", text::utf8ToWin1252(os::homeFolder().native())},
        {"%PROGRAMMSPRACHE%", "Deutsch"},
        {"%PROGRAMM%", "Vokarion"},
    }};

    // Each row works on what the rows before it left, so a value may hold a
    // keyword of a later row. Two buffers take turns; the caller's text is
    // only read.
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

}  // namespace vk::speech
