#pragma once
// Reading a text file the way the program loads it into the input field.
#include <filesystem>
#include <string>
#include <string_view>

namespace vk::textfiles {

// A text file opened for loading: for reading and writing, as the program has
// always opened it (so a file that cannot be written is not loaded either),
// created empty when missing. Only a regular file: a folder, a pipe or a
// device is no text file (a pipe or device could block or never end). Open
// for the life of the object.
class TextFile {
  public:
    explicit TextFile(const std::filesystem::path& path);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // The loaded text of the whole file, read up to its end; a read error
    // ends the reading as the end would.
    std::string readText();

  private:
    int fd_ = -1;
};

// The text a file with these bytes loads: every line appended after one blank.
// Lines end at CR LF, LF, CR or a zero byte; a line end at the very end opens
// no further line. A UTF-8 file (byte-order mark, or valid UTF-8 with a
// multi-byte sequence) is brought into Windows-1252 first.
std::string LoadedText(std::string_view bytes);

}  // namespace vk::textfiles
