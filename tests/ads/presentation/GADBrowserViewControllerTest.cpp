/*
 * Exercises the in-app browser an ad opens, using a loopback HTTP server and the platform's main
 * run loop. Each test builds a TestBrowser whose statistics dictionary it can read, makes the
 * browser appear, and drives loads. Because a load begins only on a later run-loop turn, the
 * helpers wait for the web view's isLoading flag to turn on and then off. The checks cover layout
 * per device and orientation, toolbar items following loading and history, the Referer header
 * sent, counters and timestamps written to the statistics, opening the current page outside, and
 * presenting and dismissing the browser.
 */
#include "ads/presentation/GADBrowserViewController.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ads/foundation/GADStatisticDictionary.h"
#include "ads/presentation/GADBrowserWebView.h"
#include "ads/presentation/GADBrowserWebViewDelegate.h"
#include "ads/presentation/GADScreenSlot.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/support/LocalServer.h"

namespace {

using foundation::RunLoop;
using foundation::URL;

// A browser whose ad statistics the test holds.
class TestBrowser : public GADBrowserViewController {
  public:
    // The statistics live on the test-side subclass and are returned through the adStatistics
    // override. Assertions can therefore read the keys the browser writes under them.
    std::shared_ptr<GADStatisticDictionary> statistics = GADStatisticDictionary::make();
    std::shared_ptr<GADStatisticDictionary> adStatistics() const override { return statistics; }
};

// Returns a browser whose view is built and which has had viewWillAppear. The layout and load
// tests expect its web view and toolbar to exist in this state, and a URL given earlier to have
// been handed to the web view.
std::shared_ptr<TestBrowser> appearedBrowser() {
    auto browser = std::make_shared<TestBrowser>();
    // Calling view() forces the view hierarchy to be built before the appearance call.
    browser->view();
    browser->viewWillAppear(false);
    return browser;
}

// Two linked pages on a loopback server that remembers each page's Referer.
class PageServer {
  public:
    // Registers the same handler for both paths and starts the server only after both routes
    // exist. Each request records its Referer header under its path, or "(none)" when the header
    // is absent, and gets back a page linking to /two.
    PageServer() {
        // Each page is a std::string copy, so every lambda captures its own path rather than a
        // reference into the initializer list.
        for (const std::string page : {"/one", "/two"}) {
            local.server().Get(
                page, [this, page](const httplib::Request& request, httplib::Response& response) {
                    {
                        // Handlers run on the server's threads while the test thread calls
                        // referer(), so both sides lock the same mutex.
                        std::lock_guard lock(mutex_);
                        referers_[page] = request.has_header("Referer")
                                              ? request.get_header_value("Referer")
                                              : "(none)";
                    }
                    response.set_content("<html><body><a href=\"/two\">next</a></body></html>",
                                         "text/html");
                });
        }
        local.start();
    }
    URL url(const std::string& path) { return *URL::fromString(local.url(path)); }
    // Answers "(not asked)" for a page never requested, which keeps it apart from a request that
    // came without a Referer.
    std::string referer(const std::string& page) {
        std::lock_guard lock(mutex_);
        return referers_.count(page) ? referers_[page] : "(not asked)";
    }

    testing_support::LocalServer local;

  private:
    std::mutex mutex_;
    std::map<std::string, std::string> referers_;
};

// Loads start on the next turn of the run loop.
bool waitForStart(GADBrowserViewController& browser) {
    // runUntil turns the loop until the predicate holds or the limit of 10 runs out. False means
    // the load never started in that time.
    return RunLoop::main().runUntil([&] { return browser.webView()->isLoading(); }, 10);
}

bool waitForLoad(GADBrowserViewController& browser) {
    // The second wait runs only if the first succeeded. A web view that never started loading
    // would otherwise pass the not-loading predicate at once.
    return waitForStart(browser) &&
           RunLoop::main().runUntil([&] { return !browser.webView()->isLoading(); }, 10);
}

// Flattens the toolbar into its accessibility labels, with "-" for each spacing item, so that a
// whole layout compares as one vector.
std::vector<std::string> labels(const ui::Toolbar& toolbar) {
    std::vector<std::string> names;
    for (const auto& item : toolbar.items()) {
        names.push_back(item->isSpace() ? "-" : item->accessibilityLabel());
    }
    return names;
}

TEST(GADBrowserViewControllerTest, LaysOutWebViewAndToolbarForTheDevice) {
    struct Case {
        const char* name;
        ui::UserInterfaceIdiom idiom;
        ui::InterfaceOrientation orientation;
        double toolbarHeight;
        // Expected autoresizing masks are kept as raw integers and compared as they stand.
        int webViewMask;
    };
    const std::vector<Case> cases = {
        {"phone portrait", ui::UserInterfaceIdiom::phone, ui::InterfaceOrientation::portrait, 44,
         18},
        {"phone landscape", ui::UserInterfaceIdiom::phone, ui::InterfaceOrientation::landscapeLeft,
         30, 50},
        {"pad landscape", ui::UserInterfaceIdiom::pad, ui::InterfaceOrientation::landscapeRight, 44,
         18},
    };
    for (const Case& c : cases) {
        // Idiom and status-bar orientation are set before the browser is made, since its layout is
        // read from them when its view is built.
        ui::Device::currentDevice().setUserInterfaceIdiom(c.idiom);
        ui::Application::shared().setStatusBarOrientation(c.orientation);
        auto browser = appearedBrowser();
        const graphics::Rect bounds = browser->view()->bounds();
        // The web view ends one point below the toolbar's top. For example, with bounds 480 high
        // and a 44-point toolbar, y is 480 - 44 + 1 = 437. The web view is then 437 high and the
        // toolbar starts at 437.
        const double y = bounds.size.height - c.toolbarHeight + 1;
        EXPECT_EQ(browser->webView()->frame(), graphics::Rect(0, 0, bounds.size.width, y))
            << c.name;
        EXPECT_EQ(browser->webView()->autoresizingMask(), c.webViewMask) << c.name;
        EXPECT_EQ(browser->toolbar()->frame(),
                  graphics::Rect(0, y, bounds.size.width, c.toolbarHeight))
            << c.name;
        EXPECT_EQ(browser->toolbar()->autoresizingMask(), 42) << c.name;
        EXPECT_EQ(browser->toolbar()->tintColor(), graphics::Color::blackColor()) << c.name;
        EXPECT_EQ(browser->view()->backgroundColor(), graphics::Color::whiteColor()) << c.name;
        EXPECT_FALSE(browser->webView()->showDebug()) << c.name;
        EXPECT_EQ(browser->webView()->dataDetectorTypes(),
                  static_cast<int>(ui::DataDetectorTypes::all))
            << c.name;
        // The web view points back at the browser that owns it; the web-view delegate relies on
        // this link to find the statistics (see the counting test).
        EXPECT_EQ(browser->webView()->browserViewController(), browser) << c.name;
        // Device and application settings are process-wide, so they are reset before the next case
        // sets its own.
        foundation::ProcessState::resetAll();
    }
}

TEST(GADBrowserViewControllerTest, ToolbarFollowsLoadingAndHistory) {
    PageServer server;
    auto browser = std::make_shared<TestBrowser>();
    // Before the view exists, load only records the URL; the appearance call consumes it and
    // starts the load, leaving URLToLoad empty.
    browser->load(server.url("/one"));
    EXPECT_EQ(browser->URLToLoad(), server.url("/one"));
    browser->view();
    browser->viewWillAppear(false);
    EXPECT_EQ(browser->URLToLoad(), std::nullopt);

    // The two layouts differ only in the fifth item: a spinner while loading, a reload button once
    // done.
    const std::vector<std::string> whileLoading = {
        "Back", "-", "Forward", "-", "Spinner", "-", "View in Safari", "-", "Done"};
    const std::vector<std::string> loaded = {"Back",           "-", "Forward", "-", "Reload", "-",
                                             "View in Safari", "-", "Done"};
    ASSERT_TRUE(waitForStart(*browser));
    EXPECT_EQ(labels(*browser->toolbar()), whileLoading);
    EXPECT_TRUE(browser->spinner()->isAnimating());
    EXPECT_FALSE(browser->safariButton()->isEnabled());
    EXPECT_FALSE(browser->backButton()->isEnabled());
    EXPECT_FALSE(browser->forwardButton()->isEnabled());
    // One flexible-space object stands in four places.
    EXPECT_EQ(browser->toolbar()->items()[1], browser->toolbar()->items()[7]);

    // The start was already seen, so this waits only for the finish.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !browser->webView()->isLoading(); }, 10));
    EXPECT_EQ(labels(*browser->toolbar()), loaded);
    EXPECT_FALSE(browser->spinner()->isAnimating());
    // The open-outside button is enabled only once a page has finished. Back stays off because
    // nothing is behind the first page.
    EXPECT_TRUE(browser->safariButton()->isEnabled());
    EXPECT_FALSE(browser->backButton()->isEnabled());

    // Loading a second page through the browser puts /one behind it in history, which enables
    // back.
    browser->load(server.url("/two"));
    ASSERT_TRUE(waitForLoad(*browser));
    EXPECT_TRUE(browser->backButton()->isEnabled());
    EXPECT_FALSE(browser->forwardButton()->isEnabled());

    // tap reports whether the button acted. The backward navigation is asynchronous, so forward
    // becoming enabled is taken as the sign that history moved.
    ASSERT_TRUE(browser->backButton()->tap());
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return browser->forwardButton()->isEnabled(); }, 10));
    EXPECT_FALSE(browser->backButton()->isEnabled());
    // Back does nothing where there is no page behind.
    browser->back();
    EXPECT_FALSE(browser->webView()->isLoading());
}

TEST(GADBrowserViewControllerTest, SendsOnlyTheReferringHost) {
    PageServer server;
    auto browser = appearedBrowser();
    // The second argument is the referring URL. The server must see only its host, with the
    // scheme, path and query dropped.
    browser->load(server.url("/one"), URL::fromString("https://ads.example.test/click?x=1"));
    ASSERT_TRUE(waitForLoad(*browser));
    EXPECT_EQ(server.referer("/one"), "ads.example.test");

    // A later load given no referrer sends no Referer header at all, rather than repeating the
    // earlier one.
    browser->load(server.url("/two"));
    ASSERT_TRUE(waitForLoad(*browser));
    EXPECT_EQ(server.referer("/two"), "(none)");

    // An empty URL starts no load.
    browser->load(std::nullopt);
    EXPECT_FALSE(browser->webView()->isLoading());
}

TEST(GADBrowserViewControllerTest, CountsLandingPageClicksByScheme) {
    auto browser = appearedBrowser();
    // The browser's own web-view delegate. A plain GADWebViewDelegate serves as the reference for
    // which navigations are allowed.
    auto& delegate = *browser->webViewDelegate();
    GADWebViewDelegate plain;
    struct Case {
        std::string url;
        web::NavigationType type;
    };
    const std::vector<Case> cases = {
        {"http://landing.example.test/a", web::NavigationType::linkClicked},
        {"HTTPS://landing.example.test/b", web::NavigationType::linkClicked},
        {"https://landing.example.test/form", web::NavigationType::formSubmitted},
        // The page's own loads and other schemes count nothing.
        {"http://landing.example.test/c", web::NavigationType::other},
        {"http://landing.example.test/d", web::NavigationType::reload},
        {"ftp://landing.example.test/e", web::NavigationType::linkClicked},
    };
    for (const Case& c : cases) {
        const net::URLRequest request(*URL::fromString(c.url));
        // The answer is the ad policy's.
        EXPECT_EQ(delegate.webViewShouldStartLoad(*browser->webView(), request, c.type),
                  plain.webViewShouldStartLoad(*browser->webView(), request, c.type))
            << c.url;
    }
    // Only the first three cases count. The http link click makes "plpnc" 1. The HTTPS link click
    // and the https form submission make "plpsnc" 2, so the scheme is matched without regard to
    // case.
    EXPECT_EQ(browser->statistics->objectForKey("plpnc").integerValue(), 1);
    EXPECT_EQ(browser->statistics->objectForKey("plpsnc").integerValue(), 2);

    // A web view of no browser counts nothing.
    auto other = std::make_shared<GADBrowserWebView>(graphics::Rect(0, 0, 10, 10));
    delegate.webViewShouldStartLoad(*other, net::URLRequest(*URL::fromString("http://x.test/")),
                                    web::NavigationType::linkClicked);
    EXPECT_EQ(browser->statistics->objectForKey("plpnc").integerValue(), 1);
}

TEST(GADBrowserViewControllerTest, LandingPageStartOnceAndEndOnEveryLoad) {
    // The manual clock makes time advance only when told. A 2-unit advance therefore shows up as
    // exactly 2000 in the stored end value.
    foundation::ManualClock clock;
    PageServer server;
    auto browser = appearedBrowser();
    browser->load(server.url("/one"));
    ASSERT_TRUE(waitForLoad(*browser));
    const foundation::Value start = browser->statistics->objectForKey("tlanding_page_load_start");
    const foundation::Value end = browser->statistics->objectForKey("tlanding_page_load_end");
    ASSERT_FALSE(start.isNull());
    ASSERT_FALSE(end.isNull());

    clock.advance(2);
    browser->load(server.url("/two"));
    ASSERT_TRUE(waitForLoad(*browser));
    // The start time is written once, at the first load. The end time is rewritten on every
    // finished load.
    EXPECT_EQ(browser->statistics->objectForKey("tlanding_page_load_start"), start);
    EXPECT_EQ(browser->statistics->objectForKey("tlanding_page_load_end").integerValue(),
              end.integerValue() + 2000);
}

TEST(GADBrowserViewControllerTest, ViewInSafariOpensTheCurrentPageAndMarksTheAd) {
    PageServer server;
    auto browser = appearedBrowser();
    browser->load(server.url("/one"));
    ASSERT_TRUE(waitForLoad(*browser));
    // Tapping the button hands the current page's URL to the application and sets "pcbo" to true
    // in the statistics.
    ASSERT_TRUE(browser->safariButton()->tap());
    foundation::RunLoop::main().runUntilIdle();  // the system opens it after the slot heard
    EXPECT_EQ(ui::Application::shared().openedURLs(),
              std::vector<std::string>{server.local.url("/one")});
    EXPECT_EQ(browser->statistics->objectForKey("pcbo"), foundation::Value(true));
}

TEST(GADBrowserViewControllerTest, BuiltWhenPresentedAndDoneGivesTheScreenBack) {
    // Presentation runs as an animation on the manual clock. Idling, advancing one unit and idling
    // again lets each transition finish.
    foundation::ManualClock clock;
    auto window = ui::Window::make();
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();

    auto browser = std::make_shared<TestBrowser>();
    // The browser builds its view and toolbar only when presented, so the done button exists only
    // after this sequence.
    browser->presentFromViewController(root);
    RunLoop::main().runUntilIdle();
    clock.advance(1);
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(browser->doneButton());
    EXPECT_EQ(browser->toolbar()->superview(), browser->view());
    EXPECT_TRUE(browser->wasPresentedFromViewController());

    ASSERT_TRUE(browser->doneButton()->tap());
    // The presented flag clears at the tap, before the dismissal animation has run.
    EXPECT_FALSE(browser->wasPresentedFromViewController());
    RunLoop::main().runUntilIdle();
    clock.advance(1);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST(GADBrowserViewControllerTest, ABrowserTheApplicationTakesAwayGivesTheScreenBack) {
    foundation::ManualClock clock;
    auto window = ui::Window::make();
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    ui::Application& application = ui::Application::shared();
    application.setStatusBarHidden(false);
    application.setIdleTimerDisabled(false);
    int dismissals = 0;
    // The shared_ptr<int> only serves as the observer's identity for the registration. The
    // callback counts each dismissal notification.
    auto observer = std::make_shared<int>();
    foundation::NotificationCenter::defaultCenter().addObserver(
        observer, kAdModalViewControllerDidDismissFullScreen, nullptr,
        [&](const foundation::Notification&) { ++dismissals; });

    auto browser = std::make_shared<TestBrowser>();
    std::weak_ptr<TestBrowser> weak = browser;
    browser->presentFromViewController(root);
    RunLoop::main().runUntilIdle();
    clock.advance(1);
    RunLoop::main().runUntilIdle();
    // While the browser is on screen, the idle timer is disabled.
    EXPECT_TRUE(application.isIdleTimerDisabled());
    // After this reset only the presentation chain holds the browser. Its expiry after the
    // dismissal shows that nothing else keeps it alive.
    browser.reset();

    // The application's root controller dismisses the browser, not the browser itself. Exactly one
    // dismissal notification must follow, and the status bar and idle timer must return to how
    // they were.
    root->dismissViewController(true);
    RunLoop::main().runUntilIdle();
    clock.advance(1);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(application.isStatusBarHidden());
    EXPECT_FALSE(application.isIdleTimerDisabled());
}

// setViewController keeps only browser controllers. A plain controller is ignored when none is
// set, and it does not replace a browser that is already set.
TEST(GADBrowserViewControllerTest, BrowserWebViewTakesOnlyBrowserControllers) {
    auto browser = std::make_shared<TestBrowser>();
    auto webView = std::make_shared<GADBrowserWebView>(graphics::Rect(0, 0, 10, 10));
    webView->setViewController(std::make_shared<ui::ViewController>());
    EXPECT_EQ(webView->viewController(), nullptr);
    webView->setViewController(browser);
    webView->setViewController(std::make_shared<ui::ViewController>());
    EXPECT_EQ(webView->browserViewController(), browser);
    EXPECT_EQ(GADBrowserWebViewDelegate::browserControllerForWebView(*webView), browser);
}

}  // namespace
