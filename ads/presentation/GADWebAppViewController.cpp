/*
 * Builds and runs the full-screen ad web screen. make wraps a given web view, which makes the
 * screen expandable, or creates one of its own, and wires the close button to relinquishScreen. On
 * the first viewWillAppear, configureView takes the web view over, places it and the close button,
 * and installs a new GADWebAppWebViewDelegate. Presenting and dismissing either use the base
 * class's modal path or, for a transparent interstitial, add the view to the key window and fade
 * it out. The close work sends "onhide" and then at most one "collapsed", and countedForMRAID_
 * keeps the interceptor's enable and disable calls paired.
 */
#include "ads/presentation/GADWebAppViewController.h"

#include "ads/foundation/GADRenderAdditions.h"
#include "ads/presentation/GADIntrinsicImages.h"
#include "ads/presentation/GADScreenSlot.h"
#include "ads/presentation/GADWebAppWebViewDelegate.h"
#include "ads/webview/GADMRAIDInterceptor.h"
#include "ads/webview/GADOpener.h"
#include "ads/webview/GADWebView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/URLRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

// 0 orientations, which the base class treats as any.
GADWebAppViewController::GADWebAppViewController() : GADViewController(0) {}

GADWebAppViewController::Ptr GADWebAppViewController::make(
    const std::shared_ptr<GADWebView>& webView) {
    Ptr controller(new GADWebAppViewController());
    // configureView later lifts this web view out of its current superview and leaves a picture of
    // it behind.
    if (webView) {
        controller->isExpandable_ = true;
        controller->webView_ = webView;
    } else {
        // The screen's own web view is sized to the controller's view bounds and pointed back at
        // this controller.
        controller->webView_ = std::make_shared<GADWebView>(controller->view()->bounds());
        controller->webView_->setViewController(controller);
    }
    controller->closeButton_ =
        std::make_shared<ui::Button>(graphics::Rect(), ui::ButtonType::custom);
    controller->closeButton_->setShowsTouchWhenHighlighted(true);
    controller->closeButton_->setAccessibilityLabel("Close Advertisement");
    // The button holds this lambda and the controller holds the button, so a strong capture would
    // keep the controller alive through its own button.
    std::weak_ptr<GADWebAppViewController> weak = controller;
    controller->closeButton_->addTarget(ui::ControlEvent::touchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->relinquishScreen();
        }
    });
    return controller;
}

GADWebAppViewController::~GADWebAppViewController() {
    // If this page's load never ended, its MRAID count is still on; dropping it here keeps the
    // interceptor's global count balanced.
    stopCountingForMRAID();
    // The web view's reference to this controller expires with it.
    if (webViewDelegate_) {
        // The delegate is only detached from the web view while it is still this screen's, so any
        // other delegate the web view has been given stays in place.
        webViewDelegate_->opener()->setSlot({});
        if (webView_->delegate() == webViewDelegate_) {
            webView_->setDelegate(nullptr);
        }
    }
    if (renderedBanner_) {
        // The banner picture that configureView inserted is taken out of the banner's superview.
        renderedBanner_->removeFromSuperview();
    }
}

void GADWebAppViewController::load(const std::optional<foundation::URL>& url) {
    if (!url) {
        return;
    }
    // Only the first load of a two-part expansion is recorded and counted. The delegate's finish
    // or fail handler, or the destructor, later clears it once through stopCountingForMRAID.
    if (isTwoPieceExpansion() && !countedForMRAID_) {
        webView_->setURLForView(url, webView_);
        countedForMRAID_ = true;
        GADMRAIDInterceptor::enableCanInitWithRequest();
    }
    // Every URL is loaded, whether counted or not.
    webView_->loadRequest(net::URLRequest(*url));
}

void GADWebAppViewController::stopCountingForMRAID() {
    // Safe to call repeatedly: the interceptor is only disabled when this screen enabled it.
    if (countedForMRAID_) {
        countedForMRAID_ = false;
        GADMRAIDInterceptor::disableCanInitWithRequest();
    }
}

void GADWebAppViewController::loadHTML(const std::optional<std::string>& html,
                                       const std::optional<foundation::URL>& baseURL) {
    // With no HTML nothing loads, and the base URL is passed on as given.
    if (html) {
        webView_->loadHTMLString(*html, baseURL);
    }
}

bool GADWebAppViewController::isFileAccessAllowed() const {
    // This reads whatever delegate the web view has now, which before configureView is not this
    // screen's delegate.
    auto delegate = webView_->delegate();
    return delegate && delegate->isFileAccessAllowed();
}

void GADWebAppViewController::setFileAccessAllowed(bool allowed) {
    if (auto delegate = webView_->delegate()) {
        delegate->setFileAccessAllowed(allowed);
    }
}

void GADWebAppViewController::setUseCustomClose(bool useCustomClose) {
    // A repeated value returns early and leaves the button alone.
    if (useCustomClose == useCustomClose_) {
        return;
    }
    useCustomClose_ = useCustomClose;
    updateCloseButtonVisibilityAndImage();
}

void GADWebAppViewController::updateCloseButtonVisibilityAndImage() {
    const bool mraid = isMRAIDSlot();
    // The outcomes: custom close on a non-MRAID ad removes the button, custom close on an MRAID ad
    // keeps a transparent image, and anything else shows the close image.
    if (useCustomClose_ && !mraid) {
        closeButton_->removeFromSuperview();
        return;
    }
    GADIntrinsicImages& images = GADIntrinsicImages::sharedInstance();
    // An MRAID ad with its own close control keeps an invisible touch area.
    closeButton_->setImage(useCustomClose_ ? images.transparentImage() : images.closeButton(),
                           ui::ControlState::normal);
    // The button is added only once; a button that is already in the view keeps its place.
    if (!closeButton_->superview()) {
        view()->addSubview(closeButton_);
    }
}

graphics::Rect GADWebAppViewController::closeButtonFrameForContentFrame(
    const graphics::Rect& frame) const {
    // For example, a content frame at (0,0) that is 320 wide gives an MRAID close area of
    // (270,0,50,50); any other ad gets (0,0,32,32).
    if (isMRAIDSlot()) {
        return {frame.origin.x + frame.size.width - kMRAIDCloseSize, frame.origin.y,
                kMRAIDCloseSize, kMRAIDCloseSize};
    }
    return {frame.origin.x, frame.origin.y, kCloseButtonSize, kCloseButtonSize};
}

bool GADWebAppViewController::shouldDismissOnAppClose() {
    // Custom close always dismisses, without looking at the opener.
    if (useCustomClose_) {
        return true;
    }
    // The opener's flag only counts once the page has loaded at least once, or for an expandable
    // screen. Clearing it means the next return to the app dismisses the screen.
    const bool loaded = webViewDelegate_ && webViewDelegate_->hasLoadedAtLeastOnce();
    if ((loaded || isExpandable_) && webViewDelegate_ &&
        webViewDelegate_->opener()->didOpenAnotherApplication()) {
        // The user comes back from what the ad opened: the ad stays, once.
        webViewDelegate_->opener()->setDidOpenAnotherApplication(false);
        return false;
    }
    return true;
}

void GADWebAppViewController::willGiveScreenBack() {
    // The page hears "onhide" first in every case.
    webView_->notifyOfSdkEvent("onhide");
    if (isExpandable_) {
        // isCollapsing_ arms sendCollapsed, so the expandable page hears "collapsed" later, from
        // didLeaveScreen or viewDidDisappear. The banner page of a two-part expansion hears it at
        // once.
        isCollapsing_ = true;
        webView_->restoreState();
    } else if (auto slot = this->slot(); slot && isTwoPieceExpansion()) {
        slot->webView()->notifyOfSdkEvent("collapsed");
    }
}

void GADWebAppViewController::didLeaveScreen() {
    sendCollapsed();
}

void GADWebAppViewController::sendCollapsed() {
    // sentCollapsed_ is never reset, so only the first of didLeaveScreen and viewDidDisappear
    // sends "collapsed", once per controller.
    if (isCollapsing_ && !sentCollapsed_) {
        sentCollapsed_ = true;
        webView_->notifyOfSdkEvent("collapsed");
    }
}

void GADWebAppViewController::presentFrom(const ui::ViewController::Ptr& controller) {
    // The host is kept on both paths; for a transparent interstitial the delegate presents from
    // it.
    hostViewController_ = controller;
    if (!transparentInterstitial_) {
        GADViewController::presentFrom(controller);
        return;
    }
    // The transparent path skips the base class's modal presentation. With no key window the flag
    // is still set, but nothing is shown.
    displayingAsTransparentInterstitial_ = true;
    if (auto window = ui::Application::shared().keyWindow()) {
        window->addSubview(view());
    }
}

void GADWebAppViewController::dismiss() {
    // The host is cleared before either dismissal path.
    hostViewController_.reset();
    if (!displayingAsTransparentInterstitial_) {
        GADViewController::dismiss();
        return;
    }
    // The transparent layer stops following status-bar frame changes.
    foundation::NotificationCenter::defaultCenter().removeObserver(
        this, ui::ApplicationDidChangeStatusBarFrameNotification);
    displayingAsTransparentInterstitial_ = false;
    // The captured copies keep the web view and the controller alive until the fade ends and the
    // view is removed.
    std::shared_ptr<GADWebView> webView = webView_;
    Ptr screen = self();
    ui::ViewAnimation::animate(
        kTransparentFadeOutDuration, [webView] { webView->setAlpha(0); },
        [screen](bool) { screen->view()->removeFromSuperview(); });
}

void GADWebAppViewController::hideStatusBar() {
    // This checks the requested mode, not whether the screen is displayed, so it holds before
    // presentation too.
    if (!transparentInterstitial_) {
        GADViewController::hideStatusBar();
    }
}

void GADWebAppViewController::restoreStatusBar() {
    if (!transparentInterstitial_) {
        GADViewController::restoreStatusBar();
    }
}

void GADWebAppViewController::viewWillAppear(bool animated) {
    GADViewController::viewWillAppear(animated);
    // configureView runs only at the first appearance; later appearances only tell the slot.
    if (!viewHasAppeared_) {
        viewHasAppeared_ = true;
        configureView();
    }
    if (auto slot = this->slot()) {
        slot->interstitialViewWillAppear();
    }
}

void GADWebAppViewController::viewWillDisappear(bool animated) {
    GADViewController::viewWillDisappear(animated);
    if (auto slot = this->slot()) {
        slot->interstitialViewWillDisappear();
    }
}

void GADWebAppViewController::viewDidAppear(bool animated) {
    GADViewController::viewDidAppear(animated);
    // setPendingOnShow posts "onshow" at once if the page has already loaded; otherwise the
    // delegate posts it when the load finishes.
    webView_->forceRotateToOrientation(static_cast<int>(interfaceOrientation()));
    if (webViewDelegate_) {
        webViewDelegate_->setPendingOnShow(true);
    }
}

void GADWebAppViewController::viewDidDisappear(bool animated) {
    GADViewController::viewDidDisappear(animated);
    // Sends "collapsed" if a collapse was armed and has not been sent yet.
    sendCollapsed();
}

void GADWebAppViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation o,
                                                               double duration) {
    GADViewController::willRotateToInterfaceOrientation(o, duration);
    // The MRAID close area is hidden during the turn, then moved to the new right edge and shown
    // again.
    if (isMRAIDSlot()) {
        ui::Button::Ptr button = closeButton_;
        ui::ViewAnimation::animate(kCloseButtonFadeDuration, [button] { button->setAlpha(0); });
    }
}

void GADWebAppViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) {
    GADViewController::didRotateFromInterfaceOrientation(from);
    if (isMRAIDSlot()) {
        graphics::Rect frame = closeButton_->frame();
        // For example, a web view 480 wide after the turn puts the close area at x = 430.
        frame.origin.x = webView_->frame().size.width - kMRAIDCloseSize;
        closeButton_->setFrame(frame);
        ui::Button::Ptr button = closeButton_;
        ui::ViewAnimation::animate(kCloseButtonFadeDuration, [button] { button->setAlpha(1); });
    }
    // Every screen's web view hears the new orientation, MRAID or not.
    webView_->didRotateToOrientation(static_cast<int>(interfaceOrientation()));
}

void GADWebAppViewController::configureView() {
    if (isExpandable_) {
        // The picture is rendered and inserted below the web view before the web view leaves its
        // superview, because its placement is relative to the web view. The page hears "expanding"
        // only after the web view's reset.
        webView_->saveState();
        webView_->setViewController(self());
        renderedBanner_ = std::make_shared<ui::ImageView>(webView_->frame());
        renderedBanner_->setImage(GADRenderAdditions::gad_render(*webView_));
        if (auto superview = webView_->superview()) {
            superview->insertSubviewBelow(renderedBanner_, webView_);
        }
        webView_->removeFromSuperview();
        webView_->reset();
        webView_->notifyOfSdkEvent("expanding");
    } else if (auto slot = this->slot(); slot && isTwoPieceExpansion()) {
        // In a two-part expansion, the slot's banner page is the one told "expanding".
        slot->webView()->notifyOfSdkEvent("expanding");
    }
    // The flag is set only by the transparent path of presentFrom, so a modal presentation takes
    // the else branch.
    if (displayingAsTransparentInterstitial_) {
        composeTransparentInterstitialViewsForPresentation();
    } else {
        webView_->setFrame(view()->bounds());
        webView_->setHidden(false);
        // Below a close button placed before the screen first appeared.
        view()->insertSubview(webView_, 0);
    }
    updateCloseButtonVisibilityAndImage();
    // The button frame comes from the web view frame just set.
    closeButton_->setFrame(closeButtonFrameForContentFrame(webView_->frame()));

    // A new delegate is made for each configureView call, which happens once per controller.
    webViewDelegate_ = std::make_shared<GADWebAppWebViewDelegate>(self());
    webViewDelegate_->opener()->setSlot(slot());
    if (displayingAsTransparentInterstitial_) {
        // Only a transparent interstitial has the opener report back to this screen.
        webViewDelegate_->opener()->setDelegate(self());
    }
    // The file-access setting is copied from the web view's old delegate (false without one)
    // before the new delegate replaces it.
    webViewDelegate_->setFileAccessAllowed(isFileAccessAllowed());
    webView_->setDelegate(webViewDelegate_);

    if (displayingAsTransparentInterstitial_) {
        // The slide-in animation starts only after the views are composed and the delegate is
        // installed.
        animateTransparentInterstitialPresentation();
    }
}

void GADWebAppViewController::didOpenInApplication() {
    // What the ad opened stands in for it: the ad gives the screen back as
    // its close button would, so the idle timer, the slot and the full-screen
    // notices hear of it.
    if (displayingAsTransparentInterstitial_) {
        relinquishScreen();
    }
}

bool GADWebAppViewController::isMRAIDSlot() const {
    // Without a slot the ad does not count as MRAID.
    auto slot = this->slot();
    return slot && slot->isMRAIDEnabled();
}
