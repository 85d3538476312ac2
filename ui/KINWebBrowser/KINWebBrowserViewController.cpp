/*
 * Runs a browser screen on one of two web view roads picked at construction: the newer one when
 * the class registry knows WKWebView, otherwise the classic one, and each method branches on which
 * pointer is set. Navigation callbacks from both roads funnel into updateToolbarState, which
 * rebuilds the toolbar and title, and report to a weakly held delegate. The newer road drives the
 * progress bar from observed estimatedProgress, the classic road from a repeating timer with a
 * made-up curve. Links that need an outside app go through one reused alert and open only after a
 * non-cancel button. Construction builds the bar items and the alert, viewDidLoad hands the shared
 * self to the web view, so the controller must be owned by a shared_ptr before its view loads, and
 * viewWillAppear/viewWillDisappear show and restore the bars.
 */
#include "ui/KINWebBrowser/KINWebBrowserViewController.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtilities.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewAnimation.h"
#include "ui/ARChromeActivity/ARChromeActivity.h"
#include "ui/TUSafariActivity/TUSafariActivity.h"

namespace {

// The address as the title shows it while loading: without its leading
// "scheme://" and without one trailing "/", so "https://host/" reads "host".
std::string titleForURL(std::string text) {
    const auto separator = text.find("://");
    if (separator != std::string::npos && text.find_first_of("/?#") == separator + 1) {
        text.erase(0, separator + 3);
    }
    // Only one trailing slash goes: "host//" becomes "host/".
    if (!text.empty() && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

}  // namespace

// Returned as a shared_ptr, which self() and the weak captures below rely on.
KINWebBrowserViewController::Ptr KINWebBrowserViewController::webBrowser() {
    return std::make_shared<KINWebBrowserViewController>();
}

std::shared_ptr<ui::NavigationController>
KINWebBrowserViewController::navigationControllerWithWebBrowser() {
    return navigationControllerWithBrowser(webBrowser());
}

std::shared_ptr<ui::NavigationController>
KINWebBrowserViewController::navigationControllerWithBrowser(const Ptr& browser) {
    // Weak capture: the done item lives in the browser's own navigation item, so a strong capture
    // would keep the browser alive through its own button.
    std::weak_ptr<KINWebBrowserViewController> weak = browser;
    browser->navigationItem().setRightBarButtonItem(ui::BarButtonItem::withSystemItem(
        ui::BarButtonSystemItem::done, [weak](ui::BarButtonItem&) {
            if (auto strong = weak.lock()) {
                strong->doneButtonPressed();
            }
        }));
    return ui::NavigationController::withRootViewController(browser);
}

// Null for an empty stack or when the root controller is not this browser type.
KINWebBrowserViewController::Ptr KINWebBrowser::rootWebBrowser(
    const ui::NavigationController& navigationController) {
    const auto& controllers = navigationController.viewControllers();
    return controllers.empty()
               ? nullptr
               : std::dynamic_pointer_cast<KINWebBrowserViewController>(controllers[0]);
}

KINWebBrowserViewController::KINWebBrowserViewController() {
    // From here on exactly one of wkWebView_ and uiWebView_ is set; the methods below test
    // wkWebView_ first.
    if (foundation::ClassRegistry::shared().exists("WKWebView")) {
        wkWebView_ = std::make_shared<web::WebView>();
    } else {
        uiWebView_ = std::make_shared<web::WebView>();
    }
    // Builds the toolbar items now through updateToolbarState, before any shared owner exists;
    // setupToolbarItems explains how their actions cope with that.
    setActionButtonHidden(false);
    showsURLInNavigationBar_ = false;
    showsPageTitleInNavigationBar_ = true;
    // Made once with no delegate, because self() is still empty during construction;
    // launchExternalAppWithURL sets the delegate each time it shows the alert.
    permissionAlert_ = ui::AlertView::make(
        "Leave this app?",
        "This web page is trying to open an outside app. Are you sure you want to open it?",
        std::weak_ptr<ui::AlertViewDelegate>(), std::string("Cancel"), {"Open App"});
}

// Clears the delegates held by the web views, and removes the progress observer only when
// viewDidLoad added it, as recorded in observing_.
KINWebBrowserViewController::~KINWebBrowserViewController() {
    if (fakeProgressTimer_) {
        fakeProgressTimer_->invalidate();
    }
    if (uiWebView_) {
        uiWebView_->setDelegate(nullptr);
    }
    if (wkWebView_) {
        wkWebView_->setNavigationDelegate(nullptr);
        wkWebView_->setUIDelegate(nullptr);
        if (observing_) {
            wkWebView_->removeObserver(this, "estimatedProgress");
        }
    }
}

KINWebBrowserViewController::Ptr KINWebBrowserViewController::self() {
    // Null while constructing or when nothing owns the controller through a shared_ptr.
    return std::static_pointer_cast<KINWebBrowserViewController>(weak_from_this().lock());
}

// Loading.

void KINWebBrowserViewController::loadRequest(const net::URLRequest& request) {
    if (wkWebView_) {
        wkWebView_->loadRequest(request);
    } else if (uiWebView_) {
        uiWebView_->loadRequest(request);
    }
}

void KINWebBrowserViewController::loadURL(const foundation::URL& url) {
    loadRequest(net::URLRequest(url));
}

// Text that does not parse as a URL is ignored without notice.
void KINWebBrowserViewController::loadURLString(const std::string& text) {
    if (auto url = foundation::URL::fromString(text)) {
        loadURL(*url);
    }
}

void KINWebBrowserViewController::loadHTMLString(const std::string& html) {
    if (wkWebView_) {
        wkWebView_->loadHTMLString(html, std::nullopt);
    } else if (uiWebView_) {
        uiWebView_->loadHTMLString(html, std::nullopt);
    }
}

// Appearance.

void KINWebBrowserViewController::setTintColor(std::optional<graphics::Color> color) {
    // Stored so updateToolbarState can reapply it; the bars are reached only when the controller
    // sits in a navigation controller, so a colour set earlier takes effect on the next update.
    tintColor_ = color;
    if (progressView_) {
        progressView_->setTintColor(color);
    }
    if (auto navigation = navigationController()) {
        navigation->navigationBar()->setTintColor(color);
        navigation->toolbar()->setTintColor(color);
    }
}

void KINWebBrowserViewController::setBarTintColor(std::optional<graphics::Color> color) {
    barTintColor_ = color;
    if (auto navigation = navigationController()) {
        navigation->navigationBar()->setBarTintColor(color);
        navigation->toolbar()->setBarTintColor(color);
    }
}

void KINWebBrowserViewController::setActionButtonHidden(bool hidden) {
    actionButtonHidden_ = hidden;
    updateToolbarState();
}

void KINWebBrowserViewController::setupToolbarItems() {
    // The items are made while the controller is still being constructed,
    // before any shared owner exists: each action reaches the controller
    // through its liveness token and holds it for the call once it is owned.
    std::weak_ptr<const void> alive = alive_;
    // Builds a bar item action from a member function pointer; the closure holds raw this and the
    // token, never a strong pointer, so no item keeps the controller alive.
    auto action = [this, alive](void (KINWebBrowserViewController::*method)()) {
        return [this, alive, method](ui::BarButtonItem&) {
            if (alive.expired()) {
                return;
            }
            // Null when no shared owner exists yet; the call still runs because the token showed
            // the controller is alive.
            auto keep = weak_from_this().lock();
            (this->*method)();
        };
    };
    refreshButton_ = ui::BarButtonItem::withSystemItem(
        ui::BarButtonSystemItem::refresh,
        action(&KINWebBrowserViewController::refreshButtonPressed));
    stopButton_ = ui::BarButtonItem::withSystemItem(
        ui::BarButtonSystemItem::stop, action(&KINWebBrowserViewController::stopButtonPressed));
    backButton_ = ui::BarButtonItem::withImage(
        graphics::Image::imageNamed("backbutton"), ui::BarButtonItemStyle::plain,
        action(&KINWebBrowserViewController::backButtonPressed));
    backButton_->setAccessibilityLabel("Back");
    forwardButton_ = ui::BarButtonItem::withImage(
        graphics::Image::imageNamed("forwardbutton"), ui::BarButtonItemStyle::plain,
        action(&KINWebBrowserViewController::forwardButtonPressed));
    forwardButton_->setAccessibilityLabel("Forward");
    actionButton_ = ui::BarButtonItem::withSystemItem(
        ui::BarButtonSystemItem::action, action(&KINWebBrowserViewController::actionButtonPressed));
    // Width 50 between back, forward and the state button; the flexible space pushes the action
    // button to the far end.
    fixedSeparator_ = ui::BarButtonItem::fixedSpace(50);
    flexibleSeparator_ = ui::BarButtonItem::flexibleSpace();
}

// Called after each navigation event and history button. Item order: back, gap, forward, gap, stop
// or refresh, flexible space, then the action button unless hidden; a case outside both title
// branches leaves the title as it was.
void KINWebBrowserViewController::updateToolbarState() {
    const bool canGoBack =
        (wkWebView_ && wkWebView_->canGoBack()) || (uiWebView_ && uiWebView_->canGoBack());
    const bool canGoForward =
        (wkWebView_ && wkWebView_->canGoForward()) || (uiWebView_ && uiWebView_->canGoForward());
    if (backButton_) {
        backButton_->setEnabled(canGoBack);
    }
    if (forwardButton_) {
        forwardButton_->setEnabled(canGoForward);
    }
    // Items are made on the first call, which comes from the constructor.
    if (!backButton_) {
        setupToolbarItems();
    }
    // On the classic road the loading state comes from uiWebViewIsLoading_, set in
    // webViewShouldStartLoad and cleared on finish or failure.
    const bool loading = wkWebView_ ? wkWebView_->isLoading() : uiWebViewIsLoading_;
    std::vector<ui::BarButtonItem::Ptr> items = {backButton_,
                                                 fixedSeparator_,
                                                 forwardButton_,
                                                 fixedSeparator_,
                                                 loading ? stopButton_ : refreshButton_,
                                                 flexibleSeparator_};
    if (loading && showsURLInNavigationBar_) {
        std::optional<foundation::URL> url = wkWebView_ ? wkWebView_->URL() : uiWebViewCurrentURL_;
        navigationItem().setTitle(url ? titleForURL(url->absoluteString()) : std::string());
    } else if (!loading && showsPageTitleInNavigationBar_) {
        if (wkWebView_) {
            navigationItem().setTitle(wkWebView_->title());
        } else if (uiWebView_) {
            // The classic road reads the page title by running script in the page.
            navigationItem().setTitle(
                uiWebView_->stringByEvaluatingJavaScriptFromString("document.title"));
        }
    }
    if (!actionButtonHidden_) {
        items.push_back(actionButton_);
    }
    setToolbarItems(items, true);
    // Reapplies the stored colours, so values set before the controller entered a navigation
    // controller reach the bars now.
    setTintColor(tintColor_);
    setBarTintColor(barTintColor_);
}

// Lifecycle.

void KINWebBrowserViewController::viewDidLoad() {
    // The controller must be owned through a shared_ptr by now; the delegates and the observer
    // below are given this pointer.
    auto me = self();
    if (auto navigation = navigationController()) {
        // Saved so viewWillDisappear can put both bars back as they were.
        previousToolbarHidden_ = navigation->isToolbarHidden();
        previousNavigationBarHidden_ = navigation->isNavigationBarHidden();
    }
    auto& container = *view();
    const auto webView = wkWebView_ ? wkWebView_ : uiWebView_;
    webView->setFrame(container.bounds());
    // Fills the container and follows its size changes.
    webView->setAutoresizingMask(ui::Autoresizing::flexibleWidth |
                                 ui::Autoresizing::flexibleHeight);
    webView->setMultipleTouchEnabled(true);
    webView->setAutoresizesSubviews(true);
    webView->scrollView()->setAlwaysBounceVertical(true);
    container.addSubview(webView);
    if (wkWebView_) {
        wkWebView_->setNavigationDelegate(me);
        wkWebView_->setUIDelegate(me);
        std::weak_ptr<KINWebBrowserViewController> weak = me;
        // The weak capture keeps the observation from owning the controller; observing_ lets the
        // destructor remove it.
        wkWebView_->addObserver(me, "estimatedProgress", [weak](const foundation::KeyValueChange&) {
            if (auto strong = weak.lock()) {
                strong->estimatedProgressChanged();
            }
        });
        observing_ = true;
    } else {
        uiWebView_->setDelegate(me);
        uiWebView_->setScalesPageToFit(true);
    }
    progressView_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::defaultStyle);
    // White with alpha 0 leaves the track transparent, so only the filled part shows.
    progressView_->setTrackTintColor(graphics::Color::white(1, 0));
    const double barHeight = navigationController()
                                 ? navigationController()->navigationBar()->frame().size.height
                                 : ui::NavigationBar::kHeight;
    const double ownHeight = progressView_->frame().size.height;
    // Sits on the navigation bar's bottom edge: a 44-high bar and a 2-high progress view give y =
    // 42, and the flexible top margin keeps it on that edge when the bar's height changes.
    // viewWillAppear attaches it to the bar.
    progressView_->setFrame(
        graphics::Rect(0, barHeight - ownHeight, container.frame().size.width, ownHeight));
    progressView_->setAutoresizingMask(ui::Autoresizing::flexibleWidth |
                                       ui::Autoresizing::flexibleTopMargin);
}

void KINWebBrowserViewController::viewWillAppear(bool animated) {
    if (auto navigation = navigationController()) {
        // Forces both bars visible; their earlier states were saved in viewDidLoad.
        navigation->setNavigationBarHidden(false, true);
        navigation->setToolbarHidden(false, true);
        if (progressView_) {
            // The bar belongs to the navigation controller, so the progress view is added on each
            // appearance and taken off in viewWillDisappear.
            navigation->navigationBar()->addSubview(progressView_);
        }
    }
    updateToolbarState();
}

void KINWebBrowserViewController::viewWillDisappear(bool animated) {
    if (auto navigation = navigationController()) {
        // Restores the states read in viewDidLoad.
        navigation->setNavigationBarHidden(previousNavigationBarHidden_, animated);
        navigation->setToolbarHidden(previousToolbarHidden_, animated);
    }
    if (uiWebView_) {
        // Stops classic delegate callbacks once the screen leaves.
        uiWebView_->setDelegate(nullptr);
    }
    if (progressView_) {
        progressView_->removeFromSuperview();
    }
}

// Buttons.

void KINWebBrowserViewController::doneButtonPressed() {
    dismissAnimated(true);
}

void KINWebBrowserViewController::dismissAnimated(bool animated) {
    // The delegate hears of the dismissal before it starts.
    if (auto delegate = delegate_.lock()) {
        delegate->webBrowserViewControllerWillDismiss(*this);
    }
    if (auto navigation = navigationController()) {
        navigation->dismissViewController(animated);
    }
}

void KINWebBrowserViewController::backButtonPressed() {
    if (wkWebView_) {
        wkWebView_->goBack();
    } else if (uiWebView_) {
        uiWebView_->goBack();
    }
    // Refreshes the enabled state and the title after the history move.
    updateToolbarState();
}

void KINWebBrowserViewController::forwardButtonPressed() {
    if (wkWebView_) {
        wkWebView_->goForward();
    } else if (uiWebView_) {
        uiWebView_->goForward();
    }
    updateToolbarState();
}

void KINWebBrowserViewController::refreshButtonPressed() {
    const auto webView = wkWebView_ ? wkWebView_ : uiWebView_;
    if (webView) {
        // Stops any load in progress before reloading the page.
        webView->stopLoading();
        webView->reload();
    }
}

void KINWebBrowserViewController::stopButtonPressed() {
    const auto webView = wkWebView_ ? wkWebView_ : uiWebView_;
    if (webView) {
        webView->stopLoading();
    }
}

void KINWebBrowserViewController::actionButtonPressed() {
    std::optional<foundation::URL> url;
    if (wkWebView_) {
        url = wkWebView_->URL();
    } else if (uiWebView_) {
        // The classic road reads the URL from its current request, which may be absent.
        url = uiWebView_->request() ? uiWebView_->request()->url() : std::nullopt;
    } else {
        return;
    }
    // No page, no sheet.
    if (!url) {
        return;
    }
    std::weak_ptr<KINWebBrowserViewController> weak = self();
    const std::string text = url->absoluteString();
    // Deferred to the main queue with a weak pointer; if the controller is gone by then, nothing
    // is shown.
    foundation::DispatchQueue::main()->async([weak, text] {
        auto strong = weak.lock();
        if (!strong) {
            return;
        }
        // Two built-in activities come first, then customActivityItems_ in their stored order.
        std::vector<std::shared_ptr<ui::Activity>> activities = {
            std::make_shared<TUSafariActivity>(), std::make_shared<ARChromeActivity>()};
        activities.insert(activities.end(), strong->customActivityItems_.begin(),
                          strong->customActivityItems_.end());
        auto sheet = std::make_shared<ui::ActivityViewController>(
            std::vector<ui::ActivityItem>{ui::ActivityURL{text}}, activities);
        // On a pad the sheet goes into a popover anchored to the action button, replacing any
        // earlier one; elsewhere it is presented modally.
        if (ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::pad) {
            if (strong->actionPopover_) {
                strong->actionPopover_->dismissPopover(true);
            }
            strong->actionPopover_ = std::make_shared<ui::PopoverController>(sheet);
            strong->actionPopover_->presentFromBarButtonItem(strong->actionButton_,
                                                             ui::PopoverArrowDirection::any, true);
        } else {
            strong->presentViewController(sheet, true);
        }
    });
}

// Outside apps.

bool KINWebBrowserViewController::externalAppRequiredToOpenURL(
    const std::optional<foundation::URL>& url) {
    // A missing URL gives an empty scheme and so counts as external, as do "mailto" or "tel"
    // links; only "http" and "https" stay in the browser.
    const std::string scheme = url ? url->scheme() : std::string();
    return scheme != "http" && scheme != "https";
}

void KINWebBrowserViewController::launchExternalAppWithURL(const std::string& url) {
    // A later request overwrites the pending URL, and the alert is shown only if not already
    // visible, so repeated requests leave one alert that opens the last URL.
    urlToLaunch_ = url;
    permissionAlert_->setDelegate(self());
    if (!permissionAlert_->isVisible()) {
        permissionAlert_->show();
    }
}

void KINWebBrowserViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert,
                                                                     int index) {
    // Dismissals of other alerts are ignored.
    if (&alert != permissionAlert_.get()) {
        return;
    }
    // Any button but cancel opens the pending URL; either way it is cleared, so a later dismissal
    // cannot reopen it.
    if (index != alert.cancelButtonIndex() && urlToLaunch_) {
        ui::Application::shared().openURL(*urlToLaunch_);
    }
    urlToLaunch_.reset();
}

// Newer road.

web::NavigationActionPolicy KINWebBrowserViewController::decidePolicyForNavigationAction(
    web::WebView& webView, const web::NavigationAction& action) {
    // Only the newer road's web view is checked; navigation in any other view is allowed
    // untouched.
    if (&webView != wkWebView_.get()) {
        return web::NavigationActionPolicy::allow;
    }
    const auto& url = action.request.url();
    // External links: if the system can open one, the alert is shown and the load cancelled;
    // otherwise the web view is left to try it.
    if (externalAppRequiredToOpenURL(url)) {
        if (url && ui::Application::shared().canOpenURL(url->absoluteString())) {
            launchExternalAppWithURL(url->absoluteString());
            return web::NavigationActionPolicy::cancel;
        }
        return web::NavigationActionPolicy::allow;
    }
    // No target frame means a request for a new window: it is loaded in this web view instead and
    // the original navigation is cancelled.
    if (!action.targetFrame) {
        if (url) {
            loadURL(*url);
        }
        return web::NavigationActionPolicy::cancel;
    }
    return web::NavigationActionPolicy::allow;
}

std::shared_ptr<web::WebView> KINWebBrowserViewController::createWebView(
    web::WebView& webView, const web::NavigationAction& action) {
    // New-window requests and targets other than the main frame load in the existing web view;
    // returning nullptr declines to create another view.
    if (!action.targetFrame || !action.targetFrame->isMainFrame) {
        webView.loadRequest(action.request);
    }
    return nullptr;
}

void KINWebBrowserViewController::didStartProvisionalNavigation(web::WebView& webView) {
    if (&webView != wkWebView_.get()) {
        return;
    }
    updateToolbarState();
    if (auto delegate = delegate_.lock()) {
        delegate->webBrowserDidStartLoadingURL(*this, webView.URL());
    }
}

void KINWebBrowserViewController::didFinishNavigation(web::WebView& webView) {
    if (&webView != wkWebView_.get()) {
        return;
    }
    updateToolbarState();
    if (auto delegate = delegate_.lock()) {
        delegate->webBrowserDidFinishLoadingURL(*this, webView.URL());
    }
}

void KINWebBrowserViewController::didFailProvisionalNavigation(web::WebView& webView,
                                                               const net::URLError& error) {
    // Failures before commit take the same path as later ones.
    didFailNavigation(webView, error);
}

void KINWebBrowserViewController::didFailNavigation(web::WebView& webView,
                                                    const net::URLError& error) {
    if (&webView != wkWebView_.get()) {
        return;
    }
    updateToolbarState();
    if (auto delegate = delegate_.lock()) {
        delegate->webBrowserDidFailToLoadURL(*this, webView.URL(), error);
    }
}

// Called from the estimatedProgress observer set up in viewDidLoad.
void KINWebBrowserViewController::estimatedProgressChanged() {
    if (!wkWebView_ || !progressView_) {
        return;
    }
    const double progress = wkWebView_->estimatedProgress();
    progressView_->setAlpha(1);
    // Animates only forward; a smaller value, e.g. 0.1 after 0.9 when a new load starts, jumps
    // back at once.
    progressView_->setProgress(progress, progress > progressView_->progress());
    if (progress >= 1) {
        // At full progress the bar fades out and then resets.
        fadeOutProgress();
    }
}

void KINWebBrowserViewController::fadeOutProgress() {
    std::weak_ptr<ui::ProgressView> weak = progressView_;
    // Waits 0.3, fades over 0.3, and sets progress to 0 only after the fade, so the reset happens
    // while the bar is invisible and the next load starts empty. Weak captures let the bar go if
    // the controller drops it in the meantime.
    ui::ViewAnimation::animate(
        0.3, 0.3, ui::ViewAnimationOptions::curveEaseOut,
        [weak] {
            if (auto bar = weak.lock()) {
                bar->setAlpha(0);
            }
        },
        [weak](bool) {
            if (auto bar = weak.lock()) {
                bar->setProgress(0, false);
            }
        });
}

// Classic road.

bool KINWebBrowserViewController::webViewShouldStartLoad(web::WebView& webView,
                                                         const net::URLRequest& request,
                                                         web::NavigationType) {
    // Requests from any other web view are refused.
    if (&webView != uiWebView_.get()) {
        return false;
    }
    // Unlike the newer road there is no canOpenURL check: every non-http(s) request is refused
    // and, when it has a URL, offered through the alert.
    if (externalAppRequiredToOpenURL(request.url())) {
        if (request.url()) {
            launchExternalAppWithURL(request.url()->absoluteString());
        }
        return false;
    }
    // Recorded because updateToolbarState reads these for the title and the stop-or-refresh button
    // on this road.
    uiWebViewCurrentURL_ = request.url();
    uiWebViewIsLoading_ = true;
    updateToolbarState();
    fakeProgressViewStartLoading();
    if (auto delegate = delegate_.lock()) {
        delegate->webBrowserDidStartLoadingURL(*this, request.url());
    }
    return true;
}

void KINWebBrowserViewController::webViewDidFinishLoad(web::WebView& webView) {
    // The loading flag and progress finish only once the web view reports no load in progress; the
    // delegate still hears every finish callback.
    if (&webView == uiWebView_.get() && !webView.isLoading()) {
        uiWebViewIsLoading_ = false;
        updateToolbarState();
        fakeProgressBarStopLoading();
    }
    if (auto delegate = delegate_.lock()) {
        delegate->webBrowserDidFinishLoadingURL(
            *this, webView.request() ? webView.request()->url() : std::nullopt);
    }
}

void KINWebBrowserViewController::webViewDidFailLoad(web::WebView& webView,
                                                     const net::URLError& error) {
    // Same rule as webViewDidFinishLoad, with the error passed on to the delegate.
    if (&webView == uiWebView_.get() && !webView.isLoading()) {
        uiWebViewIsLoading_ = false;
        updateToolbarState();
        fakeProgressBarStopLoading();
    }
    if (auto delegate = delegate_.lock()) {
        delegate->webBrowserDidFailToLoadURL(
            *this, webView.request() ? webView.request()->url() : std::nullopt, error);
    }
}

void KINWebBrowserViewController::fakeProgressViewStartLoading() {
    // Each new load restarts the bar at 0 and makes it visible.
    if (progressView_) {
        progressView_->setProgress(0, false);
        progressView_->setAlpha(1);
    }
    // At most one timer runs: loads that start while it exists reuse it until
    // fakeProgressBarStopLoading clears it.
    if (!fakeProgressTimer_) {
        std::weak_ptr<KINWebBrowserViewController> weak = self();
        fakeProgressTimer_ =
            foundation::Timer::scheduled(kFakeProgressInterval, true, [weak](foundation::Timer&) {
                if (auto strong = weak.lock()) {
                    strong->fakeProgressTimerDidFire();
                }
            });
    }
}

void KINWebBrowserViewController::fakeProgressTimerDidFire() {
    // Ticks do nothing once the classic view stops loading.
    if (!uiWebView_ || !progressView_ || !uiWebView_->isLoading()) {
        return;
    }
    const double p = progressView_->progress();
    // Holds the fake bar near 0.95 until the load really ends; the last step can pass it slightly,
    // e.g. 0.9498 to 0.9503.
    if (p >= 0.95) {
        return;
    }
    // Steps shrink as the bar fills: 0 goes to 0.025, 0.3 to 0.31, 0.7 moves by about 0.0056, and
    // from 0.75 on each tick adds 0.0005.
    const double next = p < 0.75 ? p + 0.005 / (p + 0.2) : p + 0.0005;
    progressView_->setProgress(next, true);
}

void KINWebBrowserViewController::fakeProgressBarStopLoading() {
    if (fakeProgressTimer_) {
        // Invalidated and reset so the next load schedules a new timer.
        fakeProgressTimer_->invalidate();
        fakeProgressTimer_.reset();
    }
    if (progressView_) {
        // Fills to 1 with animation, then the same delayed fade and reset as the newer road.
        progressView_->setProgress(1, true);
        fadeOutProgress();
    }
}
