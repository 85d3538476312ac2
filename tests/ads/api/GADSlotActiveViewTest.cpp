/*
 * Checks the slot's viewability reporting. When an ad's headers ask for it and the controller
 * supplies a schedule, the slot borrows a report page, samples where the banner sits in its
 * clipping scroller, and sends each sample to that page as a command. ReportPage records every
 * command and runs it only once its web view has loaded, and units() parses each command back to
 * its first unit. ReportingController lends and takes back these pages, so tests can see which
 * page each ad used and whether it was returned. A ManualClock drives the timed reports, while
 * view-hierarchy and application-state changes trigger their own.
 */
#include <gtest/gtest.h>

#include "ads/api/GADAd.h"
#include "ads/api/GADBannerView.h"
#include "ads/api/GADRequest.h"
#include "ads/api/GADSlot.h"
#include "ads/foundation/GADActiveViewMonitor.h"
#include "ads/foundation/GADApplication.h"
#include "ads/webview/GADActiveViewSDKCoreWebView.h"
#include "ads/webview/GADAdURLStash.h"
#include "ads/webview/GADWebView.h"
#include "ads/webview/GADWebViewDelegate.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/ads/api/FakeSDKCoreController.h"
#include "tests/support/LocalServer.h"
#include "tests/support/MRAIDScripts.h"

using foundation::RunLoop;

namespace {

// Each command must be this call with one JSON argument and a closing parenthesis; units() strips
// both before parsing.
constexpr const char* kReportPrefix = "VIRA_updateActiveView(";

// An SDK-core page lent for one slot's reports: it keeps every command and,
// once its page has loaded, runs them there.
class ReportPage : public GADActiveViewSDKCoreWebView {
  public:
    // The slot is given this page's own web view; the MRAID test loads that web view with a real
    // script.
    std::shared_ptr<GADWebView> activeViewWebView() const override { return webView; }
    // Commands are recorded even before the page loads, but only a loaded page evaluates them.
    // Pages that were never loaded therefore just keep a list.
    void executeJavaScriptCommand(const std::string& command) override {
        commands.push_back(command);
        if (webView->didReceiveLoadEvent()) {
            webView->stringByEvaluatingJavaScriptFromString(command);
        }
    }
    // The unit of each report, in order.
    std::vector<foundation::Value> units() const {
        std::vector<foundation::Value> found;
        for (const auto& command : commands) {
            EXPECT_TRUE(command.starts_with(kReportPrefix) && command.ends_with(")")) << command;
            // Takes the text between the prefix and the final ')': the command's size minus the
            // prefix length minus one character.
            const auto json = foundation::JSON::parse(std::string_view(command).substr(
                std::string(kReportPrefix).size(),
                command.size() - std::string(kReportPrefix).size() - 1));
            EXPECT_TRUE(json) << command;
            found.push_back(json ? (*json)["units"][0] : foundation::Value());
        }
        return found;
    }

    std::shared_ptr<GADWebView> webView = std::make_shared<GADWebView>(graphics::Rect{});
    // Only the MRAID test sets this, because its page needs a delegate while it loads.
    std::shared_ptr<GADWebViewDelegate> delegate;
    std::vector<std::string> commands;
};

class ReportingController : public FakeSDKCoreController {
  public:
    // An empty optional means no schedule, and the first test shows that no monitor is made then.
    std::optional<foundation::Array> activeViewMonitorRefreshIntervals() const override {
        return intervals;
    }
    std::shared_ptr<GADActiveViewSDKCoreWebView> nextSDKCoreWebView() override {
        // Every lent page is kept in order, so lent.back() belongs to the latest monitored ad.
        // makePage lets a test lend a page it prepared itself.
        lent.push_back(makePage ? makePage() : std::make_shared<ReportPage>());
        return lent.back();
    }
    void finishedUsingSDKCoreWebView(
        const std::shared_ptr<GADActiveViewSDKCoreWebView>& page) override {
        // Returned pages are recorded so tests can match them against lent.
        finished.push_back(std::static_pointer_cast<ReportPage>(page));
    }

    // With {1, 1, 5}, the first two timed reports come 1 s apart and the rest every 5 s, as the
    // scrolling test counts.
    std::optional<foundation::Array> intervals = foundation::Array{1, 1, 5};
    std::function<std::shared_ptr<ReportPage>()> makePage;
    std::vector<std::shared_ptr<ReportPage>> lent;
    std::vector<std::shared_ptr<ReportPage>> finished;
};

// A window holds a 320x200 clipping scroller at y 100, which holds a 320x50 banner at the
// scroller's origin. On screen the ad's box therefore runs from 100 to 150.
class GADSlotActiveViewTest : public testing::Test {
  protected:
    void SetUp() override {
        GADApplication::sharedApplication().reset();
        // The application starts active, so the resign and become calls later are real
        // transitions.
        ui::Application::shared().becomeActive();
        GADSDKCoreController::setSharedInstance(controller);
        server.start();
        window->makeKeyAndVisible();
        // The banner sits in a clipping scroller 100 points below the top.
        scroller->setClipsToBounds(true);
        scroller->addSubview(banner);
        window->addSubview(scroller);
    }
    void TearDown() override {
        // The banner is released and the loop drained before the fixture's other members are
        // destroyed.
        banner.reset();
        RunLoop::main().runUntilIdle();
    }

    const std::shared_ptr<GADSlot>& slot() { return banner->slot(); }

    // The slot shows an HTML ad of the given response headers.
    void showAd(const std::string& html, std::optional<foundation::Dictionary> headers) {
        // The slot is put in the requesting state before loadAd is given the HTML and base URL, as
        // it would be during a fetch.
        slot()->setState(GADSlotStateRequestingAdURL);
        auto ad = std::make_shared<GADAd>();
        ad->setAdHTML(html);
        ad->setAdBaseURL(foundation::URL::fromString(server.url("/creative")));
        slot()->loadAd(ad, std::move(headers));
        // Waits for Ready with loading finished, then drains the loop so that the sample taken at
        // load has been sent.
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] { return slot()->state() == GADSlotStateReady && !slot()->webView()->isLoading(); },
            10));
        RunLoop::main().runUntilIdle();
    }
    void showActiveViewAd() {
        // The header carries unit "v1", which each report repeats under activeViewJSON.
        showAd("<html><body>ad</body></html>",
               foundation::Dictionary{{"X-Vira-ActiveView", "{\"unit\":\"v1\"}"}});
    }
    // Both helpers read the most recently lent page, so they need at least one monitor to have
    // been made.
    std::size_t reports() const { return controller->lent.back()->commands.size(); }
    foundation::Value lastUnit() const { return controller->lent.back()->units().back(); }

    testing_support::LocalServer server;
    std::shared_ptr<ReportingController> controller = std::make_shared<ReportingController>();
    ui::Window::Ptr window = ui::Window::make();
    std::shared_ptr<ui::ScrollView> scroller =
        std::make_shared<ui::ScrollView>(graphics::Rect{0, 100, 320, 200});
    std::shared_ptr<GADBannerView> banner = GADBannerView::makeWithAdSize(kGADAdSizeBanner);
};

// No monitor is made and no page is borrowed unless the response asks for one and the controller
// has intervals.
TEST_F(GADSlotActiveViewTest, AnAdThatDoesNotAskGetsNoMonitor) {
    showAd("<html><body>plain</body></html>", std::nullopt);
    EXPECT_EQ(slot()->activeViewMonitor(), nullptr);
    EXPECT_TRUE(controller->lent.empty());

    // Without a schedule from the SDK constants there is no monitor either.
    controller->intervals.reset();
    showActiveViewAd();
    EXPECT_EQ(slot()->activeViewMonitor(), nullptr);
    EXPECT_TRUE(controller->lent.empty());
}

// A swipe header alone is enough for a monitor. It sends one report at load, and the ad's page
// hears "onAdVisible".
TEST_F(GADSlotActiveViewTest, ASwipeableAdIsMonitoredAndItsPageHearsWhereItIs) {
    showAd(
        "<script>window.heard = []; window.VIRA_ReceiveMessage = (n) => heard.push(n);"
        "</script>",
        foundation::Dictionary{{"X-Vira-Swipe-To-View-Controller",
                                R"({"app_store_product_id": 123, "swipeable_rectangles": []})"}});
    ASSERT_TRUE(slot()->activeViewMonitor());
    EXPECT_EQ(reports(), 1u);
    EXPECT_EQ(slot()->webView()->stringByEvaluatingJavaScriptFromString("heard.join()"),
              "onAdVisible");
}

TEST_F(GADSlotActiveViewTest, ReportsFollowTheAdAsItScrollsOffScreen) {
    foundation::ManualClock clock;
    showActiveViewAd();
    ASSERT_TRUE(slot()->activeViewMonitor());
    ASSERT_EQ(controller->lent.size(), 1u);
    ASSERT_EQ(reports(), 1u);  // sampled as soon as it loaded

    foundation::Value unit = lastUnit();
    EXPECT_EQ(unit["isVisible"].stringValue(), "1");
    EXPECT_EQ(unit["isSubViewOfVisibleWindow"].stringValue(), "1");
    EXPECT_EQ(unit["adFormat"].stringValue(), "banner_mb");
    EXPECT_EQ(unit["viraVersion"].stringValue(), GADRequest::sdkVersion());
    EXPECT_EQ(unit["activeViewJSON"]["unit"].stringValue(), "v1");
    // hashCode equals the slot's monitor sequence number, which is 1 for its first ad; done
    // reports reuse it.
    EXPECT_EQ(unit["hashCode"].integerValue(), 1);
    EXPECT_TRUE(unit["doneReasonCode"].isNull());
    // The ad's box, 100 to 150 in window coordinates, lies wholly inside the scroller, so both
    // boxes match.
    const foundation::Value onScreen =
        foundation::Dictionary{{"top", 100.0}, {"bottom", 150.0}, {"left", 0.0}, {"right", 320.0}};
    EXPECT_EQ(unit["adBox"], onScreen);
    EXPECT_EQ(unit["globalVisibleBox"], onScreen);
    EXPECT_EQ(unit["viewBox"]["top"].doubleValue(), 20.0);

    // The schedule: after 1 s, 1 s, then every 5 s.
    clock.advance(1);
    EXPECT_EQ(reports(), 2u);
    // Scrolled 30, the ad spans 70 to 120. The scroller clips at 100, so 100 to 120 is visible and
    // the ad still counts as visible.
    scroller->setContentOffset({0, 30});
    clock.advance(1);
    ASSERT_EQ(reports(), 3u);
    EXPECT_EQ(lastUnit()["isVisible"].stringValue(), "1");
    EXPECT_EQ(lastUnit()["globalVisibleBox"],
              foundation::Value(foundation::Dictionary{
                  {"top", 100.0}, {"bottom", 120.0}, {"left", 0.0}, {"right", 320.0}}));

    scroller->setContentOffset({0, 60});
    // The third interval is 5 s, so 4.9 s adds nothing and the next 0.1 s brings the fourth
    // report.
    clock.advance(4.9);
    EXPECT_EQ(reports(), 3u);
    clock.advance(0.1);
    ASSERT_EQ(reports(), 4u);
    unit = lastUnit();
    EXPECT_EQ(unit["isVisible"].stringValue(), "0");
    EXPECT_EQ(unit["isSubViewOfVisibleWindow"].stringValue(), "1");
    // Scrolled 60, the ad spans 40 to 90, wholly above the scroller's top at 100: it is not
    // visible and the visible box is all zeros.
    EXPECT_EQ(unit["adBox"]["top"].doubleValue(), 40.0);
    EXPECT_EQ(unit["globalVisibleBox"],
              foundation::Value(foundation::Dictionary{
                  {"top", 0.0}, {"bottom", 0.0}, {"left", 0.0}, {"right", 0.0}}));

    // Leaving the window samples once more and stops; coming back resumes.
    scroller->setContentOffset({0, 0});
    // Removing the banner from the window samples once at once and then stops the timer. Re-adding
    // it samples nothing at once, and the next report waits for the 5 s interval.
    banner->removeFromSuperview();
    ASSERT_EQ(reports(), 5u);
    EXPECT_EQ(lastUnit()["isSubViewOfVisibleWindow"].stringValue(), "0");
    EXPECT_EQ(lastUnit()["isVisible"].stringValue(), "0");
    clock.advance(20);
    EXPECT_EQ(reports(), 5u);
    scroller->addSubview(banner);
    EXPECT_EQ(reports(), 5u);
    clock.advance(5);
    ASSERT_EQ(reports(), 6u);
    EXPECT_EQ(lastUnit()["isVisible"].stringValue(), "1");

    // The application going inactive and active again samples at once.
    ui::Application::shared().resignActive();
    EXPECT_EQ(reports(), 7u);
    ui::Application::shared().becomeActive();
    EXPECT_EQ(reports(), 8u);
}

// An ad loaded outside any window still gets its load-time sample, reported as not in a visible
// window, but no timed reports. Once it is added to the window, a report follows after 1 s.
TEST_F(GADSlotActiveViewTest, ABannerInNoWindowIsSampledOnceAndMonitoredOnlyOnScreen) {
    foundation::ManualClock clock;
    banner->removeFromSuperview();
    showActiveViewAd();
    ASSERT_EQ(reports(), 1u);  // the sample taken as it loaded
    EXPECT_EQ(lastUnit()["isSubViewOfVisibleWindow"].stringValue(), "0");
    clock.advance(12);
    EXPECT_EQ(reports(), 1u);

    scroller->addSubview(banner);
    clock.advance(1);
    EXPECT_EQ(reports(), 2u);
    EXPECT_EQ(lastUnit()["isVisible"].stringValue(), "1");
}

// Replacing an ad ends the old unit with a done report of reason "u" on the same page and
// hashCode, and returns that page. The next ad's unit starts at hashCode 2 on a new page.
// Releasing the banner ends the second unit the same way.
TEST_F(GADSlotActiveViewTest, EachAdHasItsOwnUnitAndEndsItWithADoneReport) {
    showActiveViewAd();
    ASSERT_EQ(controller->lent.size(), 1u);
    auto first = controller->lent[0];
    showActiveViewAd();
    ASSERT_EQ(controller->lent.size(), 2u);
    EXPECT_EQ(slot()->activeViewMonitorSequenceNumber(), 2u);

    // The first page's last report is the done report of the same unit, and
    // the page went back to the controller.
    const auto units = first->units();
    ASSERT_GE(units.size(), 2u);
    // Every report except the last belongs to unit 1 and has no done reason.
    for (std::size_t i = 0; i + 1 < units.size(); ++i) {
        EXPECT_EQ(units[i]["hashCode"].integerValue(), 1);
        EXPECT_TRUE(units[i]["doneReasonCode"].isNull());
    }
    EXPECT_EQ(units.back()["hashCode"].integerValue(), 1);
    EXPECT_EQ(units.back()["doneReasonCode"].stringValue(), "u");
    EXPECT_EQ(controller->finished, std::vector<std::shared_ptr<ReportPage>>{first});
    EXPECT_EQ(controller->lent[1]->units().front()["hashCode"].integerValue(), 2);

    // The banner going away ends its unit too.
    auto second = controller->lent[1];
    // Removing and releasing the banner, then draining the loop, makes the second page end with
    // its own done report.
    banner->removeFromSuperview();
    banner.reset();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(second->units().back()["doneReasonCode"].stringValue(), "u");
    EXPECT_EQ(controller->finished.back(), second);
}

// The done report and the page's return happen synchronously inside loadAd, before the failing
// fetch finishes, and no timer sends anything afterwards.
TEST_F(GADSlotActiveViewTest, ANewRequestEndsTheShownAdsUnitAtOnce) {
    foundation::ManualClock clock;
    showActiveViewAd();
    ASSERT_EQ(controller->lent.size(), 1u);
    const auto shown = controller->lent[0];
    const std::size_t before = shown->commands.size();

    // The next ad's fetch starts, and fails.
    slot()->setState(GADSlotStateRequestingAdURL);
    auto next = std::make_shared<GADAd>();
    // No route is served at /missing, so the fetch ends with the slot Failed.
    next->setAdURL(foundation::URL::fromString(server.url("/missing")));
    slot()->loadAd(next, std::nullopt);
    ASSERT_EQ(shown->commands.size(), before + 1);
    const foundation::Value done = shown->units().back();
    EXPECT_EQ(done["doneReasonCode"].stringValue(), "u");
    EXPECT_EQ(done["hashCode"].integerValue(), 1);
    EXPECT_EQ(done["activeViewJSON"]["unit"].stringValue(), "v1");
    EXPECT_EQ(controller->finished, std::vector<std::shared_ptr<ReportPage>>{shown});
    EXPECT_EQ(slot()->activeViewMonitor(), nullptr);

    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return slot()->state() == GADSlotStateFailed; }, 10));
    // Advancing past every interval adds no command, because the monitor is gone.
    clock.advance(12);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(shown->commands.size(), before + 1);
}

// The lent report page here is a real loaded page that turns each report's isVisible into a
// visibilityChanged message. The MRAID ad's isViewable follows those messages, and viewableChange
// fires false and then true.
TEST_F(GADSlotActiveViewTest, AnMRAIDAdHearsThePagesVerdict) {
    foundation::ManualClock clock;
    testing_support::MRAIDScripts::serve(server);
    // The viewability page answers each report with its verdict.
    server.serve("/core", 200,
                 "<html><script>window.VIRA_updateActiveView = (report) => {"
                 " location.href = 'gmsg://core/visibilityChanged?isVisible=' +"
                 " report.units[0].isVisible; };</script></html>");
    // The page is loaded before it is lent, so that executeJavaScriptCommand evaluates reports
    // instead of only recording them.
    auto core = std::make_shared<ReportPage>();
    core->delegate = std::make_shared<GADWebViewDelegate>();
    core->webView->setDelegate(core->delegate);
    core->webView->loadRequest(net::URLRequest(*foundation::URL::fromString(server.url("/core"))));
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return core->webView->didReceiveLoadEvent() && !core->webView->isLoading(); }, 10));
    controller->makePage = [core] { return core; };
    showAd("<html><head><script src=\"mraid.js\"></script></head><body>ad</body></html>",
           std::nullopt);
    ASSERT_TRUE(slot()->isMRAIDEnabled());
    ASSERT_EQ(controller->lent.size(), 1u);
    // The slot is registered as observer of the lent page's web view.
    EXPECT_EQ(controller->lent[0]->webView->activeViewObserver(), slot());
    const auto page = [&](const std::string& script) {
        return slot()->webView()->stringByEvaluatingJavaScriptFromString(script);
    };
    page(
        "window.viewable = []; mraid.addEventListener('viewableChange', (v) => viewable.push(v));");
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(page("String(mraid.isViewable())"), "true");

    // Scrolled to 40..90 the ad is outside the scroller, so the report after 1 s carries isVisible
    // 0.
    scroller->setContentOffset({0, 60});
    clock.advance(1);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(page("String(mraid.isViewable())"), "false");
    scroller->setContentOffset({0, 0});
    clock.advance(1);
    RunLoop::main().runUntilIdle();
    // viewableChange fired exactly once for each change of verdict.
    EXPECT_EQ(page("viewable.join()"), "false,true");
}

}  // namespace
