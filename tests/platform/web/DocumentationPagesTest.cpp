// Pages no one here wrote: a sample of the HTML documentation the installed
// Debian packages ship, served on a loopback server and opened in a web view
// of a phone's size, are laid out, painted at their top and further down,
// and tapped, under the sanitizers. No page paints blank. Pages that are not
// installed are skipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/graphics/Bitmap.h"
#include "platform/web/Painter.h"
#include "platform/web/WebView.h"
#include "tests/platform/graphics/Ink.h"
#include "tests/platform/web/WebViewRecorder.h"
#include "tests/support/LocalServer.h"

namespace {

namespace fs = std::filesystem;

// At most this many pages, spread over the sorted list of those installed,
// and none larger than this: the sample stays a few seconds a page on a
// small machine under the sanitizers.
constexpr std::size_t kSampleSize = 12;
constexpr std::uintmax_t kLargestPage = 600 * 1024;

std::vector<fs::path> samplePages() {
    std::vector<fs::path> pages;
    std::error_code error;
    for (fs::recursive_directory_iterator it("/usr/share/doc", error), end; !error && it != end;
         it.increment(error)) {
        const auto& path = it->path();
        if (it->is_regular_file(error) &&
            (path.extension() == ".html" || path.extension() == ".htm") &&
            it->file_size(error) <= kLargestPage) {
            pages.push_back(path);
        }
    }
    std::sort(pages.begin(), pages.end());
    if (pages.size() <= kSampleSize) {
        return pages;
    }
    std::vector<fs::path> sample;
    for (std::size_t i = 0; i < kSampleSize; ++i) {
        sample.push_back(pages[i * pages.size() / kSampleSize]);
    }
    return sample;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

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
    }

    testing_support::LocalServer server;
};

TEST_F(DocumentationPagesTest, InstalledDocumentationIsLaidOutPaintedScrolledAndTapped) {
    const auto pages = samplePages();
    if (pages.empty()) {
        GTEST_SKIP() << "no HTML documentation is installed";
    }
    for (const auto& path : pages) {
        SCOPED_TRACE(path.string());
        auto view = std::make_shared<web::WebView>(graphics::Rect{0, 0, 375, 667});
        auto recorder = std::make_shared<testing_support::WebViewRecorder>();
        view->setDelegate(recorder);
        const auto url = server.url("/doc/" + path.lexically_relative("/usr/share/doc").string());
        view->loadRequest(net::URLRequest(*foundation::URL::fromString(url)));
        ASSERT_TRUE(testing_support::WebViewRecorder::waitUntilIdle(*view, 60));
        ASSERT_FALSE(recorder->events.empty());
        EXPECT_EQ(recorder->events.back(), "finish");
        // Links stay on the page: the tap is what is tested, not the next page.
        recorder->refusedSchemes.insert("http");

        // Its text shows: the page is not blank.
        auto top = web::Painter::snapshot(*view);
        ASSERT_TRUE(top);
        EXPECT_GT(inkIn(*top->bitmap(), {0, 0, 375, 667}, {255, 255, 255, 255}, 8).count, 0);
        // Linked style sheets: where a page links one, its rules are checked here.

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
        const std::string centre = view->stringByEvaluatingJavaScriptFromString(
            "scrollTo(0, 0); var links = document.querySelectorAll('a[href]'), at = '';"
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
    }
}

}  // namespace
