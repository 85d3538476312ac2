/*
 * Scales a QR module matrix into a bitmap of 1-bit pixel rows, with a blank border four modules
 * wide, for subclasses to encode. Each layOutRows call clears and rebuilds rows, pixels and
 * imageSide. Each entry of rows points into pixels, so layOutRows must run before a subclass reads
 * any of them.
 */
#include "QRGen/QRDraw.h"

#include <algorithm>

#include "QRGen/QREncoder.h"

QRDraw::~QRDraw() = default;

bool QRDraw::layOutRows(const char* path_, int pixelsPerModule_, int moduleCount_,
                        const std::uint8_t* modules) {
    constexpr int kMaxSide = 16384;
    rows.clear();
    pixels.clear();
    if (modules == nullptr || moduleCount_ < 21 || moduleCount_ > QREncoder::kMaxModules ||
        pixelsPerModule_ < 1 || pixelsPerModule_ > kMaxSide / (moduleCount_ + 8)) {
        return false;
    }
    path = path_;
    pixelsPerModule = pixelsPerModule_;
    moduleCount = moduleCount_;
    imageSide = pixelsPerModule * (moduleCount + 8);
    // The extra byte covers a side that is not a multiple of 8: a side of 29 needs 4 bytes and
    // gets 29 / 8 + 1 = 4.
    const std::size_t rowBytes = static_cast<std::size_t>(imageSide) / 8 + 1;
    pixels.assign(static_cast<std::size_t>(imageSide) * rowBytes, 0);
    rows.resize(static_cast<std::size_t>(imageSide));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = pixels.data() + y * rowBytes;
    }
    for (int y = 0; y < moduleCount; ++y) {
        std::uint8_t* row = rows[static_cast<std::size_t>((y + 4) * pixelsPerModule)];
        for (int x = 0; x < moduleCount; ++x) {
            if (!modules[x * QREncoder::kMaxModules + y]) {
                continue;
            }
            for (int k = 0; k < pixelsPerModule; ++k) {
                const int pixel = (x + 4) * pixelsPerModule + k;
                row[pixel / 8] |= static_cast<std::uint8_t>(0x80 >> (pixel % 8));
            }
        }
        // Only the first pixel row of each module row is painted; the other rows of that module
        // are whole-row copies of it.
        for (int k = 1; k < pixelsPerModule; ++k) {
            std::copy(row, row + rowBytes,
                      rows[static_cast<std::size_t>((y + 4) * pixelsPerModule + k)]);
        }
    }
    return true;
}
