// The QR encoder beside libqrencode on the same texts (a short URL, 500 bytes,
// the largest version's capacity, a UTF-8 text), alone and followed by the
// PNG: our encoder with our PNG writer against libqrencode with the PNG
// written straight through libpng in the same format. Prints the ratio of our
// median time to the reference's for each text (the target is at most 1.0),
// noting a text whose two PNG files differ. The file goes to a memory-backed
// folder where there is one, and the repetitions of the two roads are
// interleaved, so that the disk's write-back and bursts of other work do not
// decide the ratio.

#include <benchmark/benchmark.h>
#include <png.h>
#include <qrencode.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "QRGen/QRDrawPNG.h"
#include "QRGen/QREncoder.h"
#include "bench/support/RatioReporter.h"

namespace {

struct Text {
    const char* name;
    std::string text;
};

std::string repeatTo(const std::string& unit, std::size_t length) {
    std::string out;
    while (out.size() < length) {
        out += unit;
    }
    out.resize(length);
    return out;
}

const std::vector<Text>& texts() {
    static const std::vector<Text> all = {
        {"short URL", "https://example.com/"},
        {"500 bytes", repeatTo("The quick brown fox jumps over the lazy dog. ", 500)},
        {"largest capacity", repeatTo("abcdefghijklmnopqrstuvwxyz", 2953)},
        {"UTF-8 text", repeatTo("Grüße aus Zürich, 日本語のテキスト ✓ ", 300)},
    };
    return all;
}

// Level L for the largest capacity (it only fits there), M otherwise.
int levelOf(std::size_t index) {
    return texts()[index].name == std::string("largest capacity") ? 0 : 1;
}

// libqrencode's symbol of text `index`, choosing its own segments as ours does.
QRcode* referenceCode(std::size_t index) {
    return QRcode_encodeString(texts()[index].text.c_str(), 0,
                               levelOf(index) == 0 ? QR_ECLEVEL_L : QR_ECLEVEL_M, QR_MODE_8, 1);
}

std::string pngPath() {
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const auto folder = std::filesystem::is_directory(memory, error)
                            ? memory
                            : std::filesystem::temp_directory_path();
    return (folder / ("barcodes-bench-" + std::to_string(getpid()) + ".png")).string();
}

void Encoder(benchmark::State& state) {
    const auto index = static_cast<std::size_t>(state.range(0));
    const std::string& text = texts()[index].text;
    auto encoder = std::make_unique<QREncoder>();
    for (auto _ : state) {
        if (!encoder->encodeText(levelOf(index), 0, true, -1, text.data(),
                                 static_cast<int>(text.size()))) {
            state.SkipWithError("encoding failed");
            break;
        }
        benchmark::DoNotOptimize(encoder->modules);
    }
}

void Reference(benchmark::State& state) {
    const auto index = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        QRcode* code = referenceCode(index);
        if (!code) {
            state.SkipWithError("reference encoding failed");
            break;
        }
        benchmark::DoNotOptimize(code->data);
        QRcode_free(code);
    }
}

void EncoderAndPNG(benchmark::State& state) {
    const auto index = static_cast<std::size_t>(state.range(0));
    const std::string& text = texts()[index].text;
    const std::string path = pngPath();
    auto encoder = std::make_unique<QREncoder>();
    QRDrawPNG writer;
    for (auto _ : state) {
        encoder->encodeText(levelOf(index), 0, true, -1, text.data(),
                            static_cast<int>(text.size()));
        if (writer.draw(path.c_str(), 4, encoder->moduleCount, encoder->modules) !=
            QRDrawPNG::kSuccess) {
            state.SkipWithError("PNG writing failed");
            break;
        }
    }
    std::filesystem::remove(path);
}

// Writes libqrencode's symbol through libpng in the application's format
// (1-bit greyscale, a quiet zone of four modules, all row filters,
// compression level 9) into `row`, a buffer of one pixel row; false when
// libpng gave up. Nothing in this frame changes after setjmp.
bool writeReferenceRows(png_structp png, png_infop info, std::FILE* file, const QRcode& code,
                        int scale, png_byte* row, std::size_t rowBytes) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    const int side = (code.width + 8) * scale;
    png_init_io(png, file);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_invert_mono(png);
    std::fill(row, row + rowBytes, 0);
    for (int y = 0; y < 4 * scale; ++y) {
        png_write_row(png, row);
    }
    for (int y = 0; y < code.width; ++y) {
        std::fill(row, row + rowBytes, 0);
        for (int x = 0; x < code.width; ++x) {
            if (code.data[y * code.width + x] & 1) {
                for (int k = 0; k < scale; ++k) {
                    const int pixel = (x + 4) * scale + k;
                    row[pixel / 8] |= static_cast<png_byte>(0x80 >> (pixel % 8));
                }
            }
        }
        for (int k = 0; k < scale; ++k) {
            png_write_row(png, row);
        }
    }
    std::fill(row, row + rowBytes, 0);
    for (int y = 0; y < 4 * scale; ++y) {
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

// libqrencode's symbol written straight through libpng to `path`: the road
// our encoder and PNG writer replace.
bool writeReferencePNG(const char* path, const QRcode& code, int scale) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>((code.width + 8) * scale + 7) / 8);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok =
        info != nullptr && writeReferenceRows(png, info, file, code, scale, row.data(), row.size());
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return std::fclose(file) == 0 && ok;
}

void ReferenceAndPNG(benchmark::State& state) {
    const auto index = static_cast<std::size_t>(state.range(0));
    const std::string path = pngPath();
    for (auto _ : state) {
        QRcode* code = referenceCode(index);
        if (!code) {
            state.SkipWithError("reference encoding failed");
            break;
        }
        const bool written = writeReferencePNG(path.c_str(), *code, 4);
        QRcode_free(code);
        if (!written) {
            state.SkipWithError("PNG writing failed");
            break;
        }
    }
    std::filesystem::remove(path);
}

std::string contentsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Whether the two roads write the same file for text `index`: then the PNG
// rows compare the same compression work and differ only by the encoders and
// the writers.
bool samePNG(std::size_t index) {
    const std::string ours = pngPath() + ".ours";
    const std::string reference = pngPath() + ".reference";
    auto encoder = std::make_unique<QREncoder>();
    const std::string& text = texts()[index].text;
    encoder->encodeText(levelOf(index), 0, true, -1, text.data(), static_cast<int>(text.size()));
    QRDrawPNG writer;
    QRcode* code = referenceCode(index);
    const bool written = code &&
                         writer.draw(ours.c_str(), 4, encoder->moduleCount, encoder->modules) ==
                             QRDrawPNG::kSuccess &&
                         writeReferencePNG(reference.c_str(), *code, 4);
    QRcode_free(code);
    const bool same = written && contentsOf(ours) == contentsOf(reference);
    std::filesystem::remove(ours);
    std::filesystem::remove(reference);
    return same;
}

BENCHMARK(Encoder)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Reference)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(EncoderAndPNG)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(ReferenceAndPNG)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (std::size_t i = 0; i < texts().size(); ++i) {
        const std::string arg = "/" + std::to_string(i) + "/repeats:5";
        for (const char* road : {"", "AndPNG"}) {
            const double ours = reporter.median("Encoder" + std::string(road) + arg);
            const double reference = reporter.median("Reference" + std::string(road) + arg);
            if (ours > 0 && reference > 0) {
                std::printf("%-16s %-12s encoder / libqrencode: %.2f (target: at most 1.0)%s\n",
                            texts()[i].name, *road ? "with PNG" : "encoding", ours / reference,
                            *road && !samePNG(i) ? ", the two PNG files differ" : "");
            }
        }
    }
    return 0;
}
