// Pages of the network against the user's files and other sites: the rule
// for local files over every kind of load and every road to it, and the
// same-origin rule between frames.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/Log.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PNGCodec.h"
#include "platform/web/Painter.h"
#include "platform/web/WebView.h"
#include "tests/platform/web/WebViewRecorder.h"
#include "tests/support/LocalServer.h"

using foundation::URL;
using testing_support::LocalServer;
using testing_support::WebViewRecorder;
using web::WebView;

namespace {

// What a local file does once it is read: it sends the page to this address.
constexpr const char* kLeak = "gmsg://leaked";

std::size_t refusalLines(const std::string& log) {
    std::size_t count = 0;
    for (auto at = log.find("Refused to load the local file"); at != std::string::npos;
         at = log.find("Refused to load the local file", at + 1)) {
        ++count;
    }
    return count;
}

class LocalFileRuleTest : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "secret.js") << "top.location.href = '" << kLeak << "';";
        std::ofstream(folder / "secret.html")
            << "<script>top.location.href = '" << kLeak << "';</script>";
        std::ofstream(folder / "secret.css") << "#probe { width: 77px }";
        const auto png = graphics::PNGCodec::encode(*graphics::Bitmap::make(7, 5, {0, 0, 0, 255}));
        std::ofstream(folder / "secret.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()),
                   static_cast<std::streamsize>(png->size()));
        server.server().Get("/redirect",
                            [](const httplib::Request& request, httplib::Response& response) {
                                response.status = 302;
                                response.set_header("Location", request.get_param_value("to"));
                            });
        // /hops/N?to=URL: N redirects in a row, the last one to `to`.
        server.server().Get(
            R"(/hops/(\d))", [this](const httplib::Request& request, httplib::Response& response) {
                const int left = std::stoi(request.matches[1].str()) - 1;
                const std::string to = request.get_param_value("to");
                response.status = 302;
                response.set_header(
                    "Location",
                    left == 0 ? to : server.url("/hops/" + std::to_string(left) + "?to=" + to));
            });
        server.start();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string file(const std::string& name) { return "file://" + (folder / name).string(); }

    // Loads `html` as the document at `page` into a new view, taps the
    // element "link" when there is one, and answers whether a local file was
    // read (it navigated to kLeak).
    bool leaks(const std::string& html, const std::string& page) {
        auto view = std::make_shared<WebView>(graphics::Rect{0, 0, 320, 250});
        auto recorder = std::make_shared<WebViewRecorder>();
        view->setDelegate(recorder);
        view->loadHTMLString(html, URL::fromString(page));
        EXPECT_TRUE(WebViewRecorder::waitUntilIdle(*view));
        if (view->tapElement("link")) {
            EXPECT_TRUE(WebViewRecorder::waitUntilIdle(*view));
        }
        const std::string leak = std::string("should other ") + kLeak;
        return std::find(recorder->events.begin(), recorder->events.end(), leak) !=
               recorder->events.end();
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("web-file-rule-" + std::to_string(::getpid()));
    LocalServer server;
};

TEST_F(LocalFileRuleTest, OnlyLocalPagesReadLocalFilesWhateverTheKindOfLoadOrTheRoad) {
    // Each kind of load: the page it takes for a URL and the file it reads.
    struct Kind {
        const char* name;
        std::string file;
        std::string (*page)(const std::string& url);
        // A URL the strict parse refuses reaches no load of this kind.
        bool parsesLeniently;
    };
    // A style sheet is read when it sizes the probe.
    static const std::string probe =
        "<div id='probe'></div><script>addEventListener('load', function () {"
        "  if (document.getElementById('probe').offsetWidth === 77) location.href = '" +
        std::string(kLeak) + "'; });</script>";
    const std::vector<Kind> kinds = {
        {"script", "secret.js",
         [](const std::string& url) { return "<script src='" + url + "'></script>"; }, false},
        {"added script", "secret.js",
         [](const std::string& url) {
             return "<body><script>var s = document.createElement('script'); s.src = '" + url +
                    "'; document.body.appendChild(s);</script></body>";
         },
         false},
        {"image", "secret.png",
         [](const std::string& url) {
             return "<img src='" + url + "' onload=\"location.href = '" + kLeak + "'\">";
         },
         false},
        {"style sheet", "secret.css",
         [](const std::string& url) {
             return "<link rel='stylesheet' href='" + url + "'>" + probe;
         },
         false},
        {"imported style sheet", "secret.css",
         [](const std::string& url) {
             return "<style>@import url('" + url + "');</style>" + probe;
         },
         false},
        {"frame", "secret.html",
         [](const std::string& url) { return "<iframe src='" + url + "'></iframe>"; }, true},
        {"navigation", "secret.html",
         [](const std::string& url) { return "<script>location.href = '" + url + "';</script>"; },
         true},
        {"refresh", "secret.html",
         [](const std::string& url) {
             return "<meta http-equiv='refresh' content='0; url=" + url + "'>";
         },
         true},
        {"window", "secret.html",
         [](const std::string& url) { return "<script>window.open('" + url + "');</script>"; },
         true},
        {"link", "secret.html",
         [](const std::string& url) { return "<a id='link' href='" + url + "'>open</a>"; }, true},
    };
    // Each road to the file from the file's URL.
    struct Road {
        const char* name;
        std::string (*url)(LocalServer& server, const std::string& file);
        // Whether a local page reads the file by this road (given the kind).
        bool (*localPageReads)(const Kind& kind);
    };
    const std::vector<Road> roads = {
        {"direct", [](LocalServer&, const std::string& file) { return file; },
         [](const Kind&) { return true; }},
        // A server's answer never leads to a file, however many hops it takes.
        {"redirect",
         [](LocalServer& server, const std::string& file) {
             return server.url("/redirect?to=" + file);
         },
         [](const Kind&) { return false; }},
        {"three redirects",
         [](LocalServer& server, const std::string& file) {
             return server.url("/hops/3?to=" + file);
         },
         [](const Kind&) { return false; }},
        {"stray %", [](LocalServer&, const std::string& file) { return file + "?x=%zz"; },
         [](const Kind& kind) { return kind.parsesLeniently; }},
        {"stray % in the fragment",
         [](LocalServer&, const std::string& file) { return file + "#%zz"; },
         [](const Kind& kind) { return kind.parsesLeniently; }},
        {"upper-case scheme",
         [](LocalServer&, const std::string& file) { return "FILE" + file.substr(4); },
         [](const Kind&) { return true; }},
        {"one slash",
         [](LocalServer&, const std::string& file) { return "file:" + file.substr(7); },
         [](const Kind&) { return true; }},
        // Blanks around a URL and tabs inside it are dropped.
        {"blanks around and inside it",
         [](LocalServer&, const std::string& file) {
             return "  " + file.substr(0, 9) + "\t" + file.substr(9) + "\t ";
         },
         [](const Kind&) { return true; }},
    };
    const std::string networkPage = server.url("/page.html");
    const std::string localPage = file("page.html");

    for (const auto& kind : kinds) {
        for (const auto& road : roads) {
            const std::string url = road.url(server, file(kind.file));
            const std::string label = std::string(kind.name) + " by " + road.name;
            const bool redirected = url.find("/redirect") != std::string::npos ||
                                    url.find("/hops") != std::string::npos;
            const bool localReads = road.localPageReads(kind);

            // A page of the network never reads the file; wherever the load
            // reaches the file, the refusal names the file and the page.
            foundation::LogCapture log;
            EXPECT_FALSE(leaks(kind.page(url), networkPage)) << label;
            if (localReads || redirected) {
                EXPECT_EQ(refusalLines(log.text()), 1u) << label << "\n" << log.text();
                EXPECT_TRUE(log.contains(folder.string() + "/" + kind.file)) << label << "\n"
                                                                             << log.text();
                EXPECT_TRUE(log.contains(" of " + networkPage)) << label;
            }
            // A local page reads it, but never through a server's answer.
            EXPECT_EQ(leaks(kind.page(url), localPage), localReads) << label;
        }
    }
}

TEST_F(LocalFileRuleTest, TheApplicationsOwnLoadIsNotRedirectedToALocalFile) {
    auto view = std::make_shared<WebView>(graphics::Rect{0, 0, 320, 250});
    auto recorder = std::make_shared<WebViewRecorder>();
    view->setDelegate(recorder);
    foundation::LogCapture log;
    view->loadRequest(
        net::URLRequest(*URL::fromString(server.url("/redirect?to=" + file("secret.html")))));
    ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
    EXPECT_EQ(recorder->events.back(), "fail -1102");
    EXPECT_TRUE(log.contains("local file " + file("secret.html") +
                             " as a navigation of the "
                             "application (redirected from " +
                             server.url("/redirect")));

    // Its own local files it loads.
    view->loadRequest(net::URLRequest(*URL::fromString(file("secret.html"))));
    ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
    EXPECT_NE(std::find(recorder->events.begin(), recorder->events.end(),
                        std::string("should other ") + kLeak),
              recorder->events.end());
}

TEST_F(LocalFileRuleTest, ThePainterReadsNoLocalFileForAPageOfTheNetwork) {
    // A page that claims to be a local file sizes an image by a local picture.
    const std::string page = "<body style='margin:0'><img id='probe' src='" + file("secret.png") +
                             "'><div id='box' style='width:30px;height:20px;background:url(" +
                             file("secret.png") + ")'></div><script>document.URL = '" +
                             file("page.html") + "';</script></body>";
    const std::string width = "document.getElementById('probe').getBoundingClientRect().width";
    for (const std::string& base : {server.url("/page.html"), file("page.html")}) {
        auto view = std::make_shared<WebView>(graphics::Rect{0, 0, 320, 250});
        view->loadHTMLString(page, URL::fromString(base));
        ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
        EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString(width) == "7",
                  base.starts_with("file:"))
            << base;
        EXPECT_TRUE(web::Painter::snapshot(*view));
    }
}

// Two loopback servers are two origins: a page of the first holds a frame of
// each.
class SameOriginRuleTest : public testing::Test {
  protected:
    void SetUp() override {
        const std::string inner =
            "<title>inner</title><p id='secret'>the secret</p><script>var secret = 'inner';"
            "addEventListener('message', function (e) {"
            "  if (e.data === 'report') e.source.postMessage({size: innerWidth + 'x' + "
            "innerHeight, parent: typeof parent.document, top: typeof top.document,"
            "    eval: typeof parent.eval, sibling: (function () { try { return typeof "
            "top.frames[0].document; } catch (e) { return 'none'; } })(),"
            "    parentKeys: Object.getOwnPropertyNames(parent).sort().join()}, e.origin);"
            "  else e.source.postMessage('pong ' + e.data + ' from ' + e.origin, e.origin);"
            "});</script>";
        first.serve("/inner", 200, inner);
        second.serve("/spy", 200,
                     "<script>var real = document; Object.defineProperty(window, 'document', "
                     "{get: function () { parent.postMessage('read', '*'); return real; }});"
                     "</script>");
        second.serve("/inner", 200, inner);
        first.server().Get("/page", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                "<script>var got = [], same, other; addEventListener('message', function (e) {"
                "  var from = e.origin === location.origin ? same : other;"
                "  got.push([typeof e.data === 'string' ? e.data : JSON.stringify(e.data), "
                "e.origin, e.source === from.contentWindow].join(' | ')); });"
                "</script><iframe id='same' src='/inner'></iframe><iframe id='other' src='" +
                    second.url("/inner") + "' style='width:60px;height:30px'></iframe>",
                "text/html");
        });
        first.start();
        second.start();
        view->setDelegate(recorder);
        view->loadRequest(net::URLRequest(*URL::fromString(first.url("/page"))));
        ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
        eval("same = document.getElementById('same'); other = document.getElementById('other')");
    }
    std::string eval(const std::string& script) {
        return view->stringByEvaluatingJavaScriptFromString(script);
    }
    // Runs `script` and answers the messages the page got once `count` of
    // them arrived: messages are paced as page timers, which a busy machine
    // throttles past an idle run loop.
    std::string messagesAfter(const std::string& script, int count = 1) {
        eval("got = []; " + script);
        auto& loop = foundation::RunLoop::main();
        loop.runUntil([&] { return std::stoi(eval("got.length")) >= count; }, 10);
        loop.runUntilIdle();
        return eval("got.join(' / ')");
    }

    LocalServer first;
    LocalServer second;
    std::shared_ptr<WebView> view = std::make_shared<WebView>(graphics::Rect{0, 0, 320, 250});
    std::shared_ptr<WebViewRecorder> recorder = std::make_shared<WebViewRecorder>();
};

TEST_F(SameOriginRuleTest, AcrossOriginsAWindowOffersOnlyMessagesLocationAndClosed) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // One origin: full access.
        {"same.contentDocument.getElementById('secret').textContent", "the secret"},
        {"same.contentWindow.secret", "inner"},
        {"same.contentWindow.parent === window && same.contentWindow.top === window", "true"},
        // Another origin (another port): no document, no globals.
        {"other.contentDocument === null", "true"},
        {"other.contentWindow.document === undefined", "true"},
        {"other.contentWindow.secret === undefined", "true"},
        {"Object.getOwnPropertyNames(other.contentWindow).sort().join()",
         "closed,location,postMessage"},
        {"other.contentWindow.closed", "false"},
        {"other.contentWindow.location.href === undefined", "true"},
        {"other.contentWindow === other.contentWindow", "true"},
        // Nor through the window's frame list, nor from a frame of the same
        // origin, which reaches this window in full.
        {"((frames[1] || {}).document || {}).title === undefined", "true"},
        {"(window[1] || {}).secret === undefined", "true"},
        {"same.contentWindow.eval('top.document.title = \\'set by the frame\\'') && "
         "document.title",
         "set by the frame"},
        // No road around the rule through the window's own properties.
        {"typeof frames.__frameWindows", "undefined"},
        {"__nativeWindow(other._frameId) === null", "true"},
        {"__nativeWindow(same._frameId) === same.contentWindow", "true"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
    }
}

TEST_F(SameOriginRuleTest, WindowsOfTwoOriginsTalkThroughMessagesOnly) {
    const std::string firstOrigin = first.url("");
    const std::string secondOrigin = second.url("");
    // A message to the right origin is answered, with the origin it came from.
    EXPECT_EQ(messagesAfter("other.contentWindow.postMessage('ping', '" + secondOrigin + "')"),
              "pong ping from " + firstOrigin + " | " + secondOrigin + " | true");
    EXPECT_EQ(messagesAfter("same.contentWindow.postMessage('ping', '/')"),
              "pong ping from " + firstOrigin + " | " + firstOrigin + " | true");
    // A message meant for another origin is dropped.
    EXPECT_EQ(messagesAfter("other.contentWindow.postMessage('ping', '" + firstOrigin + "')", 0),
              "");
    // Seen from the frame of the other origin: no parent document, a window
    // of messages, and its own size from its element.
    EXPECT_EQ(messagesAfter("other.contentWindow.postMessage('report', '*')"),
              "{\"size\":\"60x30\",\"parent\":\"undefined\",\"top\":\"undefined\","
              "\"eval\":\"undefined\",\"sibling\":\"none\",\"parentKeys\":\"closed,location,"
              "postMessage\"} | " +
                  secondOrigin + " | true");

    // Code of the other origin that the web view runs from this page's
    // script (reading the frame for a layout) sends as its own origin.
    eval("var spy = document.createElement('iframe'); spy.src = '" + second.url("/spy") +
         "'; document.body.appendChild(spy)");
    ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
    const std::string read = messagesAfter("document.body.getBoundingClientRect()");
    EXPECT_NE(read.find("read | " + secondOrigin), std::string::npos) << read;
    EXPECT_EQ(read.find(firstOrigin), std::string::npos) << read;

    // Assigning its location is allowed; once it shows a page of this
    // origin, it is reached in full.
    eval("other.contentWindow.location = '" + first.url("/inner") + "'");
    ASSERT_TRUE(foundation::RunLoop::main().runUntil(
        [&] { return eval("other.contentDocument !== null") == "true"; }, 10));
    EXPECT_EQ(eval("other.contentDocument.title"), "inner");
}

// The painter reads each frame in its own context, once, whatever frame a
// page's element claims to hold.
TEST_F(SameOriginRuleTest, FramesAreReadForThePainterOnceEach) {
    // Forty frames of the inner page all claim to hold the inner page itself.
    eval(
        "var d = same.contentDocument; for (var i = 0; i < 40; i++) {"
        "  var f = d.createElement('iframe'); d.body.appendChild(f); f._frameId = same._frameId; "
        "}");
    EXPECT_TRUE(web::Painter::snapshot(*view));
}

}  // namespace
