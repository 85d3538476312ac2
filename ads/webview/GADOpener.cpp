/*
 * Carries out the opener's actions. Most of them first pass shouldPerformOpenAction, then
 * checkStateWithParameter, and then build a screen through the process-wide GADOpenerScreens and
 * present it from the weakly held view controller. They then report through didOpenInApp or
 * didOpenExternalApp, which have the slot ping its click URLs before the delegate hears. The
 * screens and the page for blocked-navigation notices live in one Hooks record shared by every
 * opener; ProcessState resets it to empty.
 */
#include "ads/webview/GADOpener.h"

#include "ads/foundation/GADApplication.h"
#include "ads/webview/GADNotificationCenter.h"
#include "ads/webview/GADOpenerDelegate.h"
#include "ads/webview/GADOpenerScreens.h"
#include "ads/webview/GADOpenerSlot.h"
#include "ads/webview/GADSDKCoreController.h"
#include "ads/webview/GADSDKCoreWebView.h"
#include "ads/webview/GADWebView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

namespace {

struct Hooks {
    std::shared_ptr<GADOpenerScreens> screens;
    GADOpener::BlockedNavigationPage blockedNavigationPage;
};

Hooks& hooks() {
    // The record is created on first use. The reset function swaps in a default Hooks, clearing
    // the screens and the blocked-navigation page together.
    static auto* const shared =
        foundation::ProcessState::withReset(new Hooks(), [](Hooks& h) { h = Hooks(); });
    return *shared;
}

// The shared SDK-core page's web view.
std::shared_ptr<GADWebView> sdkCorePage() {
    // Null when no SDK-core web view is active.
    const auto page = GADSDKCoreController::sharedInstance()->activeSDKCoreWebView();
    return page ? page->webView() : nullptr;
}

// For example, "In-app browser cannot be shown here", logged under "ads".
void logUnavailable(const std::string& what) {
    foundation::Log::write("ads", what + " cannot be shown here");
}

}  // namespace

// Hands each prepared or borrowed sheet back to the application under its product ID, so the
// application's cache can reuse it.
GADOpener::~GADOpener() {
    for (const auto& [productID, sheet] : cachedStoreProductViewController_) {
        GADApplication::sharedApplication().finishedUsingStoreProductViewController(sheet,
                                                                                    productID);
    }
}

void GADOpener::setScreens(std::shared_ptr<GADOpenerScreens> screens) {
    hooks().screens = std::move(screens);
}

std::shared_ptr<GADOpenerScreens> GADOpener::screens() {
    return hooks().screens;
}

void GADOpener::setBlockedNavigationPage(BlockedNavigationPage page) {
    hooks().blockedNavigationPage = std::move(page);
}

// Passes when protection is off or the web view has been touched (GADWebView::hitTest sets that
// flag). Otherwise it posts the notice and refuses. The notice goes out on every refusal, even
// where the caller ignores the answer.
bool GADOpener::shouldPerformOpenAction() {
    if (!autoClickProtected_) {
        return true;
    }
    const auto page = webView();
    if (page && page->touched()) {
        return true;
    }
    // For example, with protection on, an untouched page, navigationURL_ set and no debug dialog,
    // the notice carries only "navigationURL".
    foundation::Dictionary info;
    if (page && page->adDebugDialog()) {
        info["debugDialog"] = *page->adDebugDialog();
    }
    if (navigationURL_) {
        info["navigationURL"] = *navigationURL_;
    }
    const auto& blocked = hooks().blockedNavigationPage;
    // A page set through setBlockedNavigationPage takes the place of the SDK-core page.
    GADNotificationCenter::defaultCenter().postJSNotification(kGADNavigationBlockedEvent, info,
                                                              blocked ? blocked() : sdkCorePage());
    return false;
}

// The view controller is weak, so it may already be gone even after being set.
bool GADOpener::checkStateWithParameter(bool hasParameter) const {
    return hasParameter && viewController();
}

// Without a live slot, no click URLs are pinged, but callers still tell the delegate.
void GADOpener::didOpen() {
    if (auto owner = slot()) {
        owner->pingClickURLs();
    }
}

void GADOpener::didOpenInApp() {
    didOpen();
    if (auto listener = delegate()) {
        listener->didOpenInApplication();
    }
}

void GADOpener::didOpenExternalApp() {
    didOpen();
    if (auto listener = delegate()) {
        listener->didLeaveApplication();
    }
}

// No presenting controller is needed here. The purchase reaches the slot only when both exist, and
// didOpenInApp runs even when neither does.
void GADOpener::openInAppPurchase(const std::string& productID, std::int64_t quantity,
                                  const std::vector<std::string>& reportingURLStringFormats) {
    if (!shouldPerformOpenAction()) {
        return;
    }
    const auto made = screens();
    const auto purchase =
        made ? made->makeInAppPurchase(productID, quantity, reportingURLStringFormats) : nullptr;
    if (auto owner = slot(); owner && purchase) {
        owner->didReceiveInAppPurchase(purchase);
    }
    didOpenInApp();
    // A full-screen ad screen gives up the screen after the purchase is reported.
    if (auto controller = viewController();
        controller && made && made->isFullScreenAdController(*controller)) {
        made->relinquishScreen(*controller);
    }
}

void GADOpener::openBrowserToURL(const std::optional<foundation::URL>& url,
                                 std::int64_t orientations) {
    // The state check requires the URL, so *url below is valid.
    if (!shouldPerformOpenAction() || !checkStateWithParameter(url.has_value())) {
        return;
    }
    const auto made = screens();
    const auto browser = made ? made->makeBrowser(*this, *url, orientations) : nullptr;
    // When the browser cannot be made, nothing is presented and nothing is reported.
    if (!browser) {
        logUnavailable("In-app browser");
        return;
    }
    made->presentFromViewController(browser, viewController());
    didOpenInApp();
}

// No guard runs here. openNewWebApp passes a null web view, and
// expandToWebAppWithSupportedOrientations passes the ad's own.
std::shared_ptr<ui::ViewController> GADOpener::overlayWithWebView(
    const std::shared_ptr<GADWebView>& webView, std::int64_t orientations, bool usingCustomClose) {
    const auto made = screens();
    auto webApp =
        made ? made->overlayWithWebView(*this, webView, orientations, usingCustomClose) : nullptr;
    if (!webApp) {
        logUnavailable("Web app");
    }
    return webApp;
}

void GADOpener::presentWebApp(const std::shared_ptr<ui::ViewController>& webApp) {
    // Callers reach this only after overlayWithWebView returned a screen, which needs screens to
    // be set.
    screens()->presentFromViewController(webApp, viewController());
    didOpenInApp();
}

// The screen is loaded before it is presented, and nothing is reported when any step refuses.
bool GADOpener::openNewWebApp(bool hasContent, std::int64_t orientations, bool usingCustomClose,
                              const std::function<void(ui::ViewController&)>& load) {
    if (!shouldPerformOpenAction() || !checkStateWithParameter(hasContent)) {
        return false;
    }
    auto webApp = overlayWithWebView(nullptr, orientations, usingCustomClose);
    if (!webApp) {
        return false;
    }
    load(*webApp);
    presentWebApp(webApp);
    return true;
}

bool GADOpener::openWebApp(const std::optional<foundation::URL>& url, std::int64_t orientations,
                           bool usingCustomClose) {
    // The lambda captures by reference. It runs inside openNewWebApp and only after hasContent
    // proved *url present.
    return openNewWebApp(url.has_value(), orientations, usingCustomClose,
                         [&](ui::ViewController& webApp) { screens()->loadWebApp(webApp, *url); });
}

bool GADOpener::openWebAppWithHTML(const std::optional<std::string>& html,
                                   std::int64_t orientations, bool usingCustomClose) {
    return openNewWebApp(
        html.has_value(), orientations, usingCustomClose,
        [&](ui::ViewController& webApp) { screens()->loadWebAppHTML(webApp, *html); });
}

// Puts the ad's own web view full screen. It refuses without a web view or presenting controller,
// and when the presenting controller is already a full-screen ad screen.
bool GADOpener::expandToWebAppWithSupportedOrientations(std::int64_t orientations,
                                                        bool usingCustomClose) {
    const auto page = webView();
    if (!shouldPerformOpenAction() || !checkStateWithParameter(page != nullptr)) {
        return false;
    }
    const auto made = screens();
    // checkStateWithParameter has just required a live controller, so dereferencing is valid.
    if (made && made->isFullScreenAdController(*viewController())) {
        return false;
    }
    auto webApp = overlayWithWebView(page, orientations, usingCustomClose);
    if (!webApp) {
        return false;
    }
    presentWebApp(webApp);
    return true;
}

// The size and offset are unused. Only the guard runs, so a refused resize still posts the
// blocked-navigation notice.
void GADOpener::openWebAppWithSize(graphics::Size, graphics::Vector) {
    shouldPerformOpenAction();
}

void GADOpener::openApp(const std::optional<foundation::URL>& url) {
    if (!shouldPerformOpenAction() || !url) {
        return;
    }
    // Order: the delegate hears first, then the slot, then the flag is set that the web-app screen
    // checks on return, and then the slot hears of the click.
    didOpenExternalApp();
    if (auto owner = slot()) {
        owner->adWillLeaveApplication();
    }
    didOpenAnotherApplication_ = true;
    if (auto owner = slot()) {
        owner->willLeaveAppDueToClick();
    }
    // The URL string is copied and opened on the main queue after this call returns.
    foundation::OperationQueue::main()->addOperation(
        [address = url->absoluteString()] { ui::Application::shared().openURL(address); });
}

void GADOpener::openPublisherToolbar(const std::optional<std::string>& adUnitID,
                                     const std::string& adContent) {
    if (!shouldPerformOpenAction()) {
        return;
    }
    // An ad outside a banner (an interstitial, an expanded banner) is for the
    // unit of its slot.
    std::optional<std::string> unit = adUnitID;
    if (!unit) {
        if (auto owner = slot()) {
            unit = owner->adUnitID();
        }
    }
    const auto made = screens();
    auto toolbar = made ? made->makePublisherToolbar(adContent, unit) : nullptr;
    if (!toolbar) {
        logUnavailable("Publisher toolbar");
        return;
    }
    const auto controller = viewController();
    // A controller already presenting something dismisses it first, and the toolbar is shown in
    // the completion. The weak reference means no toolbar appears if the opener is gone by then.
    if (controller && controller->presentedViewController()) {
        std::weak_ptr<GADOpener> weakSelf = weak_from_this();
        controller->dismissViewController(true, [weakSelf, made, toolbar] {
            if (auto self = weakSelf.lock()) {
                made->presentFromViewController(toolbar, self->viewController());
            }
        });
        return;
    }
    made->presentFromViewController(toolbar, controller);
}

// Takes first responder back after dismissing.
void GADOpener::dismissPresentedController() {
    if (auto controller = viewController()) {
        controller->dismissViewController(true);
        controller->becomeFirstResponder();
    }
}
