#pragma once
// What every document reader's result holds, whatever it was fed: a failure
// with its reason and no text, or lines of text, trimmed, with single spaces,
// no empty line and no control character a listener would trip over.
#include <string_view>

#include "FuzzTarget.h"
#include "documents/Document.h"

namespace vk::fuzz {

inline void checkDocumentText(const documents::DocumentText& read) {
    if (!read.ok) {
        check(read.text.empty(), "a failed read with text");
        check(read.cancelled || !read.error.empty(), "a failed read without a reason");
        return;
    }
    const std::string_view text = read.text;
    check(!text.empty(), "a read without text");
    check(text.front() != '\n' && text.back() != '\n', "an empty line at an end");
    check(text.find("\n\n") == std::string_view::npos, "an empty line");
    check(text.find("  ") == std::string_view::npos, "two spaces");
    check(text.find(" \n") == std::string_view::npos && text.find("\n ") == std::string_view::npos,
          "a line not trimmed");
    check(text.front() != ' ' && text.back() != ' ', "the text not trimmed");
    check(text.find_first_of("\r\t\f\v") == std::string_view::npos, "a control character");
    check(text.find("\xC2\xAD") == std::string_view::npos, "a soft hyphen");
}

}  // namespace vk::fuzz
