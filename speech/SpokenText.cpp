#include "speech/SpokenText.h"

#include <algorithm>

namespace vk::speech {

void SpokenText::reset(std::size_t inputStart, std::vector<Replacement> replacements) {
    inputStart_ = inputStart;
    replacements_ = std::move(replacements);
}

std::size_t SpokenText::inputAt(std::size_t spoken, bool end) const {
    // The last replacement that starts at or before the place (for an end:
    // before it, so that an end right at a value's start stays in front).
    auto after = std::upper_bound(replacements_.begin(), replacements_.end(), spoken,
                                  [end](std::size_t at, const Replacement& r) {
                                      return end ? at <= r.spoken : at < r.spoken;
                                  });
    if (after == replacements_.begin()) return inputStart_ + spoken;
    const Replacement& r = *std::prev(after);
    const std::size_t valueEnd = r.spoken + r.spokenLength;
    if (spoken < valueEnd || (end && spoken == valueEnd))
        return inputStart_ + (end ? r.input + r.inputLength : r.input);
    return inputStart_ + r.input + r.inputLength + (spoken - valueEnd);
}

toolkit::TextSpan SpokenText::toInput(std::size_t offset, std::size_t length) const {
    const std::size_t from = inputAt(offset, false);
    const std::size_t to = length == 0 ? from : std::max(from, inputAt(offset + length, true));
    return {from, to - from};
}

}  // namespace vk::speech
