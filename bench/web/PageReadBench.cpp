// What a page costs to read through its layout, on generated pages in a web
// view of a phone's size:
// - a long manual (sections of headings, paragraphs, lists and code, about
//   8 MB) whose script reads one element's getBoundingClientRect;
// - 150,000 paragraphs whose script reads document.body.offsetHeight;
// - the snapshot of each page scrolled to its middle, and of one paragraph of
//   10 MB of words.
// Each benchmark also reports the peak resident size of the process so far.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/web/Painter.h"
#include "platform/web/WebView.h"

namespace {

// Sections are appended until the text reaches 8,400,000 bytes. Every section heading gets the id
// 's' + n, so the 's3' element read by ManualBoundingRect exists.
std::string manual() {
    std::string html =
        "<html><head><style>h2 { color: #336 } .note { padding: 4px; border: 1px solid #999 }"
        "code { font-size: 12px }</style></head><body>";
    for (int section = 0; html.size() < 8'400'000; ++section) {
        const auto n = std::to_string(section);
        html += "<h2 id='s" + n + "'>Section " + n + "</h2>";
        for (int p = 0; p < 6; ++p) {
            html += "<p>This paragraph of section " + n + " tells how the <a href='#s" + n +
                    "'>options</a> work together, what they default to and which "
                    "<code>flags</code> change them when the program starts.</p>";
        }
        html +=
            "<ul><li>first item</li><li>second <b>item</b></li><li>third item</li></ul>"
            "<div class='note'>A note on section " +
            n +
            "</div><pre>code line one\n"
            "code line two</pre>";
    }
    return html + "</body></html>";
}

std::string paragraphs() {
    std::string html = "<html><body>";
    for (int i = 0; i < 150'000; ++i) {
        html += "<p>Paragraph " + std::to_string(i) + "</p>";
    }
    return html + "</body></html>";
}

// One paragraph with no margins, whose words cycle through 997 distinct forms until the text
// reaches 10,000,000 bytes.
std::string paragraph() {
    std::string html = "<body style='margin:0'><p style='margin:0'>";
    for (int i = 0; html.size() < 10'000'000; ++i) {
        html += "word" + std::to_string(i % 997) + " ";
    }
    return html + "</p></body>";
}

// ru_maxrss is in kilobytes on Linux, hence the division by 1024. It is a peak for the whole
// process, so it never falls and includes pages loaded by earlier benchmarks.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// The view is 375 x 667. The first idle turn lets the load begin. The wait, with a limit of 600,
// then lasts until loading ends, and the second idle turn runs work the finish queued.
std::shared_ptr<web::WebView> loaded(const std::string& html) {
    auto view = std::make_shared<web::WebView>(graphics::Rect{0, 0, 375, 667});
    view->loadHTMLString(html, foundation::URL::fromString("http://bench.test/page"));
    foundation::RunLoop::main().runUntilIdle();
    foundation::RunLoop::main().runUntil([&] { return !view->isLoading(); }, 600);
    foundation::RunLoop::main().runUntilIdle();
    return view;
}

// Loading happens before the loop, so it is not timed. "loaded MB" is therefore the peak right
// after the load, and "peak MB" is the peak after the reads.
void read(benchmark::State& state, const std::string& html, const std::string& script) {
    auto view = loaded(html);
    state.counters["loaded MB"] = peakMegabytes();
    std::string answer;
    for (auto _ : state) {
        // A change to the document drops the layout the last read made.
        view->stringByEvaluatingJavaScriptFromString(
            "document.body.setAttribute('data-n', String(Math.random()))");
        answer = view->stringByEvaluatingJavaScriptFromString(script);
    }
    // The label shows the last iteration's answer, for example the element's top and height.
    state.SetLabel(answer);
    state.counters["peak MB"] = peakMegabytes();
}

void snapshot(benchmark::State& state, const std::string& html) {
    auto view = loaded(html);
    // Scrolled once, before timing, so every snapshot paints the middle of the page.
    view->stringByEvaluatingJavaScriptFromString(
        "scrollTo(0, document.documentElement.scrollHeight / 2)");
    for (auto _ : state) {
        view->stringByEvaluatingJavaScriptFromString(
            "document.body.setAttribute('data-n', String(Math.random()))");
        benchmark::DoNotOptimize(web::Painter::snapshot(*view));
    }
    state.counters["peak MB"] = peakMegabytes();
}

void ManualBoundingRect(benchmark::State& state) {
    // Each benchmark function has its own static, so the manual is built separately for
    // ManualBoundingRect and ManualSnapshot. Each copy is built on the first call to its function.
    static const auto html = manual();
    read(state, html,
         "var r = document.getElementById('s3').getBoundingClientRect(); r.top + ' ' + r.height");
}

void ParagraphsBodyHeight(benchmark::State& state) {
    static const auto html = paragraphs();
    read(state, html, "String(document.body.offsetHeight)");
}

void ManualSnapshot(benchmark::State& state) {
    static const auto html = manual();
    snapshot(state, html);
}

void ParagraphsSnapshot(benchmark::State& state) {
    static const auto html = paragraphs();
    snapshot(state, html);
}

void ParagraphSnapshot(benchmark::State& state) {
    static const auto html = paragraph();
    snapshot(state, html);
}

// Benchmarks run in registration order, so this single 10 MB snapshot goes first and its peak MB
// is not raised by the other pages.
BENCHMARK(ParagraphSnapshot)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ManualBoundingRect)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ParagraphsBodyHeight)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ManualSnapshot)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ParagraphsSnapshot)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The default main reports only to the console. No ratios are printed.
BENCHMARK_MAIN();
