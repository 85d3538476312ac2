/*
 * Full-screen ad screen controller. Presenting it makes it hold itself strongly and observe
 * returns to the foreground; when it is the first ad screen in the stack, it also tells its slot,
 * hides the status bar and disables the idle timer. Giving the screen back, through
 * relinquishScreen or an ended presentation, goes through endPresentation. That drops the
 * self-reference and, for the first screen, tells the slot and restores the publisher's status bar
 * and idle-timer settings. A screen stacked over another GADViewController skips the slot and
 * system-state steps.
 */
#include "ads/presentation/GADViewController.h"

#include "ads/foundation/GADAbsoluteTime.h"
#include "ads/foundation/GADMacros.h"
#include "ads/foundation/GADStatisticDictionary.h"
#include "ads/presentation/GADScreenSlot.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Application.h"

// A value of 1 falls to the default case of both orientation switches, allowing every orientation.
GADViewController::GADViewController() : GADViewController(1) {}

GADViewController::GADViewController(std::int64_t supportedOrientations)
    : supportedOrientations_(supportedOrientations) {
    setModalTransitionStyle(ui::ModalTransitionStyle::coverVertical);
}

// Only the screen presented first reports dismissal to the slot, so a stack of screens reports
// once.
GADViewController::~GADViewController() {
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    if (presentedAsFirst_) {
        if (auto slot = slot_.lock()) {
            slot->adDidDismissScreen();
        }
    }
}

bool GADViewController::shouldDismissOnAppClose() {
    return true;
}

void GADViewController::presentFrom(const ui::ViewController::Ptr& controller) {
    controller->presentViewController(selfPtr(), true);
}

void GADViewController::dismiss() {
    if (auto presenter = parent()) {
        presenter->dismissViewController(true);
    }
}

void GADViewController::hideStatusBar() {
    // statusBarWasHidden_ records the prior state, so restoreStatusBar leaves alone a bar that was
    // hidden before.
    if (modalPresentationStyle() != ui::ModalPresentationStyle::fullScreen) {
        return;
    }
    ui::Application& application = ui::Application::shared();
    statusBarWasHidden_ = application.isStatusBarHidden();
    if (!statusBarWasHidden_) {
        application.setStatusBarHidden(true);
    }
}

void GADViewController::restoreStatusBar() {
    if (statusBarWasHidden_ || modalPresentationStyle() != ui::ModalPresentationStyle::fullScreen) {
        return;
    }
    ui::Application::shared().setStatusBarHidden(false);
}

void GADViewController::setSupportedOrientations(std::int64_t orientations) {
    // Zero is ignored and the previous value kept.
    if (orientations != 0) {
        supportedOrientations_ = orientations;
    }
}

// A null parent counts as first.
bool GADViewController::isFirstGADViewController() const {
    return !std::dynamic_pointer_cast<GADViewController>(parent());
}

void GADViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto v = view();
    v->setAutoresizingMask(ui::Autoresizing::flexibleWidth | ui::Autoresizing::flexibleHeight);
    v->setOpaque(true);
    v->setBackgroundColor(graphics::Color::blackColor());
    v->setClipsToBounds(true);
}

void GADViewController::viewDidAppear(bool animated) {
    // Interaction is off while presenting, so only the first appearance, the system's or the
    // forced one scheduled after presenting, runs the base call and re-enables it. Later calls
    // only set viewDidAppear_.
    if (!view()->isUserInteractionEnabled()) {
        ui::ViewController::viewDidAppear(animated);
        view()->setUserInteractionEnabled(true);
        if (isFirstGADViewController() && interactingWithParent_) {
            interactingWithParent_ = false;
        }
    }
    viewDidAppear_ = true;
}

void GADViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    recordLandingPageDismissal();
    if (isFirstGADViewController() && interactingWithParent_) {
        interactingWithParent_ = false;
    }
    viewDidAppear_ = false;
}

// screenTakenAway does nothing when relinquishScreen already gave the screen back.
void GADViewController::presentationDidEnd() {
    ui::ViewController::presentationDidEnd();
    screenTakenAway();
    didLeaveScreen();
}

// This needs both a slot and its statistics. It stamps the dismiss time and, when tclickcurr holds
// a value, appends the pair [click, now] to tclick.
void GADViewController::recordLandingPageDismissal() {
    auto slot = slot_.lock();
    auto statistics = slot ? slot->adStatistics() : nullptr;
    if (!statistics) {
        return;
    }
    const std::uint64_t now = GADAbsoluteTime::absoluteTimeInMilliseconds();
    statistics->setObject("tlanding_page_load_dismiss", now, true);
    foundation::Value click = statistics->objectForKey("tclickcurr");
    if (!click.isNull()) {
        statistics->addObjectToArrayWithKey(foundation::Array{click, foundation::Value(now)},
                                            "tclick", true);
    }
}

bool GADViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const {
    // A value of 3 allows either landscape orientation, 2 only portrait, and any other value every
    // orientation.
    switch (supportedOrientations_) {
        case 3:
            return ui::isLandscape(o);
        case 2:
            return o == ui::InterfaceOrientation::portrait;
        default:
            return true;
    }
}

int GADViewController::supportedInterfaceOrientations() const {
    switch (supportedOrientations_) {
        case 2:
            return ui::InterfaceOrientationMask::portrait;
        case 3:
            return ui::InterfaceOrientationMask::landscape;
        default:
            return ui::InterfaceOrientationMask::all;
    }
}

// Hides the bar again without overwriting statusBarWasHidden_, so the state to restore stays the
// one recorded at presentation.
void GADViewController::ensureStatusBarHidden() {
    const bool wasHidden = statusBarWasHidden_;
    hideStatusBar();
    statusBarWasHidden_ = wasHidden;
}

// When the parent ad screen will also dismiss, this one only drops its self-reference and leaves
// the giving-back to the parent. Otherwise it relinquishes the screen on the main queue.
void GADViewController::appDidEnterForeground(const foundation::Notification&) {
    if (!shouldDismissOnAppClose()) {
        ensureStatusBarHidden();
        return;
    }
    auto parentScreen = std::dynamic_pointer_cast<GADViewController>(parent());
    if (parentScreen && parentScreen->shouldDismissOnAppClose()) {
        retainCycle_.reset();
        return;
    }
    Ptr self = selfPtr();
    foundation::OperationQueue::main()->addOperation([self] { self->relinquishScreen(); });
}

void GADViewController::scheduleAppearanceNotificationAndPresentFrom(
    const ui::ViewController::Ptr& controller) {
    if (!controller) {
        return;
    }
    presentFrom(controller);
    // A delayed perform keeps its target until it runs.
    Ptr self = selfPtr();
    // The forced viewDidAppear re-enables interaction even when the system's call does not do it.
    foundation::RunLoop::main().performAfter(kForcedAppearanceDelay,
                                             [self] { self->viewDidAppear(false); });
}

void GADViewController::presentFromViewController(const ui::ViewController::Ptr& controller) {
    if (!controller) {
        GADMacros::pubLog("No UIViewController supplied to the ad. Cannot continue.");
        return;
    }
    view()->setUserInteractionEnabled(false);
    Ptr self = selfPtr();
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Removing the observer first keeps repeated presentations from registering twice.
    center.removeObserver(this, ui::ApplicationWillEnterForegroundNotification);
    center.addObserver(self, &GADViewController::appDidEnterForeground,
                       ui::ApplicationWillEnterForegroundNotification);
    // retainCycle_ keeps the screen alive while it is presented; endPresentation clears it.
    retainCycle_ = self;
    wasPresentedFromViewController_ = true;
    center.post(kAdModalViewControllerWillPresentFullScreen, this);
    // Over another ad screen only the presentation happens; the slot, status bar and idle timer
    // stay with the first screen.
    if (std::dynamic_pointer_cast<GADViewController>(controller)) {
        interactingWithParent_ = false;
        presentFrom(controller);
        return;
    }
    interactingWithParent_ = true;
    presentedAsFirst_ = true;
    if (auto slot = slot_.lock()) {
        slot->adWillPresentScreen();
    }
    hideStatusBar();
    ui::Application& application = ui::Application::shared();
    // The publisher's idle-timer setting is saved for endPresentation to restore.
    publisherIdleTimerDisabled_ = application.isIdleTimerDisabled();
    application.setIdleTimerDisabled(true);
    scheduleAppearanceNotificationAndPresentFrom(controller);
}

void GADViewController::relinquishScreen() {
    // endPresentation may drop the last other strong reference, so self holds the controller until
    // the method returns.
    Ptr self = selfPtr();
    view()->setUserInteractionEnabled(false);
    // A screen that was not presented, or was already given back, only has its interaction turned
    // off.
    if (!wasPresentedFromViewController_) {
        return;
    }
    willGiveScreenBack();
    const bool first = isFirstGADViewController();
    interactingWithParent_ = first;
    endPresentation(first);
    dismiss();
    foundation::NotificationCenter::defaultCenter().post(kAdModalViewControllerDidDismissFullScreen,
                                                         this);
}

void GADViewController::screenTakenAway() {
    // Nothing for a screen that gave itself back already.
    if (!wasPresentedFromViewController_) {
        return;
    }
    Ptr self = selfPtr();
    // Returning to the foreground let this screen go for the one under it,
    // which gives the screen back for the whole stack and alone says so.
    const bool leftToTheScreenUnder = !retainCycle_;
    view()->setUserInteractionEnabled(false);
    willGiveScreenBack();
    interactingWithParent_ = false;
    // Uses presentedAsFirst_, recorded at presentation, rather than the current parent.
    endPresentation(presentedAsFirst_);
    if (!leftToTheScreenUnder) {
        foundation::NotificationCenter::defaultCenter().post(
            kAdModalViewControllerDidDismissFullScreen, this);
    }
}

// Always drops the self-reference and marks the screen given back; only the first screen informs
// the slot and restores the status bar and idle timer.
void GADViewController::endPresentation(bool first) {
    retainCycle_.reset();
    wasPresentedFromViewController_ = false;
    if (!first) {
        return;
    }
    if (auto slot = slot_.lock()) {
        slot->adWillDismissScreen();
    }
    restoreStatusBar();
    ui::Application::shared().setIdleTimerDisabled(publisherIdleTimerDisabled_);
}
