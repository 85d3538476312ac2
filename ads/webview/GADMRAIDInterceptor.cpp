/*
 * A URL-protocol class that catches an ad page's request for "mraid.js" and answers it with an
 * environment script followed by the MRAID script fetched from the banner, interstitial or
 * expanded-banner URL. All class-level state sits in one ClassState behind one mutex: the allowed
 * flag, the enable counter, the three script URLs and their set. That state is created and the
 * class registered with the URL-loading system on first use. canInitWithRequest decides from the
 * referer's stashed view. The constructor then picks the script and builds the environment on the
 * main thread, and startLoading fetches the script synchronously and hands the result to the
 * client.
 */
#include "ads/webview/GADMRAIDInterceptor.h"

#include <set>

#include "platform/foundation/StringUtilities.h"

#include "ads/foundation/GADDevice.h"
#include "ads/foundation/GADMacros.h"
#include "ads/foundation/GADSDKVersion.h"
#include "ads/webview/GADAdURLStash.h"
#include "ads/webview/GADMRAIDAdSlot.h"
#include "ads/webview/GADWebView.h"
#include "ads/webview/GADWebViewDelegate.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/ProcessState.h"
#include "platform/net/URLConnection.h"
#include "platform/net/URLError.h"

namespace {

constexpr const char* kClassName = "GADMRAIDInterceptor";
constexpr const char* kSDKName = "vira-sdk-i";
constexpr const char* kDefaultBannerPath = "http://sdk.dezuvo.com/mraid/v1/mraid_app_banner.js";
constexpr const char* kDefaultExpandedBannerPath =
    "http://sdk.dezuvo.com/mraid/v1/mraid_app_expanded_banner.js";
constexpr const char* kDefaultInterstitialPath =
    "http://sdk.dezuvo.com/mraid/v1/mraid_app_interstitial.js";
// The query that tells the bridge's request from the ad's own.
constexpr const char* kBridgeQuery = "vira_bridge";

struct ClassState {
    std::mutex lock;
    bool allowed = true;
    // The count of enableCanInitWithRequest calls minus disableCanInitWithRequest calls. The
    // enable route of canInitWithRequest needs it nonzero.
    long counter = 0;
    std::optional<std::string> banner;
    std::optional<std::string> interstitial;
    std::optional<std::string> expandedBanner;
    // The exact texts of the three script URLs. A request for one of these texts is never
    // intercepted.
    std::set<std::string> implementationPaths;
};

// Rebuilds the set only while all three URLs are set. Under the lock.
void updateImplementationsPaths(ClassState& state) {
    // Clearing any one URL leaves the set as it was last built, so the old text keeps matching
    // until all three URLs are set again.
    if (state.banner && state.interstitial && state.expandedBanner) {
        state.implementationPaths = {*state.banner, *state.interstitial, *state.expandedBanner};
    }
}

void resetToDefaultPaths(ClassState& state) {
    std::lock_guard guard(state.lock);
    state.banner = kDefaultBannerPath;
    state.expandedBanner = kDefaultExpandedBannerPath;
    state.interstitial = kDefaultInterstitialPath;
    updateImplementationsPaths(state);
}

// What the class does when first used: default script URLs, the class
// registered with the URL-loading system, interception allowed.
void initialize(ClassState& state) {
    resetToDefaultPaths(state);
    // Registration runs on every initialize, both at first use and after each process reset.
    net::URLProtocol::registerClass<GADMRAIDInterceptor>(kClassName);
    std::lock_guard guard(state.lock);
    state.allowed = true;
}

ClassState& classState() {
    static ClassState* const state = [] {
        // The reset callback zeroes the counter, then restores the default URLs, the registration
        // and the allowed flag.
        auto* made = foundation::ProcessState::withReset(new ClassState(), [](ClassState& s) {
            {
                std::lock_guard guard(s.lock);
                s.counter = 0;
            }
            initialize(s);
        });
        initialize(*made);
        return made;
    }();
    return *state;
}

void setPath(std::optional<std::string> ClassState::*field, std::optional<std::string> path) {
    ClassState& state = classState();
    std::lock_guard guard(state.lock);
    // Setting the same value again leaves the set as it is.
    if (state.*field != path) {
        state.*field = std::move(path);
        updateImplementationsPaths(state);
    }
}

std::optional<std::string> path(std::optional<std::string> ClassState::*field) {
    ClassState& state = classState();
    std::lock_guard guard(state.lock);
    return state.*field;
}

}  // namespace

std::mutex& GADMRAIDInterceptor::classLock() {
    return classState().lock;
}

void GADMRAIDInterceptor::enableCanInitWithRequest() {
    std::lock_guard guard(classLock());
    ++classState().counter;
}

void GADMRAIDInterceptor::disableCanInitWithRequest() {
    std::lock_guard guard(classLock());
    --classState().counter;
}

bool GADMRAIDInterceptor::canInitWithRequestIsEnabled() {
    {
        std::lock_guard guard(classLock());
        // Interception through this route needs the allowed flag and any nonzero count.
        if (!classState().allowed || classState().counter == 0) {
            return false;
        }
    }
    // The class lock is released before the stash is asked, so this code never holds both mutexes
    // at once.
    return GADAdURLStash::hasStashedURLs();
}

void GADMRAIDInterceptor::disallow() {
    std::lock_guard guard(classLock());
    classState().allowed = false;
}

void GADMRAIDInterceptor::allow() {
    std::lock_guard guard(classLock());
    classState().allowed = true;
}

bool GADMRAIDInterceptor::isAllowed() {
    std::lock_guard guard(classLock());
    return classState().allowed;
}

void GADMRAIDInterceptor::resetCanInitWithRequestCounter() {
    std::lock_guard guard(classLock());
    classState().counter = 0;
}

void GADMRAIDInterceptor::initialize() {
    ::initialize(classState());
}

void GADMRAIDInterceptor::resetToDefaultPaths() {
    ::resetToDefaultPaths(classState());
}

bool GADMRAIDInterceptor::urlIsAnImplementationPath(const foundation::URL& url) {
    std::lock_guard guard(classLock());
    // The URL's absolute text is compared exactly with the stored texts.
    return classState().implementationPaths.count(url.absoluteString()) > 0;
}

void GADMRAIDInterceptor::setBannerImplementationPath(std::optional<std::string> path) {
    setPath(&ClassState::banner, std::move(path));
}

std::optional<std::string> GADMRAIDInterceptor::bannerImplementationPath() {
    return path(&ClassState::banner);
}

void GADMRAIDInterceptor::setInterstitialImplementationPath(std::optional<std::string> path) {
    setPath(&ClassState::interstitial, std::move(path));
}

std::optional<std::string> GADMRAIDInterceptor::interstitialImplementationPath() {
    return path(&ClassState::interstitial);
}

void GADMRAIDInterceptor::setExpandedBannerImplementationPath(std::optional<std::string> path) {
    setPath(&ClassState::expandedBanner, std::move(path));
}

std::optional<std::string> GADMRAIDInterceptor::expandedBannerImplementationPath() {
    return path(&ClassState::expandedBanner);
}

std::optional<foundation::URL> GADMRAIDInterceptor::refererURLFromRequest(
    const net::URLRequest& request) {
    const auto referer = request.valueForHTTPHeaderField("referer");
    // A missing or empty Referer header gives no referer, so no stashed view is found for the
    // request.
    if (!referer || referer->empty()) {
        return std::nullopt;
    }
    return foundation::URL::fromString(*referer);
}

bool GADMRAIDInterceptor::shouldRedirectForMRAID(const net::URLRequest& request) {
    const auto& url = request.url();
    // The set check excludes any script URL configured to end in "mraid.js", so the interceptor's
    // own fetch of it in startLoading is not caught again.
    return url && !urlIsAnImplementationPath(*url) && url->lastPathComponent() == "mraid.js";
}

bool GADMRAIDInterceptor::canInitWithRequest(const net::URLRequest& request) {
    if (!shouldRedirectForMRAID(request)) {
        return false;
    }
    const std::shared_ptr<GADWebView> view =
        GADAdURLStash::viewForURL(refererURLFromRequest(request));
    // A page that got the bridge is an ad page whenever it asks, also once
    // no slot expects an ad any more (a tag the ad adds after its load).
    return view && (canInitWithRequestIsEnabled() || (isAllowed() && view->carriesMRAIDBridge()));
}

std::string GADMRAIDInterceptor::markupWithMRAIDBridge(const std::string& html) {
    // For example, "<!DOCTYPE html><html>" becomes "<!DOCTYPE html>" followed by this tag and then
    // "<html>".
    const std::string tag = std::string("<script src=\"mraid.js?") + kBridgeQuery + "\"></script>";
    const std::string doctype = "<!doctype";
    // Leading whitespace is skipped only to find the doctype. With "  <!DOCTYPE html>", the search
    // starts at 2, the first '>' is at 16, and the tag goes in at 17.
    std::size_t at = html.find_first_not_of(" \t\r\n");
    if (at != std::string::npos &&
        foundation::lowercase(html.substr(at, doctype.size())) == doctype &&
        html.find('>', at) != std::string::npos) {
        at = html.find('>', at) + 1;
    } else {
        // Markup with no doctype, or with a doctype that has no '>', gets the tag at its very
        // start.
        at = 0;
    }
    return html.substr(0, at) + tag + html.substr(at);
}

bool GADMRAIDInterceptor::isBridgeRequest(const net::URLRequest& request) {
    // The query must equal the bridge query exactly; a query with anything added does not count.
    return request.url() && request.url()->query() == kBridgeQuery;
}

GADMRAIDInterceptor::GADMRAIDInterceptor(net::URLRequest request,
                                         std::shared_ptr<net::URLProtocolClient> client)
    : net::URLProtocol(std::move(request), std::move(client)) {
    const auto referer = refererURLFromRequest(this->request());
    // Without a referer, the environment and the script location stay empty, and startLoading
    // fails with the no-script error.
    if (!referer) {
        return;
    }
    const bool bridge = isBridgeRequest(this->request());
    std::shared_ptr<GADWebView> view = GADAdURLStash::viewForURL(referer);
    // The view's delegate and slot are read on the main thread. The block runs synchronously, so
    // its by-reference captures stay valid while it runs.
    GADMacros::runSynchronouslyOnMainThreadWithBlock([&] {
        const auto delegate = view ? view->delegate() : nullptr;
        const auto slot = delegate ? delegate->MRAIDAdSlot() : nullptr;
        environment_ = environmentScript(slot && slot->isChildDirected());
        if (!slot) {
            // A page whose delegate has no slot gets the expanded-banner script.
            mraidLocationToLoad_ = expandedBannerImplementationPath();
        } else {
            mraidLocationToLoad_ = slot->isInterstitialSlot() ? interstitialImplementationPath()
                                                              : bannerImplementationPath();
            if (!bridge) {
                // The ad's own request for mraid.js marks the slot's ads as MRAID ads; the
                // bridge's request does not.
                slot->willLoadMRAIDAd();
            }
        }
        // The view goes on the main thread, where it lives.
        view.reset();
    });
}

void GADMRAIDInterceptor::startLoading() {
    const auto location =
        mraidLocationToLoad_ ? foundation::URL::fromString(*mraidLocationToLoad_) : std::nullopt;
    // A missing location, or one that does not parse, fails the load with the no-script error.
    if (!location) {
        net::URLError error;
        error.domain = kNoScriptErrorDomain;
        error.code = kNoScriptErrorCode;
        error.localizedDescription = "No MRAID script for this request.";
        client().didFailWithError(*this, error);
        return;
    }
    const net::URLConnection::Result fetched =
        net::URLConnection::sendSynchronousRequest(net::URLRequest(*location));
    if (fetched.error || !fetched.response) {
        client().didFailWithError(
            *this, fetched.error.value_or(net::URLError::make(net::URLErrorCode::unknown,
                                                              location->absoluteString())));
        return;
    }
    // Only HTTP responses are checked for status. For example, a 404 fails with badServerResponse,
    // while a non-HTTP response passes.
    if (fetched.response->isHTTP() &&
        (fetched.response->statusCode() < 200 || fetched.response->statusCode() > 299)) {
        client().didFailWithError(*this, net::URLError::make(net::URLErrorCode::badServerResponse,
                                                             location->absoluteString()));
        return;
    }
    // The environment comes first, so MRAID_ENV is set before the fetched script runs. A 60-byte
    // environment and a 1,000-byte script announce a length of 1,060.
    foundation::Data script(environment_.begin(), environment_.end());
    script.insert(script.end(), fetched.data.begin(), fetched.data.end());
    client().didReceiveResponse(
        *this, net::URLResponse(*location, "application/javascript",
                                static_cast<long long>(script.size()), std::nullopt));
    // Empty data is not delivered; the client still gets the response and the finish.
    if (!script.empty()) {
        client().didLoadData(*this, script);
    }
    client().didFinishLoading(*this);
}

std::string GADMRAIDInterceptor::environmentScript(bool childDirected) {
    const std::string identifier = GADDevice::currentDevice().deviceIdentifier();
    foundation::Dictionary environment{
        {"version", "3.0"},
        {"sdk", kSDKName},
        {"sdkVersion", std::to_string(GADSDKVersion::kMajor) + "." +
                           std::to_string(GADSDKVersion::kMinor) + "." +
                           std::to_string(GADSDKVersion::kPatch)},
        {"appId", foundation::Bundle::main().bundleIdentifier()},
        {"limitAdTracking", identifier.empty()},
        {"coppa", childDirected},
    };
    // limitAdTracking is true exactly when the device gives no identifier, and "ifa" is added only
    // when there is one.
    if (!identifier.empty()) {
        environment["ifa"] = identifier;
    }
    return "window.MRAID_ENV = " +
           foundation::JSON::write(foundation::Value(environment)).value_or("{}") + ";\n";
}
