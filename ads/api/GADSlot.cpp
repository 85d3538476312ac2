/*
 * Drives one ad slot through a request. loadRequest asks the SDK core for an ad URL, or takes an
 * ad or URL from the request's network extras; loadAd fetches the ad's content. The fetched
 * response is then rendered in the slot's web view, handed to mediation, or left to the owner to
 * render. Progress is kept in state_ and changed through setState, which refuses any change once
 * the slot is invalidated. A timeout guards the fetch, a reload timer refreshes the current
 * request when the slot delegate agrees, and owners hear results through the slot and ad-event
 * delegates.
 */
#include "ads/api/GADSlot.h"

#include <cstdio>

#include "ads/api/GADAd.h"
#include "ads/api/GADAdBanner.h"
#include "ads/api/GADAdInterstitial.h"
#include "ads/api/GADAdNetworkJavasSciptWebViewDelegate.h"
#include "ads/api/GADBannerWebViewDelegate.h"
#include "ads/api/GADMediationClasses.h"
#include "ads/api/GADRequest.h"
#include "ads/api/GADRequestError.h"
#include "ads/api/GADSignalCollector.h"
#include "ads/api/GADSlotSwipeToViewController.h"
#include "ads/foundation/GADAbsoluteTime.h"
#include "ads/foundation/GADActiveViewMonitor.h"
#include "ads/foundation/GADApplication.h"
#include "ads/foundation/GADClickTrackerCollection.h"
#include "ads/foundation/GADDevice.h"
#include "ads/foundation/GADDictionaryAdditions.h"
#include "ads/foundation/GADMacros.h"
#include "ads/foundation/GADPublisherToolbarCredentials.h"
#include "ads/foundation/GADURLAdditions.h"
#include "ads/foundation/GADWeakTimerTarget.h"
#include "ads/presentation/GADOpenerPresentation.h"
#include "ads/webview/GADMRAIDInterceptor.h"
#include "ads/webview/GADNotification.h"
#include "ads/webview/GADOpener.h"
#include "ads/webview/GADSDKCoreController.h"
#include "ads/webview/GADWebView.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtilities.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"

namespace {

// "losn": the sequence number of the last request answered offline.
void copySequenceNumberAsLast(GADStatisticDictionary& statistics) {
    foundation::Value sequence = statistics.objectForKey("seq_num");
    if (!sequence.isNull()) {
        statistics.setObjectForKeyedSubscript("losn", sequence);
    }
}

// "x", "y", "w", "h" of the standardized rectangle.
foundation::Dictionary rectangleDictionary(const graphics::Rect& rect) {
    // Standardizing gives non-negative width and height, with the origin moved to match.
    graphics::Rect standard = rect.standardized();
    return {{"x", standard.origin.x},
            {"y", standard.origin.y},
            {"w", standard.size.width},
            {"h", standard.size.height}};
}

// Host suffixes of the ad vendor when the SDK constants give none.
constexpr const char* kDefaultAdDomains = "dezuvo.com,dezuvoads.com,zizez.net";

// As the program loads: the component's early activities, which the
// application singleton runs once the application has finished launching.
[[maybe_unused]] const bool kHandsOverEarlyActivities = [] {
    GADApplication::setEarlyActivities([] {
        GADMRAIDInterceptor::allow();
        if (auto mediation = GADMediationClasses::installed()) {
            mediation->availableAdapterNames();
        }
    });
    return true;
}();

std::uint64_t wholePoints(double value) {
    // Truncates toward zero and turns negative values and NaN into 0: 320.7 gives 320 and -5 gives
    // 0.
    return value > 0 ? static_cast<std::uint64_t>(value) : 0;
}

}  // namespace

std::shared_ptr<GADSlot> GADSlot::make(const graphics::Rect& frame) {
    GADApplication::sharedApplication().runEarlyActivities();
    // initialize runs only after the shared_ptr exists, because it calls shared_from_this and
    // weak_from_this, which a constructor cannot use.
    std::shared_ptr<GADSlot> slot(new GADSlot);
    slot->initialize(frame);
    return slot;
}

void GADSlot::initialize(const graphics::Rect& frame) {
    state_ = GADSlotStateIdle;
    reloadable_ = true;
    // The slot is its own ad-response delegate, so slotDidReceiveAd and
    // slotDidFailToReceiveAdWithError below handle fetch results unless that delegate is replaced.
    adResponseDelegate_ = std::static_pointer_cast<GADSlotAdResponseDelegate>(shared_from_this());
    webView_ = std::make_shared<GADWebView>(frame);
    // The banner web-view delegate keeps only a weak reference to the slot, so the slot owning it
    // makes no reference cycle.
    webViewDelegate_ = std::make_shared<GADBannerWebViewDelegate>(shared_from_this());
    webView_->setDelegate(webViewDelegate_);
    swipeToViewController_ = std::make_shared<GADSlotSwipeToViewController>(weak_from_this());
    observeNotifications();
    // A new slot starts as an interstitial; a banner replaces the type through setAdType when it
    // sets its size.
    adType_ = GADAdType::interstitialAdType();
    if (auto mediation = GADMediationClasses::installed()) {
        mediation->registerClasses();
    }
    GADOpenerPresentation::install();
    GADAd::installSDKCoreAdMaker();
    // The mediation glue is made by class name from the registry. Without it, mediation responses
    // end as internal errors.
    adMediationGlue_ = foundation::ClassRegistry::shared().make<GADSlotMediationGlue>(
        GADSlotMediationGlue::kClassName);
    if (adMediationGlue_) {
        adMediationGlue_->setSlot(weak_from_this());
    }
}

GADSlot::~GADSlot() {
    // Reporting and MRAID state end first, while the ad is still set. Then outstanding work is
    // cancelled and unsent statistics are handed back.
    finishActiveViewReporting();
    didUnloadMRAIDAd();
    // Removes this slot's count among slots expecting an MRAID script, which setState keeps.
    if (countedForMRAID_) {
        GADMRAIDInterceptor::disableCanInitWithRequest();
    }
    if (adFetcher_) {
        adFetcher_->cancel();
    }
    if (adMediationGlue_) {
        adMediationGlue_->setSlot({});
    }
    returnPendingAdStatistics();
    stopObservingNotifications();
    if (reloadTimer_) {
        reloadTimer_->invalidate();
    }
    if (requestTimeoutTimer_) {
        requestTimeoutTimer_->invalidate();
    }
}

void GADSlot::observeNotifications() {
    std::shared_ptr<GADSlot> self = shared_from_this();
    std::weak_ptr<GADSlot> weakSelf = self;
    // Each handler captures only a weak pointer, so a notification arriving after the slot is gone
    // does nothing.
    auto observe = [&](const char* name, void (GADSlot::*handler)()) {
        foundation::NotificationCenter::defaultCenter().addObserver(
            self, name, nullptr, [weakSelf, handler](const foundation::Notification&) {
                if (auto slot = weakSelf.lock()) {
                    ((*slot).*handler)();
                }
            });
    };
    observe(ui::ApplicationWillResignActiveNotification, &GADSlot::appWillBecomeInactive);
    observe(ui::ApplicationDidBecomeActiveNotification, &GADSlot::appDidBecomeActive);
    observe(kAdModalViewControllerWillPresentFullScreen, &GADSlot::adWillPresentFullScreen);
    observe(kAdModalViewControllerDidDismissFullScreen, &GADSlot::adDidRelinquishFullScreen);
}

void GADSlot::stopObservingNotifications() {
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void GADSlot::setAdUnitID(std::optional<std::string> adUnitID) {
    adUnitID_ = std::move(adUnitID);
    if (adUnitID_) {
        // Clearing the ID leaves the statistics identifier as it was.
        slotStats_.setIdentifier(*adUnitID_);
    }
}

void GADSlot::setAdType(const std::shared_ptr<GADAdType>& type, bool reloadRequest) {
    // A null type, or one equal to the current type, changes nothing, so repeated size updates do
    // not reload.
    if (!type || (adType_ && adType_->isEqual(*type))) {
        return;
    }
    adType_ = type;
    // The web view is hidden until the reloaded ad arrives, unless a size from the last response
    // is still pending.
    if (newAdSize_.isZero() && reloadRequest) {
        webView_->setHidden(true);
    }
    // A mediated ad is offered the new type first. If the glue cannot take it, the owner is told
    // there is no ad view (nullptr), and with reloadRequest the request is made again.
    if (isMediating()) {
        if (adMediationGlue_ && adMediationGlue_->changeAdTypeTo(type)) {
            return;
        }
        if (auto delegate = slotDelegate()) {
            delegate->slotDidReceiveAdView(*this, nullptr);
        }
    }
    if (!reloadRequest) {
        return;
    }
    // A request in flight is cancelled first, because loadRequest refuses while isMakingRequest is
    // true.
    if (isMakingRequest()) {
        cancelPendingActions();
    }
    if (request_) {
        loadRequest(request_, false);
    }
}

void GADSlot::loadRequest(const std::shared_ptr<GADRequest>& request, bool autoRefresh) {
    // The request is refused while invalidated, while already requesting, with the app inactive,
    // or on an unsupported OS; the caller hears nothing.
    if (!shouldMakeRequest(request)) {
        return;
    }
    // Keeps the slot alive across owner callbacks that may release it.
    std::shared_ptr<GADSlot> keepAlive = shared_from_this();
    willRequestAdURL();
    // A null request is replaced by a default one.
    request_ = request ? request->copy() : GADRequest::request();
    // Reload-timer loads pass true, so hasAutoRefreshed tells whether the current ad came from a
    // refresh.
    hasAutoRefreshed_ = autoRefresh;

    std::optional<foundation::Dictionary> extras = request_->networkExtrasAdditionalParameters();
    foundation::Value parameters = extras ? foundation::Value(*extras) : foundation::Value();
    std::int64_t orientations = 0;
    // Any other _orientation value, or none, leaves orientations at 0, and the ad's orientations
    // are then not set.
    const std::string orientation = parameters["_orientation"].stringValue();
    if (orientation == "p") {
        orientations = 2;
    } else if (orientation == "l") {
        orientations = 3;
    }
    // An ad dictionary in the extras skips the ad-URL step. It becomes an interstitial or banner
    // ad according to the current type, and loadAd accepts it because willRequestAdURL has just
    // set the requesting state.
    if (const foundation::Dictionary* adDictionary = parameters["_ad"].asDictionary()) {
        std::shared_ptr<GADAd> ad;
        if (adType_ && adType_->isInterstitial()) {
            ad = std::make_shared<GADAdInterstitial>(*adDictionary);
        } else {
            ad = std::make_shared<GADAdBanner>(*adDictionary);
        }
        if (orientations) {
            ad->setSupportedOrientations(orientations);
        }
        const foundation::Dictionary* headers = parameters["_adHeaders"].asDictionary();
        loadAd(ad, headers ? std::optional<foundation::Dictionary>(*headers) : std::nullopt);
        return;
    }
    // A _requestUrl becomes an ad with only its URL set, which goes to loadAd in the same way.
    const std::string* requestURL = parameters["_requestUrl"].asString();
    if (requestURL) {
        GADMRAIDInterceptor::allow();
        auto ad = std::make_shared<GADAd>();
        ad->setAdURL(foundation::URL::fromString(*requestURL));
        if (orientations) {
            ad->setSupportedOrientations(orientations);
        }
        loadAd(ad, std::nullopt);
        return;
    }
    // Otherwise the answer arrives later. The state stays at requesting until then, and
    // loadAdURLWithParameters and the JavaScript callbacks all check that state.
    GADSDKCoreController::sharedInstance()->buildAdURL(
        std::static_pointer_cast<GADSDKCoreControllerDelegate>(keepAlive));
}

bool GADSlot::isMakingRequest() const {
    // Invalidated counts as making a request, so an invalidated slot refuses every new request.
    switch (state_) {
        case GADSlotStateRequestingAdURL:
        case GADSlotStateReceivedAdURL:
        case GADSlotStateFetchingAd:
        case GADSlotStateRendering:
        case GADSlotStateInvalidated:
            return true;
        default:
            return false;
    }
}

bool GADSlot::shouldMakeRequest(const std::shared_ptr<GADRequest>&) const {
    if (state_ == GADSlotStateInvalidated || isMakingRequest()) {
        return false;
    }
    if (!GADApplication::sharedApplication().isAppActive()) {
        return false;
    }
    return GADDevice::currentDevice().OSIsSupported();
}

void GADSlot::cancelPendingActions() {
    foundation::RunLoop::main().cancelPerforms(this);
    deactivateReloadTimer();
    cancelRequestTimeout();
    if (adFetcher_) {
        adFetcher_->cancel();
        adFetcher_.reset();
    }
    loadingAd_.reset();
    if (adMediationGlue_) {
        adMediationGlue_->cancel();
    }
    resetState();
}

void GADSlot::cancelPendingAndFutureActions() {
    cancelPendingActions();
    finishActiveViewReporting();
    slotDelegate_.reset();
    // With reloadable_ false, neither scheduleReloadTimer nor reloadCurrentRequest does anything,
    // and with the slot delegate gone no owner is asked.
    reloadable_ = false;
    invalidateState();
}

void GADSlot::resetRequestState() {
    // The ad on show ends its viewability unit while it is still the ad.
    finishActiveViewReporting();
    swipeToViewController_->disableSwipeToViewController();
    swipeToViewController_->returnStoreProductViewController();
    if (isMRAIDEnabled()) {
        didUnloadMRAIDAd();
    }
    ad_.reset();
    resetState();
}

std::shared_ptr<GADOpener> GADSlot::opener() const {
    return webViewDelegate_ ? webViewDelegate_->opener() : nullptr;
}

bool GADSlot::isMediating() const {
    return ad_ && ad_->responseType() == 2;
}

std::optional<std::string> GADSlot::adNetworkClassName() const {
    // Only a ready slot names its ad network. A directly served ad gets a fixed adapter name; a
    // mediated ad gets whatever adapter the glue shows, if there is glue.
    if (state_ != GADSlotStateReady) {
        return std::nullopt;
    }
    if (!isMediating()) {
        return "GADMAdapterDezuvoZiZezAds";
    }
    return adMediationGlue_ ? adMediationGlue_->shownAdapterClassName() : std::nullopt;
}

std::shared_ptr<void> GADSlot::mediatedInterstitial() const {
    return adMediationGlue_ ? adMediationGlue_->mediatedInterstitial() : nullptr;
}

void GADSlot::presentMediatedInterstitialFromRootViewController(
    const std::shared_ptr<ui::ViewController>& rootViewController) {
    if (isMediating() && adType_ && adType_->isInterstitial() && adMediationGlue_) {
        adMediationGlue_->presentInterstitialFromRootViewController(rootViewController);
    }
}

std::string GADSlot::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<GADSlot: " + std::string(address) + ">\nad unit ID:" + adUnitID_.value_or("(null)");
}

std::string GADSlot::jsBuildAdURL() {
    return GADSDKCorePageURL();
}

void GADSlot::setState(std::int64_t state) {
    // Repeated states are ignored, and nothing moves the slot out of Invalidated.
    if (state == state_ || state_ == GADSlotStateInvalidated) {
        return;
    }
    state_ = state;
    // The slot counts among those expecting an MRAID script from asking for
    // an ad URL until it is ready, fails, is cancelled or invalidated, once.
    const bool expectsAd = state_ >= GADSlotStateRequestingAdURL && state_ <= GADSlotStateRendering;
    // The count changes only when crossing the range's edge. Requesting to Received keeps it;
    // Rendering to Ready disables it once; a later Ready to Failed does nothing.
    if (expectsAd != countedForMRAID_) {
        countedForMRAID_ = expectsAd;
        expectsAd ? GADMRAIDInterceptor::enableCanInitWithRequest()
                  : GADMRAIDInterceptor::disableCanInitWithRequest();
    }
}

void GADSlot::willRequestAdURL() {
    setState(GADSlotStateRequestingAdURL);
    // The application's statistics for the next request are kept. gatherRequestParameters sends
    // them as the app quality signal, and willFetchAdContent copies currts and seq_num from them.
    applicationStatistics_ =
        GADApplication::sharedApplication().nextRequestStatisticsDictionaryForSlot(isMediating());
}

void GADSlot::didFailToRetrieveSDKCoreWithError(const GADRequestError& error) {
    // The timeout is dropped first, so it cannot fire later for this request.
    cancelRequestTimeout();
    setState(GADSlotStateSDKCoreFailed);
    returnPendingAdStatistics();
    adFailedToReceiveContentWithError(error);
}

void GADSlot::didReceiveAdURL() {
    setState(GADSlotStateReceivedAdURL);
}

void GADSlot::willFetchAdContent() {
    setState(GADSlotStateFetchingAd);
    // The fetch runs under the timeout: if neither fetcher callback comes within kRequestTimeout,
    // requestTimedOut fails the request.
    armRequestTimeout();
    if (!loadingAd_) {
        return;
    }
    std::uint64_t now = GADAbsoluteTime::absoluteTimeInMilliseconds();
    GADStatisticDictionary& statistics = *loadingAd_->statistics();
    auto currts = applicationStatistics_.find("currts");
    // treq takes the request time from the application statistics when present, and otherwise now;
    // without currts, treq equals tfetch.
    statistics.setObjectForKeyedSubscript(
        "treq", currts != applicationStatistics_.end() ? currts->second : foundation::Value(now));
    statistics.setObjectForKeyedSubscript("tfetch", now);
    if (adUnitID_) {
        statistics.setObjectForKeyedSubscript("slotid", *adUnitID_);
    }
    auto sequence = applicationStatistics_.find("seq_num");
    if (sequence != applicationStatistics_.end()) {
        statistics.setObjectForKeyedSubscript("seq_num", sequence->second);
    }
}

void GADSlot::didFetchAdContent() {
    if (loadingAd_) {
        loadingAd_->statistics()->setObjectForKeyedSubscript(
            "tresponse", GADAbsoluteTime::absoluteTimeInMilliseconds());
    }
    // A fetched response clears the application counters that loadAdURLWithParameters increments
    // for each request scenario.
    GADStatisticDictionary& application = *GADApplication::sharedApplication().statistics();
    for (const char* key : {"oar", "bas_on", "bas_off"}) {
        application.setObjectForKeyedSubscript(key, 0);
    }
}

void GADSlot::willProcessMediationResponse() {
    if (loadingAd_) {
        loadingAd_->statistics()->setObjectForKeyedSubscript("ismediation", true);
    }
    setState(GADSlotStateFetchingAd);
}

void GADSlot::didFailToReceiveAdWithError(const std::shared_ptr<GADRequestError>& error,
                                          bool shouldReloadTimer, bool shouldCancelPendingActions) {
    std::shared_ptr<GADSlot> keepAlive = shared_from_this();
    cancelRequestTimeout();
    setState(GADSlotStateFailed);
    loadingAd_.reset();
    // Statistics sent with this failed request go back to the application to travel with a later
    // one.
    returnPendingAdStatistics();
    if (shouldReloadTimer) {
        scheduleAdReloadTimer();
    }
    if (shouldCancelPendingActions) {
        cancelPendingActions();
    }
    adFailedToReceiveContentWithError(
        error ? *error : GADRequestError::errorWithCode(kGADErrorInternalError));
}

void GADSlot::didReceiveValidAd() {
    cancelRequestTimeout();
    setState(GADSlotStateReady);
    // A valid ad means the statistics sent with the request need not be handed back, so they are
    // dropped.
    pendingAdStatistics_.clear();
}

void GADSlot::willStartAdRendering() {
    cancelRequestTimeout();
    setState(GADSlotStateRendering);
}

void GADSlot::didLoadAdHTMLInWebView() {
    const std::uint64_t now = GADAbsoluteTime::absoluteTimeInMilliseconds();
    if (loadingAd_) {
        finishedLoadingAdResponse(loadingAd_);
        // finishedLoadingAdResponse turns loadingAd_ into ad_ first, which is why ad_ can be used
        // here. tload shares its time with timeLastLoaded_.
        ad_->statistics()->setObject("tload", now, true);
    }
    // The touch flag is cleared, so a touch before this load cannot make a click on the new ad;
    // isClick needs touched().
    webView_->setTouched(false);
    timeLastLoaded_ = now;
    // adGaveUpItsPlace_ is read by the banner's reload check.
    adGaveUpItsPlace_ = false;
}

// Each of these owner notifications does nothing when no ad-event delegate is set.
void GADSlot::adFailedToReceiveContentWithError(const GADRequestError& error) {
    if (auto delegate = adEventDelegate()) {
        delegate->slotDidFailToLoadAdContentWithError(*this, error);
    }
}

void GADSlot::adFinishedLoadingContent() {
    if (auto delegate = adEventDelegate()) {
        delegate->slotFinishedLoadingAdContent(*this);
    }
}

void GADSlot::adWillPresentScreen() {
    if (auto delegate = adEventDelegate()) {
        delegate->slotWillPresentScreen(*this);
    }
}

void GADSlot::adWillDismissScreen() {
    if (auto delegate = adEventDelegate()) {
        delegate->slotWillDismissScreen(*this);
    }
}

void GADSlot::adDidDismissScreen() {
    if (auto delegate = adEventDelegate()) {
        delegate->slotDidDismissScreen(*this);
    }
}

std::shared_ptr<GADStatisticDictionary> GADSlot::adStatistics() const {
    return ad_ ? ad_->statistics() : nullptr;
}

void GADSlot::adWillLeaveApplication() {
    // Leaving the app through a click first hands the shown ad's statistics to the application.
    if (ad_) {
        GADApplication::sharedApplication().willLeaveApplicationDueToClickOnAd(ad_->statistics());
    }
    if (auto delegate = adEventDelegate()) {
        delegate->slotWillLeaveApplication(*this);
    }
}

void GADSlot::reloadCurrentRequestWithTimer(foundation::Timer&) {
    reloadCurrentRequest();
}

void GADSlot::reloadCurrentRequest() {
    // A slot stopped by custom rendering or by cancelPendingAndFutureActions never reloads.
    if (!reloadable_) {
        return;
    }
    auto delegate = slotDelegate();
    // Anything but an explicit true skips this refresh: no delegate, false, or nullopt.
    if (!delegate || delegate->slotShouldReloadCurrentRequest(*this) != std::optional<bool>(true)) {
        return;
    }
    loadRequest(request_, true);
}

void GADSlot::scheduleReloadTimer(double interval) {
    // Any earlier timer is stopped first, so the slot holds at most one reload timer.
    deactivateReloadTimer();
    if (!reloadable_) {
        return;
    }
    if (auto delegate = slotDelegate();
        delegate && delegate->createdOnMediationRequest() == std::optional<bool>(true)) {
        return;
    }
    // A positive interval arms a timer with a weak target. Zero, a negative interval or NaN stores
    // 0 instead, so no refresh happens until a response sets a new interval.
    if (interval > 0) {
        reloadTimer_ = GADWeakTargetAdditions::gad_scheduledTimerWithTimeInterval(
            interval, weak_from_this(), &GADSlot::reloadCurrentRequestWithTimer, false);
        reloadInterval_ = interval;
    } else {
        reloadInterval_ = 0;
    }
}

void GADSlot::deactivateReloadTimer() {
    if (reloadTimer_) {
        reloadTimer_->invalidate();
        reloadTimer_.reset();
    }
}

void GADSlot::appWillBecomeInactive() {
    // Refreshing pauses while the app is inactive and resumes when it becomes active again; the
    // viewability monitor takes a sample at both changes.
    deactivateReloadTimer();
    if (activeViewMonitor_) {
        activeViewMonitor_->sample();
    }
}

void GADSlot::appDidBecomeActive() {
    scheduleAdReloadTimer();
    if (activeViewMonitor_) {
        activeViewMonitor_->sample();
    }
}

void GADSlot::adWillPresentFullScreen() {
    // Refreshing likewise pauses while an ad holds the full screen, and resumes when it lets go.
    deactivateReloadTimer();
}

void GADSlot::adDidRelinquishFullScreen() {
    scheduleAdReloadTimer();
}

foundation::Dictionary GADSlot::requestParameters() {
    foundation::Dictionary parameters;
    // The parameters are gathered on the main thread while the caller waits; the result comes back
    // through the captured reference.
    GADMacros::runSynchronouslyOnMainThreadWithBlock(
        [&] { parameters = gatherRequestParameters(); });
    return parameters;
}

foundation::Dictionary GADSlot::gatherRequestParameters() {
    using namespace GADObjectValidation;
    foundation::Dictionary parameters =
        request_ ? request_->parameters() : foundation::Dictionary();
    GADApplication& application = GADApplication::sharedApplication();
    foundation::Dictionary signals;
    // quality_signals gets only the parts that are non-empty, and is left out entirely when every
    // part is empty.
    if (!applicationStatistics_.empty()) {
        signals["app"] = applicationStatistics_;
    }
    foundation::Dictionary slots = application.slotStatisticsDictionary();
    if (!slots.empty()) {
        signals["slots"] = slots;
    }
    if (request_ && request_->privateMediationExtras() &&
        !request_->privateMediationExtras()->empty()) {
        signals["request"] = *request_->privateMediationExtras();
    }
    // Statistics of an earlier request that was never sent go back first.
    returnPendingAdStatistics();
    // The statistics taken here stay with the slot until a valid ad clears them, or until a
    // failure or the slot's end hands them back.
    pendingAdStatistics_ = application.pendingAdStatistics();
    if (!pendingAdStatistics_.empty()) {
        foundation::Array ads;
        for (const auto& statistics : pendingAdStatistics_) {
            ads.emplace_back(statistics->dictionary());
        }
        signals["ads"] = ads;
    }
    if (!signals.empty()) {
        parameters["quality_signals"] = signals;
    }

    if (adUnitID_ && !adUnitID_->empty()) {
        parameters["slotname"] = *adUnitID_;
    }
    // With no ad type, banner is false and the interstitial branch is skipped too, so neither
    // format nor frame parameters are sent.
    const bool banner = adType_ && !adType_->isInterstitial();
    if (adType_ && adType_->isInterstitial()) {
        parameters["format"] = "interstitial_mb";
    }
    std::shared_ptr<GADSlotDelegate> delegate = slotDelegate();
    if (banner) {
        if (delegate) {
            // sz lists every size the delegate accepts, for example 320x50|300x250.
            if (std::optional<std::vector<GADAdSize>> sizes = delegate->validAdSizes()) {
                std::string text = multipleAdSizeParameterFromSizes(*sizes);
                if (!text.empty()) {
                    parameters["sz"] = text;
                }
            }
        }
        std::optional<graphics::Rect> frame = delegate ? delegate->delegateFrame() : std::nullopt;
        std::optional<graphics::Rect> bounds = delegate ? delegate->delegateBounds() : std::nullopt;
        // When the delegate gives no frame or bounds, the web view's own are used.
        parameters["ad_frame"] = rectangleDictionary(frame.value_or(webView_->frame()));
        parameters["ad_bounds"] = rectangleDictionary(bounds.value_or(webView_->bounds()));
    }
    // smart_h is sent only together with smart_w; the auto-height flag alone adds nothing.
    if (adType_ && (adType_->adSize().flags & kGADAdSizeFlagFullWidth)) {
        parameters["smart_w"] = "full";
        if (adType_->adSize().flags & kGADAdSizeFlagAutoHeight) {
            parameters["smart_h"] = "auto";
        }
    }
    gad_setIfNotNilObject(parameters,
                          requestID_ ? std::optional<foundation::Value>(*requestID_) : std::nullopt,
                          "request_id");
    if (delegate) {
        if (std::optional<foundation::Dictionary> position =
                delegate->coordinatesOfContentInScreen()) {
            parameters["ad_pos"] = *position;
        }
    }
    if (GADPublisherToolbarCredentials::hasToolbarCredentials()) {
        parameters["dpt"] = "1";
    }
    if (manualImpressionsEnabled_) {
        parameters["d_imp_hdr"] = "1";
    }
    if (inAppPurchaseDelegate()) {
        parameters["iap_set"] = "1";
    }
    foundation::Value https =
        foundation::UserDefaults::standard().objectForKey("dezuvo_gad_use_https");
    // force_https is sent unless the user default exists and is false.
    if (https.isNull() || https.boolValue()) {
        parameters["force_https"] = "1";
    }
    return parameters;
}

// For example, sizes of 320 x 50 and 300 x 250.5 give 320x50|300x250. An empty list gives an empty
// string, which the caller leaves out.
std::string GADSlot::multipleAdSizeParameterFromSizes(const std::vector<GADAdSize>& sizes) {
    std::string text;
    for (const GADAdSize& size : sizes) {
        graphics::Size points = GADAdSizeGetCGSize(size);
        if (!text.empty()) {
            text += "|";
        }
        text += std::to_string(wholePoints(points.width)) + "x" +
                std::to_string(wholePoints(points.height));
    }
    return text;
}

void GADSlot::returnPendingAdStatistics() {
    if (pendingAdStatistics_.empty()) {
        return;
    }
    GADApplication::sharedApplication().didNotSendAdStatistics(pendingAdStatistics_);
    pendingAdStatistics_.clear();
}

void GADSlot::loadAdURLWithParameters(const foundation::Dictionary& parameters) {
    // Answers that arrive after a timeout, a cancellation or an earlier answer are ignored,
    // because the state has already left requesting.
    if (state_ != GADSlotStateRequestingAdURL) {
        return;
    }
    std::shared_ptr<GADSlot> keepAlive = shared_from_this();
    didReceiveAdURL();
    foundation::Value answer(parameters);
    // An errors key, whatever its value, fails the request as invalid, with no reload scheduled.
    if (answer.contains("errors")) {
        didFailToReceiveAdWithError(
            std::make_shared<GADRequestError>(
                GADRequestError::errorWithCode(kGADErrorInvalidRequest, request_)),
            false, false);
        return;
    }
    const std::string scenario = answer["request_scenario"].stringValue();
    GADStatisticDictionary& statistics = *GADApplication::sharedApplication().statistics();
    if (scenario == "offline_empty") {
        statistics.incrementNumberForKey("oar", false);
        copySequenceNumberAsLast(statistics);
    } else if (scenario == "offline_buffer") {
        statistics.incrementNumberForKey("bas_off", false);
        statistics.incrementNumberForKey("oar", false);
        copySequenceNumberAsLast(statistics);
    } else if (scenario == "online_buffer") {
        statistics.incrementNumberForKey("bas_on", false);
    }
    // Only the exact string 1 turns protection on, and this method never turns it off.
    if (answer["enable_auto_click_protection"].stringValue() == "1") {
        webViewDelegate_->opener()->setAutoClickProtected(true);
    }
    auto ad = std::make_shared<GADAd>();
    const std::string* url = answer["url"].asString();
    // Without a url the ad has no URL set, and loadAd still runs with it.
    if (url) {
        ad->setAdURL(foundation::URL::fromString(*url));
    }
    loadAd(ad, std::nullopt);
}

void GADSlot::loadAd(const std::shared_ptr<GADAd>& ad,
                     const std::optional<foundation::Dictionary>& headers) {
    // Only a slot that asked for, or received, an ad URL may load; any other call is ignored.
    if (state_ != GADSlotStateRequestingAdURL && state_ != GADSlotStateReceivedAdURL) {
        return;
    }
    std::shared_ptr<GADSlot> keepAlive = shared_from_this();
    if (adFetcher_) {
        adFetcher_->cancel();
    }
    // The shown ad is dropped before the new one is fetched, so until the new ad is ready, click
    // and impression pings find no ad and do nothing.
    resetRequestState();
    loadingAd_ = ad;
    willFetchAdContent();
    if (ad && ad->hasAdNetworkJavaScript()) {
        loadAdNetworkJavaScriptRequest(ad);
        return;
    }
    // An ad network's render check ends with its ad: other ads load as
    // every banner's do.
    if (std::dynamic_pointer_cast<GADAdNetworkJavasSciptWebViewDelegate>(webViewDelegate_)) {
        webViewDelegate_ = std::make_shared<GADBannerWebViewDelegate>(keepAlive);
        webView_->setDelegate(webViewDelegate_);
    }
    auto banner = std::dynamic_pointer_cast<GADAdBanner>(ad);
    if (banner && adType_ && !adType_->isInterstitial()) {
        // A banner ad's own size and refresh interval are kept for setViewForAdUsingView and the
        // reload timer.
        newAdSize_ = banner->size().size;
        reloadInterval_ = banner->refreshInterval();
    }
    // A new fetcher is made for each load; callbacks from an older one are told apart by address
    // in the fetcher callbacks.
    adFetcher_ = std::make_shared<GADAdFetcher>();
    adFetcher_->fetchRemainingContentForAd(
        ad, headers, std::static_pointer_cast<GADAdFetcherDelegate>(keepAlive), request_);
}

void GADSlot::loadAdNetworkJavaScriptRequest(const std::shared_ptr<GADAd>& ad) {
    // Empty HTML fails as a network error with both flags set, so pending work is cancelled as
    // well.
    if (!ad || !ad->adHTML() || ad->adHTML()->empty()) {
        didFailToReceiveAdWithError(
            std::make_shared<GADRequestError>(
                GADRequestError::errorWithCode(kGADErrorNetworkError, "Empty ad HTML.")),
            true, true);
        return;
    }
    // This web-view delegate stays in place until loadAd next sees it and restores a banner
    // delegate.
    webViewDelegate_ = std::make_shared<GADAdNetworkJavasSciptWebViewDelegate>(
        shared_from_this(), ad->adNetworkPassbackURL());
    webView_->setDelegate(webViewDelegate_);
    webView_->loadHTMLString(*ad->adHTML(), ad->adBaseURL());
}

void GADSlot::invalidJavaScriptRequest() {
    // Each JavaScript callback counts only while the ad URL is still being requested.
    if (state_ != GADSlotStateRequestingAdURL) {
        return;
    }
    didFailToReceiveAdWithError(std::make_shared<GADRequestError>(GADRequestError::errorWithCode(
                                    kGADErrorInvalidRequest, request_)),
                                false, false);
}

void GADSlot::failedJavaScriptFile() {
    if (state_ != GADSlotStateRequestingAdURL) {
        return;
    }
    didFailToRetrieveSDKCoreWithError(GADRequestError::errorWithCode(kGADErrorNetworkError));
}

void GADSlot::javaScriptRequestTimedOut() {
    if (state_ != GADSlotStateRequestingAdURL) {
        return;
    }
    requestTimedOut();
}

void GADSlot::adFetcherDidFetchAd(GADAdFetcher& fetcher, const std::shared_ptr<GADAd>& ad) {
    // Results from a stale fetcher, or arriving outside the fetching state, are dropped.
    if (&fetcher != adFetcher_.get() || state_ != GADSlotStateFetchingAd) {
        return;
    }
    std::shared_ptr<GADSlot> keepAlive = shared_from_this();
    cancelRequestTimeout();
    didFetchAdContent();
    auto delegate = adResponseDelegate();
    // With no delegate, or one that returns false, the result becomes a failure with a null error,
    // which the owner hears as an internal error.
    if (delegate && delegate->slotDidReceiveAd(*this, ad)) {
        return;
    }
    adFetcherDidFailToFetchAdWithError(fetcher, nullptr);
}

void GADSlot::adFetcherDidFailToFetchAdWithError(GADAdFetcher& fetcher,
                                                 const std::shared_ptr<GADRequestError>& error) {
    if (&fetcher != adFetcher_.get() || state_ != GADSlotStateFetchingAd) {
        return;
    }
    std::shared_ptr<GADSlot> keepAlive = shared_from_this();
    // The slot fails first and the response delegate hears afterwards. When the slot is its own
    // delegate, that schedules a reload.
    didFailToReceiveAdWithError(error, false, false);
    if (auto delegate = adResponseDelegate()) {
        delegate->slotDidFailToReceiveAdWithError(*this, error);
    }
}

void GADSlot::slotDidFailToReceiveAdWithError(GADSlot&, const std::shared_ptr<GADRequestError>&) {
    scheduleAdReloadTimer();
}

bool GADSlot::slotDidReceiveAd(GADSlot&, const std::shared_ptr<GADAd>& ad) {
    // Native responses are taken only by owners with a response delegate of
    // their own; they and unclassified ones end as an internal error here.
    switch (ad ? ad->responseType() : kGADAdResponseTypeUnclassified) {
        case kGADAdResponseTypeHTML:
            return processAdResponse(ad);
        case kGADAdResponseTypeMediation:
            return processMediationAdResponse(ad);
        case kGADAdResponseTypeCustomRendering:
            return processCustomRenderingAdResponse(ad);
        default:
            return false;
    }
}

bool GADSlot::processAdResponse(const std::shared_ptr<GADAd>& ad) {
    loadingAd_ = ad;
    // A response interval replaces the stored one only when it is positive; zero keeps the
    // banner's or an earlier interval.
    if (ad->reloadInterval() > 0) {
        reloadInterval_ = ad->reloadInterval();
    }
    scheduleAdReloadTimer();
    // A custom size string resizes only banners; for an interstitial it clears any pending size.
    if (ad->customAdSizeString()) {
        const bool banner = adType_ && !adType_->isInterstitial();
        newAdSize_ =
            banner ? GADCGSizeFromAdSizeString(ad->customAdSizeString()) : graphics::Size();
    }
    webView_->scrollView()->setScrollEnabled(ad->isScrollEnabled());
    // HTML that is empty after trimming is a no-fill failure. true is still returned, because the
    // response was handled here.
    const std::string html = foundation::trimWhitespaceAndNewlines(ad->adHTML().value_or(""));
    if (html.empty()) {
        didFailToReceiveAdWithError(std::make_shared<GADRequestError>(
                                        GADRequestError::errorWithCode(kGADErrorNoFill, request_)),
                                    false, false);
        return true;
    }
    webView_->setAdDebugDialog(ad->debugDialog());
    // Rendering is set before the load starts, so webViewDidFinishLoad, which acts only in that
    // state, accepts the finish.
    willStartAdRendering();
    webView_->loadHTMLString(html, ad->adBaseURL());
    // The web view is handed to the owner as the ad view straight away, before the page has
    // finished.
    setViewForAdUsingView(webView_);
    return true;
}

bool GADSlot::processMediationAdResponse(const std::shared_ptr<GADAd>& ad) {
    willProcessMediationResponse();
    if (!adMediationGlue_) {
        didFailToReceiveAdWithError(nullptr, false, false);
        return true;
    }
    adMediationGlue_->processMediationAdResponse(ad);
    return true;
}

bool GADSlot::processCustomRenderingAdResponse(const std::shared_ptr<GADAd>& ad) {
    auto delegate = slotDelegate();
    if (delegate && delegate->slotShouldUseCustomRenderingForAd(*this, ad) == std::optional(true)) {
        // An owner-rendered ad stops refreshing for the slot's life; reloadable_ is set back to
        // true only in initialize.
        reloadable_ = false;
        deactivateReloadTimer();
        // The owner renders it; as the slot's ad its clicks and impressions are pinged.
        finishedLoadingAdResponse(ad);
        return true;
    }
    // When the owner declines custom rendering, the ad is handled as plain HTML.
    ad->setResponseType(kGADAdResponseTypeHTML);
    return processAdResponse(ad);
}

void GADSlot::finishedLoadingAdResponse(const std::shared_ptr<GADAd>& ad) {
    ad_ = ad;
    loadingAd_.reset();
}

void GADSlot::setViewForAdUsingView(const std::shared_ptr<ui::View>& view) {
    std::shared_ptr<GADSlotDelegate> delegate = slotDelegate();
    if (delegate) {
        delegate->slotDidReceiveAdView(*this, view);
    }
    // A zero newAdSize_ means no size came with the response; the ad view has still been handed
    // over.
    if (newAdSize_.isZero()) {
        return;
    }
    const GADAdSize size = GADAdSizeFromCGSize(newAdSize_);
    std::optional<std::vector<GADAdSize>> validSizes =
        delegate ? delegate->validAdSizes() : std::nullopt;
    // A size outside the delegate's valid sizes, or no list at all, is ignored, and the pending
    // size is still cleared.
    if (validSizes && validateAdResponseWithAdSize(size, *validSizes)) {
        // slotWillResizeToAdSize is sent only when the size really changes. setAdSizeAndReload
        // runs with reload false, so resizing does not fetch again.
        if (!adType_ || GADAdSizeGetCGSize(adType_->adSize()) != newAdSize_) {
            delegate->slotWillResizeToAdSize(*this, size);
        }
        delegate->setAdSizeAndReload(size, false);
        if (view == webView_) {
            // The web view is made to fill the delegate's bounds.
            if (std::optional<graphics::Rect> bounds = delegate->delegateBounds()) {
                webView_->setFrame(*bounds);
            }
        }
    }
    newAdSize_ = graphics::Size();
}

bool GADSlot::validateAdResponseWithAdSize(GADAdSize size,
                                           const std::vector<GADAdSize>& validAdSizes) {
    return std::any_of(validAdSizes.begin(), validAdSizes.end(), [size](const GADAdSize& valid) {
        return GADAdSizeIsEqualToAdSize(valid, size);
    });
}

void GADSlot::didMakeAdImpression() {
    GADApplication::sharedApplication().statistics()->incrementNumberForKey("pimp", false);
    pingImpressionURLs();
}

void GADSlot::willLeaveAppDueToClick() {
    if (ad_) {
        ad_->statistics()->setObjectForKeyedSubscript("pclb", true);
    }
}

void GADSlot::pingURLs(const std::vector<foundation::URL>& urls) {
    if (!urls.empty()) {
        GADClickTrackerCollection::sharedInstance().trackURLs(urls, false);
    }
}

void GADSlot::pingClickURLs() {
    if (ad_) {
        pingURLs(ad_->clickURLs());
    }
}

void GADSlot::pingImpressionURLs() {
    if (ad_) {
        pingURLs(ad_->impressionURLs());
    }
}

void GADSlot::pingManualTrackingURLs() {
    if (ad_) {
        pingURLs(ad_->manualImpressionURLs());
    }
}

void GADSlot::adWasClicked() {
    GADApplication::sharedApplication().incrementTotalAdClickCount();
    if (!ad_) {
        // The app-wide click count grows even with no ad; the per-ad click time and count need
        // one.
        return;
    }
    ad_->statistics()->setObjectForKeyedSubscript("tclickcurr",
                                                  GADAbsoluteTime::absoluteTimeInMilliseconds());
    ad_->statistics()->incrementNumberForKey("pcc", true);
}

foundation::URL GADSlot::spamClickURLWithURL(const foundation::URL& url) {
    // Notification URLs and about:blank pass through unchanged, with no ticket recorded.
    if (GADNotification::isNotificationURL(url) || url.absoluteString() == "about:blank") {
        return url;
    }
    // An impression ticket in the URL is stored on the shown ad, even when no signal is added
    // later.
    if (std::optional<std::string> ticket = GADNSURLUtilities::gad_impressionTicket(url);
        ticket && ad_) {
        ad_->statistics()->setObjectForKeyedSubscript("pit", *ticket);
    }
    // Only ad-server URLs with a query and a non-empty ai value get a signal.
    if (!url.query() || url.query()->empty() || !isDezuvoAdURL(url)) {
        return url;
    }
    const std::string ai = url.queryValue("ai").value_or("");
    if (ai.empty()) {
        return url;
    }
    std::string signal;
    bool collected = false;
    // The signal is collected on the main thread while this thread waits; signal and collected are
    // filled through the captured references.
    GADMacros::runSynchronouslyOnMainThreadWithBlock(
        [&] { collected = GADSignalCollector::collectSignal(ai, signal); });
    if (!collected) {
        return url;
    }
    // A signal that cannot be appended leaves the URL as it was.
    return GADNSURLUtilities::gad_appendQueryValue(url, std::nullopt, signal).value_or(url);
}

bool GADSlot::isDezuvoAdURL(const foundation::URL& url) {
    if (!url.host()) {
        return false;
    }
    // A non-empty as_domains user default, separated by commas, replaces the built-in list.
    // Matching is a case-sensitive suffix test on the host.
    std::string domains =
        foundation::UserDefaults::standard().stringForKey("as_domains").value_or("");
    if (domains.empty()) {
        domains = kDefaultAdDomains;
    }
    for (const std::string& suffix : foundation::components(domains, ",")) {
        // An empty entry would match every host.
        if (!suffix.empty() && url.host()->ends_with(suffix)) {
            return true;
        }
    }
    return false;
}

void GADSlot::armRequestTimeout() {
    // Arming again replaces any running timeout. The closure holds the slot weakly, so a pending
    // timeout does not keep the slot alive.
    cancelRequestTimeout();
    std::weak_ptr<GADSlot> weakSelf = weak_from_this();
    requestTimeoutTimer_ = foundation::RunLoop::main().performAfter(kRequestTimeout, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->requestTimedOut();
        }
    });
}

void GADSlot::cancelRequestTimeout() {
    if (requestTimeoutTimer_) {
        requestTimeoutTimer_->invalidate();
        requestTimeoutTimer_.reset();
    }
}

void GADSlot::requestTimedOut() {
    // The fired timer is forgotten first. A timeout outside the requesting-to-fetching range
    // changes nothing.
    requestTimeoutTimer_.reset();
    if (state_ < GADSlotStateRequestingAdURL || state_ > GADSlotStateFetchingAd) {
        return;
    }
    if (adFetcher_) {
        adFetcher_->cancel();
        adFetcher_.reset();
    }
    // The request fails with a timeout error, and no reload is scheduled.
    didFailToReceiveAdWithError(std::make_shared<GADRequestError>(
                                    GADRequestError::errorWithCode(kGADErrorTimeout, request_)),
                                false, false);
}
