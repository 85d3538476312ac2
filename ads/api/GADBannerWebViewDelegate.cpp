/*
 * Web-view delegate for the slot's banner web view. It wires the opener and message handlers to
 * the slot, tells real ad clicks apart from other navigations, and moves the slot on when a page
 * load ends. A click is never loaded in the ad view; it is handed to the opener instead. A load
 * that finishes while the slot is rendering marks the ad ready, counts its impression and tells
 * the owner. The slot is held weakly, so each method first checks that it still exists.
 */
#include "ads/api/GADBannerWebViewDelegate.h"

#include "ads/api/GADAppEventGMSGHandler.h"
#include "ads/api/GADRequestError.h"
#include "ads/api/GADSlot.h"
#include "ads/api/GADSwipeToViewControllerGMSGHandler.h"
#include "ads/foundation/GADAbsoluteTime.h"
#include "ads/foundation/GADActiveViewMonitor.h"
#include "ads/webview/GADOpener.h"
#include "ads/webview/GADWebAppGMSGHandler.h"
#include "ads/webview/GADWebView.h"
#include "platform/foundation/StringUtilities.h"

GADBannerWebViewDelegate::GADBannerWebViewDelegate(const std::shared_ptr<GADSlot>& slot)
    : slot_(slot) {
    opener()->setSlot(slot);
    addGMSGHandler(std::make_shared<GADAppEventGMSGHandler>(slot));
    addGMSGHandler(std::make_shared<GADWebAppGMSGHandler>());
    addGMSGHandler(std::make_shared<GADSwipeToViewControllerGMSGHandler>(slot));
}

std::shared_ptr<GADMRAIDAdSlot> GADBannerWebViewDelegate::MRAIDAdSlot() const {
    return slot_.lock();
}

bool GADBannerWebViewDelegate::isClick(web::NavigationType navigationType,
                                       const GADWebView& webView) const {
    auto slot = slot_.lock();
    if (!slot) {
        return false;
    }
    const auto state = slot->state();
    // No navigation counts as a click while the slot is rendering, has failed to get its core
    // script, or is invalidated.
    if (state == GADSlotStateSDKCoreFailed || state == GADSlotStateRendering ||
        state == GADSlotStateInvalidated) {
        return false;
    }
    // Time since the last load is measured in seconds against kMinimumClickDelay: a load at 10000
    // ms and a tap at 10400 ms give 0.4. A slot that was never loaded counts from time 0.
    const double sinceLoad = static_cast<double>(GADAbsoluteTime::absoluteTimeInMilliseconds()) -
                             static_cast<double>(slot->timeLastLoaded().value_or(0));
    if (sinceLoad / 1000.0 < kMinimumClickDelay) {
        return false;
    }
    // Only navigations that follow a touch on the web view count, and back/forward and reload
    // navigations never do.
    return navigationType != web::NavigationType::backForward &&
           navigationType != web::NavigationType::reload && webView.touched();
}

bool GADBannerWebViewDelegate::webViewShouldStartLoad(GADWebView& webView,
                                                      const net::URLRequest& request,
                                                      web::NavigationType navigationType) {
    auto slot = slot_.lock();
    // The opener presents from the web view's controller for every ad type except interstitials.
    if (slot && !(slot->adType() && slot->adType()->isInterstitial())) {
        opener()->setViewController(webView.viewController());
    }
    if (!isClick(navigationType, webView)) {
        return GADWebViewDelegate::webViewShouldStartLoad(webView, request, navigationType);
    }
    // The base delegate's answer only decides whether the click is passed on; false is returned in
    // every case, so the ad view never navigates away.
    if (GADWebViewDelegate::webViewShouldStartLoad(webView, request, navigationType)) {
        const auto& current = webView.request();
        opener()->setReferringURL(current ? current->url() : std::nullopt);
        // slot is not null here, because isClick returns false without one.
        slot->adWasClicked();
        const foundation::URL clickURL = slot->spamClickURLWithURL(*request.url());
        // Only schemes beginning with http, in any letter case, are handed to openApp.
        if (foundation::lowercase(request.url()->scheme()).starts_with("http")) {
            opener()->openApp(clickURL);
        }
    }
    return false;
}

void GADBannerWebViewDelegate::webViewDidFinishLoad(GADWebView& webView) {
    GADWebViewDelegate::webViewDidFinishLoad(webView);
    auto slot = slot_.lock();
    // Only a finish during rendering counts. didReceiveValidAd moves the slot to ready, so later
    // finishes of the same page do nothing.
    if (!slot || slot->state() != GADSlotStateRendering) {
        return;
    }
    slot->didReceiveValidAd();
    slot->didLoadAdHTMLInWebView();
    if (slot->isMRAIDEnabled()) {
        slot->didLoadMRAIDAd();
    }
    webView.setHidden(false);
    // An interstitial counts its impression when it is shown.
    if (!(slot->adType() && slot->adType()->isInterstitial())) {
        slot->didMakeAdImpression();
    }
    slot->startActiveViewReporting();
    slot->adFinishedLoadingContent();
}

void GADBannerWebViewDelegate::webViewDidFailLoad(GADWebView& webView, const net::URLError& error) {
    auto slot = slot_.lock();
    // The single-error form turns the failure into a network error tied to the slot's request,
    // when the slot still exists.
    webViewDidFailLoad(webView, error,
                       std::make_shared<GADRequestError>(GADRequestError::errorWithCode(
                           kGADErrorNetworkError, slot ? slot->request() : nullptr)));
}

void GADBannerWebViewDelegate::webViewDidFailLoad(GADWebView& webView, const net::URLError& error,
                                                  const std::shared_ptr<GADRequestError>& adError) {
    GADWebViewDelegate::webViewDidFailLoad(webView, error);
    auto slot = slot_.lock();
    // Only the load of the ad being rendered fails its request: once that
    // request has ended (a frame of the page failed before, or the ad is
    // ready), later failures of the page are not told again.
    if (!slot || slot->state() != GADSlotStateRendering) {
        return;
    }
    slot->didFailToReceiveAdWithError(adError, false, false);
}
