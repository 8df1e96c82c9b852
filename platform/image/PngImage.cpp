/*
 * Decodes a PNG in memory into tightly packed 8-bit RGB and refuses other pixel formats instead of
 * converting them. decodePng checks the signature, sets up the session and the libpng structs, and
 * lets read do the work. libpng pulls its input through readData and reports failures through
 * onError, which stores the message in the session and jumps back into read. The session therefore
 * carries both the input position and the error text out of the library.
 */
#include "platform/image/PngImage.h"

#include <png.h>

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace vk::image {
namespace {

// Far beyond any picture of ours; refused before a byte of pixels is allocated.
constexpr png_uint_32 kMaxSide = 16384;

// Filled in by the callbacks, which run inside libpng and leave by longjmp: plain data only.
struct Session {
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;
    char error[256] = {};
};

// Cuts a message that is too long for the buffer and allocates nothing, so it can be called right
// before a longjmp.
__attribute__((format(printf, 2, 3))) void fail(Session& session, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(session.error, sizeof session.error, format, args);
    va_end(args);
}

void readData(png_structp png, png_bytep out, png_size_t length) {
    auto* session = static_cast<Session*>(png_get_io_ptr(png));
    // `pos` never passes the end of the data, so the subtraction cannot wrap. png_error does not
    // return, which keeps the copy below in bounds.
    if (length > session->data.size() - session->pos) {
        png_error(png, "die Daten enden vorzeitig");
    }
    std::memcpy(out, session->data.data() + session->pos, length);
    session->pos += length;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* session = static_cast<Session*>(png_get_error_ptr(png));
    fail(*session, "PNG ist beschädigt: %s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped here; they neither fail the decoding nor reach the error text.
void onWarning(png_structp, png_const_charp) {}

struct ReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;
    explicit ReadStruct(Session& session) {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, onError, onWarning);
        if (png != nullptr) info = png_create_info_struct(png);
    }
    // Also runs when creation failed halfway; libpng accepts null pointers here.
    ~ReadStruct() { png_destroy_read_struct(&png, &info, nullptr); }
};

// libpng reports errors by longjmp back into this frame, so nothing here may need a destructor:
// the pixel buffer and the row pointers belong to the caller.
bool read(ReadStruct& rs, Session& session, RgbImage& image, std::vector<png_bytep>& rows) {
    // Must come before the libpng calls below, because onError jumps back to this point and the
    // function then returns false.
    if (setjmp(png_jmpbuf(rs.png))) return false;

    png_set_read_fn(rs.png, &session, readData);
    png_read_info(rs.png, rs.info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int type = 0;
    int interlace = 0;
    png_get_IHDR(rs.png, rs.info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    if (type != PNG_COLOR_TYPE_RGB || depth != 8) {
        fail(session, "PNG ist kein 8-Bit-RGB-Bild ohne Alpha (Farbtyp %d, Tiefe %d)", type, depth);
        return false;
    }
    // A tRNS chunk can mark one colour of an RGB image as transparent, so the colour type alone
    // does not rule out transparency.
    if (png_get_valid(rs.png, rs.info, PNG_INFO_tRNS) != 0) {
        fail(session, "PNG hat eine transparente Farbe (tRNS), erwartet ist 8-Bit-RGB ohne Alpha");
        return false;
    }
    if (width > kMaxSide || height > kMaxSide) {
        fail(session, "PNG ist zu groß (%u x %u Pixel, höchstens %u je Seite)",
             static_cast<unsigned>(width), static_cast<unsigned>(height),
             static_cast<unsigned>(kMaxSide));
        return false;
    }
    // Has to be set before png_read_update_info; png_read_image then makes all the passes itself.
    if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(rs.png);
    png_read_update_info(rs.png, rs.info);

    const std::size_t stride = std::size_t{width} * 3;
    // Each row is written straight into the buffer, so a longer row than `stride` would run into
    // the next one. A width of 100 needs exactly 300 bytes.
    if (png_get_rowbytes(rs.png, rs.info) != stride) {
        fail(session, "PNG: unerwartete Zeilenlänge (%zu Bytes)",
             static_cast<std::size_t>(png_get_rowbytes(rs.png, rs.info)));
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgb.resize(stride * height);
    rows.resize(height);
    // The pointers lead into image.rgb, which must not be resized from here on.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.rgb.data() + y * stride;
    png_read_image(rs.png, rows.data());
    png_read_end(rs.png, nullptr);
    return true;
}

}  // namespace

PngResult decodePng(std::span<const std::uint8_t> data) {
    PngResult result;
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) {
        result.error = "keine PNG-Daten (die PNG-Signatur fehlt)";
        return result;
    }
    // Declared before `rs` and so destroyed after it: libpng keeps a pointer to the session.
    Session session;
    session.data = data;
    ReadStruct rs(session);
    if (rs.png == nullptr || rs.info == nullptr) {
        result.error = "PNG: libpng konnte nicht angelegt werden";
        return result;
    }
    // Lives here and not in read, so that a longjmp skips no destructor.
    std::vector<png_bytep> rows;
    bool ok = false;
    try {
        ok = read(rs, session, result.image, rows);
    } catch (const std::bad_alloc&) {
        fail(session, "PNG: zu wenig Speicher für das Bild");
    }
    if (!ok) {
        result.error = session.error;
        // A failure midway can leave a partly filled picture, so the caller gets an empty one.
        result.image = RgbImage{};
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace vk::image
