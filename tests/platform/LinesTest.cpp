// Splitting a file's bytes into lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Lines.h"

namespace vk::text {
namespace {

using Lines = std::vector<std::string>;

Lines Split(std::string_view bytes) {
    Lines lines;
    ForEachLine(bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

TEST(Lines, EndAtCrLfLfCrOrAZeroByte) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"nothing", "", {}},
        {"one line, no end", "A", {"A"}},
        {"an end at the very end opens no line", "A\r\n", {"A"}},
        {"a lone end is one empty line", "\n", {""}},
        {"CR LF is one end", "A\r\nB", {"A", "B"}},
        {"LF CR is two", "A\n\rB", {"A", "", "B"}},
        {"CR CR LF", "A\r\r\nB", {"A", "", "B"}},
        {"bare CR", "A\rB\r", {"A", "B"}},
        {"zero byte", "A\0B\0"s, {"A", "B"}},
        {"CR then zero byte", "A\r\0B"s, {"A", "", "B"}},
        {"CR at the very end after CR LF", "A\r\n\r", {"A", ""}},
        {"blanks and Windows-1252 bytes kept", " s\xFC\xDF \x80\t\nx", {" s\xFC\xDF \x80\t", "x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.bytes), c.lines) << c.name;
}

TEST(Lines, FindsEveryEndInLongLinesWhateverItsPlaceInAWord) {
    // The search goes eight bytes at a time: an end at every offset of a word,
    // and bytes that differ from an end by one bit.
    for (std::size_t at = 0; at < 24; ++at) {
        for (char end : {'\r', '\n', '\0'}) {
            std::string bytes(40, static_cast<char>(end ^ 0x80));
            bytes[at] = end;
            const Lines lines = Split(bytes);
            ASSERT_EQ(lines.size(), 2u) << at;
            EXPECT_EQ(lines[0].size(), at) << at;
            EXPECT_EQ(lines[1].size(), 40 - at - 1) << at;
        }
    }
}

}  // namespace
}  // namespace vk::text
