/*
 * Drives GADBannerWebViewDelegate through a real slot and web view. The fixture serves a landing
 * page on a local server that counts its hits, records the slot's load events, and puts the slot's
 * web view in a window so that taps at {160, 25} land on the ad. The tests check that a loaded ad
 * makes the slot ready, and when a followed link counts as a click: touched, at least 0.15 after
 * the load, and opened outside rather than in the ad. They also check that link schemes are routed
 * whatever their case, and which page failures fail the request.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "ads/api/GADAdType.h"
#include "ads/api/GADBannerWebViewDelegate.h"
#include "ads/api/GADRequestError.h"
#include "ads/api/GADSlot.h"
#include "ads/foundation/GADApplication.h"
#include "ads/foundation/GADStatisticDictionary.h"
#include "ads/webview/GADWebView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"
#include "platform/web/ScriptEngine.h"
#include "tests/support/LocalServer.h"

using foundation::RunLoop;

namespace {

// Counts finished loads and keeps each failure's error code in order, so a test can tell one
// failure from several.
class RecordingEvents : public GADSlotAdEventDelegate {
  public:
    void slotFinishedLoadingAdContent(GADSlot&) override { ++finished; }
    void slotDidFailToLoadAdContentWithError(GADSlot&, const GADRequestError& error) override {
        failures.push_back(error.code());
    }
    int finished = 0;
    std::vector<long> failures;
};

class GADBannerWebViewDelegateTest : public testing::Test {
  protected:
    void SetUp() override {
        // Every request for /landing that reaches the server is counted, which shows whether a
        // link loaded inside the ad.
        server.server().Get("/landing", [this](const httplib::Request&, httplib::Response& r) {
            ++landingHits;
            r.set_content("<p>landing</p>", "text/html");
        });
        server.start();
        slot = GADSlot::make({0, 0, 320, 50});
        slot->setAdType(GADAdType::bannerAdTypeForSize(kGADAdSizeBanner), false);
        slot->setAdEventDelegate(events);
        window->addSubview(slot->webView());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Pending actions are cancelled and queued work is drained before the fixture members are
        // destroyed.
        slot->cancelPendingAndFutureActions();
        RunLoop::main().runUntilIdle();
    }

    // The slot renders an ad page with a link to the landing page.
    void renderAd() {
        // Each render reconfigures the same web view and puts the slot back to rendering, so a
        // test can render several ads in turn.
        slot->webView()->configureAsBannerAdView();
        slot->setState(GADSlotStateRendering);
        slot->webView()->loadHTMLString("<a id='go' href='" + server.url("/landing") + "'>ad</a>",
                                        foundation::URL::fromString("http://ads.test/ad"));
        waitForLoad();
    }
    void waitForLoad() {
        // Draining first lets the load start, so the isLoading check cannot pass before the load
        // has begun; the last drain runs callbacks posted when it ended.
        RunLoop::main().runUntilIdle();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !slot->webView()->isLoading(); }, 10));
        RunLoop::main().runUntilIdle();
    }

    // The click cases move this clock by exact amounts after each load.
    foundation::ManualClock clock;
    testing_support::LocalServer server;
    std::atomic<int> landingHits{0};
    std::shared_ptr<RecordingEvents> events = std::make_shared<RecordingEvents>();
    std::shared_ptr<GADSlot> slot;
    ui::Window::Ptr window = ui::Window::make();
};

TEST_F(GADBannerWebViewDelegateTest, ALoadedAdIsShownAndReportedToTheSlot) {
    renderAd();
    EXPECT_EQ(slot->state(), GADSlotStateReady);
    EXPECT_EQ(events->finished, 1);
    EXPECT_FALSE(slot->webView()->isHidden());
    EXPECT_TRUE(slot->timeLastLoaded().has_value());
    auto delegate =
        std::dynamic_pointer_cast<GADBannerWebViewDelegate>(slot->webView()->delegate());
    ASSERT_TRUE(delegate);
    EXPECT_EQ(delegate->slot(), slot);
}

TEST_F(GADBannerWebViewDelegateTest, ATouchedLinkIsAClickFrom0Point15SecondsAfterTheLoad) {
    struct Case {
        double after;
        bool touch;
        bool click;
    };
    // The threshold lies between 0.149 and 0.15; without a touch, even 2.0 is no click.
    const std::vector<Case> cases = {
        {0.1, true, false}, {0.149, true, false}, {0.15, true, true},
        {2.0, true, true},  {2.0, false, false},  // a page that navigates by itself is no click
    };
    for (const auto& c : cases) {
        renderAd();
        ASSERT_FALSE(slot->webView()->touched());
        clock.advance(c.after);
        if (c.touch) {
            ui::TouchSimulator::tap(window, {160, 25});
        }
        // Hits and opened URLs accumulate over the cases, so each is compared with its value just
        // before the tap.
        const int hits = landingHits;
        const std::size_t opened = ui::Application::shared().openedURLs().size();
        ASSERT_TRUE(slot->webView()->webView()->tapElement("go"));
        waitForLoad();
        const bool openedOutside = ui::Application::shared().openedURLs().size() > opened;
        EXPECT_EQ(openedOutside, c.click) << c.after << " " << c.touch;
        // A click never navigates inside the ad; anything else loads.
        EXPECT_EQ(landingHits > hits, !c.click) << c.after << " " << c.touch;
    }
    auto delegate =
        std::dynamic_pointer_cast<GADBannerWebViewDelegate>(slot->webView()->delegate());
    // Reloads and back-forward moves are never clicks, whatever the touch or the time.
    EXPECT_FALSE(delegate->isClick(web::NavigationType::reload, *slot->webView()));
    EXPECT_FALSE(delegate->isClick(web::NavigationType::backForward, *slot->webView()));
}

TEST_F(GADBannerWebViewDelegateTest, AClickedLinkIsRoutedByItsSchemeWhateverItsCase) {
    // Stripping the leading "http" lets the cases put the scheme, in any case, in front of the
    // same landing address.
    const std::string landing = server.url("/landing").substr(std::string("http").size());
    struct Case {
        std::string href;
        bool counted;  // a click on the ad
        bool openedOutside;
    };
    const std::vector<Case> cases = {
        {"http" + landing, true, true},
        {"HTTP" + landing, true, true},
        {"Http" + landing, true, true},
        {"hTTPs://ads.test/landing", true, true},
        {"MAILTO:someone@ads.test", false, false},  // the mail composer, no click
        {"GMSG://mobileads.dezuvo.com/noop", false, false},
        {"Tel:5551234", false, true},  // another application, no click
    };
    // Clicks are read from the shared statistics under "pclick", so a counted click shows as a
    // rise.
    auto clicks = [] {
        return GADApplication::sharedApplication()
            .statistics()
            ->objectForKey("pclick")
            .integerValue();
    };
    for (const auto& c : cases) {
        slot->webView()->configureAsBannerAdView();
        slot->setState(GADSlotStateRendering);
        slot->webView()->loadHTMLString("<a id='go' href='" + c.href + "'>ad</a>",
                                        foundation::URL::fromString("http://ads.test/ad"));
        waitForLoad();
        // One step after the load is past the click threshold, and the tap marks the view as
        // touched, so only the scheme decides.
        clock.advance(1);
        ui::TouchSimulator::tap(window, {160, 25});
        const int hits = landingHits;
        const auto counted = clicks();
        const std::size_t opened = ui::Application::shared().openedURLs().size();
        ASSERT_TRUE(slot->webView()->webView()->tapElement("go"));
        waitForLoad();
        EXPECT_EQ(clicks() > counted, c.counted) << c.href;
        const auto& urls = ui::Application::shared().openedURLs();
        EXPECT_EQ(urls.size() > opened, c.openedOutside) << c.href;
        // urls.back() is read only when something was opened, even if the expectation above
        // failed.
        if (c.openedOutside && urls.size() > opened) {
            EXPECT_EQ(urls.back(), c.href);
        }
        EXPECT_EQ(landingHits, hits) << c.href;  // nothing loads inside the ad
    }
}

TEST_F(GADBannerWebViewDelegateTest, AnAdWhoseScriptNeverEndsFailsAsItsPageFails) {
    // The script time limit is global, so its old value is kept and set back after the load.
    const double limit = web::ScriptEngine::timeLimit();
    web::ScriptEngine::setTimeLimit(1);
    // A fresh slot is made after the limit is lowered; this one is not added to the window.
    slot = GADSlot::make({0, 0, 320, 50});
    slot->setAdType(GADAdType::bannerAdTypeForSize(kGADAdSizeBanner), false);
    slot->setAdEventDelegate(events);
    slot->webView()->configureAsBannerAdView();
    slot->setState(GADSlotStateRendering);
    slot->webView()->loadHTMLString("<body><script>while (true) {}</script></body>",
                                    foundation::URL::fromString("http://ads.test/ad"));
    waitForLoad();
    web::ScriptEngine::setTimeLimit(limit);
    EXPECT_EQ(events->failures, std::vector<long>{kGADErrorNetworkError});
    EXPECT_EQ(slot->state(), GADSlotStateFailed);
}

TEST_F(GADBannerWebViewDelegateTest, APageThatFailsWhileRenderingFailsTheRequest) {
    // The request to port 1 on loopback is expected to fail, so each load of it ends in an error.
    const net::URLRequest unreachable(*foundation::URL::fromString("http://127.0.0.1:1/ad"));
    slot->setState(GADSlotStateRendering);
    slot->webView()->loadRequest(unreachable);
    waitForLoad();
    EXPECT_EQ(events->failures, std::vector<long>{kGADErrorNetworkError});
    EXPECT_EQ(slot->state(), GADSlotStateFailed);

    // Once the ad is ready, a failing page is not the slot's failure.
    slot->setState(GADSlotStateReady);
    slot->webView()->loadRequest(unreachable);
    waitForLoad();
    EXPECT_EQ(events->failures.size(), 1u);
}

TEST_F(GADBannerWebViewDelegateTest, AnAdPageWhoseFramesAllFailFailsTheRequestOnce) {
    slot->webView()->configureAsBannerAdView();
    slot->setState(GADSlotStateRendering);
    slot->webView()->loadHTMLString(
        "<p>ad</p><iframe src='http://127.0.0.1:1/a'></iframe>"
        "<iframe src='http://127.0.0.1:1/b'></iframe>",
        foundation::URL::fromString("http://ads.test/ad"));
    waitForLoad();
    // Frame loads can outlast the main page's loading flag, so the test waits until the web view's
    // active load count reaches 0 before counting failures.
    RunLoop::main().runUntil([&] { return slot->webView()->webView()->activeLoadCount() == 0; },
                             10);
    RunLoop::main().runUntilIdle();
    // Two failed frames give exactly one failure and no finished event.
    EXPECT_EQ(events->failures, std::vector<long>{kGADErrorNetworkError});
    EXPECT_EQ(events->finished, 0);
}

}  // namespace
