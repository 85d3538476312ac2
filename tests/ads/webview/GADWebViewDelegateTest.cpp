/*
 * Drives a GADWebView with a GADWebViewDelegate through real loads on the main run loop, and
 * checks what the delegate does with each navigation. In-ad "gmsg" messages go to the registered
 * handlers and are posted as notifications, navigations are allowed or refused by scheme and kind,
 * loads are announced, and an MRAID ad's links are sent through the opener's screens. The first
 * fixture observes a fixed set of notification names and writes each posting into one log, which
 * the recording handlers also write to, so the log keeps the order of both. The second fixture
 * opens the publisher toolbar with a simulated zig-zag touch and an alert button, and checks which
 * ad unit it is shown for.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "ads/api/GADBannerView.h"
#include "ads/api/GADInterstitial.h"
#include "ads/api/GADSlot.h"
#include "ads/foundation/GADDevice.h"
#include "ads/presentation/GADViewController.h"
#include "ads/webview/GADAdURLStash.h"
#include "ads/webview/GADGMSGHandler.h"
#include "ads/webview/GADNotification.h"
#include "ads/webview/GADOpener.h"
#include "ads/webview/GADWebView.h"
#include "ads/webview/GADWebViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/ads/webview/OpenerRecorders.h"
#include "tests/support/LocalServer.h"

using foundation::RunLoop;
using Log = std::vector<std::string>;

namespace {

// Writes "<its name>:<message>" for every message it is asked about and
// takes those whose name it was given.
class RecordingHandler : public GADGMSGHandler {
  public:
    // The log is held by reference, so the fixture's log must outlive every handler added to the
    // delegate.
    RecordingHandler(std::string name, std::set<std::string> takes, Log& log)
        : name_(std::move(name)), takes_(std::move(takes)), log_(log) {}
    bool handleRequest(const net::URLRequest& request,
                       const std::shared_ptr<GADWebView>&) override {
        // A URL that yields no notification gives a null message, and its line then has an empty
        // name after the colon.
        const auto message = GADNotification::withNotificationURL(*request.url());
        const std::string text = message ? message->name() : "";
        log_.push_back(name_ + ":" + text);
        // Returning true tells the delegate this handler took the message. The expected log has
        // the fallback notification only for messages that no handler took.
        return takes_.count(text) > 0;
    }

  private:
    std::string name_;
    std::set<std::string> takes_;
    Log& log_;
};

// A slot whose current ad is, or is not, an MRAID ad.
class MRAIDSlot : public opener_test::RecordingSlot {
  public:
    using RecordingSlot::RecordingSlot;
    // Defaults to MRAID, and a test sets it to false to check the non-MRAID path.
    bool isMRAIDEnabled() const override { return mraid; }
    bool mraid = true;
};

class GADWebViewDelegateTest : public testing::Test {
  protected:
    void SetUp() override {
        // The route serves a page that sends itself to a gmsg URL, so that message comes from
        // inside a child frame served over http.
        server.server().Get("/frame", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<script>location.href = 'gmsg://ad/fromFrame?z=3';</script>",
                                 "text/html");
        });
        server.start();
        view = std::make_shared<GADWebView>(graphics::Rect{0, 0, 320, 50});
        view->setDelegate(delegate);
        auto& center = foundation::NotificationCenter::defaultCenter();
        // Two plain message names are observed, plus three delegate notifications. Each posting
        // becomes a "posted <name> key=value ..." line, with the pairs in the order the user-info
        // dictionary iterates them.
        for (const char* name :
             {"untaken", "fromFrame", kGADDidReceiveWebActionNotification,
              kGADWebViewDidFinishLoadNotification, kGADWebViewDidFailLoadNotification}) {
            // The tokens are kept so that TearDown can remove the observers. Each lambda captures
            // this, so an observer left registered would write into a destroyed fixture's log.
            tokens.push_back(center.addObserver(
                name, nullptr, nullptr, [this, name](const foundation::Notification& note) {
                    std::string line = std::string("posted ") + name;
                    if (const auto* info = note.userInfo.asDictionary()) {
                        for (const auto& [key, value] : *info) {
                            line += " " + key + "=" + value.stringValue();
                        }
                    }
                    log.push_back(line);
                }));
        }
    }
    void TearDown() override {
        for (const auto& token : tokens) {
            foundation::NotificationCenter::defaultCenter().removeObserver(token);
        }
        // Drains the queued work while the fixture's members still exist.
        RunLoop::main().runUntilIdle();
    }

    // The first runUntilIdle lets the load start before isLoading is polled. The wait gives up
    // after a limit of 10, and the last drain delivers what was posted when the load finished.
    // Returns false on a timeout.
    bool load(const std::string& html) {
        view->loadHTMLString(html, foundation::URL::fromString("http://ads.test/ad"));
        RunLoop::main().runUntilIdle();
        const bool done = RunLoop::main().runUntil([&] { return !view->isLoading(); }, 10);
        RunLoop::main().runUntilIdle();
        return done;
    }

    testing_support::LocalServer server;
    std::shared_ptr<GADWebViewDelegate> delegate = std::make_shared<GADWebViewDelegate>();
    std::shared_ptr<GADWebView> view;
    std::vector<foundation::NotificationCenter::ObserverToken> tokens;
    Log log;
};

TEST_F(GADWebViewDelegateTest, MessagesFromScriptsAndFramesReachEveryHandlerInTheirOrder) {
    delegate->addGMSGHandler(std::make_shared<RecordingHandler>("A", std::set<std::string>{}, log));
    delegate->addGMSGHandler(
        std::make_shared<RecordingHandler>("B", std::set<std::string>{"taken"}, log));
    ASSERT_TRUE(
        load("<script>location.href = 'gmsg://ad/taken?x=1';"
             "var f = document.createElement('iframe'); f.src = 'gmsg://ad/untaken?y=2';"
             "document.body.appendChild(f);</script>"
             "<iframe src='" +
             server.url("/frame") + "'></iframe>"));
    // The frame's message arrives only after the local server has answered, so the test waits for
    // it rather than relying on load finishing.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return std::count(log.begin(), log.end(), "posted fromFrame z=3") == 1; }, 10));
    // Drops the finish notification and the web-action reports for navigations that are not gmsg
    // (such as the page and the frame's http URL), so that only message traffic is compared.
    std::erase_if(log, [](const std::string& line) {
        return line.starts_with("posted webViewDidFinishLoad") ||
               (line.starts_with("posted didReceiveWebAction") &&
                line.find("gmsg") == std::string::npos);
    });
    // Both script messages are reported before any handler is asked for either. For each message,
    // A is then asked before B, in the order the handlers were added.
    EXPECT_EQ(log, (Log{
                       "posted didReceiveWebAction a=taken u=gmsg://ad/taken?x=1",
                       "posted didReceiveWebAction a=untaken u=gmsg://ad/untaken?y=2",
                       "A:taken",
                       "B:taken",
                       // every handler is asked; the fallback only when none took it
                       "A:untaken",
                       "B:untaken",
                       "posted untaken y=2",
                       "posted didReceiveWebAction a=fromFrame u=gmsg://ad/fromFrame?z=3",
                       "A:fromFrame",
                       "B:fromFrame",
                       "posted fromFrame z=3",
                   }));
    // Messages are never loaded.
    EXPECT_EQ(view->request()->url()->absoluteString(), "http://ads.test/ad");
}

// "%zz" is not a valid escape and "%41" is, and ';' splits pieces like '&'. The expected line
// therefore keeps y=2 and the decoded z=A, and it lacks bad.
TEST_F(GADWebViewDelegateTest, ABadEscapeLosesOnlyItsOwnPieceOfAMessage) {
    ASSERT_TRUE(load("<script>location.href = 'gmsg://ad/untaken?y=2&bad=%zz;z=%41';</script>"));
    EXPECT_NE(std::find(log.begin(), log.end(), "posted untaken y=2 z=A"), log.end())
        << testing::PrintToString(log);
}

TEST_F(GADWebViewDelegateTest, NavigationPolicyBySchemeAndKind) {
    using web::NavigationType;
    // One row per navigation. Each expectation is checked against only what that row's call adds.
    struct Case {
        const char* url;
        NavigationType type;
        bool loads;
        bool opened;    // handed to the application (mail and text go to composers)
        bool reported;  // "didReceiveWebAction" posted
    };
    const std::vector<Case> cases = {
        {"mailto:a@ads.test", NavigationType::linkClicked, false, false, true},
        {"sms:12345", NavigationType::linkClicked, false, false, true},
        {"market://details?id=1", NavigationType::linkClicked, false, true, true},
        {"file:///tmp/ad.html", NavigationType::other, false, false, true},
        {"about:blank", NavigationType::other, true, false, true},
        // Type "other" with a path shorter than two characters is not reported.
        {"http://landing.test/", NavigationType::other, true, false, false},
        {"http://landing.test/a", NavigationType::other, true, false, true},
        {"https://landing.test/", NavigationType::linkClicked, true, false, true},
        // A jump to an anchor of the shown page is refused and not reported.
        {"http://ads.test/ad#more", NavigationType::linkClicked, false, false, false},
        {kGADPublisherToolbarURL, NavigationType::other, false, false, false},
    };
    ASSERT_TRUE(load("<p>ad</p>"));
    log.clear();
    for (const auto& c : cases) {
        // Counts are taken before each call, so a row is judged by growth and not by totals left
        // from earlier rows.
        const std::size_t opened = ui::Application::shared().openedURLs().size();
        const std::size_t posted = log.size();
        const net::URLRequest request(*foundation::URL::fromString(c.url));
        EXPECT_EQ(delegate->webViewShouldStartLoad(*view, request, c.type), c.loads) << c.url;
        // Opening and posting may be queued, so the loop is drained before the counts are
        // compared.
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_EQ(ui::Application::shared().openedURLs().size() > opened, c.opened) << c.url;
        EXPECT_EQ(log.size() > posted, c.reported) << c.url;
    }
    // An http page that may load is recorded as the view's ad URL.
    EXPECT_EQ(view->URL()->absoluteString(), "https://landing.test/");
    // The lookup uses the URL without its trailing slash and still finds the view.
    EXPECT_EQ(GADAdURLStash::viewForURL(foundation::URL::fromString("https://landing.test")), view);
    // The navigation's User-Agent becomes the device's.
    net::URLRequest withAgent(*foundation::URL::fromString("http://landing.test/ua"));
    withAgent.setValue("AdTest/1", "User-Agent");
    // The answer is not checked; only the change to the device's user agent is.
    delegate->webViewShouldStartLoad(*view, withAgent, NavigationType::other);
    EXPECT_EQ(GADDevice::currentDevice().userAgentString(), "AdTest/1");
    // File URLs load once allowed.
    delegate->setFileAccessAllowed(true);
    // The same file URL that the table refused now loads.
    EXPECT_TRUE(delegate->webViewShouldStartLoad(
        *view, net::URLRequest(foundation::URL::fileURL("/tmp/ad.html")), NavigationType::other));
}

TEST_F(GADWebViewDelegateTest, LoadsSetThePageOrientationAndAreReported) {
    ASSERT_TRUE(load("<p>first</p>"));
    EXPECT_TRUE(view->didReceiveLoadEvent());
    EXPECT_TRUE(delegate->hasLoadedAtLeastOnce());
    // The delegate's load handling sets the page's window.orientation to "0" for this portrait
    // view.
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("window.orientation"), "0");
    ASSERT_TRUE(load("<p>second</p>"));
    // Port 1 on the local host refuses the connection, so this load fails and posts the fail
    // notification.
    view->loadRequest(net::URLRequest(*foundation::URL::fromString("http://127.0.0.1:1/none")));
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !view->isLoading(); }, 10));
    // The first finished load only is announced; every failure is.
    EXPECT_EQ(std::count(log.begin(), log.end(), "posted webViewDidFinishLoad"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "posted webViewDidFailLoad"), 1);
}

TEST_F(GADWebViewDelegateTest, AnMRAIDAdsWebLinksOpenInTheInAppBrowser) {
    using web::NavigationType;
    Log opened;
    // The screens and the slot record into the same log, so the order of presenting and pinging is
    // kept.
    GADOpener::setScreens(std::make_shared<opener_test::RecordingScreens>(opened));
    auto slot = std::make_shared<MRAIDSlot>(opened);
    delegate->opener()->setSlot(slot);
    // The browser is shown over the ad's view controller.
    auto root = std::make_shared<ui::ViewController>();
    view->setViewController(root);
    ASSERT_TRUE(load("<p>ad</p>"));
    // Drains the run loop after each call, so anything the opener queued is in `opened` before it
    // is checked.
    auto allowed = [&](const char* url, NavigationType type) {
        const bool answer = delegate->webViewShouldStartLoad(
            *view, net::URLRequest(*foundation::URL::fromString(url)), type);
        RunLoop::main().runUntilIdle();
        return answer;
    };
    EXPECT_FALSE(allowed("https://landing.test/offer", NavigationType::linkClicked));
    // The browser opens on the link, in any orientation, and the click is pinged.
    ASSERT_EQ(opened.size(), 2u);
    // Only the start of the line is compared; whatever follows "o1" is not checked.
    EXPECT_TRUE(opened[0].starts_with("present browser https://landing.test/offer o1"))
        << opened[0];
    EXPECT_EQ(opened[1], "ping clicks");
    // What the page loads by itself, its anchors, and the links of an ad
    // that is not MRAID stay in the ad's web view.
    opened.clear();
    EXPECT_TRUE(allowed("https://landing.test/script", NavigationType::other));
    EXPECT_FALSE(allowed("http://ads.test/ad#more", NavigationType::linkClicked));
    slot->mraid = false;
    EXPECT_TRUE(allowed("https://landing.test/offer", NavigationType::linkClicked));
    // None of these three navigations recorded anything through the screens or the slot.
    EXPECT_TRUE(opened.empty());
}

}  // namespace

namespace {

// The publisher toolbar an ad page opens through the debug dialog, as the
// component's screens are asked for it.
class PublisherToolbarUnitTest : public testing::Test {
  protected:
    // The screens are installed on GADOpener for all its instances. The root sits in a key,
    // visible window so that simulated touches have a target.
    void SetUp() override {
        GADOpener::setScreens(screens);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        RunLoop::main().runUntilIdle();
    }
    void TearDown() override { RunLoop::main().runUntilIdle(); }

    // Shows the page in the web view, draws the zig-zag over it and picks
    // "Publisher Toolbar" in the dialog.
    void openToolbarFrom(GADWebView& webView) {
        webView.loadHTMLString("<p>ad</p>", foundation::URL::fromString("http://ads.test/ad"));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return webView.didReceiveLoadEvent(); }, 10));
        // The touch simulator works in window coordinates, so the view's bounds are converted
        // before a point is picked inside it.
        const graphics::Rect frame = webView.convertRectToView(webView.bounds(), nullptr);
        const graphics::Point at{frame.origin.x + 100, frame.origin.y + 20};
        ui::TouchSimulator finger(window);
        finger.begin({at});
        // Moves go right, back to the start, right again and nearly as far again, relative to the
        // start point.
        for (const double dx : {20.0, 0.0, 20.0, 19.0}) {
            finger.move({{at.x + dx, at.y}});
        }
        finger.end();
        auto alert = ui::AlertCenter::shared().topAlert();
        // A failed ASSERT here returns only from this helper; the calling test then goes on to its
        // own log check.
        ASSERT_TRUE(alert);
        alert->tapButtonTitled("Publisher Toolbar");
        // The wait result is ignored; the log comparison in the test decides the outcome.
        RunLoop::main().runUntil([] { return !ui::AlertCenter::shared().topAlert(); }, 5);
        RunLoop::main().runUntilIdle();
    }

    Log log;
    std::shared_ptr<opener_test::RecordingScreens> screens =
        std::make_shared<opener_test::RecordingScreens>(log);
    ui::ViewController::Ptr root = std::make_shared<ui::ViewController>();
    ui::Window::Ptr window = ui::Window::make();
};

TEST_F(PublisherToolbarUnitTest, TheToolbarIsForTheUnitOfTheBannerAroundTheAd) {
    // The banner is placed at y 100 inside the root's view, which is where the touches land.
    auto banner = GADBannerView::makeWithAdSize(kGADAdSizeBanner, {0, 100});
    banner->setAdUnitID(std::string("banner-unit"));
    banner->setRootViewController(root);
    root->view()->addSubview(banner);
    banner->webView()->setHidden(false);
    openToolbarFrom(*banner->webView());
    EXPECT_EQ(log, Log{"present toolbar banner-unit over <p>ad</p>"});
    // The banner is removed before the interstitial is shown, so that the touches reach the
    // interstitial's page.
    banner->removeFromSuperview();
    root->dismissViewController(false);
    RunLoop::main().runUntilIdle();

    // An interstitial's ad sits in no banner: its toolbar is for its slot's unit.
    log.clear();
    auto interstitial = GADInterstitial::make();
    interstitial->setAdUnitID(std::string("interstitial-unit"));
    // The slot is marked ready so that presenting it goes ahead.
    interstitial->slot()->setState(GADSlotStateReady);
    interstitial->presentFromRootViewController(root);
    // The toolbar is not opened until the interstitial's GADViewController is on top and has
    // appeared.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            auto screen = std::dynamic_pointer_cast<GADViewController>(window->topViewController());
            return screen && screen->viewDidAppear();
        },
        10));
    openToolbarFrom(*interstitial->slot()->webView());
    EXPECT_EQ(log, Log{"present toolbar interstitial-unit over <p>ad</p>"});
    root->dismissViewController(false);
}

}  // namespace
