// The `barcodes` program driven as a person drives it, through its standard
// input and output: the application goes on while the user looks at the
// screen, and what codes, pages and typed lines bring reaches the terminal
// as visible text, never as the terminal's own commands.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "host/SamplePhoto.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"
#include "tests/host/HostProcess.h"
#include "tests/host/HostTest.h"
#include "tests/support/LocalServer.h"

namespace {

// Nothing reaches the network: no about page, no ad server.
const HostProcess::Environment kOffline{{"BARCODES_ABOUT_PAGE", "http://127.0.0.1:1/about"},
                                        {"BARCODES_AD_SERVER", "http://127.0.0.1:1/"}};

class HostProgramTest : public HostTest {
  protected:
    std::string sample(const std::string& text) {
        const auto path = (folder_ / "code.png").string();
        EXPECT_TRUE(SamplePhoto::write(path, text));
        return path;
    }
    // Whether the screen shows `text` once asked for as a person would ask.
    static bool shows(HostProcess& host, const std::string& text) {
        for (int look = 0; look < 100; ++look) {
            host.send("screen");
            if (host.waitFor(text, 0.2))
                return true;
        }
        return false;
    }
    // Scans a code of `url` and opens it in the in-app browser; whether the
    // browser came to show the page titled `title`.
    bool openInBrowser(HostProcess& host, const std::string& url, const std::string& title) {
        host.send("photo " + sample(url));
        if (!host.waitFor("Screen BarcodeDetailController"))
            return false;
        host.send("tap Open URL");
        return shows(host, "NavigationBar \"" + title + "\"");
    }
};

TEST_F(HostProgramTest, WhatArrivesWhileTheUserLooksShowsWithoutAnotherCommand) {
    testing_support::LocalServer server;
    std::mutex mutex;
    std::condition_variable answer;
    bool released = false;
    std::atomic<bool> pictureAsked = false;
    // The page is held back until the browser is on screen and the user
    // only looks at it.
    server.server().Get("/page", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(mutex);
        answer.wait_for(lock, std::chrono::seconds(20), [&] { return released; });
        response.set_content(
            "<html><head><title>Arrived Page</title></head>"
            "<body><img src='/picture.png'></body></html>",
            "text/html");
    });
    server.server().Get("/picture.png", [&](const httplib::Request&, httplib::Response& response) {
        pictureAsked = true;
        response.status = 404;
    });
    server.start();
    const auto release = [&] {
        std::lock_guard lock(mutex);
        released = true;
        answer.notify_all();
    };

    HostProcess host({}, kOffline);
    host.send("photo " + sample(server.url("/page")));
    ASSERT_TRUE(host.waitFor("Screen BarcodeDetailController")) << host.output();
    host.send("tap Open URL");
    const bool browserShown = host.waitFor("Screen KINWebBrowserViewController");
    release();
    ASSERT_TRUE(browserShown) << host.output();

    // No command is typed: the page's picture is asked for only when the
    // application reads the page meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pictureAsked && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(pictureAsked) << host.output();

    // The page's title is on the screen the user asks for, without another tap.
    bool titled = false;
    for (int look = 0; look < 100 && !titled; ++look) {
        host.send("screen");
        titled = host.waitFor("NavigationBar \"Arrived Page\"", 0.2);
    }
    EXPECT_TRUE(titled) << host.output();
    host.send("quit");
    EXPECT_EQ(host.finish(), 0) << host.output();
}

// A scanned web address opens in the in-app browser; a tapped link loads
// the next page, the tool bar's Back and Forward walk the history, Refresh
// loads the page again, and Action's share sheet takes a chosen activity and
// Cancel.
TEST_F(HostProgramTest, TheBrowsersToolBarWalksTheHistoryUnderAFinger) {
    testing_support::LocalServer server;
    std::atomic<int> secondLoads = 0;
    server.server().Get("/first", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<title>First page</title><p><a href='/second'>Next page</a></p>",
                             "text/html");
    });
    server.server().Get("/second", [&](const httplib::Request&, httplib::Response& response) {
        ++secondLoads;
        response.set_content("<title>Second page</title><p>The end</p>", "text/html");
    });
    server.start();
    HostProcess host({}, kOffline);
    ASSERT_TRUE(openInBrowser(host, server.url("/first"), "First page")) << host.output();
    host.send("tap Next page");
    ASSERT_TRUE(shows(host, "NavigationBar \"Second page\"")) << host.output();
    host.send("tap Back");
    ASSERT_TRUE(shows(host, "NavigationBar \"First page\"")) << host.output();
    host.send("tap Forward");
    ASSERT_TRUE(shows(host, "NavigationBar \"Second page\"")) << host.output();
    ASSERT_TRUE(shows(host, "[Refresh]")) << host.output();

    const int loads = secondLoads;
    host.send("tap Refresh");
    ASSERT_TRUE(host.waitFor("tapped \"Refresh\"")) << host.output();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (secondLoads == loads && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(secondLoads, loads + 1);
    ASSERT_TRUE(shows(host,
                      "NavigationBar \"Second page\" [Done]\n  Toolbar [Back] "
                      "[Forward (disabled)] [Refresh]"))
        << host.output();

    // The share sheet lists its activities; the chosen one hands the page to
    // another app, which the log shows; Cancel closes the sheet.
    host.send("tap Action");
    ASSERT_TRUE(shows(host, "[Open in Chrome] [Cancel]")) << host.output();
    host.send("tap Open in Chrome");
    EXPECT_TRUE(
        host.waitFor("[Application] no app opens googlechrome-x-callback://x-callback-url/"
                     "open/?url=http%3A%2F%2F127.0.0.1%3A" +
                     std::to_string(server.port()) + "%2Fsecond"))
        << host.output();
    host.send("tap Action");
    ASSERT_TRUE(shows(host, "[ActivityView]")) << host.output();
    host.send("tap Cancel");
    ASSERT_TRUE(host.waitFor("tapped \"Cancel\"")) << host.output();
    host.send("quit");
    EXPECT_EQ(host.finish(), 0) << host.output();
    const std::string afterCancel = host.output().substr(host.output().rfind("tapped \"Cancel\""));
    EXPECT_NE(afterCancel.find("Screen KINWebBrowserViewController"), std::string::npos)
        << host.output();
    EXPECT_EQ(afterCancel.find("[ActivityView]"), std::string::npos) << host.output();
}

// A long page in the in-app browser scrolls under a finger's swipes, 20
// screens down: the screen shows the part of the page scrolled to, and a tap
// there follows the link drawn under the finger.
TEST_F(HostProgramTest, ALongPageScrollsUnderSwipesAndItsFarLinksTakeTaps) {
    testing_support::LocalServer server;
    // Bands 100 points high, red and blue by turn, each a link to its page.
    server.server().Get("/long", [](const httplib::Request&, httplib::Response& response) {
        std::string page = "<title>Long page</title><body style='margin:0'>";
        for (int i = 0; i < 200; ++i) {
            page += "<a href='/band/" + std::to_string(i) +
                    "' style='display:block; height:100px; background:" + (i % 2 ? "blue" : "red") +
                    "'>Band " + std::to_string(i) + "</a>";
        }
        response.set_content(page + "</body>", "text/html");
    });
    server.server().Get(
        R"(/band/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("<title>Band page " + request.matches[1].str() + "</title>",
                                 "text/html");
        });
    server.start();
    HostProcess host({}, kOffline);
    ASSERT_TRUE(openInBrowser(host, server.url("/long"), "Long page")) << host.output();

    // Twenty swipes of 355 points move the page 7,100 points up.
    for (int swipe = 0; swipe < 20; ++swipe) {
        host.send("swipe 160 430 160 75");
        ASSERT_TRUE(host.waitFor("swiped from 160 430 to 160 75: scrolled by 0 355"))
            << host.output();
    }
    // The page starts 64 points down the 320x480 screen, under the bars: the
    // screen's y 200 is the page's 7,236 (band 72, red), its y 300 the
    // page's 7,336 (band 73, blue); unscrolled, they show bands 1 and 2.
    const auto path = (folder_ / "scrolled.png").string();
    host.send("png " + path);
    ASSERT_TRUE(host.waitFor("wrote " + path)) << host.output();
    const auto picture = graphics::Image::imageWithContentsOfFile(path);
    ASSERT_TRUE(picture);
    const auto& bitmap = *picture->bitmap();
    const int scale = bitmap.width() / 320;
    ASSERT_GT(scale, 0);
    EXPECT_EQ(bitmap.pixel(300 * scale, 200 * scale), (graphics::Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(bitmap.pixel(300 * scale, 300 * scale), (graphics::Rgba8{0, 0, 255, 255}));

    host.send("tap 160 250");
    EXPECT_TRUE(shows(host, "NavigationBar \"Band page 72\"")) << host.output();
    host.send("quit");
    EXPECT_EQ(host.finish(), 0) << host.output();
}

// The characters of `text` that a terminal would obey: C0 and C1 controls
// (the line break aside) and bidirectional controls, as UTF-8 bytes.
std::vector<std::string> obeyedByTerminal(const std::string& text) {
    static const std::vector<std::string> bidi{"\u061c", "\u200e", "\u200f", "\u202a",
                                               "\u202b", "\u202c", "\u202d", "\u202e",
                                               "\u2066", "\u2067", "\u2068", "\u2069"};
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7f)
            found.push_back(text.substr(i, 1));
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9f)
            found.push_back(text.substr(i, 2));
    }
    for (const auto& control : bidi) {
        if (text.find(control) != std::string::npos)
            found.push_back(control);
    }
    return found;
}

TEST_F(HostProgramTest, CodesAndTypedLinesReachTheTerminalAsVisibleText) {
    // Colour, the window title, a clear screen through the one-character
    // C1 introducer, a right-to-left override and an isolate.
    const std::string hostile =
        "red\x1b[31m title\x1b]0;owned\x07 csi\u009b2J rlo\u202e"
        "cba iso\u2067"
        "x\u2069";
    const std::string shown =
        R"(red\u001b[31m title\u001b]0;owned\u0007 csi\u009b2J rlo\u202ecba iso\u2067x\u2069)";
    const auto path = sample(hostile);
    struct Case {
        const char* road;
        std::vector<std::string> arguments;
        std::vector<std::string> typed;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a scan: the code's line and the screen's labels",
         {"scan", path},
         {},
         {"QR-Code \"" + shown + "\"\n", "Label \"" + shown + "\""}},
        {"the interactive host: the reply, the screen and an error echoing a typed line",
         {},
         {"photo " + path, "tap no " + hostile, "quit"},
         {"stored QR-Code \"" + shown + "\"", "Label \"" + shown + "\"",
          "error: nothing on screen shows \"no " + shown + "\""}},
        {"an error naming a file",
         {"sample", (folder_ / "no-folder" / "\x1b[2J.png").string()},
         {},
         {"barcodes: cannot write a sample photo to " + (folder_ / "no-folder").string() +
          "/\\u001b[2J.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        HostProcess host(c.arguments, kOffline);
        for (const auto& line : c.typed)
            host.send(line);
        host.finish();
        for (const auto& text : c.expected)
            EXPECT_NE(host.output().find(text), std::string::npos) << text << "\n" << host.output();
        EXPECT_EQ(obeyedByTerminal(host.output()), std::vector<std::string>{}) << host.output();
    }
}

}  // namespace
