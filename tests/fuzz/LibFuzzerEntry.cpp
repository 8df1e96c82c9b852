// libFuzzer's entry point, for long runs of a target built with
// -fsanitize=fuzzer (VOKARION_LIBFUZZER).
#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vk::fuzz::testOneInput(data, size);
    return 0;
}
