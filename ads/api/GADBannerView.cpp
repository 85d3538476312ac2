/*
 * Implements the banner view. Its factories check the ad size, build the view and wire it to a new
 * GADSlot, which owns the web view and reports back through the banner's slot-delegate and
 * ad-event-delegate methods. Size changes flow from setFrame, setBounds and setAdSize into
 * setAdSizeAndReload, which resizes the frame and hands the slot a banner ad type for the new
 * size. The current ad view, either the slot's web view or a view passed to slotDidReceiveAdView,
 * is kept as the banner's ad subview. Ad events are forwarded to the delegate on the main thread.
 */
#include "ads/api/GADBannerView.h"

#include "ads/api/GADAdType.h"
#include "ads/api/GADRequest.h"
#include "ads/api/GADRequestError.h"
#include "ads/foundation/GADMacros.h"
#include "ads/foundation/GADViewUtilities.h"
#include "ads/webview/GADWebView.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Screen.h"

void GADBannerView::logInvalidAdSize(GADAdSize adSize) {
    GADMacros::pubLog("Unable to set adSize property with " + GADAdSizeDescription(adSize) +
                      ". Please use one of the standard ad sizes or create a custom ad size using "
                      "GADAdSizeFromCGSize.");
}

std::shared_ptr<GADBannerView> GADBannerView::makeWithAdSize(GADAdSize adSize) {
    // The frame starts empty. commonInitWithAdSize then gives it the ad size through
    // setAdSizeAndReload, unless the slot's current ad size already equals that size.
    return makeBanner<GADBannerView>(graphics::Rect(), adSize, true);
}

std::shared_ptr<GADBannerView> GADBannerView::makeWithAdSize(GADAdSize adSize,
                                                             graphics::Point origin) {
    std::shared_ptr<GADBannerView> banner = makeWithAdSize(adSize);
    if (banner) {
        // This goes through the override, so the new position is also passed on to an MRAID
        // creative.
        banner->setFrame(graphics::Rect(origin, banner->frame().size));
    }
    return banner;
}

std::shared_ptr<GADBannerView> GADBannerView::makeWithFrame(const graphics::Rect& frame,
                                                            GADAdSize adSize) {
    return makeBanner<GADBannerView>(frame, adSize, false);
}

std::shared_ptr<GADBannerView> GADBannerView::makeWithFrame(const graphics::Rect& frame) {
    return makeWithFrame(frame, GADAdSizeFromCGSize(frame.size));
}

std::shared_ptr<GADBannerView> GADBannerView::make() {
    return makeWithFrame(graphics::Rect());
}

GADBannerView::GADBannerView(const graphics::Rect& frame) : ui::View(frame) {}

GADBannerView::~GADBannerView() {
    // The slot is stopped and loses its slot delegate, so its timers and callbacks no longer reach
    // this banner.
    if (slot_) {
        slot_->cancelPendingAndFutureActions();
    }
}

void GADBannerView::commonInitWithAdSize(GADAdSize adSize) {
    // shared_from_this needs the banner to be owned by a shared_ptr already, which is why only
    // makeBanner calls this, right after make_shared.
    auto self = std::static_pointer_cast<GADBannerView>(shared_from_this());
    slot_ = GADSlot::make(bounds());
    slot_->setSlotDelegate(self);
    slot_->setAdEventDelegate(self);
    std::shared_ptr<GADWebView> webView = slot_->webView();
    webView->configureAsBannerAdView();
    adView_ = webView;
    addSubview(webView);
    setBackgroundColor(graphics::Color::clearColor());
    setClipsToBounds(true);
    // reload is false here, so setting the first size does not start a load.
    setAdSizeAndReload(adSize, false);
}

void GADBannerView::loadRequest(const std::shared_ptr<GADRequest>& request) {
    // The controller is held weakly, so one that has been released counts as unset.
    if (rootViewController()) {
        slot_->loadRequest(request);
        return;
    }
    GADMacros::pubLog(
        "Must set the rootViewController property of GADBannerView before calling loadRequest:");
    // The failure goes through the slot's ad-event path, so the delegate hears it on the main
    // thread like any other failure.
    slot_->adFailedToReceiveContentWithError(
        GADRequestError::errorWithCode(kGADErrorInvalidRequest, request));
}

GADAdSize GADBannerView::adSize() const {
    if (!slot_ || !slot_->adType()) {
        return kGADAdSizeInvalid;
    }
    return slot_->adType()->adSize();
}

void GADBannerView::setAdSize(GADAdSize adSize) {
    setAdSizeAndReload(adSize, true);
    // Under Auto Layout, the intrinsic size follows the ad size and must be recomputed.
    if (!translatesAutoresizingMaskIntoConstraints()) {
        invalidateIntrinsicContentSize();
    }
}

void GADBannerView::setAdSizeAndReload(GADAdSize adSize, bool reload) {
    if (!slot_ || GADAdSizeIsEqualToAdSize(adSize, this->adSize())) {
        return;
    }
    if (!GADAdSizeIsValid(adSize)) {
        logInvalidAdSize(adSize);
        return;
    }
    // The base setFrame is used so the override does not call setAdSize again.
    ui::View::setFrame(graphics::Rect(frame().origin, GADAdSizeGetCGSize(adSize)));
    // The slot reloads its current request only when reload is true.
    slot_->setAdType(GADAdType::bannerAdTypeForSize(adSize), reload);
}

void GADBannerView::setRootViewController(const std::shared_ptr<ui::ViewController>& controller) {
    if (controller == rootViewController()) {
        return;
    }
    rootViewController_ = controller;
    slot_->webView()->setViewController(controller);
    // When the ad view is itself a banner, it gets the same controller.
    if (auto nested = std::dynamic_pointer_cast<GADBannerView>(adView_)) {
        nested->setRootViewController(controller);
    }
}

std::shared_ptr<ui::View> GADBannerView::mediatedAdView() const {
    return slot_->isMediating() ? adView_ : nullptr;
}

std::shared_ptr<GADWebView> GADBannerView::webView() const {
    return slot_->webView();
}

void GADBannerView::setAdView(const std::shared_ptr<ui::View>& view) {
    if (view == adView_) {
        return;
    }
    if (adView_) {
        adView_->removeFromSuperview();
    }
    adView_ = view;
    if (adView_) {
        addSubview(adView_);
    }
}

void GADBannerView::setFrame(const graphics::Rect& frame) {
    ui::View::setFrame(frame);
    // An unchanged size leaves the ad size alone. A new size becomes the matching ad size and
    // reloads the request.
    if (GADAdSizeGetCGSize(adSize()) != frame.size) {
        setAdSize(GADAdSizeFromCGSize(frame.size));
    }
    // The ad moves with the banner.
    if (slot_) {
        slot_->notifyMRAIDCreativeOfPosition();
    }
}

void GADBannerView::setBounds(const graphics::Rect& bounds) {
    ui::View::setBounds(bounds);
    // setAdSize is always called here. setAdSizeAndReload then ignores an unchanged size, but the
    // intrinsic size is still invalidated.
    setAdSize(GADAdSizeFromCGSize(bounds.size));
}

graphics::Size GADBannerView::intrinsicContentSize() const {
    return GADAdSizeGetCGSize(adSize());
}

void GADBannerView::didMoveToWindow() {
    ui::View::didMoveToWindow();
    slot_->bannerDidMoveToWindow(window());
}

void GADBannerView::setAlpha(double alpha) {
    ui::View::setAlpha(alpha == 0 ? 0 : 1);
}

std::optional<bool> GADBannerView::slotShouldReloadCurrentRequest(GADSlot&) {
    // A banner off the screen or hidden is not refreshed, nor is one whose
    // ad view is hidden or detached; an ad view hidden because its ad gave up
    // its place waits for the next ad.
    if (isHidden() || !superview() || !adView_ ||
        (adView_->isHidden() && !(adView_ == slot_->webView() && slot_->adGaveUpItsPlace()))) {
        return false;
    }
    // Otherwise a reload happens only while the ad view is attached to a superview.
    return adView_->superview() != nullptr;
}

std::optional<foundation::Dictionary> GADBannerView::coordinatesOfContentInScreen() {
    if (!adView_) {
        return std::nullopt;
    }
    return GADViewUtilities::positionOfView(adView_, ui::Screen::mainScreen());
}

std::shared_ptr<ui::View> GADBannerView::swipeToViewControllerView() {
    return std::static_pointer_cast<ui::View>(shared_from_this());
}

void GADBannerView::slotDidReceiveAdView(GADSlot&, const std::shared_ptr<ui::View>& view) {
    setAdView(view);
}

void GADBannerView::tellDelegate(const std::function<void(GADBannerViewDelegate&)>& call) {
    auto self = std::static_pointer_cast<GADBannerView>(shared_from_this());
    // call is captured by reference, which is valid only because the block runs before
    // tellDelegate returns; self keeps the banner alive meanwhile.
    GADMacros::runSynchronouslyOnMainThreadWithBlock([self, &call] {
        // A delegate that has been released receives nothing.
        if (auto delegate = self->delegate()) {
            call(*delegate);
        }
    });
}

void GADBannerView::slotFinishedLoadingAdContent(GADSlot&) {
    tellDelegate([this](GADBannerViewDelegate& d) { d.adViewDidReceiveAd(*this); });
}

void GADBannerView::slotDidFailToLoadAdContentWithError(GADSlot&, const GADRequestError& error) {
    tellDelegate([this, &error](GADBannerViewDelegate& d) {
        d.adViewDidFailToReceiveAdWithError(*this, error);
    });
}

void GADBannerView::slotWillPresentScreen(GADSlot&) {
    tellDelegate([this](GADBannerViewDelegate& d) { d.adViewWillPresentScreen(*this); });
}

void GADBannerView::slotWillDismissScreen(GADSlot&) {
    tellDelegate([this](GADBannerViewDelegate& d) { d.adViewWillDismissScreen(*this); });
}

void GADBannerView::slotDidDismissScreen(GADSlot&) {
    tellDelegate([this](GADBannerViewDelegate& d) { d.adViewDidDismissScreen(*this); });
}

void GADBannerView::slotWillLeaveApplication(GADSlot&) {
    tellDelegate([this](GADBannerViewDelegate& d) { d.adViewWillLeaveApplication(*this); });
}
