#include "speechlib/normalizer/Addresses.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vk::speechlib::normalizer {
namespace {

#include "speechlib/normalizer/AddressWords.inc"

bool isAlnum(char c) { return isAsciiLetter(c) || isDigit(c); }

}  // namespace

std::size_t tryAddress(Text s, std::size_t i, std::string& out) {
    // An address starts the text or follows a blank, a line break, an opening bracket or a quote;
    // anywhere else i lies inside a longer token.
    if (i > 0 && Text("\r\n(<\"'[").find(s[i - 1]) == Text::npos && skipBlanksBack(s, i) == i)
        return 0;
    constexpr std::size_t kLongest = 256;
    std::size_t end = i;
    while (end < s.size() && end - i < kLongest && isAddressChar(s[end])) ++end;
    // A run that reaches the limit is refused whole rather than cut in the middle.
    if (end - i >= kLongest) return 0;
    while (end > i && Text(".,:;!?-").find(s[end - 1]) != Text::npos) --end;
    const std::size_t consumed = end;  // a final "/" is taken but not said
    while (end > i && s[end - 1] == '/') --end;
    const Text token = s.substr(i, end - i);
    std::size_t begin = 0;
    if (token.substr(0, 8) == "https://") {
        begin = 8;
    } else if (token.substr(0, 7) == "http://") {
        begin = 7;
    }
    const std::size_t at = token.find('@');
    // After a scheme an "@" does not make it mail; the host scan below then simply stops at the
    // sign.
    const bool mail = at != Text::npos && at > 0 && begin == 0;
    const std::size_t hostBegin = mail ? at + 1 : begin;
    std::size_t hostEnd = hostBegin;
    while (hostEnd < token.size() &&
           (isAlnum(token[hostEnd]) || token[hostEnd] == '.' || token[hostEnd] == '-'))
        ++hostEnd;
    const Text host = token.substr(hostBegin, hostEnd - hostBegin);
    const std::size_t lastDot = host.rfind('.');
    if (lastDot == Text::npos || lastDot == 0) return 0;
    const Text tld = host.substr(lastDot + 1);
    // A digit in the ending rules out numbers: "3.14" has the ending "14" and leaves here.
    for (char c : tld)
        if (!isAsciiLetter(c)) return 0;
    if (mail) {
        if (token.find('@', at + 1) != Text::npos || hostEnd != token.size() || tld.size() < 2)
            return 0;
    } else if (begin == 0 && token.substr(0, 4) != "www.") {
        // A bare domain only in small letters, with a known ending and a name before it:
        // "beispiel.de", but not "Ende.de" where a blank is missing.
        if (!oneOf(tld, kTopLevelDomains) || host.find('.') < 2 ||
            std::any_of(host.begin(), host.end(), isAsciiUpper) ||
            (hostEnd < token.size() && token[hostEnd] != '/'))
            return 0;
    }
    if (host.find("..") != Text::npos) return 0;

    bool first = true;
    auto word = [&](Text w) {
        if (!first) out += ' ';
        out += w;
        first = false;
    };
    for (std::size_t k = begin; k < token.size();) {
        const char c = token[k];
        if (isAlnum(c)) {
            std::size_t e = k;
            while (e < token.size() && isAlnum(token[e])) ++e;
            const Text part = token.substr(k, e - k);
            const bool isTld = k == hostBegin + lastDot + 1 && e == hostBegin + host.size();
            if (part == "www" ||
                (isTld && part.size() <= 3 && !oneOf(part, kTopLevelDomainsSaidAsWords))) {
                for (char letter : part) word(Text(&letter, 1));
            } else {
                word(part);
            }
            k = e;
            continue;
        }
        // A sign that the table does not list is passed over without a word.
        for (const auto& [sign, name] : kAddressSigns)
            if (sign == c) word(name);
        ++k;
    }
    return consumed;
}

}  // namespace vk::speechlib::normalizer
