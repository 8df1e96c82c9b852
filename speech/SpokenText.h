#pragma once
// Where the bytes handed to the speech library stand in the input field: the
// library tells its place in what it was given, with the keywords' values in
// it, and the field has the keywords and may start earlier.
#include <cstddef>
#include <vector>

#include "platform/toolkit/Toolkit.h"

namespace vk::speech {

// One keyword's value in the spoken text and the keyword in the input.
struct Replacement {
    std::size_t spoken = 0;  // where the value starts in the spoken text
    std::size_t spokenLength = 0;
    std::size_t input = 0;  // where the keyword starts, counted from the spoken part's start
    std::size_t inputLength = 0;
};

class SpokenText {
  public:
    // The spoken text is the input from `inputStart` on, with these
    // replacements (in order, not overlapping).
    void reset(std::size_t inputStart, std::vector<Replacement> replacements = {});
    // A span of the spoken text as a span of the input: a span within a
    // value becomes its whole keyword; one that reaches into values takes
    // their keywords in.
    toolkit::TextSpan toInput(std::size_t offset, std::size_t length) const;

  private:
    std::size_t inputAt(std::size_t spoken, bool end) const;

    std::size_t inputStart_ = 0;
    std::vector<Replacement> replacements_;
};

}  // namespace vk::speech
