// A meta refresh through a web view and a loopback server: followed once the
// page has loaded, as a navigation its delegates decide, under the rule for
// local files.

#include <gtest/gtest.h>

#include <mutex>

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/WebView.h"
#include "tests/platform/web/WebViewRecorder.h"
#include "tests/support/LocalServer.h"

using foundation::RunLoop;
using foundation::URL;
using testing_support::LocalServer;
using testing_support::WebViewRecorder;
using web::WebView;

namespace {

class WebPageRefreshTest : public testing::Test {
  protected:
    void SetUp() override {
        auto& s = server.server();
        // A page whose refresh content is its query's "content".
        s.Get("/meta/page", [](const httplib::Request& request, httplib::Response& response) {
            std::string content;
            for (char c : request.get_param_value("content")) {
                content += c == '"' ? std::string("&quot;") : std::string(1, c);
            }
            response.set_content("<html><head><meta http-equiv='Refresh' content=\"" + content +
                                     "\"></head><body>waiting</body></html>",
                                 "text/html");
        });
        s.Get(R"(/meta/(next|other))", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<title>arrived</title>", "text/html");
        });
        // Refreshes itself once.
        s.Get("/again", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex);
            response.set_content(++againHits == 1 ? "<meta http-equiv=refresh content=0>first"
                                                  : "<title>again</title>",
                                 "text/html");
        });
        server.start();
        view = std::make_shared<WebView>(graphics::Rect{{0, 0}, {320, 250}});
        recorder = std::make_shared<WebViewRecorder>();
        view->setDelegate(recorder);
    }

    // Loads `path` after a blank page and waits until the view shows a page
    // whose path is `settled` and is idle; the events are those of this load.
    bool loadUntil(const std::string& path, const std::string& settled) {
        view->loadHTMLString("", URL::fromString("about:blank"));
        if (!WebViewRecorder::waitUntilIdle(*view)) {
            return false;
        }
        recorder->events.clear();
        view->loadRequest(net::URLRequest(*URL::fromString(server.url(path))));
        return RunLoop::main().runUntil(
                   [&] {
                       return !view->isLoading() && view->URL() &&
                              view->URL()->percentEncodedPath() == settled;
                   },
                   10) &&
               WebViewRecorder::waitUntilIdle(*view);
    }
    static std::string page(const std::string& content) {
        std::string escaped;
        for (char c : content) {
            escaped += std::isalnum(static_cast<unsigned char>(c))
                           ? std::string(1, c)
                           : foundation::format("%%%02X", static_cast<unsigned char>(c));
        }
        return "/meta/page?content=" + escaped;
    }

    LocalServer server;
    std::mutex mutex;
    int againHits = 0;
    std::shared_ptr<WebView> view;
    std::shared_ptr<WebViewRecorder> recorder;
};

TEST_F(WebPageRefreshTest, ARefreshGoesToItsURLOnceThePageLoaded) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0; url=next", "/meta/next"},  // relative to the page
        {"0;URL='next?x=1'", "/meta/next"},
        {"0, /meta/other", "/meta/other"},
        {"  0.9 ; url = \"other\"", "/meta/other"},  // a fraction of a second counts as none
        {"0 url=next", "/meta/next"},
    };
    for (const auto& [content, target] : cases) {
        ASSERT_TRUE(loadUntil(page(content), target)) << content;
        EXPECT_EQ(view->title(), "arrived") << content;
        // Asked as a navigation of the page, after the page finished.
        const auto& events = recorder->events;
        const auto finish = std::find(events.begin(), events.end(), "finish");
        ASSERT_NE(finish, events.end());
        EXPECT_NE(std::find_if(finish, events.end(),
                               [&](const std::string& e) {
                                   return e.rfind("should other " + server.url(target), 0) == 0;
                               }),
                  events.end())
            << content;
    }
}

TEST_F(WebPageRefreshTest, WhatIsNoRefreshOrIsRefusedLeavesThePage) {
    // Content, and the navigation the delegate is asked for ("" for none).
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"soon; url=next", ""},
        {"-1; url=next", ""},
        {"0; url=gmsg://ad/close", "should other gmsg://ad/close"},  // the delegate refuses
    };
    for (const auto& [content, asked] : cases) {
        ASSERT_TRUE(loadUntil(page(content), "/meta/page")) << content;
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(view->URL()->percentEncodedPath(), "/meta/page") << content;
        EXPECT_EQ(recorder->events.back(), asked.empty() ? "finish" : asked) << content;
    }

    // A page from the network does not refresh to a local file.
    foundation::LogCapture log;
    ASSERT_TRUE(loadUntil(page("0; url=file:///etc/hostname"), "/meta/page"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(view->URL()->percentEncodedPath(), "/meta/page");
    EXPECT_TRUE(log.contains("Refused to load the local file file:///etc/hostname")) << log.text();
}

TEST_F(WebPageRefreshTest, ARefreshWithoutURLLoadsThePageAgain) {
    ASSERT_TRUE(loadUntil("/again", "/again"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->title() == "again"; }, 10));
    EXPECT_NE(std::find(recorder->events.begin(), recorder->events.end(),
                        "should reload " + server.url("/again")),
              recorder->events.end());
    std::lock_guard lock(mutex);
    EXPECT_EQ(againHits, 2);
}

}  // namespace
