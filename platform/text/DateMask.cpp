#include "platform/text/DateMask.h"

namespace vk::text {

namespace {

void appendDigits(std::string& out, int value, int width) {
    if (value < 0) {
        out += '-';
        value = -value;
    }
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i) out += '0';
    while (n > 0) out += digits[--n];
}

}  // namespace

std::string formatDate(std::string_view mask, const LocalTime& time) {
    std::string out;
    out.reserve(mask.size() + 8);
    std::size_t i = 0;
    while (i < mask.size()) {
        const std::string_view rest = mask.substr(i);
        // "%yyyy" before "%yy": the longer field wins.
        if (rest.starts_with("%yyyy")) {
            appendDigits(out, time.year, 4);
            i += 5;
            continue;
        }
        if (rest.size() >= 3 && rest[0] == '%' && rest[1] == rest[2]) {
            int value = 0;
            bool field = true;
            switch (rest[1]) {
                case 'y': value = ((time.year % 100) + 100) % 100; break;
                case 'm': value = time.month; break;
                case 'd': value = time.day; break;
                case 'h': value = time.hour; break;
                case 'i': value = time.minute; break;
                case 's': value = time.second; break;
                default: field = false; break;
            }
            if (field) {
                appendDigits(out, value, 2);
                i += 3;
                continue;
            }
        }
        out += mask[i++];
    }
    return out;
}

}  // namespace vk::text
