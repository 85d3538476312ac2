// libFuzzer harness of the ad pages' gmsg messages: any bytes as URLs, one a
// line, each read as a message when the URL parses and handed in turn to the
// handlers of a banner that has rendered an MRAID ad in a window, as its
// page's navigation would hand it, with the run loop turned after it. Each
// input gets a banner of its own, so a finding replays alone.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "ads/api/GADAd.h"
#include "ads/api/GADAdSize.h"
#include "ads/api/GADAdType.h"
#include "ads/api/GADSlot.h"
#include "ads/webview/GADNotification.h"
#include "ads/webview/GADWebView.h"
#include "ads/webview/GADWebViewDelegate.h"
#include "fuzz/EchoServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/web/ScriptEngine.h"

namespace {

ui::Window& window() {
    static const ui::Window::Ptr shared = [] {
        const auto home = std::filesystem::temp_directory_path() / "barcodes-fuzz-gmsg";
        std::filesystem::create_directories(home);
        setenv("BARCODES_HOME", home.c_str(), 1);
        web::ScriptEngine::setTimeLimit(0.2);
        EchoServer::install();
        auto made = ui::Window::make();
        made->setRootViewController(std::make_shared<ui::ViewController>());
        made->makeKeyAndVisible();
        return made;
    }();
    return *shared;
}

// A banner in `bannerView` (as a banner view holds it), showing an MRAID ad. What it or a message
// loads over http is answered from the URL itself (EchoServer).
std::shared_ptr<GADSlot> renderedBanner(const ui::View::Ptr& bannerView) {
    auto& host = window();
    auto slot = GADSlot::make();
    host.rootViewController()->view()->addSubview(bannerView);
    bannerView->addSubview(slot->webView());
    slot->webView()->setViewController(host.rootViewController());
    slot->setAdType(GADAdType::bannerAdTypeForSize(kGADAdSizeBanner), false);
    auto ad = std::make_shared<GADAd>();
    ad->setMRAIDEnabled(true);
    slot->setState(GADSlotStateRequestingAdURL);
    slot->loadAd(ad, std::nullopt);
    slot->willStartAdRendering();
    slot->webView()->loadHTMLString(
        "<html><body><a id='a' href='http://127.0.0.1:9/x'>ad</a></body></html>",
        foundation::URL::fromString("http://127.0.0.1:9/ad.html"));
    // The load starts on the loop's next turn.
    auto& loop = foundation::RunLoop::main();
    loop.runUntilIdle();
    loop.runUntil([&] { return !slot->webView()->isLoading(); }, 5);
    return slot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // One message a line, at most kMessages of them, to one banner in turn.
    constexpr std::size_t kMessages = 8;
    std::vector<foundation::URL> urls;
    for (std::size_t start = 0; start <= text.size() && urls.size() < kMessages;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (auto url = foundation::URL::fromString(text.substr(start, end - start))) {
            if (const auto message = GADNotification::withNotificationURL(*url)) {
                message->description();
            }
            urls.push_back(std::move(*url));
        }
        start = end + 1;
    }
    if (urls.empty()) {
        return 0;
    }
    auto bannerView = std::make_shared<ui::View>(graphics::Rect{0, 100, 320, 50});
    auto slot = renderedBanner(bannerView);
    auto webView = slot->webView();
    auto& loop = foundation::RunLoop::main();
    for (const auto& url : urls) {
        if (auto delegate = webView->delegate()) {
            delegate->webViewShouldStartLoad(*webView, net::URLRequest(url),
                                             web::NavigationType::other);
        }
        loop.runFor(0.01);
    }
    // The application takes away what the message opened (an expanded ad
    // goes back into its banner once its screen has gone), then the banner.
    if (auto root = window().rootViewController(); root->presentedViewController()) {
        std::weak_ptr<ui::ViewController> presented = root->presentedViewController();
        root->dismissViewController(false);
        // A screen that outlives its dismissal is a leak.
        if (!loop.runUntil([&] { return presented.expired(); }, 2)) {
            std::fprintf(stderr, "a dismissed ad screen was never released\n");
            std::abort();
        }
    }
    slot->invalidateState();
    bannerView->removeFromSuperview();
    loop.runFor(0.01);
    return 0;
}
