/*
 * Tests the full-screen controller that shows an ad's web page. The page is either a banner's own
 * web view taken out of its place or a web view the controller makes itself. The fixture puts a
 * slot into the state of showing an ad, records the slot's and the notification center's screen
 * events into an ordered log, and loads a page that stores the name of every message it receives.
 * events() reads those names back through JavaScript. Tests present from the window's root
 * controller, settle animations, and then check where the web view, delegate, controller and close
 * button end up, what the page heard, and the log. This includes cases where the application
 * dismisses the screen from under the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "ads/api/GADAd.h"
#include "ads/api/GADSlot.h"
#include "ads/foundation/GADStatisticDictionary.h"
#include "ads/presentation/GADBrowserViewController.h"
#include "ads/presentation/GADBrowserWebViewDelegate.h"
#include "ads/presentation/GADIntrinsicImages.h"
#include "ads/presentation/GADWebAppViewController.h"
#include "ads/presentation/GADWebAppWebViewDelegate.h"
#include "ads/webview/GADOpener.h"
#include "ads/webview/GADWebView.h"
#include "ads/webview/GADWebViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/ads/presentation/ScreenEventRecorder.h"
#include "tests/support/WindowFixture.h"

namespace {

using foundation::RunLoop;
using graphics::Rect;
using Log = std::vector<std::string>;

// A page that keeps the names of the events the component sends it.
constexpr const char* kPage =
    "<script>var got = []; function VIRA_ReceiveMessage(name) { got.push(name); }</script>";

}  // namespace

class GADWebAppViewControllerTest : public testing_support::WindowFixture {
  protected:
    void SetUp() override {
        recorder->listenTo(*slot);
        WindowFixture::SetUp();
        // The slot shows an ad, whose statistics the screens write.
        slot->setState(GADSlotStateRequestingAdURL);
        slot->loadAd(ad, std::nullopt);
        slot->didLoadAdHTMLInWebView();
        slot->cancelPendingActions();
        settle();
    }

    // Returns the log and empties it in one step, so each check sees only the events since the
    // previous take.
    Log take() { return std::exchange(log, {}); }
    // Turns the loop once so the load begins, then waits for it to finish. The result is false if
    // it has not finished within the limit.
    static bool loadPage(GADWebView& view) {
        view.loadHTMLString(kPage, foundation::URL::fromString("http://ads.test/ad"));
        RunLoop::main().runUntilIdle();
        return RunLoop::main().runUntil([&] { return !view.isLoading(); }, 10);
    }
    // The events the page has heard.
    static std::string events(GADWebView& view) {
        // Lets queued messages reach the page before reading. A page that heard nothing gives "".
        RunLoop::main().runUntilIdle();
        return view.stringByEvaluatingJavaScriptFromString("got.join('|')");
    }
    // A banner in the root view whose web view shows an ad page in place.
    struct PlacedBanner {
        ui::View::Ptr banner;
        std::shared_ptr<GADWebView> webView;
        std::shared_ptr<GADWebViewDelegate> delegate;
    };
    // Puts a 320x50 banner at y 430 in the root view. Inside it is a web view with its own
    // delegate and the root as its controller: the state a screen must restore when it gives the
    // web view back.
    PlacedBanner placeBanner() {
        PlacedBanner placed{std::make_shared<ui::View>(Rect(0, 430, 320, 50)),
                            std::make_shared<GADWebView>(Rect(0, 0, 320, 50)),
                            std::make_shared<GADWebViewDelegate>()};
        root->view()->addSubview(placed.banner);
        placed.webView->setDelegate(placed.delegate);
        placed.webView->setViewController(root);
        placed.banner->addSubview(placed.webView);
        return placed;
    }
    // A null webView makes the screen create its own. The slot is set before presenting because
    // the screen reports to the slot and writes the ad's statistics.
    GADWebAppViewController::Ptr present(const std::shared_ptr<GADWebView>& webView = nullptr) {
        auto screen = GADWebAppViewController::make(webView);
        screen->setSlot(slot);
        screen->presentFromViewController(root);
        return screen;
    }

    Log log;
    std::shared_ptr<ScreenEventRecorder> recorder = std::make_shared<ScreenEventRecorder>(log);
    std::shared_ptr<GADAd> ad = std::make_shared<GADAd>();
    std::shared_ptr<GADSlot> slot = GADSlot::make();
    ui::Application& application = ui::Application::shared();
};

TEST_F(GADWebAppViewControllerTest, ExpandedBannerTakesTheScreenAndGoesBackInItsPlace) {
    const auto [banner, webView, bannerDelegate] = placeBanner();
    ASSERT_TRUE(loadPage(*webView));

    auto screen = present(webView);
    std::weak_ptr<GADWebAppViewController> weak = screen;
    settle();
    // Built from a banner's web view, the screen treats the ad as expandable. The page hears
    // "expanding" and then "onshow".
    EXPECT_TRUE(screen->isExpandable());
    EXPECT_EQ(events(*webView), "expanding|onshow");
    // A picture of the banner stays in its place.
    ASSERT_NE(screen->renderedBanner(), nullptr);
    EXPECT_EQ(screen->renderedBanner()->superview(), banner);
    EXPECT_EQ(screen->renderedBanner()->frame(), Rect(0, 0, 320, 50));
    EXPECT_EQ(webView->superview(), screen->view());
    EXPECT_EQ(webView->frame(), screen->view()->bounds());
    EXPECT_EQ(webView->delegate(), screen->webViewDelegate());
    EXPECT_EQ(webView->viewController(), screen);
    // The notification comes before the slot's callback.
    EXPECT_EQ(take(), (Log{kAdModalViewControllerWillPresentFullScreen, "slot will present"}));

    ASSERT_TRUE(screen->closeButton()->tap());
    // The test's reference is dropped so that, after settling, the screen's expiry shows the
    // dismissal released it.
    screen.reset();
    // Right after the tap, before any settling, the web view is back in the banner with its old
    // frame, delegate and controller, and the page has heard "onhide". "collapsed" arrives only
    // after the dismissal settles.
    EXPECT_EQ(events(*webView), "expanding|onshow|onhide");
    EXPECT_EQ(webView->superview(), banner);
    EXPECT_EQ(webView->frame(), Rect(0, 0, 320, 50));
    EXPECT_EQ(webView->delegate(), bannerDelegate);
    EXPECT_EQ(webView->viewController(), root);
    settle();
    EXPECT_EQ(events(*webView), "expanding|onshow|onhide|collapsed");
    EXPECT_TRUE(weak.expired());
    // The rendered picture is gone from the banner, leaving the web view as its only subview.
    EXPECT_EQ(banner->subviews(), (std::vector<ui::View::Ptr>{webView}));
    EXPECT_EQ(take(), (Log{"slot will dismiss", kAdModalViewControllerDidDismissFullScreen,
                           "slot did dismiss"}));
}

TEST_F(GADWebAppViewControllerTest, AnExpandedBannerTheApplicationTakesAwayComesBackWhole) {
    // Alone, under an in-app browser it opened and under a screen of the
    // system's (a composer): the application's controller dismisses what it
    // presented.
    enum class Over { nothing, browser, composer };
    for (const Over over : {Over::nothing, Over::browser, Over::composer}) {
        SCOPED_TRACE(static_cast<int>(over));
        const auto [banner, webView, bannerDelegate] = placeBanner();
        ASSERT_TRUE(loadPage(*webView));
        auto screen = present(webView);
        std::weak_ptr<GADWebAppViewController> weak = screen;
        settle();
        // Something is stacked over the screen before the application dismisses everything from
        // the root.
        if (over == Over::browser) {
            auto browser = std::make_shared<GADBrowserViewController>();
            browser->setSlot(slot);
            browser->presentFromViewController(screen);
            settle();
        } else if (over == Over::composer) {
            screen->presentViewController(std::make_shared<ui::ViewController>(), true);
            settle();
        }
        // Only the presentation chain holds the screen now. take() discards the presentation
        // events so the check below sees only the dismissal.
        screen.reset();
        take();

        root->dismissViewController(true);
        settle();
        EXPECT_EQ(events(*webView), "expanding|onshow|onhide|collapsed");
        EXPECT_EQ(banner->subviews(), (std::vector<ui::View::Ptr>{webView}));
        EXPECT_EQ(webView->frame(), Rect(0, 0, 320, 50));
        EXPECT_EQ(webView->delegate(), bannerDelegate);
        EXPECT_EQ(webView->viewController(), root);
        EXPECT_TRUE(weak.expired());
        Log expected{"slot will dismiss", kAdModalViewControllerDidDismissFullScreen,
                     "slot did dismiss"};
        // With the in-app browser on top, that browser's own dismissal notification comes first,
        // ahead of the screen's three entries.
        if (over == Over::browser) {
            expected.insert(expected.begin(), kAdModalViewControllerDidDismissFullScreen);
        }
        EXPECT_EQ(take(), expected);
        // The banner is removed so that cases do not pile banners up in the root view.
        banner->removeFromSuperview();
    }
}

TEST_F(GADWebAppViewControllerTest, AWebAppTheApplicationTakesAwayClosesAsItsOwnCloseWould) {
    // The second page of an MRAID ad's two-part expansion: the banner page
    // collapses as it would when the second page closes.
    ad->setMRAIDEnabled(true);
    // The slot's web view is the banner page. The screen makes its own web view for the expanded
    // page.
    ASSERT_TRUE(loadPage(*slot->webView()));
    auto screen = present();
    screen->loadHTML(kPage, foundation::URL::fromString("http://ads.test/expanded"));
    settle();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !screen->webView()->isLoading(); }, 10));
    const auto page = screen->webView();
    // The banner page hears only "expanding"; the expanded page hears "onshow" and the ready
    // event.
    EXPECT_EQ(events(*slot->webView()), "expanding");
    EXPECT_EQ(events(*page), "onshow|onReadyEventReceived");
    screen.reset();

    // Dismissal by the root sends "onhide" to the expanded page and "collapsed" to the banner
    // page, and leaves the root on top of the window.
    root->dismissViewController(true);
    settle();
    EXPECT_EQ(events(*page), "onshow|onReadyEventReceived|onhide");
    EXPECT_EQ(events(*slot->webView()), "expanding|collapsed");
    EXPECT_EQ(window->topViewController(), root);
}

TEST_F(GADWebAppViewControllerTest, OnShowGoesOutOnceWhenBothTheScreenAndThePageAreThere) {
    // The page loaded before the screen appears: at the appearance.
    auto given = std::make_shared<GADWebView>(Rect(0, 0, 320, 480));
    auto givenDelegate = std::make_shared<GADWebViewDelegate>();
    given->setDelegate(givenDelegate);
    ASSERT_TRUE(loadPage(*given));
    auto first = present(given);
    RunLoop::main().runUntilIdle();
    // Before the screen has appeared, only "expanding" has gone out. "onshow" follows once the
    // appearance settles.
    EXPECT_EQ(events(*given), "expanding");
    settle();
    EXPECT_EQ(events(*given), "expanding|onshow");
    // relinquishScreen gives the screen up without tapping close.
    first->relinquishScreen();
    first.reset();
    settle();

    // An MRAID ad's second page loading after the appearance: at the load,
    // with the ready event; the next page hears neither.
    ad->setMRAIDEnabled(true);
    auto second = present();
    settle();
    // The screen has appeared before its page loads, so "onshow" and the ready event go out with
    // the load.
    ASSERT_TRUE(second->viewDidAppear());
    ASSERT_TRUE(loadPage(*second->webView()));
    EXPECT_EQ(events(*second->webView()), "onshow|onReadyEventReceived");
    ASSERT_TRUE(loadPage(*second->webView()));
    // The new page starts with an empty list. The delegate has already called onShow, so it sends
    // nothing again.
    EXPECT_EQ(events(*second->webView()), "");
    EXPECT_TRUE(second->webViewDelegate()->calledOnShow());
    second->relinquishScreen();
}

TEST_F(GADWebAppViewControllerTest, CloseButtonFollowsCustomCloseAndTheMRAIDCorner) {
    struct Case {
        bool customClose;
        bool mraid;
        bool shown;
        Rect frame;
        bool transparent;
    };
    // The close button is hidden only for custom close without MRAID. An MRAID ad gets a 50x50
    // area at the top right: 270 is 320 minus the 50-point width. Other ads get a 32x32 image at
    // the top left. Custom close with MRAID keeps the area but draws it transparent.
    const Case cases[] = {
        {false, false, true, {0, 0, 32, 32}, false},   // top-left close image
        {false, true, true, {270, 0, 50, 50}, false},  // top-right on an MRAID ad
        {true, false, false, {0, 0, 32, 32}, false},   // the ad closes itself
        {true, true, true, {270, 0, 50, 50}, true},    // an invisible touch area
    };
    GADIntrinsicImages& images = GADIntrinsicImages::sharedInstance();
    for (const Case& c : cases) {
        ad->setMRAIDEnabled(c.mraid);
        auto screen = GADWebAppViewController::make();
        screen->setSlot(slot);
        screen->setUseCustomClose(c.customClose);  // as the opener does before presenting
        screen->presentFromViewController(root);
        settle();
        const ui::Button::Ptr& button = screen->closeButton();
        // A hidden button still exists with its frame set; it just is not in the view.
        EXPECT_EQ(button->superview() == screen->view(), c.shown) << c.customClose << c.mraid;
        EXPECT_EQ(button->frame(), c.frame) << c.customClose << c.mraid;
        if (c.shown) {
            EXPECT_EQ(button->imageForState(ui::ControlState::normal),
                      c.transparent ? images.transparentImage() : images.closeButton());
            // The button lies over the page.
            EXPECT_EQ(screen->view()->subviews().back(), button);
        }
        EXPECT_EQ(button->accessibilityLabel(), "Close Advertisement");
        screen->relinquishScreen();
        screen.reset();
        settle();
    }

    // Turning the screen moves an MRAID ad's close area to the new corner.
    ad->setMRAIDEnabled(true);
    auto screen = present();
    settle();
    // After the turn, the MRAID close area's x is the rotated page width minus 50, and the area
    // stays fully opaque.
    ASSERT_TRUE(window->rotateToInterfaceOrientation(ui::InterfaceOrientation::landscapeRight));
    settle();
    EXPECT_EQ(screen->closeButton()->frame().origin.x, screen->webView()->frame().size.width - 50);
    EXPECT_EQ(screen->closeButton()->alpha(), 1);
    screen->relinquishScreen();
    // Portrait is restored so later tests start from it.
    window->rotateToInterfaceOrientation(ui::InterfaceOrientation::portrait);
}

TEST_F(GADWebAppViewControllerTest, ComingBackFromAnAppTheAdOpenedKeepsTheScreenOnce) {
    auto screen = present();
    std::weak_ptr<GADWebAppViewController> weak = screen;
    ASSERT_TRUE(loadPage(*screen->webView()));
    settle();
    std::shared_ptr<GADOpener> opener = screen->webViewDelegate()->opener();
    // The presentation chain keeps the screen. The opener is kept in order to set its flag.
    screen.reset();

    // The flag says the ad opened another application. The first return to the foreground keeps
    // the screen on top and clears the flag.
    opener->setDidOpenAnotherApplication(true);
    application.enterBackground();
    application.enterForeground();
    settle();
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(window->topViewController(), weak.lock());
    EXPECT_FALSE(opener->didOpenAnotherApplication());
    take();

    // With the flag now cleared, the next return closes the screen, and all three dismissal
    // entries are logged.
    application.enterBackground();
    application.enterForeground();
    settle();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(take(), (Log{"slot will dismiss", kAdModalViewControllerDidDismissFullScreen,
                           "slot did dismiss"}));

    // An ad that draws its own close control goes in any case.
    screen = present();
    screen->setUseCustomClose(true);
    settle();
    screen->webViewDelegate()->opener()->setDidOpenAnotherApplication(true);
    // With custom close, the screen asks to be dismissed even though the opener's flag is set.
    EXPECT_TRUE(screen->shouldDismissOnAppClose());
    screen->relinquishScreen();
}

TEST_F(GADWebAppViewControllerTest, LandingPageKeepsItsFirstStartAndLastFinish) {
    auto screen = present();
    settle();
    ASSERT_TRUE(loadPage(*screen->webView()));
    // As in the browser, the start time is kept from the first load and the end time from the
    // last. A 2-unit clock advance adds 2000 to the end.
    const foundation::Value start = ad->statistics()->objectForKey(kGADLandingPageLoadStartKey);
    const foundation::Value end = ad->statistics()->objectForKey(kGADLandingPageLoadEndKey);
    ASSERT_FALSE(start.isNull());
    ASSERT_FALSE(end.isNull());
    clock.advance(2);
    ASSERT_TRUE(loadPage(*screen->webView()));
    EXPECT_EQ(ad->statistics()->objectForKey(kGADLandingPageLoadStartKey), start);
    EXPECT_EQ(ad->statistics()->objectForKey(kGADLandingPageLoadEndKey).integerValue(),
              end.integerValue() + 2000);
    screen->relinquishScreen();
}

TEST_F(GADWebAppViewControllerTest, CloseBeforePresentingChangesNothing) {
    auto given = std::make_shared<GADWebView>(Rect(0, 0, 320, 480));
    auto givenDelegate = std::make_shared<GADWebViewDelegate>();
    given->setDelegate(givenDelegate);
    ASSERT_TRUE(loadPage(*given));
    auto screen = GADWebAppViewController::make(given);
    screen->setSlot(slot);
    screen->relinquishScreen();  // as a "close" message from the page would
    screen.reset();
    settle();
    // A screen given up before it was presented sends the page nothing and logs no event.
    EXPECT_EQ(events(*given), "");
    EXPECT_TRUE(take().empty());
}

TEST_F(GADWebAppViewControllerTest, TransparentInterstitialLiesOverTheKeyWindow) {
    const double kPi = std::numbers::pi;
    struct Turn {
        int orientation;
        double angle;
    };
    for (const Turn& t : {Turn{1, 0}, Turn{2, kPi}, Turn{3, kPi / 2}, Turn{4, -kPi / 2}}) {
        // The integers 1 to 4 map to rotations of 0, pi, pi/2 and -pi/2, in that order.
        EXPECT_EQ(GADWebAppViewController::transformForOrientation(t.orientation),
                  graphics::AffineTransform::makeRotation(t.angle))
            << t.orientation;
    }

    application.setIdleTimerDisabled(false);
    auto screen = GADWebAppViewController::make();
    std::weak_ptr<GADWebAppViewController> weak = screen;
    screen->setSlot(slot);
    screen->setTransparentInterstitial(true);
    // A transparent interstitial puts its view straight into the window, not into a modal
    // presentation. The status bar stays shown, the idle timer is disabled, and both events are
    // logged synchronously.
    screen->presentFromViewController(root);
    EXPECT_EQ(screen->view()->superview(), window);
    EXPECT_TRUE(screen->displayingAsTransparentInterstitial());
    EXPECT_FALSE(application.isStatusBarHidden());
    EXPECT_TRUE(application.isIdleTimerDisabled());
    EXPECT_EQ(take(), (Log{kAdModalViewControllerWillPresentFullScreen, "slot will present"}));
    settle();
    EXPECT_TRUE(screen->viewDidAppear());
    // The application frame under the status bar; a square layer of the
    // screen's longer side; the page the application frame's size.
    EXPECT_EQ(screen->view()->frame(), Rect(0, 20, 320, 548));
    EXPECT_EQ(screen->view()->backgroundColor(), graphics::Color::clearColor());
    // The content layer is a square of the longer side, 568, centered on the 320x548 view: x =
    // (320 - 568) / 2 = -124 and y = (548 - 568) / 2 = -10. The web view sits at (124, 10) inside
    // it, so it covers the view exactly.
    EXPECT_EQ(screen->contentView()->frame(), Rect(-124, -10, 568, 568));
    EXPECT_EQ(screen->webView()->frame(), Rect(124, 10, 320, 548));
    EXPECT_EQ(screen->closeButton()->superview(), screen->contentView());
    // What the ad opens is presented from the application's controller.
    EXPECT_EQ(screen->webViewDelegate()->viewControllerForPresentingFromWebView(*screen->webView()),
              root);
    // The opener reports to the screen, which is how didOpenInApplication reaches it.
    EXPECT_EQ(screen->webViewDelegate()->opener()->delegate(), screen);

    // The layer slides in from the bottom of the screen as the user sees it.
    struct Entry {
        ui::InterfaceOrientation orientation;
        graphics::Point start;  // relative to where it comes to rest
    };
    // Each start is the layer's first center minus its resting center. The offset is the page
    // height, 548, for the portrait orientations and the page width, 320, for the landscape ones,
    // with the sign following the orientation.
    const Entry entries[] = {
        {ui::InterfaceOrientation::portrait, {0, 548}},
        {ui::InterfaceOrientation::portraitUpsideDown, {0, -548}},
        {ui::InterfaceOrientation::landscapeRight, {-320, 0}},
        {ui::InterfaceOrientation::landscapeLeft, {320, 0}},
    };
    const ui::View::Ptr& content = screen->contentView();
    for (const Entry& e : entries) {
        application.setStatusBarOrientation(e.orientation);
        std::vector<graphics::Point> centers;
        // Exactly two center changes are expected: the start point, then the resting point.
        content->addObserver(recorder, "center", [&](const foundation::KeyValueChange&) {
            centers.push_back(content->center());
        });
        screen->animateTransparentInterstitialPresentation();
        // The observer is removed on each pass, so the next orientation records alone.
        content->removeObserver(recorder.get(), "center");
        ASSERT_EQ(centers.size(), 2u);
        EXPECT_EQ(centers[0].x - centers[1].x, e.start.x) << static_cast<int>(e.orientation);
        EXPECT_EQ(centers[0].y - centers[1].y, e.start.y) << static_cast<int>(e.orientation);
    }
    // Turned with the status bar: the page takes the turned size.
    application.setStatusBarOrientation(ui::InterfaceOrientation::landscapeRight);
    EXPECT_EQ(content->transform(), graphics::AffineTransform::makeRotation(kPi / 2));
    // Turned a quarter, the page swaps its sides to 548x320. It is again centered in the 568
    // square: (568 - 548) / 2 = 10 and (568 - 320) / 2 = 124.
    EXPECT_EQ(screen->webView()->frame(), Rect(10, 124, 548, 320));
    application.setStatusBarOrientation(ui::InterfaceOrientation::portrait);
    EXPECT_EQ(screen->webView()->frame(), Rect(124, 10, 320, 548));
    take();

    // The ad shows something in the application: the layer gives the screen
    // back as a close would and fades out.
    screen->didOpenInApplication();
    EXPECT_FALSE(screen->displayingAsTransparentInterstitial());
    EXPECT_FALSE(application.isIdleTimerDisabled());
    EXPECT_EQ(take(), (Log{"slot will dismiss", kAdModalViewControllerDidDismissFullScreen}));
    EXPECT_EQ(screen->webView()->alpha(), 0);
    EXPECT_EQ(screen->view()->superview(), window);
    screen.reset();
    clock.advance(GADWebAppViewController::kTransparentFadeOutDuration);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(weak.expired());
    // After the fade, the screen's view has left the window, the controller is freed and "slot did
    // dismiss" closes the log.
    EXPECT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(take(), (Log{"slot did dismiss"}));
}
