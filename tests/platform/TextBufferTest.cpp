#include <gtest/gtest.h>

#include "platform/text/TextBuffer.h"

namespace vk::text {
namespace {

TEST(TextBuffer, KeepsItsMemoryForATextOfAboutItsSize) {
    constexpr std::size_t kMB = 1 << 20;
    const struct {
        std::size_t had, next;
        bool kept;
    } cases[] = {
        {10 * kMB, 10 * kMB, true},
        {10 * kMB, 9 * kMB, true},
        {10 * kMB, 5 * kMB, true},
        {10 * kMB, 4 * kMB, true},
        {10 * kMB, 3 * kMB, false},
        {10 * kMB, 5, false},
        {kMB, 5, true},              // a small buffer is not worth giving back
        {10 * kMB, 20 * kMB, true},  // it grows as it fills
    };
    for (const auto& c : cases) {
        std::string buffer(c.had, 'x');
        const char* memory = buffer.data();
        clearForReuse(buffer, c.next);
        EXPECT_TRUE(buffer.empty());
        EXPECT_EQ(buffer.data() == memory, c.kept) << c.had << " for " << c.next;
        EXPECT_EQ(buffer.capacity() >= c.had, c.kept) << c.had << " for " << c.next;
    }
}

}  // namespace
}  // namespace vk::text
