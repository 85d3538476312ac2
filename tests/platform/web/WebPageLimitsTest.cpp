// Hostile pages through a web view: scripts that never end are ended and
// the page stays on screen, timers that re-arm leave the run loop to the
// application, deep and huge documents load and paint in bounded time, and
// pages from the network never reach local files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "platform/web/Painter.h"
#include "platform/web/ScriptEngine.h"
#include "platform/web/WebView.h"
#include "tests/platform/graphics/Ink.h"
#include "tests/platform/web/WebPageTest.h"

using testing_support::WebViewRecorder;

namespace {

// Measures on the steady clock, so changes to the system clock can neither shorten nor lengthen
// the time bounds the tests check.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Each search resumes one character past the previous match rather than past its end, so
    // overlapping matches count: "aaa" holds "aa" twice.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The fixture sends every delegate event of the view to recorder, so tests can read the last one
// ("finish" or "fail -1") and the links and navigations the delegate was asked about.
class WebPageLimitsTest : public testing_support::WebPageTest {
  protected:
    void SetUp() override {
        view->setDelegate(recorder);
        view->setOpaque(false);
    }

    // The recorder is built when the fixture is constructed, before SetUp hands it to the view.
    // The view and the test then share it through the shared pointer.
    std::shared_ptr<WebViewRecorder> recorder = std::make_shared<WebViewRecorder>();
};

// The script time limit is a static engine setting shared by every view. saved is read when the
// fixture is constructed, before SetUp lowers the limit to 1 s. TearDown must put it back, or
// later tests would run under the short limit.
class ShortScriptTimeLimit : public WebPageLimitsTest {
  protected:
    void SetUp() override {
        WebPageLimitsTest::SetUp();
        web::ScriptEngine::setTimeLimit(1);
    }
    void TearDown() override { web::ScriptEngine::setTimeLimit(saved); }
    double saved = web::ScriptEngine::timeLimit();
};

TEST_F(ShortScriptTimeLimit, AScriptThatNeverEndsIsEndedAndFailsTheLoad) {
    foundation::LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        load("<body><script>var before = 1;</script><script>while (true) {}</script>"
             "<script>var after = 1;</script></body>"));
    // Ten seconds leaves room above the one-second limit while still catching a loop that is never
    // ended.
    EXPECT_LT(secondsSince(start), 10);
    EXPECT_EQ(recorder->events.back(), "fail -1");
    EXPECT_TRUE(log.contains("http://ads.test/ad"));
    EXPECT_TRUE(log.contains("ran longer than 1 s and was ended"));
    // The page runs none of its scripts any more.
    EXPECT_EQ(eval("typeof after"), "undefined");
}

TEST_F(ShortScriptTimeLimit, APageWhoseScriptWasEndedStillPaintsAndTakesTaps) {
    // This test lowers the limit further, to 0.25 s. TearDown still restores the value saved
    // before the fixture's one second.
    web::ScriptEngine::setTimeLimit(0.25);
    auto window = ui::Window::make();
    window->addSubview(view);
    // The view sits in a visible key window so that the simulated tap below reaches it.
    window->makeKeyAndVisible();
    ASSERT_TRUE(
        load("<body style='margin:0'><h1>Title</h1><p>Visible</p>"
             "<a id='more' href='gmsg://ad/more'>More</a>"
             "<script>var heard = 0; document.addEventListener('click', function () { heard++; "
             "}); setInterval(function () { heard += 100; }, 5); for (;;) {}</script>"
             "<script>var after = 1;</script></body>"));
    EXPECT_EQ(recorder->events.back(), "fail -1");

    const auto image = web::Painter::snapshot(*view);
    ASSERT_TRUE(image);
    // The count is of pixels in the 320x250 area that differ from fully transparent. More than 100
    // shows that the heading and text parsed before the endless script were painted, although the
    // load failed.
    const auto ink = inkIn(*image->bitmap(), {0, 0, 320, 250}, {0, 0, 0, 0});
    EXPECT_GT(ink.count, 100) << "the parsed text is painted";

    const std::string centre = eval(
        "var r = document.getElementById('more').getBoundingClientRect(); (r.left + r.width / 2) "
        "+ ' ' + (r.top + r.height / 2)");
    graphics::Point point;
    // Both numbers must parse into point. Otherwise the assert fails and prints the string the
    // script returned.
    ASSERT_EQ(std::sscanf(centre.c_str(), "%lf %lf", &point.x, &point.y), 2) << centre;
    ui::TouchSimulator::tap(window, point);
    foundation::RunLoop::main().runFor(0.05);
    EXPECT_NE(
        std::find(recorder->events.begin(), recorder->events.end(), "should link gmsg://ad/more"),
        recorder->events.end());
    // The ended script's listener and timer and the later script stay stopped.
    EXPECT_EQ(eval("heard + ':' + typeof after"), "0:undefined");
}

TEST_F(ShortScriptTimeLimit, ATimerThatNeverEndsIsEndedOnceAndTheOthersStop) {
    foundation::LogCapture log;
    ASSERT_TRUE(
        load("<body><script>var ticks = 0; setInterval(function () { ticks++; }, 5);"
             "addEventListener('load', function () { setTimeout(function () { for (;;) {} }, "
             "20); });</script></body>"));
    // The load finishes because the endless loop runs only in a timeout set 20 ms after the load
    // event.
    EXPECT_EQ(recorder->events.back(), "finish");
    const auto start = std::chrono::steady_clock::now();
    // The loop runs for 3 s, with 5 as the cap passed to runUntil. Ending the loop once must also
    // stop the 5 ms interval, or the log would not hold exactly one "and was ended".
    foundation::RunLoop::main().runUntil([&] { return secondsSince(start) > 3; }, 5);
    EXPECT_EQ(occurrences(log.text(), "and was ended"), 1u) << log.text();
    // A new document runs scripts again.
    ASSERT_TRUE(load("<body><script>var fresh = 'yes';</script></body>"));
    EXPECT_EQ(eval("fresh"), "yes");
}

TEST_F(WebPageLimitsTest, TimersThatReArmLeaveTheRunLoopToTheApplication) {
    struct Case {
        const char* rule;
        const char* script;
        bool throttled;
    };
    const Case cases[] = {
        {"a timeout re-armed from its own callback is clamped",
         "function spin() { fired++; setTimeout(spin, 0); } spin();", false},
        {"callbacks that hold the main thread are throttled",
         "for (var i = 0; i < 20000; i++) setInterval(function () { fired++; }, 1);", true},
        {"an animation frame asked for from its own callback waits for the next frame",
         "function frame() { fired++; requestAnimationFrame(frame); } frame();", false},
        {"a message a page posts itself from its handler is clamped",
         "addEventListener('message', function () { fired++; postMessage('again', '*'); });"
         "postMessage('first', '*');",
         false},
        {"an image whose failure sets another source that fails is clamped",
         "var img = new Image(); img.onerror = function () { fired++; img.src = 'nothing:' + "
         "fired; }; img.src = 'nothing:0';",
         false},
    };
    auto& loop = foundation::RunLoop::main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        foundation::LogCapture log;
        // Each case gets its own log capture, so the throttling message checked is the one from
        // this case's page.
        ASSERT_TRUE(
            load(std::string("<body><script>var fired = 0;") + c.script + "</script></body>"));
        loop.runUntilIdle();
        bool ownWork = false;
        loop.performAfter(0.05, [&] { ownWork = true; });
        // The run loop's own callback, due in 50 ms, must run within 30 s even while the page
        // keeps queueing work. Then fired must pass 7, so the page is slowed rather than stopped.
        EXPECT_TRUE(loop.runUntil([&] { return ownWork; }, 30));
        // The page's timers go on, however busy the machine keeps it.
        EXPECT_TRUE(loop.runUntil([&] { return std::stoi(eval("fired")) > 7; }, 30))
            << "fired " << eval("fired");
        // Only a page that holds the main thread must be throttled; whether a
        // light chain ever is depends on how busy the machine is.
        if (c.throttled) {
            EXPECT_TRUE(log.contains("Throttled the timers of http://ads.test/ad")) << log.text();
        }
        // Loading an empty body ends this case's timers before the next case begins.
        ASSERT_TRUE(load("<body></body>"));
    }
}

TEST_F(WebPageLimitsTest, TimersNestedDeeperThanFiveWaitAtLeastFourMilliseconds) {
    // With the manual clock, timer time moves only through advance, so the counts are exact. At
    // the 4 ms floor, 0.1 s brings 25 more fires to each chain: 7 + 25 = 32 and 6 + 25 = 31.
    foundation::ManualClock clock;
    ASSERT_TRUE(
        load("<body><script>var chained = 0, ticks = 0;"
             "function spin() { chained++; setTimeout(spin, 0); } spin();"
             "setInterval(function () { ticks++; }, 0);</script></body>"));
    // The script's call, then five nested timers and a sixth at 0 ms; the
    // interval counts as nested from its sixth fire on.
    EXPECT_EQ(eval("chained + ':' + ticks"), "7:6");
    clock.advance(0.1);
    EXPECT_EQ(eval("chained + ':' + ticks"), "32:31");
}

TEST_F(WebPageLimitsTest, DeeplyNestedElementsAreBoundedAndKeepTheirContent) {
    std::string html = "<body>";
    // 20000 nested divs must load and paint within 60 s and report "finish". The depth the
    // document keeps is at most 512 elements, while the innermost text "deep" survives.
    for (int i = 0; i < 20000; ++i) {
        html += "<div>";
    }
    html += "deep</body>";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(load(html));
    ASSERT_TRUE(web::Painter::snapshot(*view));
    EXPECT_LT(secondsSince(start), 60);
    EXPECT_EQ(recorder->events.back(), "finish");
    const int depth =
        std::stoi(eval("var d = 0; for (var n = document.body; n.firstElementChild; n = "
                       "n.firstElementChild) d++; d"));
    EXPECT_LE(depth, 512);
    EXPECT_EQ(eval("document.body.textContent.indexOf('deep') >= 0"), "true");
}

// Reads that look for one element stop where they find it, and reads of a
// whole large document make no garbage as large as it for each element: a
// page's scripts read often (each of its timers asks for the title).
TEST_F(WebPageLimitsTest, ReadsOfALargeDocumentCostWhatTheyLookFor) {
    std::string html = "<head><title>Large</title></head><body><p id='first'>first</p>";
    for (int i = 0; i < 20000; ++i) {
        // Each paragraph has class para and one of n0 to n9, so n3 marks 2000 of the 20000
        // paragraphs. The first match of p.para is near the front.
        html += "<p class='para n" + std::to_string(i % 10) + "'>" + std::to_string(i) + "</p>";
    }
    ASSERT_TRUE(load(html + "</body>"));
    // Each read answers within the script time limit.
    EXPECT_EQ(eval("var found = 0; for (var i = 0; i < 2000; i++) {"
                   "  found += document.body ? 1 : 0; found += document.head ? 1 : 0;"
                   "  found += document.title === 'Large' ? 1 : 0;"
                   "  found += document.getElementById('first') ? 1 : 0;"
                   "  found += document.querySelector('p.para') ? 1 : 0; }"
                   "found"),
              "10000");
    // Each of the 10 rounds counts the 2000 n3 paragraphs twice: once by selector and once by
    // class names, which match in either order. That gives 10 x 2 x 2000 = 40000.
    EXPECT_EQ(eval("var counted = 0; for (var i = 0; i < 10; i++) {"
                   "  counted += document.querySelectorAll('body p.n3').length;"
                   "  counted += document.getElementsByClassName('n3 para').length; }"
                   "counted"),
              "40000");
}

TEST_F(WebPageLimitsTest, AHugeParagraphPaintsItsFirstLinesQuickly) {
    std::string html = "<body style='margin:0'><p style='margin:0'>";
    // Words cycle through 997 suffixes until the markup reaches ten million bytes. Only the
    // snapshot is timed, not the load.
    for (int i = 0; html.size() < 10'000'000; ++i) {
        html += "word" + std::to_string(i % 997) + " ";
    }
    html += "</p></body>";
    ASSERT_TRUE(load(html));
    const auto start = std::chrono::steady_clock::now();
    auto image = web::Painter::snapshot(*view);
    EXPECT_LT(secondsSince(start), 60);
    ASSERT_TRUE(image);
    // Text from the first line to the last one the view shows.
    const auto ink = inkIn(*image->bitmap(), {0, 0, 320, 250}, {0, 0, 0, 0});
    // Ink starting above y = 10 and ending below y = 230 in the 250-high view shows lines painted
    // from the top to the bottom of what the view shows.
    EXPECT_LT(ink.bounds.minY(), 10);
    EXPECT_GT(ink.bounds.maxY(), 230);
}

TEST_F(WebPageLimitsTest, OnlyPagesThatAreLocalFilesLoadLocalFiles) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("web-local-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "secret.js") << "var leaked = 'read';";
    const std::string secret = "file://" + (folder / "secret.js").string();
    // The same file URL appears as a script, an image, an iframe and a link. Later, location.href
    // and window.open try it too, which makes the six refusals the log must show.
    const std::string page = "<body><script src='" + secret +
                             "'></script>"
                             "<img id='probe' src='" +
                             secret +
                             "' onerror=\"this.title='refused'\">"
                             "<iframe src='" +
                             secret +
                             "'></iframe>"
                             "<a id='link' href='" +
                             secret + "'>open</a></body>";

    foundation::LogCapture log;
    ASSERT_TRUE(load(page, "http://ads.test/ad"));
    EXPECT_EQ(eval("typeof leaked"), "undefined");
    EXPECT_EQ(eval("document.getElementById('probe').title"), "refused");
    EXPECT_TRUE(view->tapElement("link"));
    eval("location.href = '" + secret + "'; window.open('" + secret + "')");
    foundation::RunLoop::main().runUntilIdle();
    for (const auto& event : recorder->events) {
        EXPECT_EQ(event.find("file:"), std::string::npos) << event;
    }
    EXPECT_EQ(view->URL()->absoluteString(), "http://ads.test/ad");
    EXPECT_EQ(occurrences(log.text(), "Refused to load the local file"), 6u) << log.text();

    // The application's own pages keep reading their files.
    ASSERT_TRUE(load(page, "file://" + (folder / "page.html").string()));
    EXPECT_EQ(eval("leaked"), "read");
    std::filesystem::remove_all(folder);
}

}  // namespace
