#pragma once
// Entries of a zip archive (the container of EPUB, ODT and DOCX) read through
// libzip, read-only and bounded: a document is untrusted, and a few kilobytes
// of deflated data can stand for gigabytes (a zip bomb).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vk::documents {

struct ZipLimits {
    std::uint64_t entries = 10000;  // more entries than this: refused at once
    // The uncompressed bytes read from one archive, over all its entries:
    // `ratio` times the archive's size, at least `floor` (small documents
    // compress their XML well), at most `absolute`.
    std::uint64_t ratio = 64;
    std::uint64_t floor = std::uint64_t{8} << 20;
    std::uint64_t absolute = std::uint64_t{256} << 20;
};

enum class ZipRead { Ok, Missing, Failed };

class ZipArchive {
  public:
    // The archive at `path`, or null with `error` (German, UTF-8) set.
    static std::unique_ptr<ZipArchive> Open(const std::filesystem::path& path, std::string& error,
                                            const ZipLimits& limits = {});
    // The same over bytes in memory (tests, fuzzing).
    static std::unique_ptr<ZipArchive> OpenBytes(std::string bytes, std::string& error,
                                                 const ZipLimits& limits = {});
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool Has(std::string_view name) const;
    std::uint64_t EntryCount() const;
    std::string NameAt(std::uint64_t index) const;

    // The entry `name` uncompressed into `bytes`; Missing when there is none
    // (looked up exactly, then ignoring case), Failed with `error` set when it
    // is encrypted, damaged or larger than what is left of the budget. At
    // most `most` bytes are taken from the budget for this entry.
    ZipRead Read(std::string_view name, std::string& bytes, std::string& error,
                 std::uint64_t most = UINT64_MAX);

    // Uncompressed bytes that may still be read.
    std::uint64_t Budget() const { return budget_; }

  private:
    struct Handle;
    ZipArchive(std::unique_ptr<Handle> handle, std::uint64_t archiveSize, const ZipLimits& limits);
    static std::unique_ptr<ZipArchive> Checked(std::unique_ptr<Handle> handle,
                                               std::uint64_t archiveSize, std::string& error,
                                               const ZipLimits& limits);
    std::int64_t Locate(std::string_view name) const;

    std::unique_ptr<Handle> handle_;
    std::uint64_t budget_ = 0;
};

// The German texts of the archive's refusals (UTF-8).
extern const char* const kNoZipArchive;
extern const char* const kZipEntryTooLarge;
extern const char* const kZipTooManyEntries;
extern const char* const kZipEncrypted;
extern const char* const kZipDamaged;

}  // namespace vk::documents
