/*
 * Checks QRDrawPNG by reading its file back with libpng. A 21-module code at 10 pixels per module
 * must give a 1-bit grey, non-interlaced PNG that matches the modules inside a four-module white
 * border. A longer old file must be replaced whole, and a failed open or input that makes no image
 * must leave no file.
 */
#include "QRGen/QRDrawPNG.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "QRGen/QREncoder.h"
#include "tests/support/TemporaryHome.h"

namespace {

struct PngFile {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    std::vector<std::vector<std::uint8_t>> rows;  // one byte per pixel, 0 or 255
};

// Reads a PNG with libpng, expanded to 8-bit grey.
std::optional<PngFile> readPng(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngFile out;
    // libpng reports errors by a longjmp back to here; the structs are freed and the file closed,
    // giving nullopt.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return std::nullopt;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // The header is read before the expansion, so bitDepth keeps the file's own depth of 1 while
    // the rows become 8-bit.
    png_get_IHDR(png, info, &out.width, &out.height, &out.bitDepth, &out.colorType, &out.interlace,
                 nullptr, nullptr);
    // Each 1-bit sample becomes one byte, 0 for black and 255 for white, so row bytes index pixels
    // directly.
    png_set_expand_gray_1_2_4_to_8(png);
    png_read_update_info(png, info);
    out.rows.assign(out.height, std::vector<std::uint8_t>(png_get_rowbytes(png, info)));
    for (auto& row : out.rows) {
        png_read_row(png, row.data(), nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return out;
}

TEST(QRDrawPNGTest, WritesOneBitGreyWithBlackModulesAndAQuietZoneOfFourModules) {
    testing_support::TemporaryHome home;
    auto encoder = std::make_unique<QREncoder>();
    ASSERT_EQ(encoder->encodeText(1, 0, true, -1, "HELLO WORLD", 0), 1);
    ASSERT_EQ(encoder->moduleCount, 21);
    const std::string path = (home.path() / "qr.png").string();
    // A longer image of an earlier text is replaced whole, nothing of it left.
    std::ofstream(path) << std::string(100000, 'x');

    QRDrawPNG writer;
    ASSERT_EQ(writer.draw(path.c_str(), 10, encoder->moduleCount, encoder->modules), 0);
    const std::string fresh = (home.path() / "fresh.png").string();
    ASSERT_EQ(writer.draw(fresh.c_str(), 10, encoder->moduleCount, encoder->modules), 0);
    // Equal sizes show that the 100000-byte old file was truncated, not partly written over.
    EXPECT_EQ(std::filesystem::file_size(path), std::filesystem::file_size(fresh));

    const auto png = readPng(path);
    ASSERT_TRUE(png.has_value());
    // 21 modules plus four on each side make 29, and 29 times 10 pixels is 290.
    EXPECT_EQ(png->width, 290u);
    EXPECT_EQ(png->height, 290u);
    EXPECT_EQ(png->bitDepth, 1);
    EXPECT_EQ(png->colorType, PNG_COLOR_TYPE_GRAY);
    EXPECT_EQ(png->interlace, PNG_INTERLACE_NONE);
    for (int py = 0; py < 290; ++py) {
        for (int px = 0; px < 290; ++px) {
            // Pixel 45 gives 45/10 - 4 = 0, the first module. Pixels 0 to 39 and 250 to 289 fall
            // in the border and must be white.
            const int mx = px / 10 - 4;
            const int my = py / 10 - 4;
            const bool dark =
                mx >= 0 && my >= 0 && mx < 21 && my < 21 && encoder->modules[mx * 177 + my] != 0;
            ASSERT_EQ(png->rows[py][px], dark ? 0 : 255) << px << "," << py;
        }
    }
}

TEST(QRDrawPNGTest, AFolderThatCannotBeOpenedGivesStatusOne) {
    testing_support::TemporaryHome home;
    auto encoder = std::make_unique<QREncoder>();
    ASSERT_EQ(encoder->encodeText(1, 0, true, -1, "A", 0), 1);
    const std::string path = (home.path() / "missing" / "qR.png").string();
    QRDrawPNG writer;
    EXPECT_EQ(writer.draw(path.c_str(), 10, encoder->moduleCount, encoder->modules), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(QRDrawPNGTest, InputThatMakesNoImageFailsAndRemovesTheOldFile) {
    testing_support::TemporaryHome home;
    const std::string path = (home.path() / "qR.png").string();
    std::ofstream(path) << "an image of an earlier text";
    // The sizes alone decide each case; 177 modules at 1000 pixels each goes beyond the writer's
    // pixel limit.
    const std::uint8_t modules[177 * 177] = {};
    const struct {
        const char* what;
        int pixelsPerModule;
        int moduleCount;
        const std::uint8_t* modules;
    } cases[] = {
        {"no modules", 10, 21, nullptr},
        {"module count below version 1", 10, 0, modules},
        {"module count above version 40", 10, 178, modules},
        {"no pixels per module", 0, 21, modules},
        {"side beyond the pixel limit", 1000, 177, modules},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh file before each case lets the check below show that draw removed it.
        std::ofstream(path) << "stale";
        QRDrawPNG writer;
        EXPECT_EQ(writer.draw(path.c_str(), c.pixelsPerModule, c.moduleCount, c.modules),
                  QRDrawPNG::kWriteFailed);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

}  // namespace
