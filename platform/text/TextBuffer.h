#pragma once
// Buffers of book-sized texts are used again for the next text: filling memory
// the process already has costs a fraction of faulting in fresh pages, which
// for ten megabytes is several milliseconds of the window's time.
#include <cstddef>
#include <string>

namespace vk::text {

// Empties `buffer` for a text of about `size` bytes. Its memory is kept unless
// it is far larger than that, so that a spoken book's memory is not held for
// a greeting.
inline void clearForReuse(std::string& buffer, std::size_t size) {
    constexpr std::size_t kSlack = std::size_t{1} << 20;
    if (buffer.capacity() / 2 > size + kSlack)
        std::string().swap(buffer);
    else
        buffer.clear();
}

}  // namespace vk::text
