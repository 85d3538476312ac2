/*
 * Runs the shared application's lifecycle among active, inactive and background; the transitions
 * tell the delegate before posting a notification through the default centre, with the application
 * as sender. A memory warning goes to the delegate, then to observers, then down the view
 * controllers of each live window, through their children and the controllers they present. URL
 * handlers sit in a map keyed by lowercase scheme, and openURL records every request before it
 * looks one up. Windows are held weakly, so destroyed ones drop out of windows() and
 * registerWindow. Background tasks map increasing identifiers to expiration handlers until they
 * are ended or reset.
 */
#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/StringUtilities.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        return {};
    }
    return foundation::lowercase(url.substr(0, colon));
}

// Goes depth first: the controller, then its children, then what it presents. A presented
// controller is followed only when it names this controller as its presenter, so it is reached
// through that controller alone and not through every controller that reports it.
void warnControllers(const ViewController::Ptr& controller) {
    if (!controller) {
        return;
    }
    controller->didReceiveMemoryWarning();
    for (const auto& child : controller->childViewControllers()) {
        warnControllers(child);
    }
    if (auto presented = controller->presentedViewController();
        presented && presented->presentingViewController() == controller) {
        warnControllers(presented);
    }
}

}  // namespace

Application& Application::shared() {
    static Application* application = foundation::ProcessState::withReset(new Application());
    return *application;
}

void Application::post(const char* name, const foundation::Value& userInfo) {
    foundation::NotificationCenter::defaultCenter().post(name, this, userInfo);
}

// The state is set to inactive before the delegate runs, so the delegate sees inactive during
// launch. With no delegate the launch counts as successful.
bool Application::launch(const foundation::Value& options) {
    state_ = ApplicationState::inactive;
    bool result = delegate_ ? delegate_->didFinishLaunchingWithOptions(*this, options) : true;
    post(ApplicationDidFinishLaunchingNotification, options);
    becomeActive();
    return result;
}

// The early return stops a second did-become-active notification while the application is already
// active. The state changes before the delegate is told, so the delegate and observers both see
// active.
void Application::becomeActive() {
    if (state_ == ApplicationState::active) {
        return;
    }
    state_ = ApplicationState::active;
    if (delegate_) {
        delegate_->applicationDidBecomeActive(*this);
    }
    post(ApplicationDidBecomeActiveNotification);
}

// Acts only from active. The delegate and observers hear will-resign while the state is still
// active, and the state drops to inactive afterwards.
void Application::resignActive() {
    if (state_ != ApplicationState::active) {
        return;
    }
    if (delegate_) {
        delegate_->applicationWillResignActive(*this);
    }
    post(ApplicationWillResignActiveNotification);
    state_ = ApplicationState::inactive;
}

// Resigning first takes an active application through inactive, so will-resign is posted before
// did-enter-background. A second call while in the background does nothing more.
void Application::enterBackground() {
    resignActive();
    if (state_ == ApplicationState::background) {
        return;
    }
    state_ = ApplicationState::background;
    if (delegate_) {
        delegate_->applicationDidEnterBackground(*this);
    }
    post(ApplicationDidEnterBackgroundNotification);
}

// Acts only from background. Passing through inactive is what lets becomeActive's guard let the
// application become active and post.
void Application::enterForeground() {
    if (state_ != ApplicationState::background) {
        return;
    }
    if (delegate_) {
        delegate_->applicationWillEnterForeground(*this);
    }
    post(ApplicationWillEnterForegroundNotification);
    state_ = ApplicationState::inactive;
    becomeActive();
}

// Tells the delegate and observers but leaves the state as it was.
void Application::terminate() {
    if (delegate_) {
        delegate_->applicationWillTerminate(*this);
    }
    post(ApplicationWillTerminateNotification);
}

void Application::receiveMemoryWarning() {
    if (delegate_) {
        delegate_->applicationDidReceiveMemoryWarning(*this);
    }
    post(ApplicationDidReceiveMemoryWarningNotification);
    for (const auto& window : windows()) {
        warnControllers(window->rootViewController());
    }
}

void Application::registerURLHandler(const std::string& scheme, URLHandler handler) {
    handlers_[foundation::lowercase(scheme)] = std::move(handler);
}

void Application::removeURLHandler(const std::string& scheme) {
    handlers_.erase(foundation::lowercase(scheme));
}

bool Application::canOpenURL(const std::string& url) const {
    auto scheme = schemeOf(url);
    return !scheme.empty() && handlers_.count(scheme) > 0;
}

// The URL is recorded even when no handler exists. A missing handler, or one that answers false,
// gives false.
bool Application::openURL(const std::string& url) {
    opened_.push_back(url);
    auto it = handlers_.find(schemeOf(url));
    // Copied: a handler may remove itself while it runs.
    auto handler = it == handlers_.end() ? URLHandler() : it->second;
    const bool taken = handler && handler(url);
    // What the application hands to other apps is seen in the log.
    foundation::Log::write("Application", (taken ? "opened " : "no app opens ") + url);
    return taken;
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
    keyWindow_ = window;
    registerWindow(window);
}

void Application::registerWindow(const std::shared_ptr<Window>& window) {
    // Expired entries are pruned first so the list does not fill up with destroyed windows. A
    // window that is already registered is not added twice.
    windows_.erase(
        std::remove_if(windows_.begin(), windows_.end(), [](const auto& w) { return w.expired(); }),
        windows_.end());
    for (const auto& w : windows_) {
        if (w.lock() == window) {
            return;
        }
    }
    windows_.push_back(window);
}

// Strong references to the windows still alive, in the order they were registered.
std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> out;
    for (const auto& w : windows_) {
        if (auto window = w.lock()) {
            out.push_back(window);
        }
    }
    return out;
}

// The animation is ignored. Observers are told only when the value actually changes.
void Application::setStatusBarHidden(bool hidden, StatusBarAnimation) {
    if (hidden == statusBarHidden_) {
        return;
    }
    statusBarHidden_ = hidden;
    post(ApplicationDidChangeStatusBarFrameNotification);
}

void Application::setStatusBarOrientation(InterfaceOrientation orientation, bool) {
    if (orientation == statusBarOrientation_) {
        return;
    }
    statusBarOrientation_ = orientation;
    // The orientation goes in as an int under the platform's key. The frame notice follows because
    // statusBarFrame depends on orientation.
    post(ApplicationDidChangeStatusBarOrientationNotification,
         foundation::Value::dictionary(
             {{"UIApplicationStatusBarOrientationUserInfoKey", static_cast<int>(orientation)}}));
    post(ApplicationDidChangeStatusBarFrameNotification);
}

// Empty when hidden. In landscape the bar lies along the screen's height, e.g. a 320×480 screen
// gives Rect(0, 0, kStatusBarHeight, 480).
graphics::Rect Application::statusBarFrame() const {
    if (statusBarHidden_) {
        return {};
    }
    auto screen = Screen::mainScreen().bounds();
    if (isLandscape(statusBarOrientation_)) {
        return graphics::Rect(0, 0, Screen::kStatusBarHeight, screen.size.height);
    }
    return graphics::Rect(0, 0, screen.size.width, Screen::kStatusBarHeight);
}

BackgroundTaskIdentifier Application::beginBackgroundTask(std::function<void()> expirationHandler) {
    // nextTask_ starts at 1 and only grows, and reset leaves it alone, so BackgroundTaskInvalid
    // (0) is not handed out and identifiers are not reused.
    auto id = nextTask_++;
    backgroundTasks_[id] = std::move(expirationHandler);
    return id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) {
    backgroundTasks_.erase(identifier);
}

void Application::expireBackgroundTasks() {
    // Iterates over a copy so a handler can end tasks. The count check skips any task an earlier
    // handler has already ended. Tasks remain open after their handlers run.
    auto tasks = backgroundTasks_;
    for (const auto& [id, handler] : tasks) {
        if (handler && backgroundTasks_.count(id)) {
            handler();
        }
    }
}

void Application::reset() {
    delegate_.reset();
    state_ = ApplicationState::inactive;
    handlers_.clear();
    opened_.clear();
    keyWindow_.reset();
    windows_.clear();
    statusBarHidden_ = false;
    statusBarStyle_ = StatusBarStyle::defaultStyle;
    statusBarOrientation_ = InterfaceOrientation::portrait;
    networkActivity_ = false;
    idleTimerDisabled_ = false;
    badge_ = 0;
    backgroundTasks_.clear();
}

}  // namespace ui
