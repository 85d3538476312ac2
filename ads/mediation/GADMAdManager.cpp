/*
 * Runs a mediation waterfall. mediateForAdType copies the config's ad network entries into a
 * queue, and makeAdRequest pops entries until one has an adapter class, wraps it in a banner or
 * interstitial connector and starts a timeout. requestingConnector_ is the connector whose turn it
 * is, and receivedConnector_ is the one whose ad was taken; answers from other connectors, or from
 * anyone during another connector's turn, are ignored. Failures and timeouts move to the next
 * entry, and an empty queue ends in a no-fill report and an error.
 */
#include "ads/mediation/GADMAdManager.h"

#include "ads/foundation/GADClickTrackerCollection.h"
#include "ads/mediation/GADClickTrackerCollectionMediation.h"
#include "ads/mediation/GADMAdNetworkConnectorBanner.h"
#include "ads/mediation/GADMAdNetworkConnectorInterstitial.h"
#include "ads/mediation/GADMUtilities.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Thread.h"

// The timer and the main-loop work tagged with this manager are cancelled before the connectors
// detach.
GADMAdManager::~GADMAdManager() {
    invalidateTimeoutTimer();
    foundation::RunLoop::main().cancelPerforms(this);
    for (const auto& connector : {requestingConnector_, receivedConnector_}) {
        if (connector) {
            connector->detach();
        }
    }
}

// The connector is moved into an empty block on the main run loop, so it is destroyed on a later
// turn rather than inside the call that replaced it; the caller's pointer is left empty, and a
// null pointer does nothing.
void GADMAdManager::releaseLater(std::shared_ptr<GADMAdNetworkConnector>& connector) {
    if (!connector) {
        return;
    }
    foundation::RunLoop::main().perform([released = std::move(connector)] {});
    connector.reset();
}

void GADMAdManager::setDelegate(const std::shared_ptr<GADMDelegate>& delegate) {
    delegate_ = delegate;
    // Connectors get the new delegate too, so a change made during a request reaches the network
    // in flight.
    for (const auto& connector : {requestingConnector_, receivedConnector_}) {
        if (connector) {
            connector->setGadmDelegate(delegate);
        }
    }
}

void GADMAdManager::mediateForAdType(const std::shared_ptr<GADAdType>& adType,
                                     const std::shared_ptr<GADMConfig>& config) {
    adType_ = adType;
    config_ = config;
    // During a request only the ad type and config are stored; the queue is not rebuilt and no new
    // request starts.
    if (requestInProgress_) {
        return;
    }
    queue_.clear();
    if (config_) {
        queue_.assign(config_->adNetworkConfigs().begin(), config_->adNetworkConfigs().end());
    }
    if (auto delegate = this->delegate()) {
        delegate->resetTimingAdapters();
    }
    makeAdRequest();
}

void GADMAdManager::makeAdRequest() {
    // Off the main thread the request is re-posted to the main loop with zero delay, tagged with
    // this manager so cancelPendingActions can drop it; the weak pointer lets it lapse if the
    // manager is gone.
    if (!foundation::Thread::isMainThread()) {
        std::weak_ptr<GADMAdManager> weakSelf = weak_from_this();
        foundation::RunLoop::main().performAfter(
            0,
            [weakSelf] {
                if (auto self = weakSelf.lock()) {
                    self->makeAdRequest();
                }
            },
            this);
        return;
    }
    std::shared_ptr<GADMDelegate> delegate = this->delegate();
    std::shared_ptr<GADMAdNetworkConfig> entry;
    // Each popped entry starts an adapter timing, and an entry with no adapter class ends it at
    // once as NoAdapter, so a queue of [no class, A] gives start, end NoAdapter, start, then A is
    // chosen.
    while (!queue_.empty() && !entry) {
        std::shared_ptr<GADMAdNetworkConfig> next = std::move(queue_.front());
        queue_.pop_front();
        if (delegate) {
            delegate->startTimingAdapter();
        }
        if (next && next->adapterClass()) {
            entry = std::move(next);
        } else if (delegate) {
            delegate->endTimingAdapterWithExitCode(GADMediationExitCodeNoAdapter);
        }
    }
    // An empty queue, or one with no usable entry, ends the waterfall as no fill.
    if (!entry) {
        invalidateTimeoutTimer();
        reportNoFill();
        if (delegate) {
            delegate->gadmDidFailToReceiveAdWithError(
                GADRequestError::errorWithCode(kGADErrorMediationNoFill));
        }
        return;
    }
    // From here isAnswerDuringOtherTurn rejects every other connector until this one answers or
    // times out.
    requestInProgress_ = true;
    std::shared_ptr<GADMAdNetworkConnector> connector;
    if (adType_ && adType_->isInterstitial()) {
        connector = GADMAdNetworkConnectorInterstitial::make(config_, entry);
    } else {
        connector = GADMAdNetworkConnectorBanner::make(config_, entry);
    }
    connector->setGadmDelegate(delegate);
    connector->setAdManager(shared_from_this());
    // The previous requesting connector is released later but not detached here.
    releaseLater(requestingConnector_);
    requestingConnector_ = connector;
    lastRequestTime_ = foundation::Date::now();
    // The timeout starts before the adapter is asked, so an answer that arrives during
    // getAdFromAdapterWithType still cancels it.
    scheduleTimeout(connector);
    connector->getAdFromAdapterWithType(adType_);
}

// Only one timeout runs at a time; without a config the default timeout is used. The timer keeps
// its connector so the handler can tell whether that connector's turn is still running.
void GADMAdManager::scheduleTimeout(const std::shared_ptr<GADMAdNetworkConnector>& connector) {
    invalidateTimeoutTimer();
    const double timeout =
        config_ ? config_->adNetworkTimeout() : GADMConfig::kDefaultAdNetworkTimeout;
    std::weak_ptr<GADMAdManager> weakSelf = weak_from_this();
    adNetworkTimeoutTimer_ =
        foundation::Timer::scheduled(timeout, false, [weakSelf, connector](foundation::Timer&) {
            if (auto self = weakSelf.lock()) {
                self->adNetworkTimeoutHandler(connector);
            }
        });
}

void GADMAdManager::adNetworkTimeoutHandler(
    const std::shared_ptr<GADMAdNetworkConnector>& connector) {
    // A timer for a connector that no longer has the turn is stale and ignored.
    if (connector != requestingConnector_) {
        return;
    }
    if (auto delegate = this->delegate()) {
        delegate->endTimingAdapterWithExitCode(GADMediationExitCodeTimeout);
    }
    resetRequestingState();
    connector->askAdapterToStopBeingDelegate();
    // A connector that is also the received one keeps its shown ad, so it is not detached.
    if (connector != receivedConnector_) {
        connector->detach();
    }
    releaseLater(requestingConnector_);
    requestNextAdNetwork();
}

// The timer is held weakly, and the handle is cleared even if the timer has already fired.
void GADMAdManager::invalidateTimeoutTimer() {
    if (auto timer = adNetworkTimeoutTimer_.lock()) {
        timer->invalidate();
    }
    adNetworkTimeoutTimer_.reset();
}

void GADMAdManager::resetRequestingState() {
    invalidateTimeoutTimer();
    requestInProgress_ = false;
}

// The ad type is stored even when there is no received adapter, and the result is then false; a
// null type passes a default size.
bool GADMAdManager::changeAdTypeTo(const std::shared_ptr<GADAdType>& adType) {
    adType_ = adType;
    if (!receivedConnector_ || !receivedConnector_->adapter()) {
        return false;
    }
    return receivedConnector_->adapter()->changeAdSizeTo(adType ? adType->adSize() : GADAdSize{});
}

void GADMAdManager::presentInterstitialFromRootViewController(
    const std::shared_ptr<ui::ViewController>& rootViewController) {
    if (receivedConnector_ && receivedConnector_->adapter()) {
        receivedConnector_->adapter()->presentInterstitialFromRootViewController(
            rootViewController);
    }
}

// Only the tagged main-loop work and the timer are cancelled; the connectors are left as they are.
void GADMAdManager::cancelPendingActions() {
    foundation::RunLoop::main().cancelPerforms(this);
    invalidateTimeoutTimer();
}

void GADMAdManager::cancel() {
    cancelPendingActions();
    // Both connectors stop being adapter delegates and detach, and the cleared queue ensures no
    // further network is tried; receivedConnector_ stays set.
    for (const auto& connector : {requestingConnector_, receivedConnector_}) {
        if (connector) {
            connector->askAdapterToStopBeingDelegate();
            connector->detach();
        }
    }
    releaseLater(requestingConnector_);
    requestInProgress_ = false;
    queue_.clear();
}

// Accepting the requesting connector also ends its turn, stopping the timer and clearing
// requestInProgress_; the received connector's answers are accepted without that.
bool GADMAdManager::shouldProcessResponseFromConnector(const GADMAdNetworkConnector& connector) {
    if (&connector == requestingConnector_.get()) {
        resetRequestingState();
        return true;
    }
    return &connector == receivedConnector_.get();
}

// The same test as the answer handlers use, but with no side effect on the turn.
bool GADMAdManager::takesAnswerFromConnector(const GADMAdNetworkConnector& connector) const {
    return !isAnswerDuringOtherTurn(connector) &&
           (&connector == requestingConnector_.get() || &connector == receivedConnector_.get());
}

bool GADMAdManager::isAnswerDuringOtherTurn(const GADMAdNetworkConnector& connector) const {
    return requestInProgress_ && &connector != requestingConnector_.get();
}

// Passing the current connector does nothing; otherwise the old one is detached and released
// later.
void GADMAdManager::replaceReceivedConnector(
    const std::shared_ptr<GADMAdNetworkConnector>& connector) {
    if (receivedConnector_ == connector) {
        return;
    }
    if (receivedConnector_) {
        receivedConnector_->detach();
    }
    releaseLater(receivedConnector_);
    receivedConnector_ = connector;
}

// Returns false when the answer is refused; the adapter timing ends before the delegate hears of
// the ad.
bool GADMAdManager::adRequestReturnsFromConnectorWithView(
    const std::shared_ptr<GADMAdNetworkConnector>& connector,
    const std::shared_ptr<ui::View>& view) {
    if (isAnswerDuringOtherTurn(*connector) || !shouldProcessResponseFromConnector(*connector)) {
        return false;
    }
    std::shared_ptr<GADMDelegate> delegate = this->delegate();
    if (delegate) {
        delegate->endTimingAdapterWithExitCode(GADMediationExitCodeAd);
    }
    replaceReceivedConnector(connector);
    if (delegate) {
        delegate->gadmDidReceiveAd(view);
    }
    return true;
}

void GADMAdManager::adRequestReturnsFromConnectorWithInterstitial(
    const std::shared_ptr<GADMAdNetworkConnector>& connector,
    const std::shared_ptr<void>& interstitial) {
    if (isAnswerDuringOtherTurn(*connector) || !shouldProcessResponseFromConnector(*connector)) {
        return;
    }
    std::shared_ptr<GADMDelegate> delegate = this->delegate();
    // A repeat answer from the connector already received does not end another timing or replace
    // anything.
    if (connector != receivedConnector_) {
        if (delegate) {
            delegate->endTimingAdapterWithExitCode(GADMediationExitCodeAd);
        }
        replaceReceivedConnector(connector);
    }
    // The turn's pointer is released, while receivedConnector_ keeps this connector.
    releaseLater(requestingConnector_);
    if (delegate) {
        delegate->gadmDidReceiveInterstitial(interstitial);
    }
}

void GADMAdManager::adRequestFailedFromConnectorWithError(
    const std::shared_ptr<GADMAdNetworkConnector>& connector, const foundation::Error& error) {
    if (isAnswerDuringOtherTurn(*connector)) {
        return;
    }
    // wasRequesting tells a failure during this connector's turn from a later failure of the
    // network already shown.
    const bool wasRequesting = connector == requestingConnector_;
    if (!shouldProcessResponseFromConnector(*connector)) {
        return;
    }
    // The refresh flag is read before the connector can be detached and released.
    const bool refreshed = connector->didNetworkRefresh();
    if (wasRequesting && connector != receivedConnector_) {
        connector->detach();
        releaseLater(requestingConnector_);
    }
    std::shared_ptr<GADMDelegate> delegate = this->delegate();
    // For a banner a failed network refresh is reported as a refresh error and the waterfall does
    // not move on.
    if (!(adType_ && adType_->isInterstitial()) && refreshed) {
        if (delegate) {
            delegate->gadmBannerAdRefreshFailedWithError(
                GADRequestError::errorWithCode(kGADErrorServerError, error.localizedDescription));
        }
        return;
    }
    // Only the network whose turn it is moves the waterfall on: a shown
    // network failing later has no request left to fail.
    if (!wasRequesting || connector == receivedConnector_) {
        return;
    }
    updateAdapterTimingsForError(error);
    requestNextAdNetwork();
}

// Only kGADErrorNoFill in kGADErrorDomain counts as no fill; any other error ends the timing as
// Error.
void GADMAdManager::updateAdapterTimingsForError(const foundation::Error& error) {
    if (auto delegate = this->delegate()) {
        const bool noFill = error.domain == kGADErrorDomain && error.code == kGADErrorNoFill;
        delegate->endTimingAdapterWithExitCode(noFill ? GADMediationExitCodeNoFill
                                                      : GADMediationExitCodeError);
    }
}

void GADMAdManager::reportNoFill() {
    // Durations and exit codes are read before the timings are reset, so the no-fill tracking
    // carries them and the next round starts empty; without a config, the URLs, qdata and app key
    // are absent.
    std::optional<std::string> durations;
    std::optional<std::string> exitCodes;
    if (auto delegate = this->delegate()) {
        durations = delegate->adapterDurationsParameter();
        exitCodes = delegate->adapterExitCodesParameter();
        delegate->resetTimingAdapters();
    }
    GADClickTrackerCollectionMediation::trackMediationURLsFromTemplates(
        GADClickTrackerCollection::sharedInstance(), config_ ? config_->noFillURLs() : std::nullopt,
        GADMUtilities::noFillTemplate(), std::nullopt, std::nullopt,
        config_ ? config_->qdata() : std::nullopt,
        config_ ? std::optional<std::string>(config_->appKey()) : std::nullopt, false, durations,
        exitCodes);
}
