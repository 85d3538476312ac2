// The cost of inserting and saving one Barcode with a 128x128 thumbnail into
// a history of 100 and of 10,000 codes; prints the ratio of the two (a save
// must not grow with the history: the target is at most 1.5).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "bench/support/RatioReporter.h"
#include "model/Barcode.h"
#include "model/BarcodeStore.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PNGCodec.h"

namespace {

// Static, so the name is computed once. The same folder is used for BARCODES_HOME, for the stores
// and for the final removal.
std::filesystem::path benchFolder() {
    static const auto folder =
        std::filesystem::temp_directory_path() / ("barcodes-bench-" + std::to_string(getpid()));
    return folder;
}

// The fixed seed gives the same noise each run. Red and green come from the low two bytes of each
// random word, blue is fixed at 128, and the pixel is opaque.
graphics::Image::Ptr thumbnail(unsigned seed) {
    std::mt19937 random(seed);
    auto bitmap = graphics::Bitmap::make(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            auto v = random();
            bitmap->setPixel(x, y,
                             graphics::Rgba8{static_cast<std::uint8_t>(v),
                                             static_cast<std::uint8_t>(v >> 8), 128, 255});
        }
    }
    return graphics::Image::make(bitmap);
}

// A store holding `count` codes, each with a stored thumbnail, opened the way
// the application opens it, with the history fetched as the list does.
std::shared_ptr<store::Context> historyOf(int count) {
    auto path = benchFolder() / ("history-" + std::to_string(count) + ".dat");
    // Removes a file left by an earlier run, so the history holds exactly `count` codes.
    std::filesystem::remove(path);
    // The thumbnail is encoded once and the same PNG bytes are stored for all `count` codes. The
    // dereference assumes encoding succeeds.
    auto png = *graphics::PNGCodec::encode(*thumbnail(1)->bitmap());
    {
        // This context goes out of scope before the file is reopened below. The timed context
        // therefore starts from the saved file.
        auto context = BarcodeStore::openContext(path.string(), nullptr);
        for (int i = 0; i < count; ++i) {
            auto code = context->insertNewObject<Barcode>("Barcode");
            // The dates are i seconds after the reference date, so they are distinct and ordered.
            code->setDate(foundation::Date::fromTimeIntervalSinceReferenceDate(i));
            code->setType(13);
            code->setData("400638133393" + std::to_string(i % 10));
            code->setValue(png, "_thumb");
        }
        context->save(nullptr);
    }
    auto context = BarcodeStore::openContext(path.string(), nullptr);
    // Newest first, as the list shows them. The fetched result is not kept.
    store::FetchRequest request("Barcode");
    request.sortDescriptors = {store::SortDescriptor("date", false)};
    context->executeFetchRequest(request, nullptr);
    return context;
}

void InsertAndSaveOneBarcode(benchmark::State& state) {
    auto context = historyOf(static_cast<int>(state.range(0)));
    auto thumb = thumbnail(2);
    // Each iteration adds one more code. With the fixed 200 iterations, both sizes perform the
    // same number of saves, ending at `count` + 200 codes.
    for (auto _ : state) {
        auto code = context->insertNewObject<Barcode>("Barcode");
        code->setDate(foundation::Date::now());
        code->setType(64);
        code->setData("http://example.com/");
        code->setThumb(thumb);
        if (!context->save(nullptr)) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(InsertAndSaveOneBarcode)
    ->Arg(100)
    ->Arg(10000)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::create_directories(benchFolder());
    setenv("BARCODES_HOME", benchFolder().c_str(), 1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Fixing Iterations puts "/iterations:200" into the run names. For example, 3.0 ms against 2.0
    // ms prints 1.50, which is just within the target.
    double small = reporter.fastest("InsertAndSaveOneBarcode/100/iterations:200");
    double large = reporter.fastest("InsertAndSaveOneBarcode/10000/iterations:200");
    if (small > 0 && large > 0) {
        std::printf("save into 10,000 codes / save into 100 codes: %.2f (target: at most 1.5)\n",
                    large / small);
    }
    // Deletes both stores together with the folder.
    std::filesystem::remove_all(benchFolder());
    return 0;
}
