#pragma once
// Reads what the fake speech library (FakeSpeech.c) logged: one line per call,
// "<monotonic ns> <Name>" and for PlaySpeech " <length> <escaped text>".
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

struct FakeSpeechCall {
    long long ns = 0;       // CLOCK_MONOTONIC at the call
    std::string name;       // InitSpeech, PlaySpeech, StopSpeech, DeInitSpeech
    long long length = -1;  // PlaySpeech's length argument; -1 for the other calls
    std::string text;       // PlaySpeech's text, `length` bytes, unescaped
};

// Undoes the log's escapes: \\ \r \n \0 \xHH.
inline std::string unescapeLogText(std::string_view escaped) {
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\' || i + 1 == escaped.size()) {
            out += escaped[i];
            continue;
        }
        const char next = escaped[++i];
        switch (next) {
            case '\\': out += '\\'; break;
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case '0': out += '\0'; break;
            case 'x':
                if (i + 2 < escaped.size() && hexValue(escaped[i + 1]) >= 0 &&
                    hexValue(escaped[i + 2]) >= 0) {
                    out +=
                        static_cast<char>(hexValue(escaped[i + 1]) * 16 + hexValue(escaped[i + 2]));
                    i += 2;
                    break;
                }
                [[fallthrough]];
            default:
                out += '\\';
                out += next;
                break;
        }
    }
    return out;
}

// One log line; nothing for a line that is not one of the library's.
inline std::optional<FakeSpeechCall> parseLogLine(std::string_view line) {
    FakeSpeechCall call;
    const std::size_t afterNs = line.find(' ');
    if (afterNs == std::string_view::npos || afterNs == 0) return std::nullopt;
    try {
        call.ns = std::stoll(std::string(line.substr(0, afterNs)));
    } catch (...) {
        return std::nullopt;
    }
    const std::string_view rest = line.substr(afterNs + 1);
    const std::size_t afterName = rest.find(' ');
    call.name = std::string(rest.substr(0, afterName));
    if (call.name.empty()) return std::nullopt;
    if (afterName == std::string_view::npos) return call;

    const std::string_view args = rest.substr(afterName + 1);
    const std::size_t afterLength = args.find(' ');
    try {
        call.length = std::stoll(std::string(args.substr(0, afterLength)));
    } catch (...) {
        return std::nullopt;
    }
    if (afterLength != std::string_view::npos) {
        call.text = unescapeLogText(args.substr(afterLength + 1));
    }
    return call;
}

// Every call in the log file, in the order of the calls; empty when the file
// does not exist.
inline std::vector<FakeSpeechCall> readFakeSpeechLog(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    std::vector<FakeSpeechCall> calls;
    std::size_t from = 0;
    while (from < content.size()) {
        std::size_t end = content.find('\n', from);
        if (end == std::string::npos) end = content.size();
        if (auto call = parseLogLine(std::string_view(content).substr(from, end - from))) {
            calls.push_back(std::move(*call));
        }
        from = end + 1;
    }
    return calls;
}

// The names of the logged calls, in order: the usual thing to compare.
inline std::vector<std::string> callNames(const std::vector<FakeSpeechCall>& calls) {
    std::vector<std::string> names;
    names.reserve(calls.size());
    for (const FakeSpeechCall& call : calls) names.push_back(call.name);
    return names;
}

// A fresh, empty log file named in VOKARION_FAKE_SPEECH_LOG for the lifetime
// of the object; the variable is unset and the file removed afterwards.
class ScopedFakeSpeechLog {
  public:
    ScopedFakeSpeechLog() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fakespeech-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) close(fd);
        path_ = pattern;
        setenv("VOKARION_FAKE_SPEECH_LOG", path_.c_str(), 1);
    }
    ~ScopedFakeSpeechLog() {
        unsetenv("VOKARION_FAKE_SPEECH_LOG");
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ScopedFakeSpeechLog(const ScopedFakeSpeechLog&) = delete;
    ScopedFakeSpeechLog& operator=(const ScopedFakeSpeechLog&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::vector<FakeSpeechCall> calls() const { return readFakeSpeechLog(path_); }

  private:
    std::filesystem::path path_;
};

}  // namespace vk
