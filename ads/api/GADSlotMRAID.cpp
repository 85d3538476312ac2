// The slot's side of MRAID ads: the mark set when an MRAID script is served
// for its page, and the events its page hears once loaded, where its ad sits
// on screen among them.

#include "ads/api/GADAd.h"
#include "ads/api/GADRequest.h"
#include "ads/api/GADSlot.h"
#include "ads/foundation/GADActiveViewMonitor.h"
#include "ads/foundation/GADDevice.h"
#include "ads/webview/GADNotificationCenter.h"
#include "ads/webview/GADWebView.h"
#include "platform/ui/Window.h"

// False when the slot has no ad type.
bool GADSlot::isInterstitialSlot() const {
    return adType_ && adType_->isInterstitial();
}

// loaded must be computed before the marking loop, because it reads the shown ad's MRAID flag,
// which that loop sets.
void GADSlot::willLoadMRAIDAd() {
    // The shown ad's page turns to MRAID after it has loaded.
    const bool loaded = state_ == GADSlotStateReady && ad_ && !ad_->isMRAIDEnabled() &&
                        webView_->didReceiveLoadEvent();
    // Both the loading ad and the shown ad are marked, so whichever one ends up shown counts as
    // MRAID.
    for (const auto& ad : {loadingAd_, ad_}) {
        if (ad) {
            ad->setMRAIDEnabled(true);
        }
    }
    if (!loaded) {
        return;
    }
    didLoadMRAIDAd();
    // A running monitor only needs the verdict observer it skipped while the ad was not MRAID;
    // with no monitor, canEnableActiveViewMonitoring now holds, so reporting starts.
    if (activeViewMonitor_) {
        observeActiveViewVerdicts();
    } else {
        startActiveViewReporting();
    }
}

// Only the slot's own web view, in a non-interstitial MRAID slot, closes in place; the view is
// hidden rather than removed, and orientation listening and reporting end.
void GADSlot::closeAdInPlace(GADWebView& webView) {
    if (&webView != webView_.get() || isInterstitialSlot() || !isMRAIDEnabled()) {
        return;
    }
    webView_->setHidden(true);
    adGaveUpItsPlace_ = true;
    didUnloadMRAIDAd();
    finishActiveViewReporting();
}

// Moves of any other web view are ignored.
void GADSlot::adViewDidMove(GADWebView& webView) {
    if (&webView == webView_.get()) {
        notifyMRAIDCreativeOfPosition();
    }
}

// True only when the request sets child-directed treatment to true; an unset value counts as
// false.
bool GADSlot::isChildDirected() const {
    return request_ && request_->childDirectedTreatment() == std::optional(true);
}

bool GADSlot::isMRAIDEnabled() const {
    return ad_ && ad_->isMRAIDEnabled();
}

void GADSlot::didLoadMRAIDAd() {
    // A new page has heard no place yet.
    MRAIDPositionSent_.reset();
    // The orientation callback holds the slot weakly, so registering it does not keep the slot
    // alive.
    std::weak_ptr<GADSlot> weakSelf = weak_from_this();
    addCreativeOrientationChangeObserver(shared_from_this(), [weakSelf] {
        if (auto slot = weakSelf.lock()) {
            slot->notifyOrientationToMRAIDCreative();
        }
    });
    beginListeningToDeviceOrientationChangeEvent();
    notifyDeviceFeatures();
    notifyMRAIDCreativeOfPosition();
    // The ready event goes last, after the screen features and the position.
    SDKDidBecomeReady();
}

void GADSlot::didUnloadMRAIDAd() {
    endListeningToDeviceOrientationChangeEvent();
}

void GADSlot::notifyMRAIDCreativeWithVisibility(bool visible) {
    if (!isMRAIDEnabled()) {
        return;
    }
    // visible is sent as the string "1" or "0".
    GADNotificationCenter::defaultCenter().postJSNotification(
        "onAdVisibilityChanged", foundation::Dictionary{{"visible", visible ? "1" : "0"}},
        webView_);
}

void GADSlot::notifyMRAIDCreativeWithExposure(GADActiveViewMonitor& monitor) {
    if (!isMRAIDEnabled()) {
        return;
    }
    const graphics::Rect ad = webView_->convertRectToView(webView_->bounds(), nullptr);
    const graphics::Rect visible = monitor.monitoredViewVisibleBounds();
    const double adArea = ad.size.width * ad.size.height;
    // The area ratio is a percentage, for example a 300x125 visible box on a 300x250 ad gives
    // 37500 / 75000 × 100 = 50; it is 0 when the view is not visible or the ad's area is zero,
    // which also avoids dividing by zero.
    const double percentage = monitor.isMonitoredViewVisible() && adArea > 0
                                  ? 100 * visible.size.width * visible.size.height / adArea
                                  : 0;
    GADNotificationCenter::defaultCenter().postJSNotification(
        "onExposureChanged",
        foundation::Dictionary{{"exposedPercentage", percentage},
                               {"x", visible.origin.x - ad.origin.x},
                               {"y", visible.origin.y - ad.origin.y},
                               {"width", visible.size.width},
                               {"height", visible.size.height}},
        webView_);
}

void GADSlot::notifyOrientationToMRAIDCreative() {
    if (!isMRAIDEnabled()) {
        return;
    }
    GADDevice& device = GADDevice::currentDevice();
    const graphics::Rect screen = device.standardizedScreenBounds();
    GADNotificationCenter::defaultCenter().postJSNotification(
        "onScreenInfoChanged",
        foundation::Dictionary{
            {"width", screen.size.width},
            {"height", screen.size.height},
            {"isOrientationLandscape", device.isOrientationLandscape() ? "1" : "0"}},
        webView_);
    // The position is sent again after new screen info; the repeat check drops it if the frame did
    // not change.
    notifyMRAIDCreativeOfPosition();
}

void GADSlot::notifyMRAIDCreativeOfPosition() {
    // An expanded ad's web view is over the whole screen, not in its place.
    if (!isMRAIDEnabled() || webView_->savedState()) {
        return;
    }
    const auto superview = webView_->superview();
    const auto window = webView_->window();
    if (!superview || !window) {
        return;
    }
    // The frame is put in window coordinates and then shifted by the window's origin: a frame at
    // (0, 50) in a window at (0, 20) is sent as (0, 70).
    graphics::Rect frame = superview->convertRectToView(webView_->frame(), nullptr);
    frame.origin.x += window->frame().origin.x;
    frame.origin.y += window->frame().origin.y;
    // A position equal to the last one sent is not sent again.
    if (MRAIDPositionSent_ == frame) {
        return;
    }
    MRAIDPositionSent_ = frame;
    GADNotificationCenter::defaultCenter().postJSNotification(
        "onPositionChanged",
        foundation::Dictionary{{"x", frame.origin.x},
                               {"y", frame.origin.y},
                               {"width", frame.size.width},
                               {"height", frame.size.height}},
        webView_);
}

void GADSlot::notifyDeviceFeatures() {
    // The result is read by the scheme strings as keys; calendar is always reported false, while
    // storePicture and inlineVideo are always reported true.
    foundation::Value openable(GADDevice::currentDevice().canOpenURLs({"sms://", "tel://"}));
    GADNotificationCenter::defaultCenter().postJSNotification(
        "onDeviceFeaturesReceived",
        foundation::Dictionary{{"sms", openable["sms://"].boolValue()},
                               {"tel", openable["tel://"].boolValue()},
                               {"calendar", false},
                               {"storePicture", true},
                               {"inlineVideo", true}},
        webView_);
}

void GADSlot::SDKDidBecomeReady() {
    // The ready event carries no payload.
    GADNotificationCenter::defaultCenter().postJSNotification("onReadyEventReceived", std::nullopt,
                                                              webView_);
}
