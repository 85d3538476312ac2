/*
 * Encodes the laid-out rows as a 1-bit greyscale PNG with libpng into a memory buffer, then writes
 * that buffer to standard output or to a file. libpng errors come back through onError's longjmp
 * to the setjmp in encodeRows, which then returns false. draw frees the libpng structures on both
 * outcomes. On any failure with a path, the file at that path is removed.
 */
#include "QRGen/QRDrawPNG.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

void onError(png_structp png, png_const_charp) {
    // libpng expects its error handler not to return; jumping back to the setjmp in encodeRows is
    // how each libpng failure ends.
    png_longjmp(png, 1);
}

// Warnings are dropped and do not stop the encoding.
void onWarning(png_structp, png_const_charp) {}

// libpng's output goes to the image's bytes in memory.
void append(png_structp png, png_bytep data, std::size_t length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void flush(png_structp) {}

// Encodes the rows into `bytes`; false when libpng gave up. Nothing in this
// frame changes after setjmp.
bool encodeRows(png_structp png, png_infop info, std::vector<std::uint8_t>* bytes, int side,
                std::uint8_t** rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, bytes, append, flush);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_level(png, 9);
    // With bit depth 1, each row must hold at least ceil(side / 8) bytes, which layOutRows's side
    // / 8 + 1 covers.
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Bit 1 marks a dark module; inverted it is stored as 0, black.
    png_set_invert_mono(png);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// Writes all of `bytes` to the open file; false on any failure.
bool writeAll(int file, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(file, bytes.data() + done, bytes.size() - done);
        // A write interrupted by a signal is retried. A write of zero bytes counts as a failure,
        // since retrying it could loop for ever.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

int QRDrawPNG::draw(const char* path_, int pixelsPerModule_, int moduleCount_,
                    const std::uint8_t* modules) {
    std::vector<std::uint8_t> image;
    bool made = layOutRows(path_, pixelsPerModule_, moduleCount_, modules);
    if (made) {
        png_structp png =
            png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        made = info != nullptr && encodeRows(png, info, &image, imageSide, rows.data());
        // info is passed only when it was created.
        png_destroy_write_struct(&png, info ? &info : nullptr);
    }
    if (!made) {
        if (path_ != nullptr) {
            std::remove(path_);
        }
        return kWriteFailed;
    }
    if (!path) {
        // Standard output is never removed. Success there needs both a complete fwrite and a
        // successful flush.
        const bool written = std::fwrite(image.data(), 1, image.size(), stdout) == image.size();
        return written && std::fflush(stdout) == 0 ? kSuccess : kWriteFailed;
    }
    const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) {
        std::remove(path);
        return kCannotOpen;
    }
    const bool written = writeAll(file, image);
    if (::close(file) != 0 || !written) {
        std::remove(path);
        return kWriteFailed;
    }
    return kSuccess;
}
