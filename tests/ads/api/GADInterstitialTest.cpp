/*
 * Drives one interstitial through loading, presentation, a second use and dismissal, using a
 * FakeSDKCoreController and a local server whose /ad page records the names it receives. SetUp
 * installs the controller as shared instance and the Recorder as log checker before the window
 * fixture and interstitial are wired. TearDown releases the interstitial and settles before
 * unhooking them. loadAd hands the slot the ad URL directly after checking that one request went
 * out, and events() reads back what the page collected. Delegate callbacks collect in the
 * recorder's log, and take() drains it so each check sees only what happened since the last one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/api/GADInterstitial.h"
#include "ads/api/GADRequest.h"
#include "ads/api/GADRequestError.h"
#include "ads/api/GADSlot.h"
#include "ads/foundation/GADApplication.h"
#include "ads/foundation/GADMacros.h"
#include "ads/presentation/GADWebAppViewController.h"
#include "ads/webview/GADSDKCoreController.h"
#include "ads/webview/GADWebView.h"
#include "ads/webview/GADWebViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"
#include "tests/ads/api/FakeSDKCoreController.h"
#include "tests/ads/api/RecordingInterstitialDelegate.h"
#include "tests/support/LocalServer.h"
#include "tests/support/WindowFixture.h"

namespace {

using foundation::RunLoop;
using Log = std::vector<std::string>;

// The ad page keeps the names of the events the component sends it.
constexpr const char* kAdPage =
    "<html><body><p>Full screen</p><script>var got = [];"
    "function VIRA_ReceiveMessage(name) { got.push(name); }</script></body></html>";

// The interstitial's delegate, also hearing the publisher's log.
class Recorder : public RecordingInterstitialDelegate, public GADLogChecker {
  public:
    // Each line handed to the log checker is kept in order, so tests can compare exact messages
    // such as the not-ready warning.
    void message(const std::string& text) override { messages.push_back(text); }

    // take() never clears this list; only the delegate log is drained, so tests read it whole or
    // through back().
    std::vector<std::string> messages;
};

}  // namespace

class GADInterstitialTest : public testing_support::WindowFixture {
  protected:
    void SetUp() override {
        // Shared singletons are reset and replaced before anything else is built, so this test's
        // interstitial sees this fixture's controller and sends its log lines to this recorder.
        GADApplication::sharedApplication().reset();
        GADSDKCoreController::setSharedInstance(controller);
        GADMacros::setLogChecker(recorder);
        // /ad must be served before loadAd hands its address to the slot.
        server.serve("/ad", 200, kAdPage);
        server.start();
        WindowFixture::SetUp();
        // Delegate and ad unit ID are set once the window fixture is up, and settle() lets that
        // setup finish before the test body starts.
        interstitial->setDelegate(recorder);
        interstitial->setAdUnitID(std::string("unit-1"));
        settle();
    }
    void TearDown() override {
        // The interstitial is released and the loop settled while the controller and log checker
        // are still installed; only then are the singletons unhooked.
        interstitial.reset();
        settle();
        GADMacros::setLogChecker(nullptr);
        GADSDKCoreController::setSharedInstance(nullptr);
    }
    // std::exchange returns the log so far and leaves an empty one, so consecutive take() calls
    // never see the same event twice.
    Log take() { return std::exchange(recorder->log, {}); }
    // Loads as the SDK-core page would answer: with the ad server's address.
    void loadAd() {
        // An ASSERT inside a void helper only returns from the helper, so a failed request count
        // stops loadAd but the calling test keeps running.
        interstitial->loadRequest(GADRequest::request());
        ASSERT_EQ(controller->requests.size(), 1u);
        // Gives the slot the served /ad address under the "url" key, which is the answer the
        // SDK-core page would send.
        interstitial->slot()->loadAdURLWithParameters(
            foundation::Dictionary{{"url", server.url("/ad")}});
        // Waits up to 20 seconds for the first delegate event; the idle run afterwards lets the
        // page finish its work before callers inspect it.
        ASSERT_TRUE(RunLoop::main().runUntil([this] { return !recorder->log.empty(); }, 20));
        RunLoop::main().runUntilIdle();
    }
    // The loop is run idle first so that messages already sent have reached the page; an empty
    // string means the page heard nothing.
    std::string events() {
        RunLoop::main().runUntilIdle();
        return interstitial->slot()->webView()->stringByEvaluatingJavaScriptFromString(
            "got.join('|')");
    }

    std::shared_ptr<FakeSDKCoreController> controller = std::make_shared<FakeSDKCoreController>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    testing_support::LocalServer server;
    std::shared_ptr<GADInterstitial> interstitial = GADInterstitial::make();
};

// Presenting before a load only logs. Then one load and one presentation succeed, and each later
// presentation or load reports "failed 6" to the delegate without sending a new request.
TEST_F(GADInterstitialTest, LoadsOnceShowsOnceAndReportsItsScreen) {
    interstitial->presentFromRootViewController(root);  // not ready: only a log line
    // The not-ready message goes to the log checker rather than the delegate, and it does not use
    // up the interstitial.
    EXPECT_EQ(recorder->messages, Log{"Cannot present interstitial. It is not ready."});
    EXPECT_FALSE(interstitial->hasBeenUsed());

    // The page's own load is a navigation of the ad; it does not cancel the
    // render it belongs to.
    loadAd();
    EXPECT_EQ(take(), Log{"received"});
    ASSERT_TRUE(interstitial->isReady());
    EXPECT_EQ(interstitial->adNetworkClassName(), "GADMAdapterDezuvoZiZezAds");
    // The "pimp" statistic has no value after the load; the check after presentation expects 1.
    EXPECT_EQ(GADApplication::sharedApplication().statistics()->objectForKey("pimp"),
              foundation::Value());  // counted when shown

    // Held weakly so the test can later see that dismissal released the screen; a shared_ptr here
    // would keep it alive.
    std::weak_ptr<GADWebAppViewController> screen = interstitial->viewController();
    interstitial->presentFromRootViewController(root);
    EXPECT_TRUE(interstitial->hasBeenUsed());
    // Once presented, the interstitial no longer returns its view controller.
    EXPECT_EQ(interstitial->viewController(), nullptr);
    EXPECT_EQ(GADApplication::sharedApplication().statistics()->objectForKey("pimp"),
              foundation::Value(1));
    // Only "will present" is logged synchronously, and settle() is needed before the screen is on
    // top of the window.
    EXPECT_EQ(take(), Log{"will present"});
    settle();
    ASSERT_FALSE(screen.expired());
    EXPECT_EQ(window->topViewController(), screen.lock());
    std::shared_ptr<GADWebView> webView = interstitial->slot()->webView();
    // Both the slot's web view and the close button now sit in the presented screen's view.
    EXPECT_EQ(webView->superview(), screen.lock()->view());
    EXPECT_EQ(screen.lock()->closeButton()->superview(), screen.lock()->view());
    EXPECT_EQ(events(), "expanding|onshow");

    // Used: a second presentation shows nothing and reports the misuse.
    interstitial->presentFromRootViewController(root);
    // A second presentation is refused with "failed 6" and leaves the same screen on top.
    EXPECT_EQ(take(), Log{"failed 6"});
    EXPECT_EQ(window->topViewController(), screen.lock());

    // tap() reports whether the button took the tap. "will dismiss" arrives at once, but "did
    // dismiss" and the screen's release only come after settling.
    ASSERT_TRUE(screen.lock()->closeButton()->tap());
    EXPECT_EQ(take(), Log{"will dismiss"});
    settle();
    EXPECT_TRUE(screen.expired());
    EXPECT_EQ(take(), Log{"did dismiss"});
    // Dismissal appends "onhide" and then "collapsed" to the page's events.
    EXPECT_EQ(events(), "expanding|onshow|onhide|collapsed");

    // A later load keeps its request and sends nothing.
    auto request = GADRequest::request();
    // The new request object is stored even though nothing is sent: the controller still holds its
    // single request.
    interstitial->loadRequest(request);
    EXPECT_EQ(interstitial->request(), request);
    EXPECT_EQ(take(), Log{"failed 6"});
    EXPECT_EQ(controller->requests.size(), 1u);
}

// Taking the screen away through the root controller must give the same delegate pair and page
// events as the close button, and it leaves the web view with no superview.
TEST_F(GADInterstitialTest, AScreenTheApplicationTakesAwayClosesAsItsCloseButtonWould) {
    loadAd();
    interstitial->presentFromRootViewController(root);
    settle();
    ASSERT_EQ(events(), "expanding|onshow");
    // Drains "will present" so that only the dismissal's events are checked below.
    take();

    root->dismissViewController(true);
    settle();
    // Both dismissal callbacks arrive, in order, after a single settle.
    EXPECT_EQ(take(), (Log{"will dismiss", "did dismiss"}));
    EXPECT_EQ(events(), "expanding|onshow|onhide|collapsed");
    EXPECT_EQ(interstitial->slot()->webView()->superview(), nullptr);
}

// A web action posted for the slot's web view returns a Ready slot to Idle unless its "a" value is
// "click". While the slot is Rendering, no action changes its state.
TEST_F(GADInterstitialTest, WebActionsCancelWhatThePageLeftPendingOnceTheAdIsReady) {
    struct Case {
        std::int64_t state;
        foundation::Value action;
        bool cancels;
    };
    // Each case posts a fixed landing URL under "u", with "a" only when the action is not null,
    // and expects Idle when the action cancels or the unchanged state otherwise.
    const Case cases[] = {
        {GADSlotStateReady, foundation::Value(), true},  // an ordinary navigation
        {GADSlotStateReady, foundation::Value("open"), true},
        {GADSlotStateReady, foundation::Value("click"), false},
        {GADSlotStateRendering, foundation::Value(), false},  // the page's own load
        {GADSlotStateRendering, foundation::Value("open"), false},
    };
    const std::shared_ptr<GADSlot>& slot = interstitial->slot();
    for (const Case& c : cases) {
        // The state is forced directly, so each case starts from its own state regardless of what
        // the slot was doing.
        slot->setState(c.state);
        foundation::Dictionary info{{"u", "http://ads.test/landing"}};
        if (!c.action.isNull()) {
            info["a"] = c.action;
        }
        foundation::NotificationCenter::defaultCenter().post(kGADDidReceiveWebActionNotification,
                                                             slot->webView().get(), info);
        // The streamed state and action name identify the failing case.
        EXPECT_EQ(slot->state(), c.cancels ? GADSlotStateIdle : c.state)
            << c.state << " " << c.action.stringValue();
        // Returning to Idle keeps one case's result from carrying into the next.
        slot->setState(GADSlotStateIdle);
    }
}

// Dismissal callbacks with no earlier "will present" reach no delegate, and repeats after one are
// reported once. Presenting with no root controller still marks the interstitial used while
// showing nothing.
TEST_F(GADInterstitialTest, DelegateHearsNoDismissalOfAScreenItWasNotToldOf) {
    GADSlot& slot = *interstitial->slot();
    // With nothing presented, both dismissal callbacks are dropped.
    slot.adWillDismissScreen();
    slot.adDidDismissScreen();
    EXPECT_TRUE(take().empty());

    // One present followed by doubled dismissals gives exactly one callback of each.
    slot.adWillPresentScreen();
    slot.adWillDismissScreen();
    slot.adWillDismissScreen();
    slot.adDidDismissScreen();
    slot.adDidDismissScreen();
    EXPECT_EQ(take(), (Log{"will present", "will dismiss", "did dismiss"}));

    // Without a controller to present from nothing is shown, and the
    // interstitial is used all the same.
    loadAd();
    // Discards the load's "received" so the final check sees only what presenting produced.
    take();
    // With a null root, only the missing-controller message is logged; after settling the delegate
    // has heard nothing, not even "will present".
    interstitial->presentFromRootViewController(nullptr);
    EXPECT_TRUE(interstitial->hasBeenUsed());
    EXPECT_EQ(recorder->messages.back(),
              "No UIViewController supplied to the ad. Cannot continue.");
    settle();
    EXPECT_TRUE(take().empty());
}
