// MRAID banners that expand, as an ad server serves them through our
// SDK-core page on loopback, and that the application takes away: its
// controller dismisses what it presented instead of the ad closing itself.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/api/GADAdSize.h"
#include "ads/api/GADBannerView.h"
#include "ads/api/GADRequest.h"
#include "ads/api/GADSlot.h"
#include "ads/presentation/GADWebAppViewController.h"
#include "ads/webview/GADWebView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/ads/api/SDKCoreStageTest.h"
#include "tests/support/AdServer.h"

namespace {

using foundation::RunLoop;
using testing_support::AdServer;

class GADExpandedBannerTakenAway : public SDKCoreStageTest {
  protected:
    // An MRAID banner whose ad expands once it is ready: in place, or into
    // the page at `url`.
    std::shared_ptr<GADBannerView> showExpandingBanner(const std::string& url) {
        AdServer::Response ad = server.ad(AdServer::AdKind::html);
        ad.body =
            "<!DOCTYPE html><html><body style=\"margin:0\"><a id=\"text\" href=\"sms:5551234\" "
            "style=\"display:block;height:50px\">Banner</a><script>window.states = [];"
            "mraid.addEventListener('stateChange', function (s) { states.push(s); });"
            "mraid.addEventListener('ready', function () { mraid.expand(" +
            (url.empty() ? std::string() : "'" + url + "'") + "); });</script></body></html>";
        server.setAdResponse(ad);
        return showBanner(kGADAdSizeBanner, root->view());
    }
    static std::string evaluate(GADBannerView& banner, const std::string& script) {
        return banner.slot()->webView()->stringByEvaluatingJavaScriptFromString(script);
    }
};

TEST_F(GADExpandedBannerTakenAway, TheAdComesBackIntoTheBannerAsFromItsOwnClose) {
    server.servePage("/expanded",
                     "<!DOCTYPE html><html><head><script src=\"mraid.js\"></script></head>"
                     "<body>Expanded</body></html>");
    // Expanded in place, into a page of its own, and in place with a text
    // composer the ad opened over it.
    struct Case {
        std::string url;
        bool composer;
    };
    for (const auto& [url, composer] :
         {Case{"", false}, Case{server.url("/expanded"), false}, Case{"", true}}) {
        SCOPED_TRACE(url + (composer ? " composer" : ""));
        auto banner = showExpandingBanner(url);
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                auto screen =
                    std::dynamic_pointer_cast<GADWebAppViewController>(window->topViewController());
                return screen && screen->viewDidAppear() &&
                       evaluate(*banner, "mraid.getState()") == "expanded";
            },
            30));
        if (composer) {
            ui::TouchSimulator::tap(window, {160, 25});
            ASSERT_TRUE(RunLoop::main().runUntil(
                [&] {
                    return std::dynamic_pointer_cast<services::MessageComposeViewController>(
                               window->topViewController()) != nullptr;
                },
                10));
        }

        root->dismissViewController(true);
        EXPECT_TRUE(RunLoop::main().runUntil(
            [&] {
                return window->topViewController() == root &&
                       evaluate(*banner, "mraid.getState()") == "default";
            },
            10))
            << evaluate(*banner, "mraid.getState()");
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(evaluate(*banner, "states.join()"), "default,expanded,default");
        EXPECT_EQ(banner->subviews(), (std::vector<ui::View::Ptr>{banner->slot()->webView()}));
        EXPECT_FALSE(banner->slot()->webView()->isHidden());
        banner->removeFromSuperview();
    }
}

}  // namespace
