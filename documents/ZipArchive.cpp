/*
 * Opens a zip archive from a path or from memory and hands out its entries under one shared
 * allowance of uncompressed bytes. Both ways of opening end in Checked, which counts the entries,
 * indexes their case-folded names and only then constructs the object. Read finds an entry through
 * Locate, tests what the archive declares about it, then inflates it chunk by chunk and takes what
 * came out from the budget. The budget never grows back, so the order of reads matters: a large
 * early entry can leave too little for a later one.
 */
#include "documents/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <system_error>
#include <unordered_map>

namespace vk::documents {

const char* const kNoZipArchive = "Die Datei ist kein g\u00fcltiges ZIP-Archiv";
const char* const kZipEntryTooLarge =
    "Ein Eintrag des Dokuments ist zu gro\u00df (m\u00f6glicherweise eine ZIP-Bombe)";
const char* const kZipTooManyEntries =
    "Das Dokument hat zu viele Eintr\u00e4ge (m\u00f6glicherweise eine ZIP-Bombe)";
const char* const kZipEncrypted = "Das Dokument ist verschl\u00fcsselt";
const char* const kZipDamaged = "Das Dokument ist besch\u00e4digt";

struct ZipArchive::Handle {
    zip_t* zip = nullptr;
    std::string bytes;  // the archive itself when opened from memory
    // The entries by their names in small letters (ASCII), the first of
    // each: a lookup in any case costs no pass over the archive.
    std::unordered_map<std::string, zip_uint64_t> folded;
    // The destructor's body runs before the members are destroyed, so libzip lets go of the
    // archive while `bytes`, which it may be reading from, still exists.
    ~Handle() {
        if (zip) zip_discard(zip);  // read-only: nothing to write back
    }
};

namespace {

// Without ZIP_CHECKCONS: its comparison of every local header with the
// central directory refuses archives that other tools open (the Mac's
// Archive Utility, some Office writers). What guards the reader is its own:
// the declared sizes, the bytes counted as they inflate, and the checksum
// libzip compares at the end of each entry.
constexpr int kOpenFlags = ZIP_RDONLY;

const char* OpenError(int code) {
    switch (code) {
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
        case ZIP_ER_SEEK: return "Die Datei kann nicht gelesen werden";
        case ZIP_ER_MEMORY: return "Nicht genug Speicher f\u00fcr das Dokument";
        // Whatever is neither a read nor a memory problem is reported as not being a zip archive.
        default: return kNoZipArchive;
    }
}

// Works byte by byte and changes only A to Z, so UTF-8 letters beyond ASCII keep their case and
// must match exactly.
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

}  // namespace

ZipArchive::ZipArchive(std::unique_ptr<Handle> handle, std::uint64_t archiveSize,
                       const ZipLimits& limits)
    : handle_(std::move(handle)) {
    // Dividing first keeps the product from overflowing. With the default limits the threshold is
    // 256 MiB / 64 = 4 MiB: an archive of 10 MiB gets the absolute 256 MiB, one of 1 MiB gets 64
    // MiB, and one of 100 KiB comes to 6.25 MiB, which the next step raises to the floor of 8 MiB.
    // The inner max avoids a division by a ratio of 0.
    const std::uint64_t byRatio =
        archiveSize > limits.absolute / std::max<std::uint64_t>(limits.ratio, 1)
            ? limits.absolute
            : archiveSize * limits.ratio;
    // The absolute limit is applied last, so it wins even over a floor set higher.
    budget_ = std::min(std::max(byRatio, limits.floor), limits.absolute);
}

// Defined here because unique_ptr needs the complete Handle to delete it, and the header only
// declares that type.
ZipArchive::~ZipArchive() = default;

// Expects handle->zip to be open. The handle is owned by this call, so a refusal also closes the
// archive.
std::unique_ptr<ZipArchive> ZipArchive::Checked(std::unique_ptr<Handle> handle,
                                                std::uint64_t archiveSize, std::string& error,
                                                const ZipLimits& limits) {
    const zip_int64_t entries = zip_get_num_entries(handle->zip, 0);
    // An archive without entries is no document either.
    if (entries <= 0) {
        error = kNoZipArchive;
        return nullptr;
    }
    if (static_cast<std::uint64_t>(entries) > limits.entries) {
        error = kZipTooManyEntries;
        return nullptr;
    }
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(entries); ++i) {
        const char* name = zip_get_name(handle->zip, i, ZIP_FL_ENC_GUESS);
        // emplace leaves an existing key alone: with "A.xml" at 3 and "a.xml" at 7, the key
        // "a.xml" keeps 3.
        if (name) handle->folded.emplace(Folded(name), i);
    }
    // The constructor is private, which puts it out of reach of make_unique.
    return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(handle), archiveSize, limits));
}

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::filesystem::path& path, std::string& error,
                                             const ZipLimits& limits) {
    std::error_code failed;
    if (!std::filesystem::is_regular_file(path, failed)) {
        error = "Die Datei kann nicht gelesen werden";
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    auto handle = std::make_unique<Handle>();
    int code = 0;
    handle->zip = zip_open(path.c_str(), kOpenFlags, &code);
    if (!handle->zip) {
        error = OpenError(code);
        return nullptr;
    }
    // A size that could not be determined counts as 0, which leaves the budget at the floor.
    return Checked(std::move(handle), failed ? 0 : size, error, limits);
}

std::unique_ptr<ZipArchive> ZipArchive::OpenBytes(std::string bytes, std::string& error,
                                                  const ZipLimits& limits) {
    auto handle = std::make_unique<Handle>();
    // The bytes move into the handle before libzip gets their address. Later only the unique_ptr
    // is moved, not the Handle, so the address holds even for a short string stored inside the
    // object itself.
    handle->bytes = std::move(bytes);
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The 0 tells libzip not to free the buffer; it stays the property of the handle.
    zip_source_t* source =
        zip_source_buffer_create(handle->bytes.data(), handle->bytes.size(), 0, &zipError);
    if (!source) {
        zip_error_fini(&zipError);
        error = OpenError(ZIP_ER_MEMORY);
        return nullptr;
    }
    handle->zip = zip_open_from_source(source, kOpenFlags, &zipError);
    if (!handle->zip) {
        error = OpenError(zip_error_code_zip(&zipError));
        // Only a successful open hands the source over to the archive. After a failure it is still
        // ours to free.
        zip_source_free(source);
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_error_fini(&zipError);
    const std::uint64_t size = handle->bytes.size();
    return Checked(std::move(handle), size, error, limits);
}

std::uint64_t ZipArchive::EntryCount() const {
    const zip_int64_t entries = zip_get_num_entries(handle_->zip, 0);
    return entries < 0 ? 0 : static_cast<std::uint64_t>(entries);
}

std::string ZipArchive::NameAt(std::uint64_t index) const {
    const char* name = zip_get_name(handle_->zip, index, ZIP_FL_ENC_GUESS);
    return name ? name : "";
}

std::int64_t ZipArchive::Locate(std::string_view name) const {
    const std::string wanted(name);
    // libzip takes a C string, so a name with a NUL inside would be cut there and could match
    // another entry.
    if (wanted.empty() || wanted.find('\0') != std::string::npos) return -1;
    const zip_int64_t index = zip_name_locate(handle_->zip, wanted.c_str(), ZIP_FL_ENC_GUESS);
    if (index >= 0) return index;
    // Some books name their files in another case than their package does.
    const auto found = handle_->folded.find(Folded(wanted));
    return found == handle_->folded.end() ? -1 : static_cast<std::int64_t>(found->second);
}

bool ZipArchive::Has(std::string_view name) const { return Locate(name) >= 0; }

ZipRead ZipArchive::Read(std::string_view name, std::string& bytes, std::string& error,
                         std::uint64_t most) {
    bytes.clear();
    const std::int64_t index = Locate(name);
    if (index < 0) return ZipRead::Missing;
    const auto at = static_cast<zip_uint64_t>(index);
    // The caller's limit can only tighten the budget, never widen it.
    const std::uint64_t allowed = std::min(most, budget_);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(handle_->zip, at, 0, &stat) != 0) {
        error = kZipDamaged;
        return ZipRead::Failed;
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        error = kZipEncrypted;
        return ZipRead::Failed;
    }
    if ((stat.valid & ZIP_STAT_COMP_METHOD) &&
        !zip_compression_method_supported(stat.comp_method, 0)) {
        error = kZipDamaged;
        return ZipRead::Failed;
    }
    // The declared size refuses most bombs before any inflating; the count
    // below catches an entry whose declared size lies.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > allowed) {
        error = kZipEntryTooLarge;
        return ZipRead::Failed;
    }
    zip_file_t* file = zip_fopen_index(handle_->zip, at, 0);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(handle_->zip));
        error = code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP
                    ? kZipEncrypted
                    : kZipDamaged;
        return ZipRead::Failed;
    }
    // The size was checked against `allowed` above, so a false declaration cannot make this
    // reserve more than that.
    if (stat.valid & ZIP_STAT_SIZE) bytes.reserve(static_cast<std::size_t>(stat.size));
    char chunk[64 * 1024];
    ZipRead outcome = ZipRead::Ok;
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
        if (got < 0) {
            error = kZipDamaged;
            outcome = ZipRead::Failed;
            break;
        }
        if (got == 0) break;
        // bytes.size() never exceeds `allowed`, so the subtraction cannot wrap. With 100000
        // allowed, a first chunk of 65536 leaves 34464, and a second full chunk is refused before
        // it is appended.
        if (static_cast<std::uint64_t>(got) > allowed - bytes.size()) {
            error = kZipEntryTooLarge;
            outcome = ZipRead::Failed;
            break;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    zip_fclose(file);
    // Charged before the outcome is looked at: an entry that fails midway still costs the bytes
    // inflated and kept so far.
    budget_ -= std::min<std::uint64_t>(budget_, bytes.size());
    if (outcome != ZipRead::Ok) {
        bytes.clear();
        bytes.shrink_to_fit();
    }
    return outcome;
}

}  // namespace vk::documents
