/*
 * Keeps a stack of child view controllers whose top view fills the space between the navigation
 * bar and the toolbar. Every stack change goes through transition, which first copies the stack's
 * navigation items and the top's toolbar items into the bars, then swaps the views and, when the
 * controller has appeared, runs the appearance callbacks and the delegate's did-show after the
 * transition delay. layoutBars places the bars from the status band and the hidden flags, and fits
 * the top view to contentFrame. It runs on each layout of the controller's own view and on each
 * status bar frame change.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {

// The navigation controller's own view: lays out the bars and the top
// controller's view whenever it is laid out.
class NavigationView : public View {
  public:
    // The owner is held weakly because the controller owns this view; a strong pointer would make
    // a cycle, and once the controller is gone layout does nothing.
    NavigationView(const graphics::Rect& frame, std::weak_ptr<NavigationController> owner)
        : View(frame), owner_(std::move(owner)) {}
    void layoutSubviews() override {
        if (auto nav = owner_.lock()) {
            nav->layoutBars();
        }
    }

  private:
    std::weak_ptr<NavigationController> owner_;
};

}  // namespace

NavigationController::Ptr NavigationController::withRootViewController(
    const ViewController::Ptr& root) {
    auto nav = std::make_shared<NavigationController>();
    if (root) {
        nav->setViewControllers({root});
    }
    return nav;
}

NavigationController::NavigationController()
    : navigationBar_(std::make_shared<NavigationBar>()), toolbar_(std::make_shared<Toolbar>()) {
    toolbar_->setHidden(true);
}

void NavigationController::loadView() {
    // shared_from_this requires the controller to be owned by a shared_ptr already, as
    // withRootViewController makes it.
    auto v = std::make_shared<NavigationView>(
        Screen::mainScreen().bounds(),
        std::static_pointer_cast<NavigationController>(shared_from_this()));
    v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    setView(v);
    v->addSubview(navigationBar_);
    v->addSubview(toolbar_);
    std::weak_ptr<NavigationController> controller =
        std::static_pointer_cast<NavigationController>(shared_from_this());
    // The back action holds the controller weakly too, and does nothing once it is gone.
    navigationBar_->setBackAction([controller] {
        if (auto strong = controller.lock()) {
            strong->tapBackButton();
        }
    });
    // Index 0 puts the top controller's view beneath both bars, which were added first.
    if (auto top = topViewController()) {
        v->insertSubview(top->view(), 0);
    }
    layoutBars();
    // The bar sits below the status band: it moves when the band shows or
    // hides (as when a screen that hides it goes away after this one loaded).
    std::weak_ptr<NavigationController> weak =
        std::static_pointer_cast<NavigationController>(shared_from_this());
    foundation::NotificationCenter::defaultCenter().addObserver(
        v, ApplicationDidChangeStatusBarFrameNotification, nullptr,
        [weak](const foundation::Notification&) {
            if (auto nav = weak.lock()) {
                nav->layoutBars();
            }
        });
}

ViewController::Ptr NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) {
        return presented;
    }
    return topViewController();
}

std::vector<ViewController::Ptr> NavigationController::appearanceChildren() const {
    if (auto top = topViewController()) {
        return {top};
    }
    return {};
}

bool NavigationController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) const {
    auto top = topViewController();
    return top ? top->shouldAutorotateToInterfaceOrientation(o)
               : ViewController::shouldAutorotateToInterfaceOrientation(o);
}

int NavigationController::supportedInterfaceOrientations() const {
    auto top = topViewController();
    return top ? top->supportedInterfaceOrientations()
               : ViewController::supportedInterfaceOrientations();
}

bool NavigationController::isOnScreen() const {
    return appearanceState() == AppearanceState::appeared;
}

// A bar placed at y 20 ends at 64, so the content starts there; a shown toolbar takes its height
// off the bottom, and a view shorter than the bars gets zero height rather than negative.
graphics::Rect NavigationController::contentFrame() const {
    auto b = const_cast<NavigationController*>(this)->view()->bounds();
    double top = 0;
    if (!navigationBarHidden_) {
        top = navigationBar_->frame().maxY();
    }
    double bottom = b.size.height;
    if (!toolbarHidden_) {
        bottom -= Toolbar::kHeight;
    }
    return graphics::Rect(0, top, b.size.width, std::max(0.0, bottom - top));
}

void NavigationController::layoutBars() {
    if (!isViewLoaded()) {
        return;
    }
    auto v = view();
    auto b = v->bounds();
    double statusBar = 0;
    if (!Application::shared().isStatusBarHidden()) {
        // The band covers only the part of the view above kStatusBarHeight in window coordinates:
        // a view at window y 0 gets the whole band, one at or below the band's height none. A view
        // without a window counts as at y 0.
        double y = v->window() ? v->convertPointToView({0, 0}, nullptr).y : 0;
        statusBar = std::max(0.0, Screen::kStatusBarHeight - y);
    }
    navigationBar_->setFrame(graphics::Rect(0, statusBar, b.size.width, NavigationBar::kHeight));
    navigationBar_->setHidden(navigationBarHidden_);
    toolbar_->setFrame(
        graphics::Rect(0, b.size.height - Toolbar::kHeight, b.size.width, Toolbar::kHeight));
    toolbar_->setHidden(toolbarHidden_);
    // Only a loaded top view that sits in this controller's view is resized, so a view placed
    // elsewhere is left alone and none is loaded here.
    if (auto top = topViewController();
        top && top->isViewLoaded() && top->view()->superview() == v) {
        top->view()->setFrame(contentFrame());
    }
}

void NavigationController::syncBars(bool animated) {
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const auto& vc : stack_) {
        items.push_back(vc->navigationItemPtr());
    }
    navigationBar_->setItems(std::move(items), animated);
    auto top = topViewController();
    toolbar_->setItems(top ? top->toolbarItems() : std::vector<BarButtonItem::Ptr>{}, animated);
}

void NavigationController::transition(const ViewController::Ptr& outgoing,
                                      const ViewController::Ptr& incoming, bool animated) {
    // The bars change before the delegate's will-show, so it already sees the new items.
    syncBars(animated);
    auto d = delegate();
    if (d && incoming) {
        d->willShowViewController(*this, *incoming, animated);
    }
    // Appearance callbacks run only when this controller has appeared and the top actually
    // changes; otherwise the views swap at once and did-show is sent synchronously.
    bool onScreen = isOnScreen() && outgoing != incoming;
    if (isViewLoaded() && incoming && incoming != outgoing) {
        auto v = view();
        incoming->view()->setFrame(contentFrame());
        incoming->view()->setAutoresizingMask(Autoresizing::flexibleWidth |
                                              Autoresizing::flexibleHeight);
        // Going just below the navigation bar keeps the incoming view above older views yet under
        // both bars.
        v->insertSubviewBelow(incoming->view(), navigationBar_);
    }
    if (!onScreen) {
        if (outgoing && outgoing != incoming && outgoing->isViewLoaded()) {
            outgoing->view()->removeFromSuperview();
        }
        if (d && incoming) {
            d->didShowViewController(*this, *incoming, animated);
        }
        return;
    }
    if (outgoing) {
        outgoing->beginAppearanceTransition(false, animated);
    }
    if (incoming) {
        incoming->beginAppearanceTransition(true, animated);
    }
    // The block holds the controller strongly, so it survives the delay even if released
    // meanwhile.
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    foundation::RunLoop::main().performAfter(
        animated ? kTransitionDuration : 0, [self, outgoing, incoming, animated] {
            // A later push or pop may have made outgoing the top again or moved its view by now;
            // its view is removed only if neither happened.
            if (outgoing && outgoing != self->topViewController() && outgoing->isViewLoaded() &&
                outgoing->view()->superview() == self->view()) {
                outgoing->view()->removeFromSuperview();
            }
            if (outgoing) {
                outgoing->endAppearanceTransition();
            }
            if (incoming) {
                incoming->endAppearanceTransition();
            }
            if (auto d = self->delegate(); d && incoming) {
                d->didShowViewController(*self, *incoming, animated);
            }
        });
}

void NavigationController::pushViewController(const ViewController::Ptr& controller,
                                              bool animated) {
    // A null controller, or one already anywhere in the stack, is ignored.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        return;
    }
    auto outgoing = topViewController();
    stack_.push_back(controller);
    // The controller becomes a child before the transition and hears it moved only afterwards, so
    // its view and appearance calls come while it is already a child.
    addChildViewController(controller);
    transition(outgoing, controller, animated);
    controller->didMoveToParentViewController(this);
}

ViewController::Ptr NavigationController::popViewController(bool animated) {
    // The root is never popped: with fewer than two controllers nothing happens and null is
    // returned.
    if (stack_.size() < 2) {
        return nullptr;
    }
    auto popped = stack_.back();
    stack_.pop_back();
    // The popped controller stays a child through the transition and is detached only afterwards.
    transition(popped, topViewController(), animated);
    popped->willMoveToParentViewController(nullptr);
    popped->removeFromParentViewController();
    return popped;
}

std::vector<ViewController::Ptr> NavigationController::popToViewController(
    const ViewController::Ptr& controller, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    // An unknown controller, or the one already on top, pops nothing.
    if (it == stack_.end() || it + 1 == stack_.end()) {
        return {};
    }
    std::vector<ViewController::Ptr> popped(it + 1, stack_.end());
    auto outgoing = stack_.back();
    stack_.erase(it + 1, stack_.end());
    // Only the outgoing top takes part in the transition, so views between it and the target go
    // now: for A, B, C popped to A, B's view is removed here and C's by the transition.
    for (const auto& vc : popped) {
        if (vc != outgoing && vc->isViewLoaded()) {
            vc->view()->removeFromSuperview();
        }
    }
    transition(outgoing, topViewController(), animated);
    for (const auto& vc : popped) {
        vc->willMoveToParentViewController(nullptr);
        vc->removeFromParentViewController();
    }
    return popped;
}

std::vector<ViewController::Ptr> NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) {
        return {};
    }
    return popToViewController(stack_.front(), animated);
}

void NavigationController::setViewControllers(std::vector<ViewController::Ptr> controllers,
                                              bool animated) {
    auto outgoing = topViewController();
    auto old = stack_;
    stack_.clear();
    for (const auto& vc : controllers) {
        // Nulls and repeats are dropped, keeping each controller's first position: A, B, A becomes
        // A, B.
        if (vc && std::find(stack_.begin(), stack_.end(), vc) == stack_.end()) {
            stack_.push_back(vc);
        }
    }
    for (const auto& vc : old) {
        if (std::find(stack_.begin(), stack_.end(), vc) == stack_.end()) {
            // Controllers leaving the stack lose their views now, except the old top, whose view
            // the transition removes.
            if (vc != outgoing && vc->isViewLoaded()) {
                vc->view()->removeFromSuperview();
            }
        }
    }
    for (const auto& vc : stack_) {
        // Only newcomers are adopted; controllers kept from the old stack stay children without
        // new callbacks.
        if (vc->parentViewController().get() != this) {
            addChildViewController(vc);
            vc->didMoveToParentViewController(this);
        }
    }
    transition(outgoing, topViewController(), animated);
    // Dropped controllers are detached only after the transition, which may still use the old top.
    for (const auto& vc : old) {
        if (std::find(stack_.begin(), stack_.end(), vc) == stack_.end()) {
            vc->removeFromParentViewController();
        }
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    // The animated flag is ignored; the bars move at once.
    navigationBarHidden_ = hidden;
    layoutBars();
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
    toolbarHidden_ = hidden;
    layoutBars();
}

}  // namespace ui
