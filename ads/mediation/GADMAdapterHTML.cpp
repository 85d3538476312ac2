/*
 * Serves a banner from HTML carried in the connector's credentials. A web view loads the HTML, and
 * a repeating timer asks a rendered-checker whether content is drawn; the first rendered report
 * hands the view to the connector, while a navigation to the passback target reports no ad
 * instead. Interstitials always fail. Timer and checker changes run on the main thread, and
 * clearWebView, run at each banner request and on destruction, detaches the web view and stops the
 * checks.
 */
#include "ads/mediation/GADMAdapterHTML.h"

#include "ads/foundation/GADErrorCode.h"
#include "ads/foundation/GADMacros.h"
#include "ads/mediation/GADMAdNetworkConnector.h"
#include "platform/foundation/StringUtilities.h"
#include "platform/foundation/Thread.h"
#include "platform/graphics/Color.h"
#include "platform/net/URLRequest.h"

namespace {

// The ad server the HTML is loaded against.
constexpr const char* kBaseURL = "http://ads.dezuvo.com";
// Flexible width and height.
constexpr int kFlexibleSize = 18;

// A missing key and a non-string value both give nullopt.
std::optional<std::string> textCredential(const GADMAdNetworkConnector& connector,
                                          const char* key) {
    const auto found = connector.credentials().find(key);
    if (found == connector.credentials().end() || !found->second.isString()) {
        return std::nullopt;
    }
    return *found->second.asString();
}

// Off the main thread this waits for the block to finish there, so timer and checker state has
// changed before the caller goes on.
void onMainThread(const std::function<void()>& block) {
    if (foundation::Thread::isMainThread()) {
        block();
    } else {
        GADMacros::runSynchronouslyOnMainThreadWithBlock(block);
    }
}

}  // namespace

GADMAdapterHTML::GADMAdapterHTML(const std::shared_ptr<GADMAdNetworkConnector>& connector)
    : connector_(connector) {}

GADMAdapterHTML::~GADMAdapterHTML() {
    connector_.reset();
    clearWebView();
}

void GADMAdapterHTML::clearWebView() {
    stopBeingDelegate();
    webView_.reset();
    passbackUrl_.reset();
}

void GADMAdapterHTML::failBanner(long code, const std::string& message) {
    if (auto connector = connector_.lock()) {
        connector->adapterDidFailAd(*this, {kGADErrorDomain, code, message});
    }
}

// Checks run in order: an empty passback string, an unparsable passback URL, then missing or empty
// HTML. For example, a passback of "" fails with code 2 before the HTML is looked at. Only when
// all pass are the view built, the HTML loaded and the checks started.
void GADMAdapterHTML::getBannerWithSize(GADAdSize adSize) {
    clearWebView();
    auto connector = connector_.lock();
    if (!connector) {
        return;
    }
    const std::optional<std::string> html = textCredential(*connector, "adxtym_html");
    const std::optional<std::string> passback = textCredential(*connector, "adxtym_passback_url");
    // A failure ends the request: nothing is loaded after it was reported.
    if (passback && passback->empty()) {
        failBanner(2, "Empty passback URL in TYM response.");
        return;
    }
    if (passback) {
        passbackUrl_ = foundation::URL::fromString(*passback);
        if (!passbackUrl_) {
            failBanner(2, "Invalid passback URL in TYM response.");
            return;
        }
    }
    if (!html || html->empty()) {
        failBanner(2, "Missing HTML in TYM response.");
        return;
    }
    createWebViewWithSize(adSize);
    webView_->loadHTMLString(*html, foundation::URL::fromString(kBaseURL));
    startRenderingTimer();
}

void GADMAdapterHTML::createWebViewWithSize(GADAdSize adSize) {
    const graphics::Size size = GADAdSizeGetCGSize(adSize);
    webView_ = std::make_shared<web::WebView>(graphics::Rect(0, 0, size.width, size.height));
    webView_->setScalesPageToFit(false);
    webView_->setClipsToBounds(true);
    webView_->setAutoresizingMask(kFlexibleSize);
    webView_->setOpaque(false);
    webView_->setBackgroundColor(graphics::Color::clearColor());
    webView_->setAllowsInlineMediaPlayback(true);
    webView_->setMediaPlaybackRequiresUserAction(true);
    webView_->setDataDetectorTypes(0);
    // The adapter must be owned by a shared_ptr for shared_from_this; as delegate it receives
    // every load through webViewShouldStartLoad.
    webView_->setDelegate(std::static_pointer_cast<web::WebViewDelegate>(shared_from_this()));
}

void GADMAdapterHTML::failInterstitialRequest() {
    if (auto connector = connector_.lock()) {
        connector->adapterDidFailInterstitial(*this,
                                              {kGADErrorDomain, 0, "Interstitials not supported."});
    }
}

void GADMAdapterHTML::getInterstitial() {
    failInterstitialRequest();
}

void GADMAdapterHTML::presentInterstitialFromRootViewController(
    const std::shared_ptr<ui::ViewController>&) {
    failInterstitialRequest();
}

void GADMAdapterHTML::stopBeingDelegate() {
    if (webView_) {
        webView_->setDelegate(nullptr);
    }
    stopRenderingTimer();
}

// The timer holds the checker only weakly, so once stopRenderingTimer resets checker_, a later
// tick does nothing.
void GADMAdapterHTML::startRenderingTimer() {
    onMainThread([this] {
        checker_ = std::make_shared<GADMWebViewRenderedChecker>(
            webView_,
            std::static_pointer_cast<GADMWebViewRenderedCheckerDelegate>(shared_from_this()));
        std::weak_ptr<GADMWebViewRenderedChecker> checker = checker_;
        checkTimer_ =
            foundation::Timer::scheduled(kRenderCheckInterval, true, [checker](foundation::Timer&) {
                if (auto strong = checker.lock()) {
                    strong->checkIsContentRenderedInWebView();
                }
            });
    });
}

// Detaches the checker before dropping it, then invalidates the timer; either step is skipped when
// its object is absent.
void GADMAdapterHTML::stopRenderingTimer() {
    onMainThread([this] {
        if (checker_) {
            checker_->setWebView(nullptr);
            checker_->setDelegate(nullptr);
            checker_.reset();
        }
        if (checkTimer_) {
            checkTimer_->invalidate();
            checkTimer_.reset();
        }
    });
}

void GADMAdapterHTML::webViewIsRendered(web::WebView& webView, bool rendered) {
    if (&webView != webView_.get()) {
        return;
    }
    // Every report counts; once the count passes kMaximumRenderChecks without a rendered one, the
    // checks stop and no answer is sent.
    ++checkCount_;
    if (rendered) {
        // Holding self keeps the adapter alive through the connector callback, which may let go of
        // it.
        auto self = shared_from_this();
        stopRenderingTimer();
        if (auto connector = connector_.lock()) {
            connector->adapterDidReceiveAdView(*this, webView_);
        }
    } else if (checkCount_ > kMaximumRenderChecks) {
        stopRenderingTimer();
    }
}

bool GADMAdapterHTML::webViewShouldStartLoad(web::WebView& webView, const net::URLRequest& request,
                                             web::NavigationType) {
    if (&webView != webView_.get() || !request.url()) {
        return false;
    }
    if (!isPassbackRequest(request)) {
        return true;
    }
    auto self = shared_from_this();
    stopRenderingTimer();
    failBanner(1, "Ad network returned no ad.");
    return false;
}

bool GADMAdapterHTML::isPassbackRequest(const net::URLRequest& request) const {
    const std::optional<foundation::URL>& url = request.url();
    if (!url) {
        return false;
    }
    if (foundation::equalsIgnoringCase(url->scheme(), "passback")) {
        return true;
    }
    if (!passbackUrl_) {
        return false;
    }
    return passbackUrl_->host() == url->host() &&
           isPathEquivalentToPath(passbackUrl_->path(), url->path());
}

// At most one trailing slash is stripped from each path, so "/a/" equals "/a" but "/a//" does not.
bool GADMAdapterHTML::isPathEquivalentToPath(std::string path, std::string other) {
    for (std::string* text : {&path, &other}) {
        if (!text->empty() && text->back() == '/') {
            text->pop_back();
        }
    }
    return path == other;
}
