/*
 * Checks, against a loopback HTTP server, what a web view loads beyond its document. An iframe
 * runs in its own global yet reaches its parent. Images and pixels are fetched with the document
 * as referer before the load event. Scripts added late run and report load or error.
 * document.cookie reads and writes the shared cookie jar. SetUp registers every route, starts the
 * server and only then creates the 320x50 view with its recording delegate. The pixel route
 * appends to hits under the mutex, and pixelHits copies the list out under the same lock, because
 * the server's handlers and the test both touch it.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "platform/foundation/RunLoop.h"
#include "platform/net/CookieJar.h"
#include "platform/web/WebView.h"
#include "tests/platform/web/WebViewRecorder.h"
#include "tests/support/LocalServer.h"

using foundation::RunLoop;
using foundation::URL;
using testing_support::LocalServer;
using testing_support::WebViewRecorder;
using web::WebView;

namespace {

// Frames in their own globals, images and pixels through the URL system, and
// document.cookie over the shared jar, against a loopback server.
class WebPageResourcesTest : public testing::Test {
  protected:
    void SetUp() override {
        auto& s = server.server();
        s.Get("/outer", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                "<script>var shared = 'outer';</script><iframe id='f' src='/child'></iframe>",
                "text/html");
        });
        // The child assigns the undeclared leaked and declares its own shared, so the test can
        // show neither reaches the outer frame. It then writes fromChild onto its parent and
        // navigates to a gmsg URL, which the delegate is asked about.
        s.Get("/child", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                "<script>leaked = 'child'; var shared = 'child';"
                "parent.fromChild = location.href + ' ' + (top === parent) + ' ' + parent.shared;"
                "location.href = 'gmsg://ad/fromChild?x=1';</script>",
                "text/html");
        });
        s.Get(R"(/pixel/(\w+))", [this](const httplib::Request& request,
                                        httplib::Response& response) {
            std::lock_guard lock(mutex);
            hits.push_back(request.matches[1].str() + " " + request.get_header_value("Referer") +
                           " " + request.get_header_value("Cookie"));
            // The body is just the GIF signature bytes; the tests check the request was made, not
            // the decoded image.
            response.set_content("GIF89a", "image/gif");
        });
        s.Get("/missing.gif",
              [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
        s.Get("/late.js", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("window.ran.push('late');", "application/javascript");
        });
        s.Get("/cookies", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "served=1; Path=/");
            response.set_content("<p>cookies</p>", "text/html");
        });
        s.Get("/hidden", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "secret=1; Path=/; HttpOnly");
            response.set_content("<p>hidden</p>", "text/html");
        });
        server.start();
        // The view is created after server.start(), so the URLs built from server.url point at a
        // running server.
        view = std::make_shared<WebView>(graphics::Rect{{0, 0}, {320, 50}});
        recorder = std::make_shared<WebViewRecorder>();
        view->setDelegate(recorder);
    }

    // An ASSERT_TRUE inside a void helper returns only from the helper on failure; the calling
    // test goes on and reports the failure.
    void load(const std::string& path) {
        view->loadRequest(net::URLRequest(*URL::fromString(server.url(path))));
        ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
    }
    void loadHTML(const std::string& html) {
        // The base URL is the server's /ad, so relative sources such as /pixel/tag resolve to the
        // loopback server and every request carries /ad as its Referer.
        view->loadHTMLString(html, URL::fromString(server.url("/ad")));
        ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
    }
    std::string eval(const std::string& script) {
        return view->stringByEvaluatingJavaScriptFromString(script);
    }
    // Returns a copy taken under the lock, so callers read it without holding the mutex while the
    // server may still append.
    std::vector<std::string> pixelHits() {
        std::lock_guard lock(mutex);
        return hits;
    }

    LocalServer server;
    std::mutex mutex;
    std::vector<std::string> hits;
    std::shared_ptr<WebView> view;
    std::shared_ptr<WebViewRecorder> recorder;
};

TEST_F(WebPageResourcesTest, EachFrameRunsInItsOwnGlobalAndReachesItsParent) {
    load("/outer");
    const std::string child = server.url("/child");
    struct Case {
        const char* script;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // An undeclared assignment in the iframe stays in the iframe.
        {"typeof leaked", "undefined"},
        {"document.getElementById('f').contentWindow.leaked", "child"},
        // Both frames declare `shared`; each keeps its own.
        {"shared", "outer"},
        {"document.getElementById('f').contentWindow.shared", "child"},
        {"document.getElementById('f').contentDocument.location.href", child},
        {"document.getElementById('f').contentWindow.parent === window", "true"},
        {"fromChild", child + " true outer"},
    };
    // Streaming the script on failure shows which case broke, since all cases share this one line.
    for (const auto& c : cases) {
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
    }
    // The iframe's own navigation reaches the policy and is never loaded.
    EXPECT_NE(std::find(recorder->events.begin(), recorder->events.end(),
                        "should other gmsg://ad/fromChild?x=1"),
              recorder->events.end());
}

TEST_F(WebPageResourcesTest, ImagesAndPixelsLoadWithTheDocumentAsRefererBeforeTheLoadEvent) {
    loadHTML(
        "<img id='a' src='/pixel/tag'>"
        "<img id='bad' src='/missing.gif' onerror='document.title = \"error\"'>"
        "<script>var p = new Image(); p.onload = function () { window.pixelLoaded = 1; };"
        "p.src = '/pixel/script';"
        "window.onload = function () { window.atLoad = window.pixelLoaded; };</script>");
    const std::string referer = server.url("/ad");
    // The tag's and the script's pixels may reach the server in either order, so the hits are
    // sorted before comparing. Both end in a space because no cookie was sent.
    auto got = pixelHits();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"script " + referer + " ", "tag " + referer + " "}));
    // atLoad is 1 only if the script pixel's onload ran before window.onload, which shows the load
    // event waits for the image.
    EXPECT_EQ(eval("window.atLoad"), "1");
    EXPECT_EQ(view->title(), "error");
    // Finished loads are dropped from their frames.
    EXPECT_EQ(view->activeLoadCount(), 0u);

    // A pixel made after the load still goes out, and the view keeps no load.
    eval("new Image().src = '/pixel/later'");
    // A pixel requested after the load still reaches the server, as a third hit. The next wait
    // shows its load is dropped from the view once done.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return pixelHits().size() == 3; }, 10));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->activeLoadCount() == 0; }, 10));
}

TEST_F(WebPageResourcesTest, ScriptsAddedWhileOrAfterThePageLoadsRunAndSaySo) {
    // A script added by a script, at the load event and on a later turn;
    // and one whose source is missing.
    loadHTML(
        "<script>window.ran = []; window.events = [];"
        "function add(src) { var s = document.createElement('script'); s.src = src;"
        "  s.addEventListener('load', function () { events.push('load ' + src); });"
        "  s.addEventListener('error', function () { events.push('error ' + src); });"
        "  document.head.appendChild(s); }"
        "add('/late.js');"
        "window.addEventListener('load', function () { add('/late.js');"
        "  setTimeout(function () { add('/late.js'); add('/missing.js'); }, 50); });"
        "</script>");
    // add runs three times for /late.js: while parsing, at the load event and 50 ms later.
    // Together with /missing.js that makes four events, so the test waits for four.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return eval("events.length") == "4"; }, 10))
        << eval("events.join()");
    // Each of the three loads of /late.js ran its body once, pushing 'late' three times.
    EXPECT_EQ(eval("ran.join()"), "late,late,late");
    // Loads end in any order.
    EXPECT_EQ(eval("events.sort().join()"),
              "error /missing.js,load /late.js,load /late.js,load /late.js");
}

// /cookies sets served=1 through Set-Cookie; document.cookie then shows it to the page's script.
TEST_F(WebPageResourcesTest, DocumentCookieReadsAndWritesTheSharedJar) {
    load("/cookies");
    EXPECT_EQ(eval("document.cookie"), "served=1");
    eval("document.cookie = 'written=2; path=/'");
    eval("document.cookie = 'elsewhere=3; domain=example.com'");  // not this host: refused
    eval("document.cookie = 'flagged=4; HttpOnly'");              // scripts cannot set these
    // The pixel is sent from the /cookies page, so its record starts with that page as Referer.
    // Its Cookie header must carry served and written but neither refused cookie.
    eval("new Image().src = '/pixel/withcookies'");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return pixelHits().size() == 1; }, 10));
    const std::string sent = pixelHits().front();
    EXPECT_TRUE(sent.starts_with("withcookies " + server.url("/cookies") + " ")) << sent;
    for (const char* cookie : {"served=1", "written=2"}) {
        EXPECT_NE(sent.find(cookie), std::string::npos) << cookie;
    }
    for (const char* refused : {"elsewhere", "flagged"}) {
        EXPECT_EQ(sent.find(refused), std::string::npos) << refused;
    }

    // A cookie the server marks HttpOnly is sent but not shown to scripts.
    load("/hidden");
    // /hidden sets secret as HttpOnly. A script never sees it, and writing max-age=0 clears only
    // served and written.
    EXPECT_EQ(eval("document.cookie.indexOf('secret')"), "-1");
    eval("document.cookie = 'served=; max-age=0'");
    eval("document.cookie = 'written=; max-age=0'");
    // The empty string comes while secret is still in the jar, so the jar's document view leaves
    // HttpOnly cookies out, as document.cookie does.
    EXPECT_EQ(net::CookieJar::cookiesForDocument(*URL::fromString(server.url("/"))), "");
}

}  // namespace
