/*
 * Decides, for each navigation of an ad page, whether the page may load it or whether one of its
 * own actions runs instead. The actions go through a single GADOpener, which is also shared with
 * the opener and MRAID gmsg handlers. webViewShouldStartLoad gives the opener the navigation URL,
 * the presenting controller and the web view before it acts, so handlers that run later work on
 * the last navigating view. gmsg messages become blocks on the main queue. Load results become
 * notifications from the default notification center.
 */
#include "ads/webview/GADWebViewDelegate.h"

#include "ads/foundation/GADDevice.h"
#include "ads/webview/GADActiveViewGMSGHandler.h"
#include "ads/webview/GADAdUnitView.h"
#include "ads/webview/GADDefaultGMSGHandler.h"
#include "ads/webview/GADGMSGHandler.h"
#include "ads/webview/GADMRAIDGMSGHandler.h"
#include "ads/webview/GADNotification.h"
#include "ads/webview/GADNotificationCenter.h"
#include "ads/webview/GADOpener.h"
#include "ads/webview/GADOpenerGMSGHandler.h"
#include "ads/webview/GADOpenerSlot.h"
#include "ads/webview/GADWebView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtilities.h"
#include "platform/ui/Application.h"

namespace {

// The text before the first '#', or the whole text when there is none (find returns npos);
// "a.html#x" gives "a.html".
std::string withoutFragment(const std::string& text) {
    return text.substr(0, text.find('#'));
}

// The view must already be owned by a shared_ptr, or shared_from_this cannot give one.
std::shared_ptr<GADWebView> shared(GADWebView& webView) {
    return std::static_pointer_cast<GADWebView>(webView.shared_from_this());
}

// A frame the page itself loads (a tracker, a video player): a navigation
// nobody clicked whose request names another document as the main one. It is
// no action of the ad.
bool isFrameLoadOfThePage(const net::URLRequest& request, web::NavigationType navigationType) {
    return navigationType == web::NavigationType::other && request.mainDocumentURL() &&
           request.url() &&
           request.mainDocumentURL()->absoluteString() != request.url()->absoluteString();
}

// The load of the page itself, not of a frame in it.
bool isMainDocumentLoad(const net::URLRequest& request) {
    // A request that names no main document counts as the page itself.
    return !request.mainDocumentURL() || request.mainDocumentURL() == request.url();
}

// A page refused before it loads fails as a page that could not load, on the
// next turn (outside the navigation being decided), so the ad fails at once
// instead of waiting for its time-out.
void failRefusedPage(GADWebView& webView, const foundation::URL& url) {
    foundation::Log::write("ads", "Refused the ad page " + url.absoluteString() +
                                      ": an ad page may not be a local file");
    const auto error =
        net::URLError::make(net::URLErrorCode::noPermissionsToReadFile, url.absoluteString());
    // Held weakly so the queued block does not keep the view alive. If the view or its delegate is
    // gone by then, nothing is reported.
    std::weak_ptr<GADWebView> weak = shared(webView);
    foundation::DispatchQueue::main()->async([weak, error] {
        auto view = weak.lock();
        if (auto delegate = view ? view->delegate() : nullptr) {
            delegate->webViewDidFailLoad(*view, error);
        }
    });
}

}  // namespace

// Handlers are tried in this order for every gmsg message. The opener and MRAID handlers act
// through the same opener that this delegate keeps current.
GADWebViewDelegate::GADWebViewDelegate() : opener_(std::make_shared<GADOpener>()) {
    addGMSGHandler(std::make_shared<GADOpenerGMSGHandler>(opener_));
    addGMSGHandler(std::make_shared<GADDefaultGMSGHandler>());
    addGMSGHandler(std::make_shared<GADActiveViewGMSGHandler>());
    addGMSGHandler(std::make_shared<GADMRAIDGMSGHandler>(opener_));
}

// Queued handler blocks may still hold the opener after this delegate is gone, so its references
// to the controller, slot and view are dropped here.
GADWebViewDelegate::~GADWebViewDelegate() {
    opener_->setViewController(nullptr);
    opener_->setSlot({});
    opener_->setWebView(nullptr);
}

// Null handlers are skipped. A handler added twice is kept twice and runs twice per message.
void GADWebViewDelegate::addGMSGHandler(const std::shared_ptr<GADGMSGHandler>& handler) {
    if (handler) {
        handlers_.push_back(handler);
    }
}

std::shared_ptr<ui::ViewController> GADWebViewDelegate::viewControllerForPresentingFromWebView(
    GADWebView& webView) {
    return webView.viewController();
}

bool GADWebViewDelegate::webViewShouldStartLoad(GADWebView& webView, const net::URLRequest& request,
                                                web::NavigationType navigationType) {
    // A request without a URL is refused before anything else.
    if (!request.url()) {
        return false;
    }
    const foundation::URL& url = *request.url();
    // Recorded for every navigation that has a URL, including those refused below.
    opener_->setNavigationURL(url.absoluteString());
    // Exact, case-sensitive match. The page body and the banner's unit go to the opener, and
    // nothing loads.
    if (url.absoluteString() == kGADPublisherToolbarURL) {
        const std::string adContent =
            webView.stringByEvaluatingJavaScriptFromString("document.body.innerHTML");
        // The unit of the banner the ad sits in; for an ad shown elsewhere
        // (an interstitial, an expanded banner) the opener takes its slot's.
        std::optional<std::string> adUnitID;
        if (auto unitView = std::dynamic_pointer_cast<GADAdUnitView>(webView.superview())) {
            adUnitID = unitView->adUnitID();
        }
        opener_->openPublisherToolbar(adUnitID, adContent);
        return false;
    }
    // Lowercased so that "HTTP:" or "Mailto:" match the checks below.
    const std::string scheme = foundation::lowercase(url.scheme());
    if (const auto userAgent = request.valueForHTTPHeaderField("User-Agent")) {
        GADDevice::currentDevice().setUserAgentString(*userAgent);
    }
    // Refreshed on each navigation so that opener actions, including those of the gmsg handlers,
    // present from this view's controller.
    opener_->setViewController(viewControllerForPresentingFromWebView(webView));
    opener_->setWebView(shared(webView));

    if (navigationType == web::NavigationType::linkClicked && url.fragment() && webView.request() &&
        webView.request()->url() &&
        withoutFragment(url.absoluteString()) ==
            withoutFragment(webView.request()->url()->absoluteString())) {
        return false;
    }
    // An MRAID ad's web links leave the ad for the in-app browser.
    if (navigationType == web::NavigationType::linkClicked && scheme.starts_with("http")) {
        if (const auto slot = opener_->slot(); slot && slot->isMRAIDEnabled()) {
            opener_->openBrowserToURL(url, kGADOrientationMaskAny);
            return false;
        }
    }

    foundation::Dictionary report{{"u", url.absoluteString()}};
    auto& center = foundation::NotificationCenter::defaultCenter();
    // A gmsg URL is reported with its message name when it parses, handed to the handlers, and
    // never loaded.
    if (GADNotification::isNotificationURL(url)) {
        if (const auto message = GADNotification::withNotificationURL(url)) {
            report["a"] = message->name();
        }
        center.post(kGADDidReceiveWebActionNotification, &webView, report);
        handleGMSGRequest(request, shared(webView));
        return false;
    }
    // Navigations of any type other than other are always reported. Type other is reported only
    // when it is not a frame of the page and its path has at least two characters: "/a" is
    // reported, "/" or "" is not.
    if (!isFrameLoadOfThePage(request, navigationType) &&
        (navigationType != web::NavigationType::other || url.path().size() >= 2)) {
        center.post(kGADDidReceiveWebActionNotification, &webView, report);
    }
    if (scheme == "mailto") {
        opener_->openEmailComposer(url);
        return false;
    }
    if (scheme == "sms") {
        opener_->openSmsComposer(url);
        return false;
    }
    if (scheme == "file") {
        // Only a refused main-document load is reported as a failure; a refused file frame is
        // simply not loaded.
        if (!fileAccessAllowed_ && isMainDocumentLoad(request)) {
            failRefusedPage(webView, url);
        }
        return fileAccessAllowed_;
    }
    if (scheme == "about") {
        return true;
    }
    // An http(s) navigation becomes this view's recorded ad URL and loads.
    if (scheme == "http" || scheme == "https") {
        webView.setURLForView(url, shared(webView));
        return true;
    }
    // Any other scheme is handed to the opener to open outside the page, and the page does not
    // load it.
    opener_->openApp(url);
    return false;
}

void GADWebViewDelegate::handleGMSGRequest(const net::URLRequest& request,
                                           const std::shared_ptr<GADWebView>& webView) {
    // The handler list is copied, so handlers added while the blocks wait do not see this message.
    // Every handler runs, even after one has taken the message.
    const auto handlers = handlers_;
    auto handled = std::make_shared<bool>(false);
    auto main = foundation::DispatchQueue::main();
    for (const auto& handler : handlers) {
        main->async([handler, request, webView, handled] {
            if (handler->handleRequest(request, webView)) {
                *handled = true;
            }
        });
    }
    // Queued after all the handler blocks, so on the serial main queue it reads the flag once
    // every handler has answered.
    main->async([request, webView, handled] {
        if (!*handled && request.url()) {
            GADNotificationCenter::defaultCenter().postNotificationFromURL(*request.url(), webView,
                                                                           0);
        }
    });
}

void GADWebViewDelegate::webViewDidFinishLoad(GADWebView& webView) {
    // Sends the status-bar orientation on every finished load. The view ignores a value equal to
    // the last one it sent.
    webView.forceRotateToOrientation(
        static_cast<int>(ui::Application::shared().statusBarOrientation()));
    // From now on notifyOfSdkEvent reaches the page.
    webView.setDidReceiveLoadEvent(true);
    // The flag belongs to the delegate, not the view. A delegate that serves several views posts
    // and calls loadedFirstPage only for the first one to finish.
    if (!hasLoadedAtLeastOnce_) {
        hasLoadedAtLeastOnce_ = true;
        foundation::NotificationCenter::defaultCenter().post(kGADWebViewDidFinishLoadNotification,
                                                             &webView);
        loadedFirstPage(webView);
    }
}

// The error is not passed on; only a notification naming the view is posted.
void GADWebViewDelegate::webViewDidFailLoad(GADWebView& webView, const net::URLError&) {
    foundation::NotificationCenter::defaultCenter().post(kGADWebViewDidFailLoadNotification,
                                                         &webView);
}
