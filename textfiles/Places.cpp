/*
 * Keeps the places as one text value in the settings, one line per file with the newest first. No
 * parsed list is held between calls: find() and store() each read the whole value again, and
 * store() writes the changed list back at once. rememberCurrent() and forgetCurrent() go through
 * store() for the file in current_, and do nothing while none is set.
 */
#include "textfiles/Places.h"

#include <chrono>
#include <sstream>
#include <system_error>
#include <vector>

namespace vk::textfiles {

namespace {

constexpr const char* kPlacesKey = "Stellen/Dateien";

// One line per file: offset, size, time, and the path's bytes in hex (a path
// need not be text in any encoding).
struct Entry {
    std::size_t offset = 0;
    FileIdentity file;
};

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, since a byte above 0x7F as a negative char would index before the digits; 0xE4
    // gives "e4".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

std::optional<std::string> FromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

std::vector<Entry> Parse(const std::string& list) {
    std::vector<Entry> entries;
    std::istringstream lines(list);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Entry entry;
        std::string path;
        // A line that does not parse is skipped and the rest kept; the next store() then writes
        // the list without it. The hex holds no blanks, so >> takes even a path with blanks whole.
        if (!(fields >> entry.offset >> entry.file.size >> entry.file.modified >> path)) continue;
        const std::optional<std::string> bytes = FromHex(path);
        if (!bytes || bytes->empty()) continue;
        entry.file.path = *bytes;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string Format(const std::vector<Entry>& entries) {
    std::string list;
    for (const Entry& entry : entries) {
        // Offset 1200 in /a with size 5000 and time 17 becomes "1200 5000 17 2f61".
        list += std::to_string(entry.offset) + ' ' + std::to_string(entry.file.size) + ' ' +
                std::to_string(entry.file.modified) + ' ' + Hex(entry.file.path.native()) + '\n';
    }
    return list;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    std::error_code error;
    FileIdentity file;
    file.path = std::filesystem::absolute(path, error);
    if (error) return std::nullopt;
    file.size = std::filesystem::file_size(file.path, error);
    if (error) return std::nullopt;
    const auto time = std::filesystem::last_write_time(file.path, error);
    if (error) return std::nullopt;
    // Counted from the file clock's own epoch, so the number serves to be compared, not to be read
    // as a date.
    file.modified =
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return file;
}

std::optional<std::size_t> Places::find(const FileIdentity& file) const {
    const std::optional<std::string> list = settings_.value(kPlacesKey);
    if (!list) return std::nullopt;
    for (const Entry& entry : Parse(*list))
        if (entry.file == file) return entry.offset;
    return std::nullopt;
}

void Places::store(const FileIdentity& file, std::optional<std::size_t> offset) {
    std::vector<Entry> entries = Parse(settings_.value(kPlacesKey).value_or(""));
    // One entry per path: the file may have changed since.
    std::erase_if(entries, [&](const Entry& entry) { return entry.file.path == file.path; });
    // At the front, so the cut below drops the oldest: a new file on a full list makes 101
    // entries, and the last goes.
    if (offset) entries.insert(entries.begin(), Entry{*offset, file});
    if (entries.size() > kMostPlaces) entries.resize(kMostPlaces);
    if (entries.empty())
        settings_.remove(kPlacesKey);
    else
        settings_.setValue(kPlacesKey, Format(entries));
    settings_.sync();
}

void Places::rememberCurrent(std::size_t offset) {
    if (current_) store(*current_, offset);
}

void Places::forgetCurrent() {
    // An entry for the same path with another size or time is not found, and so stays.
    if (current_ && find(*current_)) store(*current_, std::nullopt);
}

}  // namespace vk::textfiles
