/*
 * Web-view delegate that GADWebAppViewController installs, holding the controller weakly. It adds
 * a web-app GMSG handler and, if present, the interstitial's app-event handler. It records
 * landing-page load start and end times in the slot's ad statistics and ends the screen's MRAID
 * count when a load finishes or fails. It sends "onshow" once, after both the screen's appearance
 * (setPendingOnShow) and the page's load have happened.
 */
#include "ads/presentation/GADWebAppWebViewDelegate.h"

#include "ads/foundation/GADAbsoluteTime.h"
#include "ads/foundation/GADStatisticDictionary.h"
#include "ads/presentation/GADBrowserWebViewDelegate.h"
#include "ads/presentation/GADScreenSlot.h"
#include "ads/presentation/GADWebAppViewController.h"
#include "ads/webview/GADMRAIDAdSlot.h"
#include "ads/webview/GADWebAppGMSGHandler.h"
#include "ads/webview/GADWebView.h"

namespace {

std::shared_ptr<GADStatisticDictionary> adStatistics(const GADWebAppViewController* controller) {
    // Null when the controller is gone or has no slot.
    auto slot = controller ? controller->slot() : nullptr;
    return slot ? slot->adStatistics() : nullptr;
}

foundation::Value now() {
    // Millisecond timestamps stored as 64-bit integer values.
    return foundation::Value(
        static_cast<std::int64_t>(GADAbsoluteTime::absoluteTimeInMilliseconds()));
}

}  // namespace

GADWebAppWebViewDelegate::GADWebAppWebViewDelegate(
    const std::weak_ptr<GADWebAppViewController>& controller)
    : webAppViewController_(controller) {
    addGMSGHandler(std::make_shared<GADWebAppGMSGHandler>());
    const auto owner = controller.lock();
    // The app-event handler is taken only at construction; a handler set later does not reach this
    // delegate.
    if (auto appEvents = owner ? owner->appEventHandler() : nullptr) {
        addGMSGHandler(appEvents);
    }
}

bool GADWebAppWebViewDelegate::isTwoPieceExpandable() const {
    auto controller = webAppViewController();
    auto slot = controller ? controller->slot() : nullptr;
    // A second page: the slot is MRAID-enabled, but the screen shows a web view other than the
    // slot's own.
    return slot && slot->isMRAIDEnabled() && controller->webView() != slot->webView();
}

std::shared_ptr<GADMRAIDAdSlot> GADWebAppWebViewDelegate::MRAIDAdSlot() const {
    auto controller = webAppViewController();
    auto slot = controller ? controller->slot() : nullptr;
    if (!slot || controller->webView() != slot->webView()) {
        return nullptr;
    }
    // Null unless the screen shows the slot's own web view; the cast also gives null for a slot
    // that is not an MRAID one.
    return std::dynamic_pointer_cast<GADMRAIDAdSlot>(slot);
}

void GADWebAppWebViewDelegate::postOnShowEvent() {
    // Both the screen's appearance and the page's load must have happened. calledOnShow_ is never
    // reset, and the flags change even if the controller is gone.
    if (!pendingOnShow_ || calledOnShow_) {
        return;
    }
    auto controller = webAppViewController();
    if (controller && controller->webView()) {
        controller->webView()->notifyOfSdkEvent("onshow");
        if (isTwoPieceExpandable()) {
            controller->webView()->notifyOfSdkEvent("onReadyEventReceived");
        }
    }
    pendingOnShow_ = false;
    calledOnShow_ = true;
}

void GADWebAppWebViewDelegate::setPendingOnShow(bool pending) {
    pendingOnShow_ = pending;
    auto controller = webAppViewController();
    // If the load already happened, "onshow" goes out now; otherwise webViewDidFinishLoad sends
    // it.
    if (controller && controller->webView() && controller->webView()->didReceiveLoadEvent()) {
        postOnShowEvent();
    }
}

std::shared_ptr<ui::ViewController>
GADWebAppWebViewDelegate::viewControllerForPresentingFromWebView(GADWebView& webView) {
    auto controller = webAppViewController();
    // A transparent interstitial is not presented modally, so presentations from its page go
    // through the host it was shown over.
    if (controller && controller->transparentInterstitial()) {
        return controller->hostViewController();
    }
    return GADWebViewDelegate::viewControllerForPresentingFromWebView(webView);
}

void GADWebAppWebViewDelegate::webViewDidStartLoad(GADWebView& webView) {
    auto controller = webAppViewController();
    if (auto statistics = adStatistics(controller.get())) {
        // Only the first load sets the start time; later navigations keep it.
        if (statistics->objectForKey(kGADLandingPageLoadStartKey).isNull()) {
            statistics->setObject(kGADLandingPageLoadStartKey, now(), true);
        }
    }
    GADWebViewDelegate::webViewDidStartLoad(webView);
}

void GADWebAppWebViewDelegate::webViewDidFinishLoad(GADWebView& webView) {
    auto controller = webAppViewController();
    if (auto statistics = adStatistics(controller.get())) {
        // The end time is overwritten on each finish, so it holds the latest load.
        statistics->setObject(kGADLandingPageLoadEndKey, now(), true);
    }
    GADWebViewDelegate::webViewDidFinishLoad(webView);
    if (controller) {
        controller->stopCountingForMRAID();
    }
    postOnShowEvent();
}

void GADWebAppWebViewDelegate::webViewDidFailLoad(GADWebView& webView, const net::URLError& error) {
    // A failed load ends the MRAID count but posts no "onshow".
    if (auto controller = webAppViewController()) {
        controller->stopCountingForMRAID();
    }
    GADWebViewDelegate::webViewDidFailLoad(webView, error);
}
