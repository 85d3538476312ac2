// Pages no one here wrote: a sample of the HTML documentation the installed
// Debian packages ship, served on a loopback server and opened in a web view
// of a phone's size, are laid out, painted at their top and further down,
// and tapped, under the sanitizers. No page paints blank, no script of the
// page or of the engine runs into the time limit, and where a page links a
// style sheet of its own, the sheet changes how the page is styled. Pages
// that are not installed are skipped; nothing leaves the machine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/foundation/Log.h"
#include "platform/graphics/Bitmap.h"
#include "platform/net/URLProtocol.h"
#include "platform/web/Painter.h"
#include "platform/web/WebView.h"
#include "tests/platform/graphics/Ink.h"
#include "tests/platform/web/WebViewRecorder.h"
#include "tests/support/LocalServer.h"

namespace {

namespace fs = std::filesystem;

// At most this many pages, half of them pages that link a style sheet of
// their own, each half spread over the sorted list of those installed, and
// none larger than this: the sample stays a few seconds a page on a small
// machine under the sanitizers.
constexpr std::size_t kSampleSize = 12;
constexpr std::uintmax_t kLargestPage = 600 * 1024;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Whether the page's <link rel="stylesheet"> elements name a sheet installed
// beside it (sheets of other sites are never loaded here).
bool linksLocalSheet(const fs::path& page) {
    const std::string text = contents(page);
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (auto at = lower.find("<link"); at != std::string::npos; at = lower.find("<link", at + 1)) {
        const auto end = lower.find('>', at);
        const auto tag = lower.substr(at, end == std::string::npos ? end : end - at);
        const auto href = tag.find("href=");
        if (tag.find("stylesheet") == std::string::npos ||
            tag.find("alternate") != std::string::npos || href == std::string::npos) {
            continue;
        }
        std::size_t from = at + href + 5;
        const char quote = text[from] == '"' || text[from] == '\'' ? text[from++] : ' ';
        const auto to = text.find_first_of(std::string(1, quote) + ">?#", from);
        const std::string url = text.substr(from, to == std::string::npos ? to : to - from);
        std::error_code error;
        if (!url.empty() && url.find(':') == std::string::npos && url[0] != '/' &&
            fs::is_regular_file(page.parent_path() / url, error)) {
            return true;
        }
    }
    return false;
}

// `count` pages spread over `pages`.
std::vector<fs::path> spread(const std::vector<fs::path>& pages, std::size_t count) {
    if (pages.size() <= count) {
        return pages;
    }
    std::vector<fs::path> out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(pages[i * pages.size() / count]);
    }
    return out;
}

// The colour most pixels of `bitmap` have: what a page paints as its
// background.
graphics::Rgba8 mostCommonPixel(const graphics::Bitmap& bitmap) {
    std::map<std::uint32_t, int> counts;
    std::uint32_t most = 0;
    int mostCount = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const auto p = bitmap.pixel(x, y);
            const std::uint32_t key =
                std::uint32_t{p.r} << 24 | std::uint32_t{p.g} << 16 | std::uint32_t{p.b} << 8 | p.a;
            if (++counts[key] > mostCount) {
                most = key;
                mostCount = counts[key];
            }
        }
    }
    return {static_cast<std::uint8_t>(most >> 24), static_cast<std::uint8_t>(most >> 16),
            static_cast<std::uint8_t>(most >> 8), static_cast<std::uint8_t>(most)};
}

struct Page {
    fs::path path;
    bool linksSheet = false;
};

std::vector<Page> samplePages() {
    std::vector<fs::path> linking;
    std::vector<fs::path> others;
    std::error_code error;
    for (fs::recursive_directory_iterator it("/usr/share/doc", error), end; !error && it != end;
         it.increment(error)) {
        const auto& path = it->path();
        if (it->is_regular_file(error) &&
            (path.extension() == ".html" || path.extension() == ".htm") &&
            it->file_size(error) <= kLargestPage) {
            (linksLocalSheet(path) ? linking : others).push_back(path);
        }
    }
    std::sort(linking.begin(), linking.end());
    std::sort(others.begin(), others.end());
    // Half and half, or as many of one kind as the other leaves room for.
    const std::size_t linked =
        std::min(linking.size(),
                 std::max(kSampleSize / 2, kSampleSize - std::min(kSampleSize, others.size())));
    std::vector<Page> sample;
    for (const auto& path : spread(linking, linked)) {
        sample.push_back({path, true});
    }
    for (const auto& path : spread(others, kSampleSize - sample.size())) {
        sample.push_back({path, false});
    }
    return sample;
}

// Fails every load that would leave the machine (pages link fonts and
// scripts of other sites), at once.
struct OffTheMachine : net::URLProtocol {
    using URLProtocol::URLProtocol;
    static bool canInitWithRequest(const net::URLRequest& request) {
        const auto& url = request.url();
        return url && (url->scheme() == "http" || url->scheme() == "https") &&
               url->host().value_or("") != "127.0.0.1";
    }
    void startLoading() override {
        client().didFailWithError(*this,
                                  net::URLError::make(net::URLErrorCode::notConnectedToInternet,
                                                      request().url()->absoluteString()));
    }
    void stopLoading() override {}
};

// Serves the documentation folder as it is on disk.
class DocumentationPagesTest : public testing::Test {
  protected:
    void SetUp() override {
        server.server().Get(
            R"(/doc/(.*))", [](const httplib::Request& request, httplib::Response& response) {
                const fs::path path = fs::path("/usr/share/doc") / request.matches[1].str();
                std::error_code error;
                if (path.lexically_normal().string().rfind("/usr/share/doc/", 0) != 0 ||
                    !fs::is_regular_file(path, error)) {
                    response.status = 404;
                    return;
                }
                const auto extension = path.extension().string();
                const std::string type = extension == ".html" || extension == ".htm" ? "text/html"
                                         : extension == ".css"                       ? "text/css"
                                         : extension == ".png"                       ? "image/png"
                                         : extension == ".js" ? "text/javascript"
                                                              : "application/octet-stream";
                response.set_content(contents(path), type);
            });
        server.start();
        net::URLProtocol::registerClass<OffTheMachine>("off the machine");
    }
    void TearDown() override { net::URLProtocol::unregisterClass("off the machine"); }

    testing_support::LocalServer server;
};

TEST_F(DocumentationPagesTest, InstalledDocumentationIsLaidOutPaintedScrolledAndTapped) {
    const auto pages = samplePages();
    if (pages.empty()) {
        GTEST_SKIP() << "no HTML documentation is installed";
    }
    for (const auto& [path, linksSheet] : pages) {
        SCOPED_TRACE(path.string());
        foundation::LogCapture log;
        auto view = std::make_shared<web::WebView>(graphics::Rect{0, 0, 375, 667});
        auto recorder = std::make_shared<testing_support::WebViewRecorder>();
        view->setDelegate(recorder);
        const auto url = server.url("/doc/" + path.lexically_relative("/usr/share/doc").string());
        view->loadRequest(net::URLRequest(*foundation::URL::fromString(url)));
        ASSERT_TRUE(testing_support::WebViewRecorder::waitUntilIdle(*view, 60));
        // A page that refreshes at once to another is that other page.
        if (view->isLoading()) {
            ASSERT_TRUE(testing_support::WebViewRecorder::waitUntilIdle(*view, 60));
        }
        ASSERT_FALSE(recorder->events.empty());
        EXPECT_EQ(recorder->events.back(), "finish");
        // Links stay on the page: the tap is what is tested, not the next page.
        recorder->refusedSchemes.insert("http");

        // Its text shows: the page is not blank, nor only its background.
        auto top = web::Painter::snapshot(*view);
        ASSERT_TRUE(top);
        const auto& shown = *top->bitmap();
        EXPECT_GT(inkIn(shown, {0, 0, 375, 667}, mostCommonPixel(shown), 8).count, 100);

        // The page is as long as its layout, and scrolls to its end.
        const auto size = view->scrollView()->contentSize();
        EXPECT_GE(size.height, 667);
        EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString(
                      "String(document.documentElement.scrollHeight)"),
                  std::to_string(static_cast<long>(std::round(size.height))));
        view->scrollView()->drag({0, -size.height});
        EXPECT_EQ(view->scrollView()->contentOffset().y, std::max(0.0, size.height - 667));
        EXPECT_TRUE(web::Painter::snapshot(*view));

        // A finger on its first link, then in the middle of the screen.
        view->stringByEvaluatingJavaScriptFromString("scrollTo(0, 0)");
        const std::string centre = view->stringByEvaluatingJavaScriptFromString(
            "var links = document.querySelectorAll('a[href]'), at = '';"
            "for (var i = 0; i < links.length && !at; i++) {"
            "  var r = links[i].getBoundingClientRect();"
            "  if (r.width > 0 && r.top >= 0 && r.bottom <= innerHeight)"
            "    at = (r.left + r.width / 2) + ' ' + (r.top + r.height / 2); }"
            "at");
        graphics::Point link{187, 333};
        std::sscanf(centre.c_str(), "%lf %lf", &link.x, &link.y);
        EXPECT_TRUE(view->tapAtPoint(link));
        EXPECT_TRUE(view->tapAtPoint({187, 333}));
        testing_support::WebViewRecorder::waitUntilIdle(*view, 10);

        // Its linked sheets take effect: without them, the computed style of
        // some element of the page's start is another.
        if (linksSheet) {
            view->stringByEvaluatingJavaScriptFromString(
                "var sampled = Array.prototype.slice.call("
                "  document.querySelectorAll('html, body, body *'), 0, 300);"
                "function styles() { return sampled.map(function (e) {"
                "  var s = getComputedStyle(e), out = [];"
                "  for (var i = 0; i < s.length; i++) out.push(s.item(i) + ': ' + "
                "s.getPropertyValue(s.item(i)));"
                "  return e.localName + ' { ' + out.join('; ') + ' }'; }); }"
                "var styled = styles(); ''");
            const std::string change = view->stringByEvaluatingJavaScriptFromString(
                "document.querySelectorAll('link').forEach(function (l) {"
                "  if (/(^|\\s)stylesheet(\\s|$)/i.test(l.getAttribute('rel'))) l.remove(); });"
                "var plain = styles(), change = '';"
                "for (var i = 0; i < sampled.length && !change; i++)"
                "  if (styled[i] !== plain[i]) change = styled[i] + ' without its sheets: ' + "
                "plain[i];"
                "change");
            EXPECT_NE(change, "") << "no element is styled by the page's linked sheets";
        }
        EXPECT_FALSE(log.contains("ran longer than")) << log.text();
    }
}

}  // namespace
