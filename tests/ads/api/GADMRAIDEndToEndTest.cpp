// MRAID creatives as ad servers serve them, through our SDK-core page, the
// slot and the script interception on loopback: a creative that checks the
// MRAID 3.0 container as a banner and as an interstitial, the second page of
// a two-part expansion, and the exposure of a banner scrolled off screen.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/api/GADAdSize.h"
#include "ads/api/GADBannerView.h"
#include "ads/api/GADInterstitial.h"
#include "ads/api/GADRequest.h"
#include "ads/api/GADSlot.h"
#include "ads/presentation/GADWebAppViewController.h"
#include "ads/webview/GADWebView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Outline.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/ads/api/MRAIDCheckingCreative.h"
#include "tests/ads/api/RecordingInterstitialDelegate.h"
#include "tests/ads/api/SDKCoreStageTest.h"
#include "tests/support/AdServer.h"
#include "tests/support/MRAIDScripts.h"

using foundation::RunLoop;
using testing_support::AdServer;

namespace {

// The captured log puts this prefix before each line a creative writes with console.log. console()
// keeps only those lines and strips the prefix.
constexpr const char* kConsole = "[web] console.log: ";

// Tests use the stage fixture's server, root and showBanner. The captured log text is the only
// channel through which creatives report their checks.
class GADMRAIDEndToEnd : public SDKCoreStageTest {
  protected:
    // The creative's console lines, in order.
    std::vector<std::string> console() const {
        // The whole captured text is parsed again on every call, so the result always holds every
        // line so far. rfind(prefix, 0) == 0 is a starts-with test.
        std::vector<std::string> lines;
        std::istringstream text(log.text());
        for (std::string line; std::getline(text, line);) {
            if (line.rfind(kConsole, 0) == 0) {
                lines.push_back(line.substr(std::string(kConsole).size()));
            }
        }
        return lines;
    }
    // Spins the main run loop until some console line equals `line` exactly, for at most
    // `seconds`. It returns false on timeout, and callers turn that into an ASSERT carrying the
    // full log.
    bool printed(const std::string& line, double seconds = 30) {
        return RunLoop::main().runUntil(
            [&] {
                // console() is recomputed on every poll, so a line printed before the wait began
                // also satisfies it.
                for (const auto& printed : console()) {
                    if (printed == line) {
                        return true;
                    }
                }
                return false;
            },
            seconds);
    }
    // Every expected check passed and none failed.
    void expectChecks(const std::vector<std::string>& expected) {
        // Any console line that begins with FAIL fails the test. Each expected name must appear
        // among the CHECK lines, with the six-character "CHECK " prefix removed. Extra checks and
        // their order are not examined.
        std::vector<std::string> checks;
        for (const auto& line : console()) {
            EXPECT_NE(line.rfind("FAIL", 0), 0u) << line;
            if (line.rfind("CHECK ", 0) == 0) {
                checks.push_back(line.substr(6));
            }
        }
        for (const auto& check : expected) {
            EXPECT_NE(std::find(checks.begin(), checks.end(), check), checks.end()) << check;
        }
    }
    // The full-screen ad shown over the application, if any.
    std::shared_ptr<GADWebAppViewController> fullScreenAd() const {
        // dynamic_pointer_cast gives null when the top controller is not an ad screen, for example
        // when the root itself is on top.
        return std::dynamic_pointer_cast<GADWebAppViewController>(window->topViewController());
    }

    // Log output is captured from the fixture's construction onward; console() and the failure
    // messages both read it.
    foundation::LogCapture log;
};

// The creative pauses at ROTATE and at TOUCH for the test to act. Landscape is set on both the
// status bar and the device for the orientation check and then set back to portrait. The web view
// is marked touched before the test waits for DONE.
TEST_F(GADMRAIDEndToEnd, TheCheckingCreativePassesAsABanner) {
    AdServer::Response ad = server.ad(AdServer::AdKind::html);
    ad.body = testing_support::kMRAIDCheckingCreative;
    server.setAdResponse(ad);
    server.setPageConfig("{autoClickProtection: true}");
    auto banner = showBanner(kGADAdSizeBanner, root->view());

    ASSERT_TRUE(printed("ROTATE")) << log.text();
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::landscapeRight);
    ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::landscapeLeft);
    // The orientation check must arrive within 15 seconds of the rotation.
    ASSERT_TRUE(printed("CHECK window.orientation follows the screen", 15)) << log.text();
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::portrait);
    ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::portrait);

    ASSERT_TRUE(printed("TOUCH")) << log.text();
    banner->slot()->webView()->setTouched(true);
    // The creative gets 60 seconds after the touch to finish its remaining steps.
    ASSERT_TRUE(printed("DONE", 60)) << log.text();
    expectChecks({"mraid before the creative", "version 3.0", "MRAID_ENV",
                  "default expand size is the screen", "events come after the call",
                  "a listener added after the call hears it",
                  "resize properties beyond the maximum are refused",
                  "resize properties with the close area off screen are refused",
                  "a resize the container cannot carry out is refused", "viewable by default",
                  "exposure while shown", "window.orientation at load",
                  "window.orientation follows the screen", "a refused expansion keeps the state",
                  "an expansion was refused first",
                  "the new size is set before stateChange on expand",
                  "the new size is set before stateChange on collapse", "unload hides the ad"});
    // This creative's use of MRAID turns MRAID on for the slot, unlike the ad that never calls it
    // further down.
    EXPECT_TRUE(banner->slot()->isMRAIDEnabled());
    // The ad server's markup went out as it came; the script came through
    // the interception.
    EXPECT_EQ(server.requestsTo("/mraid.js").size(), 0u);
    EXPECT_EQ(server.requestsTo(testing_support::MRAIDScripts::kBanner).size(), 1u);
    banner->removeFromSuperview();
}

// The same creative is loaded through a real interstitial with its own ad unit and must pass the
// interstitial-specific checks. No ROTATE or TOUCH step is driven here, so the test only waits for
// DONE.
TEST_F(GADMRAIDEndToEnd, TheCheckingCreativePassesAsAnInterstitial) {
    AdServer::Response ad = server.ad(AdServer::AdKind::html);
    ad.body = testing_support::kMRAIDCheckingCreative;
    server.setAdResponse(ad);
    // owner holds the delegate for the whole test.
    auto owner = std::make_shared<RecordingInterstitialDelegate>();
    auto interstitial = GADInterstitial::make();
    interstitial->setAdUnitID(std::string("unit-2"));
    interstitial->setDelegate(owner);
    interstitial->loadRequest(GADRequest::request());
    // Presenting before isReady only logs a message, so the test waits for readiness first.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return interstitial->isReady(); }, 30));
    interstitial->presentFromRootViewController(root);

    ASSERT_TRUE(printed("DONE", 60)) << log.text();
    expectChecks({"mraid before the creative", "version 3.0", "MRAID_ENV",
                  "an interstitial is viewable once shown",
                  "an interstitial is shown in the default state",
                  "an interstitial fills the screen", "a closed interstitial is hidden"});
    // Its close() gave the screen back.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return window->topViewController() == root; }, 5));
}

// Creatives whose markup is one script of their own, as MRAID compliance
// creatives are served: one adds a tag for "mraid.js" from its script, the
// other never does and first calls `mraid` once the page has loaded. Both
// check the environment before anything else, then the version, readiness
// and visibility.
constexpr const char* kCreativeChecks = R"(
var say = function (line) { console.log(line); };
var check = function (what, ok, why) {
  say((ok ? 'CHECK ' : 'FAIL ') + what + (ok ? '' : ': ' + why));
};
var env = window.MRAID_ENV;
check('MRAID_ENV first', typeof env === 'object' && env !== null && env.version === '3.0',
      JSON.stringify(env));
check('mraid first', typeof window.mraid === 'object', typeof window.mraid);
var run = function () {
  check('version 3.0', mraid.getVersion() === '3.0', mraid.getVersion());
  var viewed = function () {
    check('ready and viewable', mraid.getState() === 'default' && mraid.isViewable(),
          mraid.getState() + ' ' + mraid.isViewable());
    say('DONE');
  };
  var started = function () {
    if (mraid.isViewable()) {
      viewed();
    } else {
      mraid.addEventListener('viewableChange', function (viewable) { if (viewable) viewed(); });
    }
  };
  if (mraid.getState() === 'loading') {
    mraid.addEventListener('ready', started);
  } else {
    started();
  }
};
)";

// Each test appends its own start to kCreativeChecks and serves the result as a separate file. The
// ad markup is then a single script tag, so every MRAID call comes from the creative's own script.
class GADMRAIDOneScriptCreative : public GADMRAIDEndToEnd {
  protected:
    // Serves the creative whose script ends with `start` and shows it in a
    // banner until it is done and has printed the `later` checks too.
    void runCreative(const std::string& start, const std::vector<std::string>& later = {}) {
        // The served script is the shared checks followed by the test's start code, which decides
        // when run() is called.
        server.servePage("/creative/checks.js", std::string(kCreativeChecks) + start);
        AdServer::Response ad = server.ad(AdServer::AdKind::html);
        ad.body = "<script src=\"" + server.url("/creative/checks.js") + "\"></script>";
        server.setAdResponse(ad);
        auto banner = showBanner(kGADAdSizeBanner, root->view());
        // DONE needs ready and viewable to hold together. Checks listed in `later` may print after
        // DONE, so each gets its own 10-second wait.
        ASSERT_TRUE(printed("DONE")) << log.text();
        for (const std::string& check : later) {
            ASSERT_TRUE(printed("CHECK " + check, 10)) << log.text();
        }
        expectChecks({"MRAID_ENV first", "mraid first", "version 3.0", "ready and viewable"});
        EXPECT_TRUE(banner->slot()->isMRAIDEnabled());
        // Every "mraid.js" the ad asked for was ours: none reached its server.
        for (const auto& request : server.requests()) {
            EXPECT_FALSE(request.path.ends_with("/mraid.js")) << request.path;
        }
        banner->removeFromSuperview();
    }
};

// The creative adds its own mraid.js tag and calls run from that tag's load event.
TEST_F(GADMRAIDOneScriptCreative, AddingTheScriptTagItself) {
    runCreative(
        "var tag = document.createElement('script'); tag.src = 'mraid.js';"
        "tag.addEventListener('load', run); document.head.appendChild(tag);");
}

// No tag is ever added: run is called 300 ms after the page's load, so mraid must already be in
// the page.
TEST_F(GADMRAIDOneScriptCreative, NeverAskingForTheScriptAndCallingMRAIDOnceLoaded) {
    runCreative("window.addEventListener('load', function () { setTimeout(run, 300); });");
}

// run() is called at once, before any tag exists. A tag added 300 ms after load must still yield
// the injected script, with MRAID_ENV an object and the document complete.
TEST_F(GADMRAIDOneScriptCreative, CallingMRAIDAtOnceAndAddingTheScriptTagLate) {
    runCreative(
        "run(); window.addEventListener('load', function () { setTimeout(function () {"
        "  var tag = document.createElement('script'); tag.src = 'mraid.js';"
        "  tag.addEventListener('load', function () {"
        "    check('the late tag is our script', typeof MRAID_ENV === 'object' &&"
        "          document.readyState === 'complete', document.readyState); });"
        "  document.head.appendChild(tag); }, 300); });",
        {"the late tag is our script"});
}

// A plain HTML ad still finds MRAID_ENV and mraid defined, but because it never calls them the
// slot does not turn MRAID on.
TEST_F(GADMRAIDEndToEnd, AnAdThatNeverUsesMRAIDFindsItAndStaysAnOrdinaryAd) {
    auto banner = showBanner(kGADAdSizeBanner, root->view());
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return banner->slot()->state() == GADSlotStateReady; }, 30));
    // Half a second more of run loop after Ready, with a predicate that never holds, gives any
    // late MRAID use a chance to show before the flag is read.
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(banner->slot()->webView()->stringByEvaluatingJavaScriptFromString(
                  "typeof MRAID_ENV + ' ' + typeof mraid"),
              "object object");
    EXPECT_FALSE(banner->slot()->isMRAIDEnabled());
    banner->removeFromSuperview();
}

TEST_F(GADMRAIDEndToEnd, ABannerThatUnloadsOrClosesGivesUpItsPlaceToTheNextAd) {
    // Searches the window's outline for the ad's title, so this checks what is actually on screen
    // rather than the slot's state.
    const auto shows = [&](const std::string& title) {
        return ui::Outline::describe(*window).find("Ad \"" + title + "\"") != std::string::npos;
    };
    // The next ad comes with the application's next load or with the
    // banner's refresh.
    struct Case {
        std::string call;
        bool byRefresh;
    };
    // In each case the ad calls mraid unload or close on a click. The banner must stop showing it
    // and report hidden, then show the next ad either after a new load or, in the refresh case,
    // without one.
    for (const auto& [call, byRefresh] :
         {Case{"unload", false}, Case{"close", false}, Case{"unload", true}}) {
        // The trace names the MRAID call and how the next ad arrives, so a failure points at its
        // case.
        SCOPED_TRACE(call + (byRefresh ? " refresh" : " load"));
        AdServer::Response ad = server.ad(AdServer::AdKind::html);
        // The click listener is installed only on ready, and window.ready tells the test the
        // listener is in place.
        ad.body =
            "<!DOCTYPE html><html><head><title>Leaving</title></head>"
            "<body style=\"margin:0;height:50px\">Leaving<script>"
            "mraid.addEventListener('ready', function () {"
            "  document.body.addEventListener('click', function () { mraid." +
            call + "(); });  window.ready = true; });</script></body></html>";
        if (byRefresh) {
            // With this header set to 2 the banner reaches the "Next" ad with no loadRequest call;
            // the other cases load by hand.
            ad.headers["X-Vira-Refresh-Rate"] = "2";
        }
        server.setAdResponse(ad);
        auto banner = showBanner(kGADAdSizeBanner, root->view());
        // This web view is read again after the ad has left and must report hidden.
        const auto& page = banner->slot()->webView();
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                return shows("Leaving") && page->stringByEvaluatingJavaScriptFromString(
                                               "String(window.ready)") == "true";
            },
            30));
        // The next response is set before the tap, so whichever load follows receives the "Next"
        // ad.
        server.setAdResponse(server.ad(AdServer::AdKind::html, "Next"));
        // (160, 125) is the centre of a 320x50 banner at y 100, where the position test below
        // finds the default placement.
        ui::TouchSimulator::tap(window, {160, 125});
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return !shows("Leaving"); }, 10))
            << ui::Outline::describe(*window);
        EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("mraid.getState()"), "hidden");

        if (!byRefresh) {
            banner->loadRequest(GADRequest::request());
        }
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return shows("Next"); }, 30))
            << ui::Outline::describe(*window);
        banner->removeFromSuperview();
    }
}

// expand with a URL opens a second page in a full-screen ad. That page's own mraid.js tag finds
// mraid already present, in the loading state while its script runs, and mraid becomes expanded
// once shown. Both pages then report expanded. close on the second page returns the banner to
// default and puts the root back on top.
TEST_F(GADMRAIDEndToEnd, TheSecondPageOfATwoPartExpansionHasMRAID) {
    server.servePage("/expanded",
                     "<!DOCTYPE html><html><head><script src=\"mraid.js\"></script></head>"
                     "<body>Expanded<script>"
                     "window.found = typeof mraid + ' ' + (window.mraid ? mraid.getState() : '');"
                     "</script></body></html>");
    AdServer::Response ad = server.ad(AdServer::AdKind::html);
    ad.body =
        "<!DOCTYPE html><html><body>Banner<script>"
        "mraid.addEventListener('ready', function () { mraid.expand('" +
        server.url("/expanded") + "'); });</script></body></html>";
    server.setAdResponse(ad);
    auto banner = showBanner(kGADAdSizeBanner, root->view());

    // Waits until a full-screen ad exists and its web view has received its load event.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            auto screen = fullScreenAd();
            return screen && screen->webView()->didReceiveLoadEvent();
        },
        30));
    // The page is taken while the screen is up, because fullScreenAd() is null again after close.
    const auto page = fullScreenAd()->webView();
    // The page's own script found `mraid`, which is ready once shown.
    EXPECT_EQ(page->stringByEvaluatingJavaScriptFromString("found"), "object loading");
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] {
            return page->stringByEvaluatingJavaScriptFromString("mraid.getState()") == "expanded";
        },
        5));
    const auto bannerState = [&] {
        return banner->slot()->webView()->stringByEvaluatingJavaScriptFromString(
            "mraid.getState()");
    };
    // The banner's own page follows the expansion too.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return bannerState() == "expanded"; }, 5));

    // Closing the second page brings the banner back.
    page->stringByEvaluatingJavaScriptFromString("mraid.close()");
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] { return window->topViewController() == root && bannerState() == "default"; }, 10))
        << bannerState();
    banner->removeFromSuperview();
}

// Default and current positions follow the banner's frame in root coordinates. Resize properties
// are judged against the current place. While expanded, current is the whole screen and default
// keeps the last place even if the banner moves; after close both report the new frame.
TEST_F(GADMRAIDEndToEnd, ABannerKnowsWhereItSitsAsItMovesAndAfterAnExpansion) {
    AdServer::Response ad = server.ad(AdServer::AdKind::html);
    ad.body =
        "<!DOCTYPE html><html><body>Placed<script>"
        "mraid.addEventListener('ready', function () { window.ready = true; });"
        "</script></body></html>";
    server.setAdResponse(ad);
    auto banner = showBanner(kGADAdSizeBanner, root->view());
    const auto& page = banner->slot()->webView();
    const auto js = [&](const std::string& script) {
        return page->stringByEvaluatingJavaScriptFromString(script);
    };
    const auto positions = [&] {
        return js(
            "var d = mraid.getDefaultPosition(), c = mraid.getCurrentPosition();"
            "[d.x, d.y, d.width, d.height, c.x, c.y, c.width, c.height].join()");
    };
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return js("String(window.ready)") == "true"; }, 30));
    // A standard 320x50 banner is shown at y 100 of the root view.
    EXPECT_EQ(positions(), "0,100,320,50,0,100,320,50");
    // The close area of a 200 high ad below that place would leave the
    // screen from lower down.
    EXPECT_EQ(js("String(mraid.setResizeProperties({width: 320, height: 200, offsetY: 250,"
                 " customClosePosition: 'bottom-center'}))"),
              "true");
    banner->setFrame({0, 400, 320, 50});
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(positions(), "0,400,320,50,0,400,320,50");
    // From y 400 the same properties put the ad at 650 to 850, below the screen, so they are
    // refused.
    EXPECT_EQ(js("String(mraid.setResizeProperties({width: 320, height: 200, offsetY: 250,"
                 " customClosePosition: 'bottom-center'}))"),
              "false");

    // Moved while expanded, the ad comes back to its new place.
    js("mraid.expand()");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return js("mraid.getState()") == "expanded"; }, 10));
    // Expanded, current position covers the whole 320x568 screen while default keeps y 400.
    EXPECT_EQ(positions(), "0,400,320,50,0,0,320,568");
    banner->setFrame({0, 250, 320, 50});
    RunLoop::main().runUntilIdle();
    // A move while expanded changes neither value until the ad is back.
    EXPECT_EQ(positions(), "0,400,320,50,0,0,320,568");
    js("mraid.close()");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return window->topViewController() == root; }, 10));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(js("mraid.getState()"), "default");
    // After close, both positions report the frame set during the expansion.
    EXPECT_EQ(positions(), "0,250,320,50,0,250,320,50");
    banner->removeFromSuperview();
}

// A 320x250 banner at the top of a 400-high clipping scroller starts fully exposed. Scrolled up
// 187.5, its bottom 62.5 points (62.5 / 250 = 25 percent) remain visible, given in the ad's own
// coordinates. Scrolled 300, nothing is visible, which is reported as 0 with no rectangle.
TEST_F(GADMRAIDEndToEnd, ABannerThreeQuartersOffScreenIsAQuarterExposed) {
    AdServer::Response ad = server.ad(AdServer::AdKind::html);
    ad.body =
        "<!DOCTYPE html><html><body>Exposed<script>var exposures = [];"
        "mraid.addEventListener('exposureChange', function (percentage, visible) {"
        "  exposures.push(percentage + ' ' + (visible ? [visible.x, visible.y,"
        "    visible.width, visible.height].join(',') : 'none'));"
        "});</script></body></html>";
    server.setAdResponse(ad);
    auto scroller = std::make_shared<ui::ScrollView>(graphics::Rect{0, 100, 320, 400});
    // Clipping makes the scroller's bounds the limit of what counts as exposed.
    scroller->setClipsToBounds(true);
    root->view()->addSubview(scroller);
    auto banner = showBanner(GADAdSizeFromCGSize({320, 250}), scroller);
    // The frame is set at the scroller's origin so the content offsets below map straight onto the
    // ad.
    banner->setFrame({0, 0, 320, 250});
    // Reads the page's latest exposureChange entry; the result is empty until the listener's array
    // exists.
    const auto lastExposure = [&] {
        return banner->slot()->webView()->stringByEvaluatingJavaScriptFromString(
            "window.exposures ? exposures[exposures.length - 1] : ''");
    };

    // A full exposure is 100 with a rectangle covering the whole ad.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return lastExposure() == "100 0,0,320,250"; }, 30))
        << lastExposure();
    scroller->setContentOffset({0, 187.5});
    EXPECT_TRUE(
        RunLoop::main().runUntil([&] { return lastExposure() == "25 0,187.5,320,62.5"; }, 10))
        << lastExposure();
    scroller->setContentOffset({0, 300});
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return lastExposure() == "0 none"; }, 10))
        << lastExposure();
    banner->removeFromSuperview();
}

}  // namespace
