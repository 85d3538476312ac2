/*
 * Gives a view controller its lazily loaded view, its appearance callbacks, child containment, and
 * modal presentation and dismissal. Appearance runs in two steps, beginAppearanceTransition then
 * endAppearanceTransition, through an AppearanceState that drops repeated calls and passes each
 * step on to appearanceChildren; ends can be held back and replayed. Presentation is recorded on
 * the root of the containment chain through presented_ and the weak presenting_. Present and
 * dismiss each build a finish closure that runs when the transition ends. An animator runs it
 * through a TransitionContext; otherwise runAfterTransition does.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TransitionContext.h"
#include "platform/ui/TypeName.h"
#include "platform/ui/Window.h"

namespace ui {

ViewController::ViewController() = default;

std::string ViewController::className() const {
    return typeName(typeid(*this));
}

ViewController::~ViewController() = default;

View::Ptr ViewController::view() {
    // Loads once. loadingView_ stops re-entry if loadView itself asks for view(). A loadView that
    // sets no view gets a plain screen-sized one. viewDidLoad runs only after the view is set.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        if (!view_) {
            setView(std::make_shared<View>(Screen::mainScreen().bounds()));
        }
        loadingView_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(const View::Ptr& view) {
    // Setting the same view does nothing. The old view drops its controller link before the new
    // view gets one.
    if (view_ == view) {
        return;
    }
    if (view_) {
        view_->setViewController({});
    }
    view_ = view;
    if (view_) {
        view_->setViewController(self());
    }
}

void ViewController::loadView() {
    // The default view fills the application frame and resizes with its superview.
    auto v = std::make_shared<View>(Screen::mainScreen().applicationFrame());
    v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    setView(v);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        // Appearing while already appearing or appeared is ignored, as is disappearing twice, so
        // each will-callback fires once per change.
        if (appearance_ == AppearanceState::appearing || appearance_ == AppearanceState::appeared) {
            return;
        }
        // The view is loaded before viewWillAppear runs.
        view();
        appearance_ = AppearanceState::appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::disappearing ||
            appearance_ == AppearanceState::disappeared) {
            return;
        }
        appearance_ = AppearanceState::disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Children get the same transition after the parent's will-callback.
    for (const auto& child : appearanceChildren()) {
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    // Completes what begin started, turning appearing into appeared and disappearing into
    // disappeared. With no transition in progress nothing happens, and children are not told.
    bool animated = appearanceAnimated_;
    bool appearing = appearance_ == AppearanceState::appearing;
    if (appearing) {
        appearance_ = AppearanceState::appeared;
    } else if (appearance_ == AppearanceState::disappearing) {
        appearance_ = AppearanceState::disappeared;
    } else {
        return;
    }
    // While ends are withheld, the did-callback is queued with its flag. State is still updated
    // and children still end now.
    if (withholdsEnds_) {
        heldEnds_.emplace_back(appearing, animated);
    } else if (appearing) {
        viewDidAppear(animated);
    } else {
        viewDidDisappear(animated);
    }
    for (const auto& child : appearanceChildren()) {
        child->endAppearanceTransition();
    }
}

void ViewController::setWithholdsAppearanceEnds(bool withholds) {
    withholdsEnds_ = withholds;
    if (withholds) {
        return;
    }
    // The queue is moved out and cleared before the replay, in order. Ends withheld again during
    // the replay are kept for later.
    auto held = std::move(heldEnds_);
    heldEnds_.clear();
    for (const auto& [appearing, animated] : held) {
        if (appearing) {
            viewDidAppear(animated);
        } else {
            viewDidDisappear(animated);
        }
    }
}

void ViewController::runAfterTransition(bool animated, Completion step) {
    // Animated steps wait kTransitionDuration; others wait 0 seconds.
    foundation::RunLoop::main().performAfter(animated ? kTransitionDuration : 0, std::move(step));
}

void ViewController::setTitle(const std::string& title) {
    title_ = title;
    // The title is mirrored into the navigation item, which is created on first use.
    navigationItem().setTitle(title);
}

NavigationItem& ViewController::navigationItem() {
    return *navigationItemPtr();
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItemPtr() {
    if (!navigationItem_) {
        // Created lazily with the current title.
        navigationItem_ = std::make_shared<NavigationItem>(title_);
    }
    return navigationItem_;
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items,
                                     bool animated) {
    toolbarItems_ = std::move(items);
    // The shared toolbar changes only while this controller is on top of its navigation
    // controller.
    if (auto nav = navigationController(); nav && nav->topViewController().get() == this) {
        nav->toolbar()->setItems(toolbarItems_, animated);
    }
}

void ViewController::addChildViewController(const Ptr& child) {
    // A null child, this controller itself, or a child it already owns is ignored. A child of
    // another parent is detached from it first. Then willMoveToParentViewController runs before
    // the child joins children_.
    if (!child || child.get() == this || child->parentViewController().get() == this) {
        return;
    }
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = self();
}

void ViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent) {
        return;
    }
    // keep holds the controller alive while it is erased from its parent's list.
    auto keep = self();
    auto& list = parent->children_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // Walks up the parents and returns the nearest navigation controller.
    for (auto vc = parent_.lock(); vc; vc = vc->parent_.lock()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) {
            return nav;
        }
    }
    return nullptr;
}

// The topmost ancestor. Presentations are recorded on it, so presenting from a child presents from
// its container.
ViewController::Ptr ViewController::rootOfContainment() {
    Ptr vc = self();
    while (auto parent = vc->parent_.lock()) {
        vc = parent;
    }
    return vc;
}

ViewController::Ptr ViewController::presentedViewController() const {
    // A controller that presents nothing reports its parent's answer, recursively.
    if (presented_) {
        return presented_;
    }
    auto parent = parent_.lock();
    return parent ? parent->presentedViewController() : nullptr;
}

ViewController::Ptr ViewController::presentingViewController() const {
    // The same fallback to the parent applies for the presenter.
    if (auto presenter = presenting_.lock()) {
        return presenter;
    }
    auto parent = parent_.lock();
    return parent ? parent->presentingViewController() : nullptr;
}

void ViewController::presentViewController(const Ptr& controller, bool animated,
                                           Completion completion) {
    if (!controller) {
        return;
    }
    auto presenter = rootOfContainment();
    // A presenter shows one controller at a time, so a second request is logged and dropped.
    if (presenter->presented_) {
        foundation::Log::write("ui", "Warning: Attempt to present " + controller->className() +
                                         " on " + className() + " which is already presenting " +
                                         presenter->presented_->className());
        return;
    }
    auto window = presenter->isViewLoaded() ? presenter->view_->window() : nullptr;
    // A presenter off any window forwards the request to the key window's top controller, unless
    // that controller shares this containment root.
    if (!window) {
        auto keyWindow = Application::shared().keyWindow();
        auto top = keyWindow ? keyWindow->topViewController() : nullptr;
        if (top && top->rootOfContainment() != presenter) {
            top->presentViewController(controller, animated, std::move(completion));
            return;
        }
    }
    // Refused when there is no window, or when the controller already has a parent or presenter.
    if (!window || controller->parentViewController() || controller->presenting_.lock()) {
        foundation::Log::write("ui", "Warning: Attempt to present " + controller->className() +
                                         " on " + className() +
                                         " whose view is not in the window hierarchy");
        return;
    }
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    controller->beingPresented_ = true;
    // Only full-covering styles take the presenter through disappearance. Over-full-screen,
    // over-current-context, popover and custom styles leave it appeared.
    bool covers = controller->presentationStyle_ != ModalPresentationStyle::overFullScreen &&
                  controller->presentationStyle_ != ModalPresentationStyle::overCurrentContext &&
                  controller->presentationStyle_ != ModalPresentationStyle::popover &&
                  controller->presentationStyle_ != ModalPresentationStyle::custom;
    if (covers) {
        presenter->beginAppearanceTransition(false, animated);
    }
    // The presenter's will-disappear comes before the controller's will-appear. The presented view
    // then fills the window and follows its size.
    controller->beginAppearanceTransition(true, animated);
    auto presentedView = controller->view();
    presentedView->setFrame(window->bounds());
    presentedView->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
    window->addSubview(presentedView);
    // finish holds strong references to both controllers until it runs.
    auto finish = [presenter, controller, covers, completion](bool completed) {
        controller->beingPresented_ = false;
        controller->transition_.reset();
        if (!completed) {
            // A cancelled presentation leaves things as they were.
            controller->beginAppearanceTransition(false, false);
            if (controller->view_) {
                controller->view_->removeFromSuperview();
            }
            presenter->presented_.reset();
            controller->presenting_.reset();
            controller->endAppearanceTransition();
            if (covers) {
                presenter->beginAppearanceTransition(true, false);
                presenter->endAppearanceTransition();
            }
            return;
        }
        controller->endAppearanceTransition();
        if (covers) {
            // A controller dismissed before its presentation ended leaves
            // the presenter on screen.
            if (presenter->presented_ == controller && !controller->beingDismissed_ &&
                presenter->view_) {
                presenter->view_->removeFromSuperview();
            }
            presenter->endAppearanceTransition();
        }
        if (completion) {
            completion();
        }
    };
    // With an animator, the TransitionContext holds finish for the transition to call, and an
    // interaction controller drives the transition when there is one. Without an animator,
    // finish(true) runs after the plain transition time.
    auto delegate = controller->transitioningDelegate();
    auto animator = delegate ? delegate->animationControllerForPresentedController(
                                   *controller, *presenter, *this)
                             : nullptr;
    if (animator) {
        auto interactive = delegate->interactionControllerForPresentation(*animator);
        controller->transition_ = std::make_shared<TransitionContext>(
            window, presenter, controller, animator, interactive != nullptr, finish);
        auto context = controller->transition_;
        if (interactive) {
            interactive->startInteractiveTransition(context);
        } else {
            animator->animateTransition(*context);
        }
        return;
    }
    runAfterTransition(animated, [finish] { finish(true); });
}

void ViewController::dismissViewController(bool animated, Completion completion) {
    // The root dismisses what it presents. A root that presents nothing but was presented
    // dismisses itself through its presenter.
    auto root = rootOfContainment();
    Ptr presenter;
    if (root->presented_) {
        presenter = root;
    } else if (auto up = root->presenting_.lock()) {
        presenter = up;
    } else {
        return;
    }
    // Everything presented above the presenter goes; the topmost one animates.
    std::vector<Ptr> chain;
    // Every controller stacked above the presenter, bottom first, so the last one is the top.
    for (auto p = presenter->presented_; p; p = p->presented_) {
        chain.push_back(p);
    }
    auto top = chain.back();
    for (const auto& p : chain) {
        // Marking the whole chain stops a presentation still finishing from taking the presenter's
        // view off the window.
        p->beingDismissed_ = true;
    }
    auto window = top->isViewLoaded() ? top->view_->window() : nullptr;
    // A presenter that is not appeared was covered, and only then gets appearance calls.
    bool covered = presenter->appearance_ != AppearanceState::appeared;
    top->beginAppearanceTransition(false, animated);
    if (covered) {
        presenter->beginAppearanceTransition(true, animated);
    }
    bool reinserted = false;
    // A covered presenter whose view was removed gets it back at index 0, under the presented
    // views, sized to the window.
    if (covered && window && presenter->view_ && !presenter->view_->superview()) {
        presenter->view_->setFrame(window->bounds());
        window->insertSubview(presenter->view_, 0);
        reinserted = true;
    }
    auto finish = [presenter, chain, top, covered, reinserted, completion](bool completed) {
        top->transition_.reset();
        if (!completed) {
            // A cancelled dismissal keeps the presented controller on screen.
            for (const auto& p : chain) {
                p->beingDismissed_ = false;
            }
            top->beginAppearanceTransition(true, false);
            if (covered) {
                presenter->beginAppearanceTransition(false, false);
            }
            if (reinserted && presenter->view_) {
                presenter->view_->removeFromSuperview();
            }
            top->endAppearanceTransition();
            if (covered) {
                presenter->endAppearanceTransition();
            }
            return;
        }
        // From the top down, each view is removed and its links are cleared. The presenter's own
        // presented_ link is cleared after the loop.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            auto& p = *it;
            if (p->view_) {
                p->view_->removeFromSuperview();
            }
            p->beingDismissed_ = false;
            p->presented_.reset();
            p->presenting_.reset();
        }
        presenter->presented_.reset();
        // Only the top ends its appearance; then every chain member gets presentationDidEnd, top
        // first.
        top->endAppearanceTransition();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            (*it)->presentationDidEnd();
        }
        if (covered) {
            presenter->endAppearanceTransition();
        }
        if (completion) {
            completion();
        }
    };
    auto delegate = top->transitioningDelegate();
    auto animator = delegate ? delegate->animationControllerForDismissedController(*top) : nullptr;
    if (animator) {
        auto interactive = delegate->interactionControllerForDismissal(*animator);
        // The context moves from top to presenter and runs finish when the transition completes.
        top->transition_ = std::make_shared<TransitionContext>(window, top, presenter, animator,
                                                               interactive != nullptr, finish);
        auto context = top->transition_;
        if (interactive) {
            interactive->startInteractiveTransition(context);
        } else {
            animator->animateTransition(*context);
        }
        return;
    }
    runAfterTransition(animated, [finish] { finish(true); });
}

int ViewController::supportedInterfaceOrientations() const {
    // An iPad-idiom device allows all orientations; others allow all but upside down.
    return Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::pad
               ? InterfaceOrientationMask::all
               : InterfaceOrientationMask::allButUpsideDown;
}

void ViewController::setEditing(bool editing, bool animated) {
    editing_ = editing;
    // The edit button's title and style follow the editing state; editButtonItem also reads
    // editing_ when it creates the button later.
    if (editButtonItem_) {
        editButtonItem_->setTitle(editing ? "Done" : "Edit");
        editButtonItem_->setStyle(editing ? BarButtonItemStyle::done
                                          : BarButtonItemStyle::bordered);
    }
}

std::shared_ptr<BarButtonItem> ViewController::editButtonItem() {
    if (!editButtonItem_) {
        editButtonItem_ = BarButtonItem::withTitle(
            editing_ ? "Done" : "Edit",
            editing_ ? BarButtonItemStyle::done : BarButtonItemStyle::bordered);
        // The action captures the controller weakly so the controller-owned item does not keep it
        // alive.
        std::weak_ptr<ViewController> weak = self();
        editButtonItem_->setAction([weak](BarButtonItem&) {
            if (auto vc = weak.lock()) {
                vc->setEditing(!vc->isEditing(), true);
            }
        });
    }
    return editButtonItem_;
}

void ViewController::viewMovedToWindow(Window* window) {
    // Only a root controller that was not presented reacts to its view entering or leaving a
    // window, and a hidden window is ignored. Entering begins appearing only from disappeared;
    // leaving begins disappearing only from appeared or appearing. The end comes on a later
    // run-loop pass with no delay, and is skipped if the controller is gone.
    if (parent_.lock() || presenting_.lock() || (window && window->isHidden())) {
        return;
    }
    if (window) {
        if (appearance_ != AppearanceState::disappeared) {
            return;
        }
        beginAppearanceTransition(true, false);
    } else {
        if (appearance_ != AppearanceState::appeared && appearance_ != AppearanceState::appearing) {
            return;
        }
        beginAppearanceTransition(false, false);
    }
    std::weak_ptr<ViewController> weak = self();
    runAfterTransition(false, [weak] {
        if (auto vc = weak.lock()) {
            vc->endAppearanceTransition();
        }
    });
}

}  // namespace ui
