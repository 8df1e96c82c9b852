// Runs a fuzz target without libFuzzer: every input of its corpus, then
// inputs mutated from them by a seeded generator, so that a run is short,
// repeatable and needs no special compiler. A target reports a fault by
// aborting; the driver first prints what it was fed.
//   fuzz_<target> CORPUS_FOLDER [RUNS] [SEED]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace {

// Pieces that the targets' inputs are made of more often than of random bytes.
const std::vector<std::string> kTokens = {
    " ",
    "\r\n",
    "\n",
    ".",
    ",",
    ":",
    "-",
    "--",
    "\x80",
    "\xE4",
    "\xDF",
    "\xFC",
    "0",
    "1",
    "9",
    "12",
    "2026",
    "31.12.",
    "1.000",
    "14:30",
    " Uhr",
    " am ",
    " vom ",
    " bis ",
    "z. B.",
    "bzw.",
    "usw.",
    "Nr.",
    " EUR",
    " \x80 ",
    "M\xE4rz ",
    "Mai ",
    "RIFF",
    "WAVE",
    "fmt ",
    "data",
    "LIST",
    "fact",
    "\x10\0\0\0",
    "\x01\0",
    "\x22\x56\0\0",
    "\xFF\xFF\xFF\xFF",
    "\0\0\0\0",
    "\xFE\xFF",
};

std::string mutate(std::string input, const std::vector<std::string>& corpus,
                   std::mt19937_64& random) {
    auto pick = [&](std::size_t n) {
        return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(random) : 0;
    };
    const std::size_t steps = 1 + pick(8);
    for (std::size_t i = 0; i < steps; ++i) {
        const std::size_t at = pick(input.size() + 1);
        switch (pick(7)) {
            case 0:
                if (!input.empty()) input[pick(input.size())] = static_cast<char>(pick(256));
                break;
            case 1: input.insert(at, 1, static_cast<char>(pick(256))); break;
            case 2: input.insert(at, kTokens[pick(kTokens.size())]); break;
            case 3:
                if (at < input.size())
                    input.erase(at, 1 + pick(std::min<std::size_t>(16, input.size() - at)));
                break;
            case 4: {  // repeat a piece
                if (at >= input.size()) break;
                const std::string piece = input.substr(at, 1 + pick(32));
                for (std::size_t n = 1 + pick(8); n > 0; --n) input.insert(at, piece);
                break;
            }
            case 5: {  // splice in another input
                const std::string& other = corpus[pick(corpus.size())];
                input.insert(at, other.substr(pick(other.size() + 1), 1 + pick(64)));
                break;
            }
            default:
                if (at + 4 <= input.size())  // a little-endian number, as in chunk sizes
                    for (int k = 0; k < 4; ++k)
                        input[at + static_cast<std::size_t>(k)] = static_cast<char>(pick(256));
                break;
        }
    }
    // Now and then a long input, for what only shows at scale.
    if (pick(256) == 0 && !input.empty())
        while (input.size() < 300'000) input += input;
    return input;
}

void feed(const std::string& input) {
    vk::fuzz::current = &input;
    vk::fuzz::testOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER [RUNS] [SEED]\n", argv[0]);
        return 2;
    }
    const long runs = argc > 2 ? std::atol(argv[2]) : 10000;
    const auto seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20261219ull;
    std::vector<std::string> corpus;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "no corpus in %s\n", argv[1]);
        return 2;
    }
    for (const auto& input : corpus) feed(input);
    std::mt19937_64 random(seed);
    for (long i = 0; i < runs; ++i) {
        feed(mutate(corpus[random() % corpus.size()], corpus, random));
    }
    std::printf("%zu corpus inputs and %ld mutated inputs (seed %llu): no fault\n", corpus.size(),
                runs, static_cast<unsigned long long>(seed));
    return 0;
}
