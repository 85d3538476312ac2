// Linked style sheets through a web view: fetched through the view's loads
// from a loopback server, holding the page's load, cascading with style
// elements in document order, with their @import rules and the @media blocks
// that match the view's size.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/WebView.h"
#include "tests/platform/web/WebViewRecorder.h"
#include "tests/support/LocalServer.h"

using foundation::URL;
using testing_support::LocalServer;
using testing_support::WebViewRecorder;
using web::WebView;

namespace {

// Serves the style sheets from a loopback server, logs every sheet path it is asked for, and gives
// each test a 320 by 250 view with a WebViewRecorder as its delegate.
class WebPageStyleSheetsTest : public testing::Test {
  protected:
    void SetUp() override {
        // site.css imports colors.css, and colors.css imports site.css back, so the fetch counts
        // can show the cycle ends. wide.css is imported only for screens at least 1000px wide,
        // which the 320px view is not.
        sheet("/css/site.css",
              "@import 'parts/colors.css';\n"
              "@import url(\"/css/wide.css\") screen and (min-width: 1000px);\n"
              "#a { width: 11px } #b { width: 12px } #c { width: 13px }");
        sheet("/css/parts/colors.css", "@import '../site.css'; #d { width: 14px }");
        sheet("/css/wide.css", "#d { width: 99px }");
        sheet("/late.css", "#b { width: 22px }");
        // Held back 300 ms on the server, so a page that links it has to wait for it.
        sheet("/slow.css", "#e { width: 15px }", 300);
        // Gives #m 16px, or 17px once the view is at least 500px wide.
        sheet("/mobile.css", "#m { width: 16px } @media (min-width: 500px) { #m { width: 17px } }");
        // Answers 404 with a body that would give #a 1px. The cascade test expects 11, so an error
        // response adds no rules.
        server.serve("/missing.css", 404, "#a { width: 1px }", "text/css");
        server.start();
        // Every media query below is judged against this 320 by 250 frame.
        view = std::make_shared<WebView>(graphics::Rect{{0, 0}, {320, 250}});
        recorder = std::make_shared<WebViewRecorder>();
        view->setDelegate(recorder);
    }

    // Registers a GET handler that captures path, text and delay by value. It appends the path to
    // fetched under the mutex, because the test reads that list through fetches() while the server
    // answers. It then sleeps delayMilliseconds times 1000 microseconds (300 gives 300000) before
    // setting the body as text/css.
    void sheet(const std::string& path, const std::string& text, int delayMilliseconds = 0) {
        server.server().Get(path, [this, path, text, delayMilliseconds](
                                      const httplib::Request&, httplib::Response& response) {
            {
                std::lock_guard lock(mutex);
                fetched.push_back(path);
            }
            if (delayMilliseconds > 0) {
                ::usleep(delayMilliseconds * 1000);
            }
            response.set_content(text, "text/css");
        });
    }
    // The base URL resolves relative hrefs such as css/site.css. The wait for an idle view comes
    // before the caller reads any widths.
    void loadHTML(const std::string& html, const std::string& base) {
        view->loadHTMLString(html, URL::fromString(base));
        ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
    }
    // Answers the offsetWidth of each space-separated id, joined by single spaces in the same
    // order. For example, 'a b' after the first test's load gives '11 3'. Each id must name an
    // element in the page.
    std::string widths(const std::string& ids) {
        return eval("'" + ids +
                    "'.split(' ').map(function (id) { return "
                    "document.getElementById(id).offsetWidth; }).join(' ')");
    }
    std::string eval(const std::string& script) {
        return view->stringByEvaluatingJavaScriptFromString(script);
    }
    // Returns a copy taken under the mutex, so the caller never reads while a handler appends.
    std::vector<std::string> fetches() {
        std::lock_guard lock(mutex);
        return fetched;
    }

    LocalServer server;
    std::mutex mutex;
    // Sheet paths in request order, one entry per request, guarded by mutex.
    std::vector<std::string> fetched;
    std::shared_ptr<WebView> view;
    std::shared_ptr<WebViewRecorder> recorder;
};

constexpr const char* kBoxes =
    "<div id='a'>a</div><div id='b'>b</div><div id='c'>c</div><div id='d'>d</div>"
    "<div id='e'>e</div><div id='m'>m</div>";

TEST_F(WebPageStyleSheetsTest, LinkedSheetsCascadeWithStyleElementsInDocumentOrder) {
    // Both /slow.css links name the same sheet, and e's 15px comes through the screen one. The 404
    // link fires onerror, which sets its title.
    loadHTML(std::string("<head><style>#a { width: 1px } #b { width: 2px }</style>"
                         "<link rel='stylesheet' href='css/site.css'>"
                         "<style>#b { width: 3px }</style>"
                         "<link rel='alternate stylesheet' href='/late.css'>"
                         "<link rel='stylesheet' href='/missing.css' onerror=\"this.title='no'\">"
                         "<link rel='stylesheet' href='/slow.css' media='print'>"
                         "<link rel='stylesheet' href='/slow.css' media='screen'>"
                         "<style>#c { width: 4px }</style></head><body>") +
                 kBoxes + "</body>",
             server.url("/page"));
    // Later rules win: a from the sheet over the style before it, b from the
    // style after it, c from the last style; the sheet imported by the
    // sheet's own URL applies, the one for wide screens and the alternate
    // sheet do not, and the import cycle back to the sheet ends.
    EXPECT_EQ(widths("a b c d e"), "11 3 4 14 15");
    EXPECT_EQ(eval("document.querySelector('link[href=\"/missing.css\"]').title"), "no");
    const auto loads = fetches();
    // The alternate sheet is never requested, not merely left unapplied.
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "/late.css"), 0);
    // site.css is requested once, even though colors.css imports it back.
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "/css/site.css"), 1);
}

TEST_F(WebPageStyleSheetsTest, ThePageLoadsOnlyOnceItsSheetsArrived) {
    // The link's onload has to run before the body's, and the body's onload already sees e at 15px
    // from the delayed sheet.
    loadHTML(std::string("<head><link rel='stylesheet' href='/slow.css' "
                         "onload=\"document.title += 'sheet,'\"></head>"
                         "<body onload=\"document.title += 'page,' + "
                         "document.getElementById('e').offsetWidth\">") +
                 kBoxes + "</body>",
             server.url("/page"));
    // One finish is reported for the page, with the slow sheet included.
    EXPECT_EQ(recorder->finishes, 1);
    EXPECT_EQ(view->title(), "sheet,page,15");

    // A sheet a script links later applies when it arrives.
    eval(
        "var l = document.createElement('link'); l.rel = 'stylesheet'; l.href = '/late.css';"
        "l.onload = function () { document.title = 'late ' + "
        "document.getElementById('b').offsetWidth; };"
        "document.head.appendChild(l)");
    // The link's onload replaces the title, so a change of title means the late sheet has loaded.
    ASSERT_TRUE(foundation::RunLoop::main().runUntil(
        [&] { return eval("document.title") != "sheet,page,15"; }, 10));
    // No other rule in this page styles #b, so 22 can only come from late.css.
    EXPECT_EQ(eval("document.title"), "late 22");
}

TEST_F(WebPageStyleSheetsTest, MediaBlocksFollowTheViewsSize) {
    loadHTML(std::string("<link rel='stylesheet' href='/mobile.css'>") + kBoxes,
             server.url("/page"));
    EXPECT_EQ(widths("m"), "16");
    view->setFrame({{0, 0}, {600, 250}});
    // The new 600px frame applies at once, with no reload.
    EXPECT_EQ(widths("m"), "17");
}

// A 320 by 250 view has an aspect ratio of 1.28, which is at least 1/1 but below 16/9 (about
// 1.78). At 16 pixels an em, 20em is 320, so min-width 20em holds and 21em (336) does not.
TEST_F(WebPageStyleSheetsTest, MediaQueriesMatchAScreenOfTheViewsSize) {
    // The view is 320 by 250: a small landscape screen.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"all", true},
        {"screen", true},
        {"print", false},
        {"tv", false},
        {"only screen", true},
        {"not print", true},
        {"not screen", false},
        {"(max-width: 480px)", true},
        {"(max-width: 319px)", false},
        {"(min-width: 320px)", true},
        {"(min-width: 20em)", true},  // an em is 16 pixels
        {"(min-width: 21em)", false},
        {"(width: 320px)", true},
        {"(min-height: 250px) and (max-height: 250px)", true},
        {"(max-height: 200px)", false},
        {"(max-device-width: 480px)", true},
        {"(orientation: landscape)", true},
        {"(orientation: portrait)", false},
        {"(min-aspect-ratio: 16/9)", false},
        {"(min-aspect-ratio: 1/1)", true},
        {"screen and (max-width: 600px)", true},
        {"screen and (min-width: 600px)", false},
        {"print and (max-width: 600px)", false},
        {"print, (max-width: 600px)", true},  // a comma lists alternatives
        {"not screen and (min-width: 600px)", true},
        {"(max-width: 600px) and (orientation: portrait)", false},
        {"(prefers-reduced-motion: reduce)", false},  // unknown features do not match
        {"not (hover: hover)", false},
        {"(max-width: 600px) or (min-width: 900px)", false},
        {"screen and", false},
        {"(max-width: 600px", false},
        {"(max-width: wide)", false},
    };
    std::string html = "<style>";
    std::string ids;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Case i becomes an @media block giving #qi 5px. The id selector outweighs the later div
        // rule, so a matching query yields 5 and any other yields the div's 1.
        html += "@media " + cases[i].first + " { #q" + std::to_string(i) + " { width: 5px } }\n";
        // Builds 'q0 q1 q2 ...' in case order, with no leading space.
        ids += (i ? " q" : "q") + std::to_string(i);
    }
    html += "div { width: 1px }</style>";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        html += "<div id='q" + std::to_string(i) + "'>x</div>";
    }
    loadHTML(html, server.url("/page"));
    const std::string answer = widths(ids);
    std::istringstream read(answer);
    for (const auto& [query, matches] : cases) {
        std::string width;
        read >> width;
        // Streams the query text so that a failure names its case.
        EXPECT_EQ(width, matches ? "5" : "1") << query;
    }
}

TEST_F(WebPageStyleSheetsTest, OnlyPagesThatAreLocalFilesLinkLocalSheets) {
    // The folder is named by process id, so separate runs do not share files.
    const auto folder =
        std::filesystem::temp_directory_path() / ("web-style-sheets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "style");
    // page.css imports more.css by a relative path, which resolves inside the style folder.
    std::ofstream(folder / "style" / "page.css") << "@import 'more.css'; #a { width: 31px }";
    std::ofstream(folder / "style" / "more.css") << "#b { width: 32px }";
    const std::string page = std::string(
                                 "<style>div { width: 1px }</style>"
                                 "<link rel='stylesheet' href='file://") +
                             (folder / "style" / "page.css").string() + "'>" + kBoxes;

    // Collects log output from here on, to catch the refusal message.
    foundation::LogCapture log;
    loadHTML(page, server.url("/page"));
    // From an http page the file sheet is refused, so a and b keep the style element's 1px.
    EXPECT_EQ(widths("a b"), "1 1");
    EXPECT_NE(log.text().find("Refused to load the local file file://" +
                              (folder / "style" / "page.css").string() + " as a style sheet"),
              std::string::npos)
        << log.text();

    loadHTML(page, "file://" + (folder / "page.html").string());
    // With a file base, the sheet and its import both load: 31 comes from page.css and 32 from
    // more.css.
    EXPECT_EQ(widths("a b"), "31 32");
    std::filesystem::remove_all(folder);
}

}  // namespace
