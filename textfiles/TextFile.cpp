#include "textfiles/TextFile.h"

#include <cstring>
#include <utility>

#include "platform/os/RegularFile.h"
#include "platform/text/Lines.h"
#include "platform/text/Utf8Text.h"

namespace vk::textfiles {

namespace {

// Every line after one blank, written over the bytes from `from` on, from the
// buffer's start. Never longer than the bytes plus one (one blank before the
// first line, every other in place of a line end), so with one byte of room
// before them the writing never overtakes the reading.
void JoinInPlace(std::string& buffer, std::size_t from) {
    char* o = buffer.data();
    text::ForEachLine(std::string_view(buffer).substr(from), [&o](std::string_view line) {
        *o++ = ' ';
        std::memmove(o, line.data(), line.size());
        o += line.size();
    });
    buffer.resize(static_cast<std::size_t>(o - buffer.data()));
}

// The loaded text of a file's bytes that follow one byte of room.
std::string LoadedTextWithRoom(std::string buffer) {
    const std::string_view bytes = std::string_view(buffer).substr(1);
    // Line ends are plain ASCII in UTF-8 too, so joining first changes nothing
    // in the decoding, and the decoding never meets a line end.
    const bool utf8 = text::readsAsUtf8(bytes);
    const bool mark = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    JoinInPlace(buffer, mark ? 4 : 1);
    return utf8 ? text::utf8TextToWin1252(buffer) : buffer;
}

}  // namespace

LoadedFile LoadTextFile(const std::filesystem::path& path, const os::ReadOptions& options) {
    // The file's bytes go in after one byte of room for the blank before the
    // first line, so that the lines are joined in place, with no second copy
    // of a large file.
    std::string buffer(1, ' ');
    const os::FileRead read = os::ReadRegularFile(path, buffer, options);
    LoadedFile loaded{read.outcome, read.size, {}};
    if (read.outcome == os::ReadOutcome::Complete || read.outcome == os::ReadOutcome::Incomplete)
        loaded.text = LoadedTextWithRoom(std::move(buffer));
    return loaded;
}

std::optional<std::string> LoadTextFile(const std::filesystem::path& path,
                                        const std::function<void()>& opened) {
    os::ReadOptions options;
    options.opened = opened;
    LoadedFile loaded = LoadTextFile(path, options);
    if (!loaded.loaded()) return std::nullopt;
    return std::move(loaded.text);
}

std::string LoadedText(std::string_view bytes) {
    std::string buffer;
    buffer.reserve(bytes.size() + 1);
    buffer += ' ';
    buffer += bytes;
    return LoadedTextWithRoom(std::move(buffer));
}

}  // namespace vk::textfiles
