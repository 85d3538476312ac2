/*
 * Wraps a platform web view for an ad. The wrapper takes the platform web view from a process-wide
 * cache when one is free and returns it there on destruction. A Forwarder relays load callbacks to
 * this view's delegate. Loading HTML registers the base URL in GADAdURLStash and, while
 * GADMRAIDInterceptor is enabled, puts the MRAID bridge in front of the markup. A debug gesture
 * opens an alert, and hitTest records touches for GADOpener's guard. saveState and restoreState
 * carry frame, superview, delegate and view controller across an expansion, and moves are reported
 * to the delegate's MRAID slot.
 */
#include "ads/webview/GADWebView.h"

#include "ads/foundation/GADBadAdUtil.h"

#include <cassert>

#include "ads/foundation/GADDevice.h"
#include "ads/foundation/GADSDKVersion.h"
#include "ads/webview/GADAdURLStash.h"
#include "ads/webview/GADImpressionTicketGestureRecognizer.h"
#include "ads/webview/GADMRAIDAdSlot.h"
#include "ads/webview/GADMRAIDInterceptor.h"
#include "ads/webview/GADNotificationCenter.h"
#include "ads/webview/GADUIWebViewGestureDelegate.h"
#include "ads/webview/GADWebViewCacheSet.h"
#include "ads/webview/GADWebViewDelegate.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Thread.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Pasteboard.h"

// Hears the platform web view's callbacks for its GADWebView, which owns it
// and outlives it as the web view's delegate.
class GADWebView::Forwarder : public web::WebViewDelegate {
  public:
    explicit Forwarder(GADWebView& owner) : owner_(owner) {}

    // With no delegate, every load is allowed.
    bool webViewShouldStartLoad(web::WebView&, const net::URLRequest& request,
                                web::NavigationType type) override {
        auto delegate = owner_.delegate();
        return !delegate || delegate->webViewShouldStartLoad(owner_, request, type);
    }
    void webViewDidStartLoad(web::WebView&) override {
        if (auto delegate = owner_.delegate()) {
            delegate->webViewDidStartLoad(owner_);
        }
    }
    void webViewDidFinishLoad(web::WebView&) override {
        if (auto delegate = owner_.delegate()) {
            delegate->webViewDidFinishLoad(owner_);
        }
    }
    void webViewDidFailLoad(web::WebView&, const net::URLError& error) override {
        if (auto delegate = owner_.delegate()) {
            delegate->webViewDidFailLoad(owner_, error);
        }
    }

  private:
    GADWebView& owner_;
};

const std::shared_ptr<GADWebViewCacheSet>& GADWebView::webViewCache() {
    // The capacity is read from user defaults once. A reset empties the pool but keeps the same
    // set.
    static const auto* cache = foundation::ProcessState::withReset(
        new std::shared_ptr<GADWebViewCacheSet>(
            GADWebViewCacheSet::make(GADWebViewCacheSet::capacityFromUserDefaults())),
        [](std::shared_ptr<GADWebViewCacheSet>& pool) { pool->removeAllObjects(); });
    return *cache;
}

std::shared_ptr<web::WebView> GADWebView::cachedWebView() {
    return webViewCache()->anyObject();
}

void GADWebView::cacheWebView(const std::shared_ptr<web::WebView>& webView) {
    webViewCache()->addObject(webView);
}

// Must run on the main thread, as the assertion checks.
GADWebView::GADWebView(const graphics::Rect& frame)
    : ui::View(frame),
      gestureDelegate_(std::make_shared<GADUIWebViewGestureDelegate>()),
      gesture_(std::make_shared<GADImpressionTicketGestureRecognizer>()) {
    assert(foundation::Thread::isMainThread());
    gesture_->setDelegate(gestureDelegate_);
    // A cached web view may come back with the previous owner's delegate, bounce and settings.
    // Those are replaced below, and reset() restores the defaults.
    webView_ = cachedWebView();
    if (webView_) {
        webView_->setFrame(frame);
    } else {
        webView_ = std::make_shared<web::WebView>(frame);
    }
    forwarder_ = std::make_shared<Forwarder>(*this);
    webView_->setDelegate(forwarder_);
    webView_->scrollView()->setBounces(true);
    webView_->setFrame(bounds());
    // Inside the constructor no shared_ptr owns this yet, so reset's createGestureRecognizer
    // returns early; didMoveToSuperview attaches the gesture later.
    reset();
}

void GADWebView::didMoveToSuperview() {
    // The web view joins this view once it is shared, at its first parent.
    if (!webView_->superview()) {
        // By this point the view is owned by a shared_ptr, so the recognizer can now be attached.
        addSubview(webView_);
        createGestureRecognizer();
    }
}

// The delegate is cleared before the web view enters the cache, so a later owner never calls this
// destroyed Forwarder.
GADWebView::~GADWebView() {
    webView_->setDelegate(nullptr);
    gesture_->setDelegate({});
    if (alertView_) {
        alertView_->setDelegate({});
    }
    GADAdURLStash::remove(url_, this);
    webView_->removeFromSuperview();
    cacheWebView(webView_);
}

void GADWebView::reset() {
    webView_->setClipsToBounds(true);
    webView_->setScalesPageToFit(true);
    setAutoresizingMask(ui::Autoresizing::flexibleWidth | ui::Autoresizing::flexibleHeight);
    setOpaqueWithWebView(false);
    setBackgroundColor(graphics::Color::clearColor());
    webView_->setBackgroundColor(graphics::Color::clearColor());
    webView_->setDataDetectorTypes(0);
    webView_->setAllowsInlineMediaPlayback(true);
    webView_->setMediaPlaybackRequiresUserAction(false);
    webView_->scrollView()->setScrollEnabled(true);
    webView_->scrollView()->setScrollsToTop(false);
    createGestureRecognizer();
}

// Returns early when there is no recognizer, no shared owner, or the recognizer is already on this
// view, so the target is never added twice.
void GADWebView::createGestureRecognizer() {
    if (!gesture_ || weak_from_this().expired() || gesture_->view().get() == this) {
        return;
    }
    std::weak_ptr<GADWebView> weak = std::static_pointer_cast<GADWebView>(shared_from_this());
    // The target holds the view weakly, so the recognizer does not keep it alive.
    gesture_->addTarget([weak](ui::GestureRecognizer& recognizer) {
        if (auto view = weak.lock()) {
            view->handleGesture(recognizer);
        }
    });
    addGestureRecognizer(gesture_);
}

void GADWebView::handleGesture(ui::GestureRecognizer& recognizer) {
    // Only a recognized gesture counts, and only while showDebug_ is set.
    if (!showDebug_ || recognizer.state() != ui::GestureRecognizerStateRecognized) {
        return;
    }
    // "Copy" and "Report" are offered only when there is debug text.
    std::vector<std::string> buttons{"Publisher Toolbar"};
    if (adDebugDialog_) {
        buttons.insert(buttons.end(), {"Copy", "Report"});
    }
    // Aliasing constructor: it points at the alert-delegate base but shares this view's ownership.
    std::shared_ptr<ui::AlertViewDelegate> self(shared_from_this(),
                                                static_cast<ui::AlertViewDelegate*>(this));
    alertView_ = ui::AlertView::make(
        "Debug Creative Info", adDebugDialog_.value_or("Creative information is not available"),
        self, "OK", buttons);
    alertView_->show();
}

// Index 1 is "Publisher Toolbar", 2 "Copy" and 3 "Report". Copy and Report do nothing without
// debug text. The toolbar is asked for by offering the delegate a load of kGADPublisherToolbarURL,
// and its answer is ignored.
void GADWebView::alertViewClickedButtonAtIndex(ui::AlertView&, int index) {
    const std::string text = adDebugDialog_.value_or("");
    if (index == 1) {
        if (auto delegate = this->delegate()) {
            delegate->webViewShouldStartLoad(
                *this, net::URLRequest(*foundation::URL::fromString(kGADPublisherToolbarURL)),
                web::NavigationType::other);
        }
    } else if (index == 2 && !text.empty()) {
        ui::Pasteboard::generalPasteboard().setString(text);
    } else if (index == 3 && !text.empty()) {
        reportBadAd(text);
    }
}

void GADWebView::reportBadAd(const std::string& debugText) {
    GADBadAdUtil::sharedInstance()->reportBadAd(debugText);
}

// A banner neither bounces nor scales, plays media only on user action, and starts hidden.
void GADWebView::configureAsBannerAdView() {
    webView_->scrollView()->setBounces(false);
    webView_->setScalesPageToFit(false);
    webView_->setMediaPlaybackRequiresUserAction(true);
    setHidden(true);
}

void GADWebView::configureAsInterstitialAdView() {
    webView_->setScalesPageToFit(false);
}

void GADWebView::setOpaqueWithWebView(bool opaque) {
    setOpaque(opaque);
    webView_->setOpaque(opaque);
}

// Keeps the web view filling the bounds and tells the slot of the move.
void GADWebView::setFrame(const graphics::Rect& frame) {
    ui::View::setFrame(frame);
    webView_->setFrame(bounds());
    tellSlotOfMove();
}

void GADWebView::didMoveToWindow() {
    ui::View::didMoveToWindow();
    tellSlotOfMove();
}

void GADWebView::tellSlotOfMove() {
    const auto delegate = this->delegate();
    // Only a delegate with an MRAID slot hears of moves.
    if (const auto slot = delegate ? delegate->MRAIDAdSlot() : nullptr) {
        slot->adViewDidMove(*this);
    }
}

void GADWebView::loadHTMLString(const std::string& html,
                                const std::optional<foundation::URL>& baseURL) {
    // Cleared so that outlineText and notifyOfSdkEvent stay silent until a load event is recorded
    // again.
    didReceiveLoadEvent_ = false;
    setURLForView(baseURL, std::static_pointer_cast<GADWebView>(shared_from_this()));
    // The bridge is added only with a base URL and while the interceptor is enabled; whether it
    // was added is kept in carriesMRAIDBridge_.
    const bool bridged = baseURL && GADMRAIDInterceptor::canInitWithRequestIsEnabled();
    carriesMRAIDBridge_ = bridged;
    webView_->loadHTMLString(bridged ? GADMRAIDInterceptor::markupWithMRAIDBridge(html) : html,
                             baseURL);
}

void GADWebView::setURLForView(const std::optional<foundation::URL>& url,
                               const std::shared_ptr<GADWebView>& view) {
    // Drops this view's entry for the old base URL before adding the new one.
    if (url_) {
        GADAdURLStash::remove(url_, this);
    }
    url_ = url;
    GADAdURLStash::add(url, view);
}

// Empty before a load event. Afterwards, a page titled T gives the text Ad "T" followed by the
// page's URL, or nothing when it has none.
std::string GADWebView::outlineText() const {
    if (!didReceiveLoadEvent_) {
        return "";
    }
    const std::optional<foundation::URL>& url = webView_->URL();
    return "Ad \"" + webView_->title() + "\" " + (url ? url->absoluteString() : std::string());
}

std::string GADWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    return webView_->stringByEvaluatingJavaScriptFromString(script);
}

void GADWebView::setHTMLWindowOrientation(int orientation,
                                          bool shouldDispatchOrientationChangeEvent) {
    static constexpr int kAngles[] = {0, 180, 90, -90};
    // Values outside 1 to 4 and the current orientation are ignored. For example, orientation 3
    // makes the page's window.orientation return kAngles[2], which is 90.
    if (orientation < 1 || orientation > 4 || orientation == orientation_) {
        return;
    }
    orientation_ = orientation;
    std::string script = "window.__defineGetter__('orientation',function(){return " +
                         std::to_string(kAngles[orientation - 1]) + ";});";
    if (shouldDispatchOrientationChangeEvent) {
        script +=
            "(function(){var event = document.createEvent('Events');"
            "event.initEvent('orientationchange', true, false);window.dispatchEvent(event);})();";
    }
    stringByEvaluatingJavaScriptFromString(script);
}

// Silent until a load event. The page receives the event with the component's version and the
// device submodel.
void GADWebView::notifyOfSdkEvent(const std::string& name) {
    if (!didReceiveLoadEvent_) {
        return;
    }
    GADNotificationCenter::defaultCenter().postJSNotification(
        name,
        foundation::Dictionary{{"version", GADSDKVersion::versionString()},
                               {"device", GADDevice::currentDevice().deviceSubmodel()}},
        std::static_pointer_cast<GADWebView>(shared_from_this()));
}

// Kept across an expansion; restoreState does nothing without a prior save.
void GADWebView::saveState() {
    savedFrame_ = frame();
    savedSuperview_ = superview();
    savedDelegate_ = delegate();
    viewControllerBeforeExpanded_ = viewController_;
    savedState_ = true;
}

void GADWebView::restoreState() {
    if (!savedState_) {
        return;
    }
    // Holds a reference, since leaving the superview could drop the last one.
    auto keep = shared_from_this();
    removeFromSuperview();
    setFrame(savedFrame_);
    savedFrame_ = {};
    if (savedSuperview_) {
        savedSuperview_->addSubview(std::static_pointer_cast<ui::View>(keep));
    }
    delegate_ = savedDelegate_;
    viewController_ = viewControllerBeforeExpanded_;
    savedSuperview_.reset();
    savedDelegate_.reset();
    viewControllerBeforeExpanded_.reset();
    savedState_ = false;
    // The slot hears of the move back.
    tellSlotOfMove();
}

ui::View::Ptr GADWebView::hitTest(graphics::Point point, const ui::Event* event) {
    // Only a finger on this view counts (hit tests also ask views beside it).
    if (event != nullptr && event->type == ui::EventType::touches && pointInside(point, event)) {
        // The flag is never cleared here, so one touch stays recorded for the view's lifetime.
        touched_ = true;
    }
    return ui::View::hitTest(point, event);
}
