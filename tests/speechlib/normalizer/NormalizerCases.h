#pragma once
// Tables of texts and what the normaliser makes of them, for the tests of each kind of form.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "speechlib/GermanNormalizer.h"

namespace vk::speechlib {

using Cases = std::vector<std::pair<std::string, std::string>>;

inline void expectNormalized(const Cases& cases) {
    for (const auto& [in, expected] : cases) EXPECT_EQ(normalizeGerman(in), expected) << in;
}

inline void expectUnchanged(const std::vector<std::string>& texts) {
    for (const auto& text : texts) EXPECT_EQ(normalizeGerman(text), text) << text;
}

}  // namespace vk::speechlib
