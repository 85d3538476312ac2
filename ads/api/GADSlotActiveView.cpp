// The slot's viewability reporting: a monitor on the ad's web view while an
// ad that asks for it is shown, each sample sent as a report into an
// SDK-core page of the slot's own (after the ad's position report for the
// swipe to a store sheet), and the page's verdict passed to MRAID ads.

#include "ads/api/GADAd.h"
#include "ads/api/GADRequest.h"
#include "ads/api/GADSlot.h"
#include "ads/api/GADSlotSwipeToViewController.h"
#include "ads/foundation/GADAbsoluteTime.h"
#include "ads/foundation/GADActiveViewMonitor.h"
#include "ads/foundation/GADDevice.h"
#include "ads/webview/GADActiveViewSDKCoreWebView.h"
#include "ads/webview/GADSDKCoreController.h"
#include "ads/webview/GADWebView.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

// Name of the page function that each report calls; activeViewJSCommandWithParams builds the call
// as VIRA_updateActiveView({"units":[...]}).
constexpr const char* kUpdateActiveViewFunction = "VIRA_updateActiveView";

// Hands the monitor's samples to the slot without keeping the slot alive.
class MonitorForwarder : public GADActiveViewMonitorDelegate {
  public:
    explicit MonitorForwarder(std::weak_ptr<GADSlot> slot) : slot_(std::move(slot)) {}
    // A refresh reaches the slot only while the slot still exists; once the slot is gone, the
    // sample is dropped.
    void didRefreshActiveViewMonitor(GADActiveViewMonitor& monitor) override {
        if (auto slot = slot_.lock()) {
            slot->didRefreshActiveViewMonitor(monitor);
        }
    }

  private:
    std::weak_ptr<GADSlot> slot_;
};

}  // namespace

// Passes the web view's visibility straight on; notifyMRAIDCreativeWithVisibility drops it for ads
// that are not MRAID.
void GADSlot::webViewDidChangeActiveViewVisibility(GADWebView& webView) {
    notifyMRAIDCreativeWithVisibility(webView.activeViewVisibility());
}

// A web view with no window counts as off screen, and startActiveViewReporting starts monitoring
// only when this holds.
bool GADSlot::monitoredViewIsSubviewOfDeviceScreen() const {
    return webView_->window() != nullptr;
}

// Monitoring is wanted when the ad has active view configurations, is MRAID, or has swipe-to-view
// configurations; with no ad it is false.
bool GADSlot::canEnableActiveViewMonitoring() const {
    return ad_ && (ad_->activeViewConfigurations() || ad_->isMRAIDEnabled() ||
                   ad_->swipeToViewControllerConfigurations());
}

// Any earlier monitor and page are torn down first, so a reset never leaves two monitors
// reporting; a new monitor, sequence number and page follow only if the ad still wants monitoring.
void GADSlot::resetActiveViewReporting() {
    finishActiveViewReporting();
    if (!canEnableActiveViewMonitoring()) {
        return;
    }
    const auto controller = GADSDKCoreController::sharedInstance();
    activeViewMonitor_ =
        GADActiveViewMonitor::make(webView_, controller->activeViewMonitorRefreshIntervals());
    // If the monitor cannot be made, no page is taken and no sequence number is spent.
    if (!activeViewMonitor_) {
        return;
    }
    // This number goes into every report as hashCode, so reports from this monitor differ from
    // those of an earlier one.
    ++activeViewMonitorSequenceNumber_;
    SDKCoreWebView_ = controller->nextSDKCoreWebView();
    // The verdict observer is set only after SDKCoreWebView_ is assigned, because
    // observeActiveViewVerdicts reads it.
    observeActiveViewVerdicts();
    // The forwarder holds the slot weakly, so the monitor keeping its delegate does not keep the
    // slot alive.
    activeViewMonitor_->setDelegate(std::make_shared<MonitorForwarder>(weak_from_this()));
}

// Only MRAID ads get the page's verdicts; willLoadMRAIDAd calls this again when an ad that is
// already monitored turns MRAID later.
void GADSlot::observeActiveViewVerdicts() {
    if (SDKCoreWebView_ && isMRAIDEnabled()) {
        if (auto page = SDKCoreWebView_->activeViewWebView()) {
            page->setActiveViewObserver(std::weak_ptr<GADActiveViewObserver>(shared_from_this()));
        }
    }
}

// One sample is taken at once, whether or not the view is on screen yet.
void GADSlot::startActiveViewReporting() {
    resetActiveViewReporting();
    if (activeViewMonitor_) {
        activeViewMonitor_->sample();
        // An ad in no window is not on screen: moving into one starts it.
        if (monitoredViewIsSubviewOfDeviceScreen()) {
            activeViewMonitor_->startMonitoring();
        }
    }
}

// Order matters: monitoring stops and the delegate is cleared before the unload report, so no
// refresh report follows it, and the report goes out while both the monitor and the page still
// exist. The page's observer is then cleared before the page goes back to the shared controller.
void GADSlot::finishActiveViewReporting() {
    if (activeViewMonitor_) {
        activeViewMonitor_->stopMonitoring();
        activeViewMonitor_->setDelegate(nullptr);
        activeViewMonitorWillUnload();
        activeViewMonitor_.reset();
    }
    if (SDKCoreWebView_) {
        if (auto page = SDKCoreWebView_->activeViewWebView()) {
            page->setActiveViewObserver({});
        }
        GADSDKCoreController::sharedInstance()->finishedUsingSDKCoreWebView(SDKCoreWebView_);
        SDKCoreWebView_.reset();
    }
}

// Dereferences activeViewMonitor_ without a check; finishActiveViewReporting calls it inside its
// own null check.
void GADSlot::activeViewMonitorWillUnload() {
    sendActiveViewReport(*activeViewMonitor_, true);
}

// Each refresh lets the swipe-to-view controller recheck first, then tells MRAID ads their
// exposure, then reports to the page as not unloaded.
void GADSlot::didRefreshActiveViewMonitor(GADActiveViewMonitor& monitor) {
    if (swipeToViewController_) {
        swipeToViewController_->canEnableSwipeToViewController();
    }
    notifyMRAIDCreativeWithExposure(monitor);
    sendActiveViewReport(monitor, false);
}

// Nothing is sent if the parameters fail to encode or the slot holds no page.
void GADSlot::sendActiveViewReport(GADActiveViewMonitor& monitor, bool activeViewUnloaded) {
    const auto command =
        activeViewJSCommandWithParams(activeViewParameters(monitor, activeViewUnloaded));
    if (command && SDKCoreWebView_) {
        SDKCoreWebView_->executeJavaScriptCommand(*command);
    }
}

// Returns nothing when the parameters are absent or cannot be written as JSON; otherwise returns
// the call text.
std::optional<std::string> GADSlot::activeViewJSCommandWithParams(
    const std::optional<foundation::Value>& params) {
    if (!params) {
        return std::nullopt;
    }
    const auto json = foundation::JSON::write(*params);
    if (!json) {
        return std::nullopt;
    }
    return std::string(kUpdateActiveViewFunction) + "(" + *json + ")";
}

// adBox is the web view's bounds in window coordinates, and isSubViewOfVisibleWindow is "1" only
// when the view has a window, that window is not hidden and the app is active.
foundation::Dictionary GADSlot::activeViewParameters(GADActiveViewMonitor& monitor,
                                                     bool activeViewUnloaded) const {
    const auto window = webView_->window();
    const bool inVisibleWindow =
        window && !window->isHidden() &&
        ui::Application::shared().applicationState() == ui::ApplicationState::active;
    foundation::Dictionary unit{
        {"adBox", dictionaryForBounds(webView_->convertRectToView(webView_->bounds(), nullptr))},
        {"globalVisibleBox", dictionaryForBounds(monitor.monitoredViewVisibleBounds())},
        {"viewBox", dictionaryForBounds(GADDevice::currentDevice().standardizedApplicationFrame())},
        {"isSubViewOfVisibleWindow", inVisibleWindow ? "1" : "0"},
        {"isVisible", monitor.isMonitoredViewVisible() ? "1" : "0"},
        {"viraVersion", GADRequest::sdkVersion()},
        {"adFormat", adFormat()},
        {"timestamp", GADAbsoluteTime::absoluteTimeInMilliseconds()},
        {"hashCode", activeViewMonitorSequenceNumber_},
    };
    // activeViewJSON is added only when the ad has configurations, so MRAID-only ads report
    // without it.
    if (ad_ && ad_->activeViewConfigurations()) {
        unit["activeViewJSON"] = *ad_->activeViewConfigurations();
    }
    // The last report before unloading is marked with done reason "u".
    if (activeViewUnloaded) {
        unit["doneReasonCode"] = "u";
    }
    // The page always gets a units array with exactly one entry.
    return foundation::Dictionary{{"units", foundation::Array{foundation::Value(unit)}}};
}

// Interstitial slots report "interstitial_mb"; every other slot reports "banner_mb".
std::string GADSlot::adFormat() const {
    return isInterstitialSlot() ? "interstitial_mb" : "banner_mb";
}

// Standardizing first keeps the edges ordered when a size is negative: origin (10, 20) with size
// (-4, 6) becomes origin (6, 20) with size (4, 6), giving top 20, bottom 26, left 6, right 10.
foundation::Dictionary GADSlot::dictionaryForBounds(const graphics::Rect& bounds) {
    const graphics::Rect box = bounds.standardized();
    return {{"top", box.origin.y},
            {"bottom", box.origin.y + box.size.height},
            {"left", box.origin.x},
            {"right", box.origin.x + box.size.width}};
}

// Entering a window resumes monitoring; leaving one takes a last sample before stopping, so the
// off-screen state is sampled.
void GADSlot::bannerDidMoveToWindow(const std::shared_ptr<ui::Window>& window) {
    if (!activeViewMonitor_) {
        return;
    }
    if (window) {
        activeViewMonitor_->startMonitoring();
    } else {
        activeViewMonitor_->sample();
        activeViewMonitor_->stopMonitoring();
    }
}

// The interstitial counterpart of entering a window.
void GADSlot::interstitialViewWillAppear() {
    if (activeViewMonitor_) {
        activeViewMonitor_->startMonitoring();
    }
}

// As when a banner leaves its window, a last sample comes before stopping.
void GADSlot::interstitialViewWillDisappear() {
    if (activeViewMonitor_) {
        activeViewMonitor_->sample();
        activeViewMonitor_->stopMonitoring();
    }
}
