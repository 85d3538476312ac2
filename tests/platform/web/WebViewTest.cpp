/*
 * Exercises a WebView against pages from a loopback server or given as strings: script results and
 * errors, selector queries, navigation policy and history, frames, timers and custom URL
 * protocols. The fixture registers its routes before starting the server, then makes a 320 by 480
 * view whose WebViewRecorder delegate keeps event strings that the tests compare in order. Each
 * test starts work with a load, a script or a tap, then waits for the view to go idle or runs the
 * main run loop before asserting. The /lib.js route writes referers and agents under a mutex the
 * test side shares, and TearDown clears registered protocol classes.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Thread.h"
#include "platform/net/URLProtocol.h"
#include "platform/web/WebView.h"
#include "tests/platform/web/WebViewRecorder.h"
#include "tests/support/LocalServer.h"

using foundation::RunLoop;
using foundation::URL;
using testing_support::LocalServer;
using testing_support::NavigationRecorder;
using testing_support::WebViewRecorder;
using web::WebView;

namespace {

using Events = std::vector<std::string>;

// Answers any request whose URL's last path component is mraid.js with a small script defining
// window.mraid. It keeps the request's Referer header, or an empty string when there is none, in a
// static that tests read after the load.
struct MraidProtocol : net::URLProtocol {
    using URLProtocol::URLProtocol;
    static inline std::string referer;
    static bool canInitWithRequest(const net::URLRequest& request) {
        return request.url()->lastPathComponent() == "mraid.js";
    }
    // Reports the response, the data and the finish synchronously, in that order, inside
    // startLoading. Nothing is left running, so stopLoading has nothing to cancel.
    void startLoading() override {
        referer = request().valueForHTTPHeaderField("Referer").value_or("");
        const std::string text = "window.mraid = {version: '2.0'};";
        client().didReceiveResponse(
            *this, net::URLResponse(*request().url(), "application/javascript", -1, std::nullopt));
        client().didLoadData(*this, foundation::Data(text.begin(), text.end()));
        client().didFinishLoading(*this);
    }
    void stopLoading() override {}
};

class WebViewTest : public testing::Test {
  protected:
    void SetUp() override {
        auto& s = server.server();
        s.Get("/one", [](const httplib::Request&, httplib::Response& response) {
            // /one loads /lib.js in its head, then a body script stores typeof libLoaded in
            // data-lib. 'number' there proves the external script ran before the inline one. The
            // mailto link serves the scheme check in the history test.
            response.set_content(
                "<html><head><title>One</title><script src='/lib.js'></script></head>"
                "<body><a id='next' href='/two'>next</a><a id='away' href='mailto:a@b.c'>mail</a>"
                "<script>document.body.setAttribute('data-lib', typeof "
                "libLoaded);</script></body></html>",
                "text/html; charset=utf-8");
        });
        s.Get("/two", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<title>Two</title><p>second</p>", "text/html");
        });
        // Records each request's Referer and User-Agent under the mutex before answering.
        s.Get("/lib.js", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            referers.push_back(request.get_header_value("Referer"));
            agents.push_back(request.get_header_value("User-Agent"));
            response.set_content("var libLoaded = 1;", "application/javascript");
        });
        s.Get("/framed", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<title>Outer</title><iframe id='f' src='/inner'></iframe>",
                                 "text/html");
        });
        s.Get("/inner", [](const httplib::Request&, httplib::Response& response) {
            // The inner page writes into its parent, so innerRan shows that the frame's script ran
            // and reached the outer window.
            response.set_content(
                "<p id='in'>inner</p><script>parent.innerRan = "
                "document.getElementById('in').textContent;</script>",
                "text/html");
        });
        s.Get("/fails.js", [](const httplib::Request&, httplib::Response& response) {
            // The call on the second line throws a ReferenceError, which the error test expects to
            // be logged as fails.js:2.
            response.set_content("var fine = 1;\nnoSuchFunction();", "application/javascript");
        });
        server.start();
        view = std::make_shared<WebView>(graphics::Rect{{0, 0}, {320, 480}});
        recorder = std::make_shared<WebViewRecorder>();
        view->setDelegate(recorder);
    }
    // Registered protocol classes are static state. Clearing them keeps MraidProtocol from
    // answering loads in later tests.
    void TearDown() override { net::URLProtocol::unregisterAllClasses(); }

    // The default base is what location.href reports. The load returns only once the view is idle.
    void loadHTML(const std::string& html, const std::string& base = "http://ads.test/page") {
        view->loadHTMLString(html, URL::fromString(base));
        ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
    }
    std::string eval(const std::string& script) {
        return view->stringByEvaluatingJavaScriptFromString(script);
    }

    LocalServer server;
    std::mutex mutex;
    std::vector<std::string> referers;
    std::vector<std::string> agents;
    std::shared_ptr<WebView> view;
    std::shared_ptr<WebViewRecorder> recorder;
};

// A script and what it answers.
struct ScriptCase {
    const char* script;
    const char* expected;
};

TEST_F(WebViewTest, EvaluatesScriptsSynchronouslyAsStrings) {
    loadHTML("<p id='x' class='a b'>Hi <b>there</b></p>");
    // The cases run in order on one page. The div appended by the outerHTML case is why the body
    // then has two children: the p and that div.
    const std::vector<ScriptCase> cases = {
        {"'text'", "text"},
        {"1 + 2", "3"},
        {"true", "true"},
        {"({a: 1})", ""},  // objects answer ""
        {"undefined", ""},
        {"throw new Error('boom')", ""},  // a throw answers "" and is logged
        {"nosuchfunction()", ""},
        {"document.getElementById('x').textContent", "Hi there"},
        {"document.getElementById('x').innerHTML", "Hi <b>there</b>"},
        {"document.getElementsByClassName('b').length", "1"},
        {"document.querySelector('p.a b').tagName", "B"},
        {"var d = document.createElement('div'); d.innerHTML = '<i>1</i>&amp;'; "
         "document.body.appendChild(d); d.outerHTML",
         "<div><i>1</i>&amp;</div>"},
        {"document.body.children.length", "2"},
        {"location.href", "http://ads.test/page"},
        {"document.querySelector('b').parentNode.id", "x"},
    };
    // Opened before the loop, so the thrown 'boom' is caught in the log.
    foundation::LogCapture log;
    for (const auto& c : cases) {
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
    }
    EXPECT_TRUE(log.contains("boom"));
}

TEST_F(WebViewTest, QueriesFindElementsInDocumentOrder) {
    loadHTML(
        "<head><title> Two\n words </title></head><body>"
        "<div id='a' class='box\tred'><p id='b' class='red-ish'>1</p><p id='c' lang='en' "
        "class='box'>2</p></div><p id='a' class='box red'>3</p><title>Second</title></body>");
    // The page has two elements with id a, two titles and classes split by a tab. getElementById
    // and querySelector return the div because it comes first. document.title takes the head's
    // title with its white space collapsed.
    const std::vector<ScriptCase> cases = {
        // Class names are whole words of the attribute, whatever white space
        // parts them.
        {"ids(document.querySelectorAll('.red'))", "a a"},
        {"ids(document.getElementsByClassName('box red'))", "a a"},
        {"ids(document.querySelectorAll('.box'))", "a c a"},
        // Descendants, groups (in document order, each element once),
        // attributes, the universal selector and tags in any case.
        {"ids(document.querySelectorAll('div p'))", "b c"},
        {"ids(document.querySelectorAll('#c, .red-ish, div'))", "a b c"},
        {"ids(document.querySelectorAll('[lang], p[lang=\\'en\\']'))", "c"},
        // Children, with or without spaces, among descendants.
        {"ids(document.querySelectorAll('body > p'))", "a"},
        {"ids(document.querySelectorAll('body>div>p.box, html p#b'))", "b c"},
        {"ids(document.querySelectorAll('html > p, body > div p, div > [lang]'))", "b c"},
        // A dangling ">" matches nothing.
        {"ids(document.querySelectorAll('body >, > p, p >'))", ""},
        // A child of a farther ancestor is tried where the nearest fails.
        {"var t = document.createElement('div');"
         "t.innerHTML = \"<div class='x'><div><div><p id='deep'></p></div></div></div>\";"
         "ids(t.querySelectorAll('.x > div p')) + ids(t.querySelectorAll('.x > div > p'))",
         "deep"},
        {"document.querySelectorAll('DIV *').length", "2"},
        // The first in document order.
        {"document.querySelector('.box').tagName", "DIV"},
        {"document.getElementById('a').tagName", "DIV"},
        {"document.querySelector('nothing') + ''", "null"},
        {"document.getElementById('c').matches('div .box') + ' ' + "
         "document.getElementById('b').matches('.box')",
         "true false"},
        {"document.title + '|' + document.head.tagName + '|' + document.body.tagName",
         "Two words|HEAD|BODY"},
    };
    // Defines ids in the page's global scope, where it stays for every later case.
    eval(
        "function ids(list) { return Array.prototype.map.call(list, function (e) { return e.id; "
        "}).join(' '); }");
    for (const auto& c : cases) {
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
    }
}

TEST_F(WebViewTest, ErrorsNameTheirScriptAndLine) {
    // With a manual clock, the zero-delay timer waits for advance(1) and the run loop turn after
    // it.
    foundation::ManualClock clock;
    foundation::LogCapture log;
    view->loadHTMLString(
        "<html><body>\n"
        "<script src='/fails.js'></script>\n"
        "<script>\n"
        "document.body.addEventListener('click', function () { throw new Error('listener'); });\n"
        "setTimeout(function () { throw new Error('timer'); }, 0);\n"
        "throw new Error('inline');\n"
        "</script>\n"
        "<div onclick='throw new Error(\"handler\")' id='d'></div></body></html>",
        URL::fromString(server.url("/ad")));
    ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
    clock.advance(1);
    RunLoop::main().runUntilIdle();
    // The click runs the div's onclick handler and, as it bubbles, the body's listener.
    view->tapElement("d");
    const std::string page = server.url("/ad");
    for (const auto& expected :
         {server.url("/fails.js") + ":2: ReferenceError", page + ":6: Error: inline",
          "Error: timer in " + page + ":5", "Error: listener in " + page + ":4",
          "Error: handler in " + page}) {
        EXPECT_TRUE(log.contains(expected)) << expected << "\n" << log.text();
    }
}

TEST_F(WebViewTest, ScriptNavigationsAreEachAskedInOrderAndRefusedOnesNeverLoad) {
    loadHTML("<body>content</body>");
    recorder->events.clear();
    std::vector<std::string> seenFromPolicy;
    // Runs once per decision. Evaluating script here must answer at once, after the navigating
    // script has already returned.
    recorder->onShouldStart = [&](WebView& v, const net::URLRequest&) {
        // Synchronous evaluation inside the policy callback.
        seenFromPolicy.push_back(
            v.stringByEvaluatingJavaScriptFromString("document.body.innerHTML"));
    };
    eval(
        "location.href = 'gmsg://ad/log?string=1';"
        "var f = document.createElement('iframe'); f.src = 'gmsg://ad/log?string=2';"
        "document.body.appendChild(f);"
        "window.location = 'gmsg://ad/log?string=3';");
    // Navigations a script starts are queued and asked about only after its turn ends.
    EXPECT_TRUE(recorder->events.empty()) << "decided after the script's turn";
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->events,
              (Events{"should other gmsg://ad/log?string=1", "should other gmsg://ad/log?string=2",
                      "should other gmsg://ad/log?string=3"}));
    ASSERT_EQ(seenFromPolicy.size(), 3u);
    EXPECT_EQ(seenFromPolicy[0].substr(0, 7), "content");
    // The view is not loading and stays on its original URL, so none of the three requests
    // replaced the page.
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->URL()->absoluteString(), "http://ads.test/page");
}

TEST_F(WebViewTest, PageLoadRunsExternalScriptsWithRefererAndFinishesAfterThem) {
    auto navigation = std::make_shared<NavigationRecorder>();
    view->setNavigationDelegate(navigation);
    std::vector<std::string> keys;
    // Identity token shared by all three observations.
    auto observer = std::make_shared<int>();
    view->addObserver(observer, "loading", [&](const foundation::KeyValueChange& c) {
        keys.push_back("loading=" + c.newValue.stringValue());
    });
    view->addObserver(observer, "title", [&](const foundation::KeyValueChange& c) {
        keys.push_back("title=" + c.newValue.stringValue());
    });
    double lastProgress = 0;
    bool progressWentBack = false;
    // Progress may reset to 0, so only a drop to some other lower value counts as going back.
    view->addObserver(observer, "estimatedProgress", [&](const foundation::KeyValueChange& c) {
        progressWentBack = progressWentBack || (c.newValue.doubleValue() < lastProgress &&
                                                c.newValue.doubleValue() != 0);
        lastProgress = c.newValue.doubleValue();
    });

    view->loadRequest(net::URLRequest(*URL::fromString(server.url("/one"))));
    ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));

    EXPECT_EQ(recorder->events, (Events{"should other " + server.url("/one"), "start", "finish"}));
    EXPECT_EQ(navigation->events,
              (Events{"decide main " + server.url("/one"), "provisional", "commit", "finish"}));
    // The title arrives while loading is still 1, before the load ends.
    EXPECT_EQ(keys, (Events{"loading=1", "title=One", "loading=0"}));
    EXPECT_EQ(lastProgress, 1.0);
    EXPECT_FALSE(progressWentBack);
    EXPECT_EQ(view->title(), "One");
    EXPECT_EQ(eval("document.body.getAttribute('data-lib')"), "number");
    // Exactly one fetch of /lib.js, sent with the page as its Referer.
    ASSERT_EQ(referers.size(), 1u);
    EXPECT_EQ(referers[0], server.url("/one"));
    EXPECT_FALSE(agents[0].empty());
    // The User-Agent the server saw is the one on the view's own request.
    EXPECT_EQ(view->request()->valueForHTTPHeaderField("User-Agent"), agents[0]);
}

TEST_F(WebViewTest, HistoryFollowsLinksBackAndForward) {
    view->loadRequest(net::URLRequest(*URL::fromString(server.url("/one"))));
    ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
    EXPECT_FALSE(view->canGoBack());
    recorder->events.clear();

    EXPECT_TRUE(view->tapElement("next"));
    // An id with no element answers false and starts nothing.
    EXPECT_FALSE(view->tapElement("nothing"));
    ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
    EXPECT_EQ(recorder->events.at(0), "should link " + server.url("/two"));
    EXPECT_EQ(view->title(), "Two");
    EXPECT_TRUE(view->canGoBack());

    recorder->events.clear();
    view->goBack();
    ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
    EXPECT_EQ(recorder->events.at(0), "should backforward " + server.url("/one"));
    EXPECT_EQ(view->title(), "One");
    EXPECT_FALSE(view->canGoBack());
    EXPECT_TRUE(view->canGoForward());
    ASSERT_EQ(view->backForwardList().forwardList().size(), 1u);
    EXPECT_EQ(view->backForwardList().forwardList()[0].title, "Two");

    // A link to another scheme is asked about like any other.
    recorder->events.clear();
    // With mailto refused, the policy question is the only event the tap produces.
    recorder->refusedSchemes.insert("mailto");
    view->tapElement("away");
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->events, Events{"should link mailto:a@b.c"});
}

TEST_F(WebViewTest, AboutPagesStayOutOfHistoryAndResolveNothingInAnyCase) {
    for (const std::string blank : {"about:blank", "ABOUT:blank", "About:blank"}) {
        SCOPED_TRACE(blank);
        view->loadRequest(net::URLRequest(*URL::fromString(server.url("/one"))));
        ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
        // back is measured after /one loads, and loading the about page must leave it unchanged.
        const std::size_t back = view->backForwardList().backList().size();
        view->loadRequest(net::URLRequest(*URL::fromString(blank)));
        ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
        EXPECT_EQ(view->backForwardList().backList().size(), back);
        // An about page is no base for relative links: they stay as written.
        view->loadHTMLString("<a id='rel' href='two'>two</a>", URL::fromString(blank));
        ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
        EXPECT_EQ(eval("document.getElementById('rel').href"), "two");
    }
}

TEST_F(WebViewTest, SubFramesAreAskedAndReportedBeforeTheMainFrameFinishes) {
    view->loadRequest(net::URLRequest(*URL::fromString(server.url("/framed"))));
    ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
    // The inner frame is asked about and starts inside the outer load, and it finishes first.
    // loadingAtFinish shows the view still loading at the inner finish and done at the outer one.
    EXPECT_EQ(recorder->events,
              (Events{"should other " + server.url("/framed"), "start",
                      "should other " + server.url("/inner"), "start", "finish", "finish"}));
    EXPECT_EQ(recorder->loadingAtFinish, (std::vector<bool>{true, false}));
    EXPECT_EQ(eval("innerRan"), "inner");
    EXPECT_EQ(eval("document.getElementById('f').contentDocument.getElementById('in').textContent"),
              "inner");
}

TEST_F(WebViewTest, TimersRunOnTheRunLoopClock) {
    // Timers follow this clock. At 0.25 the 100 ms interval has ticked at 100 and 200. At 0.55 the
    // 500 ms timeout has set n and the third tick has cleared the interval, so later time adds
    // nothing. The cleared 200 ms timeout never sets 99.
    foundation::ManualClock clock;
    loadHTML(
        "<script>var n = 0, ticks = 0; setTimeout(function(){ n = 1; }, 500);"
        "var t = setInterval(function(){ if (++ticks == 3) clearInterval(t); }, 100);"
        "var gone = setTimeout(function(){ n = 99; }, 200); clearTimeout(gone);</script>");
    EXPECT_EQ(eval("n + ':' + ticks"), "0:0");
    clock.advance(0.25);
    EXPECT_EQ(eval("n + ':' + ticks"), "0:2");
    clock.advance(0.3);
    EXPECT_EQ(eval("n + ':' + ticks"), "1:3");
    clock.advance(1);
    EXPECT_EQ(eval("ticks"), "3");
}

TEST_F(WebViewTest, MalformedPagesAndThrowingScriptsDoNotStopTheLoad) {
    foundation::LogCapture log;
    // An error in the first script, unmatched end tags, stray markup and bytes after the body
    // still let the second script run and the load finish. With no title element, the title stays
    // empty.
    loadHTML(
        "<html><body><div><p>unclosed <b>bold<script>throw new Error('first');</script>"
        "<script>var after = 'ran';</script></tr></td><<>>&bogus;</body>\x01\xff");
    EXPECT_EQ(recorder->events.back(), "finish");
    EXPECT_EQ(eval("after"), "ran");
    EXPECT_TRUE(log.contains("first"));
    EXPECT_EQ(eval("document.title"), "");
}

TEST_F(WebViewTest, AdScriptIdiomsWork) {
    loadHTML(
        "<body><script>var heard = 0; window.addEventListener('orientationchange', function(){ "
        "heard = window.orientation; });"
        "function VIRA_ReceiveMessage(name, data) { document.title = name + (data ? data.x : ''); "
        "}</script></body>");
    // Defining orientation with __defineGetter__ and dispatching a created event reaches the
    // page's listener, which then reads 90.
    eval(
        "window.__defineGetter__('orientation',function(){return 90;});"
        "(function(){var event = "
        "document.createEvent('Events');event.initEvent('orientationchange', true, false);"
        "window.dispatchEvent(event);})();");
    EXPECT_EQ(eval("heard"), "90");
    // A page function called through eval with an object literal; its title change shows on the
    // view.
    eval("VIRA_ReceiveMessage('onshow', {\"x\": 7});");
    EXPECT_EQ(view->title(), "onshow7");
}

TEST_F(WebViewTest, SubResourcesGoThroughRegisteredURLProtocols) {
    net::URLProtocol::registerClass<MraidProtocol>("mraid");
    // mraid.js resolves against the banner URL, and its last path component sends it to
    // MraidProtocol, which records the page as Referer.
    loadHTML("<script src='mraid.js'></script><script>var v = mraid.version;</script>",
             "http://ads.test/ad/banner");
    EXPECT_EQ(eval("v"), "2.0");
    EXPECT_EQ(MraidProtocol::referer, "http://ads.test/ad/banner");
}

TEST_F(WebViewTest, NewWindowRequestsGoToTheUIDelegate) {
    auto navigation = std::make_shared<NavigationRecorder>();
    view->setNavigationDelegate(navigation);
    view->setUIDelegate(navigation);
    loadHTML("<a id='blank' target='_blank' href='/two'>x</a>");
    navigation->events.clear();
    navigation->actions.clear();
    // Set before the tap, as the window that answers the create request.
    navigation->windowToOpen = std::make_shared<WebView>();
    view->tapElement("blank");
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(navigation->events,
              (Events{"decide new http://ads.test/two", "create http://ads.test/two"}));
    // A _blank link has no target frame and counts as a clicked link.
    EXPECT_FALSE(navigation->actions.at(0).targetFrame.has_value());
    EXPECT_EQ(navigation->actions.at(0).navigationType, web::NavigationType::linkClicked);
}

TEST_F(WebViewTest, FailuresAndInterruptedLoadsAreReportedOnce) {
    auto navigation = std::make_shared<NavigationRecorder>();
    view->setNavigationDelegate(navigation);

    // A scheme nothing loads, when allowed, fails before commit.
    view->loadRequest(net::URLRequest(*URL::fromString("tel:123")));
    // The tel: load fails before commit, and that failure is the last event.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(navigation->events.back(), "fail provisional -1002");

    // A second load interrupts the first, which fails as cancelled.
    navigation->events.clear();
    recorder->events.clear();
    // Sleeps 300 ms, so the second load starts while /hang is still unanswered.
    server.server().Get("/hang", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        response.set_content("late", "text/html");
    });
    view->loadRequest(net::URLRequest(*URL::fromString(server.url("/hang"))));
    RunLoop::main().runUntilIdle();
    view->loadRequest(net::URLRequest(*URL::fromString(server.url("/two"))));
    ASSERT_TRUE(WebViewRecorder::waitUntilIdle(*view));
    // Waits past the 300 ms so the late /hang answer would show. As the expected list shows, it
    // adds no event.
    RunLoop::main().runFor(0.5);
    // The cancelled /hang failure is reported once, between the second load's question and its
    // start.
    EXPECT_EQ(recorder->events,
              (Events{"should other " + server.url("/hang"), "start",
                      "should other " + server.url("/two"), "fail -999", "start", "finish"}));
    EXPECT_EQ(view->title(), "Two");
}

}  // namespace
