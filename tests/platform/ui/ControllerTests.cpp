/*
 * Tests view controller appearance and presentation. Logged controllers write each lifecycle
 * callback into the fixture's log, and take() hands back and clears what was written since its
 * last call, so each step's callbacks are compared on their own. In these tests the will-callbacks
 * arrive during the triggering call, while the did-callbacks wait for the transition time or the
 * next run loop turn. The cases cover lazy view loading, the window root, navigation push and pop,
 * modal presentation and dismissal, presenting from off-screen controllers, withheld appearance
 * ends, the edit button and rotation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace {

// Writes every appearance callback into a shared log as "<name> <event>".
class Logged : public ui::ViewController {
  public:
    // Holds a reference to the fixture's log, which must outlive the controller.
    Logged(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { log_.push_back(name_ + " load"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + " willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }
    void presentationDidEnd() override { log_.push_back(name_ + " presentationDidEnd"); }

  private:
    std::string name_;
    std::vector<std::string>& log_;
};

using Log = std::vector<std::string>;

}  // namespace

class ControllerTest : public UiTest {
  protected:
    // Builds a Logged controller that writes into this fixture's log.
    std::shared_ptr<Logged> make(const std::string& name) {
        return std::make_shared<Logged>(name, log);
    }
    // Swaps the log out so the next step starts from an empty log.
    Log take() {
        Log out;
        out.swap(log);
        return out;
    }
    Log log;
};

TEST_F(ControllerTest, ViewLoadsLazilyOnce) {
    auto a = make("A");
    EXPECT_FALSE(a->isViewLoaded());
    // The first view() call loads the view; later calls return the same one, and the view refers
    // back to its controller.
    auto v = a->view();
    EXPECT_EQ(a->view(), v);
    EXPECT_EQ(v->viewController(), a);
    EXPECT_EQ(take(), (Log{"A load"}));
}

TEST_F(ControllerTest, RootAppearsWhenTheWindowBecomesVisible) {
    auto a = make("A");
    auto window = ui::Window::make();
    window->setRootViewController(a);
    // Setting the root loads its view but sends no appearance callback until the window is shown.
    EXPECT_EQ(take(), (Log{"A load"}));
    window->makeKeyAndVisible();
    // willAppear comes during makeKeyAndVisible; didAppear waits for the run loop.
    EXPECT_EQ(take(), (Log{"A willAppear"}));
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(take(), (Log{"A didAppear"}));
    EXPECT_EQ(window->topViewController(), a);
}

TEST_F(ControllerTest, PushAndPopDeliverAppearanceInPlatformOrder) {
    auto a = make("A");
    auto nav = ui::NavigationController::withRootViewController(a);
    // The take() after this drops the callbacks from showing the root.
    auto window = show(nav);
    take();

    auto b = make("B");
    nav->pushViewController(b, true);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(b->navigationController(), nav);
    // On an animated push, B loads, then A's willDisappear comes before B's willAppear; the
    // did-callbacks wait for the transition duration.
    EXPECT_EQ(take(), (Log{"B load", "A willDisappear", "B willAppear"}));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"A didDisappear", "B didAppear"}));
    // After the transition, B's view sits in the navigation view and A's view has been removed.
    EXPECT_EQ(b->view()->superview(), nav->view());
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "Back");

    nav->pushViewController(b, false);  // already on the stack
    // Pushing a controller that is already on the stack leaves the stack unchanged.
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    auto c = make("C");
    nav->pushViewController(c, false);
    settle();
    take();
    // A non-animated pop to root returns the two controllers above the root; only the top one, C,
    // gets disappearance callbacks, and B gets none.
    auto popped = nav->popToRootViewController(false);
    EXPECT_EQ(popped.size(), 2u);
    EXPECT_EQ(take(), (Log{"C willDisappear", "A willAppear"}));
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(take(), (Log{"C didDisappear", "A didAppear"}));
    // With only the root left, popping returns null and the root stays.
    EXPECT_EQ(nav->popViewController(true), nullptr);  // the root stays
    // Popped controllers no longer point to the navigation controller.
    EXPECT_EQ(c->navigationController(), nullptr);
}

TEST_F(ControllerTest, PushingWhileOffScreenChangesTheStackOnly) {
    auto a = make("A");
    auto nav = ui::NavigationController::withRootViewController(a);
    // Before the navigation controller is shown, a push only changes the stack: nothing loads or
    // appears, even after the run loop.
    nav->pushViewController(make("B"), false);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(take(), Log{});
    auto window = show(nav);
    // Once shown, only the top controller B loads and appears; the root A is not loaded.
    EXPECT_EQ(take(), (Log{"B load", "B willAppear", "B didAppear"}));
}

TEST_F(ControllerTest, ModalPresentationAndDismissalWithCompletions) {
    auto a = make("A");
    auto window = show(a);
    take();

    auto b = make("B");
    bool presented = false;
    a->presentViewController(b, true, [&] { presented = true; });
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), a);
    EXPECT_TRUE(b->isBeingPresented());
    // A starts disappearing before B loads.
    EXPECT_EQ(take(), (Log{"A willDisappear", "B load", "B willAppear"}));
    // The completion has not run at 0.3 s but has by 0.35 s; at that point B's didAppear comes
    // before A's didDisappear.
    advance(0.3);
    EXPECT_FALSE(presented);
    advance(0.05);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Log{"B didAppear", "A didDisappear"}));
    EXPECT_EQ(window->topViewController(), b);

    // A second presentation from the same controller is refused.
    auto c = make("C");
    // While B is presented, A refuses a second presentation and C is not even loaded.
    a->presentViewController(c, false);
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_FALSE(c->isViewLoaded());

    bool dismissed = false;
    b->dismissViewController(false,
                             [&] { dismissed = true; });  // the presented one dismisses itself
    EXPECT_TRUE(b->isBeingDismissed());
    EXPECT_EQ(take(), (Log{"B willDisappear", "A willAppear"}));
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(dismissed);
    // presentationDidEnd falls between B's didDisappear and A's didAppear; afterwards A's view is
    // back in the window and B's view is out of it.
    EXPECT_EQ(take(), (Log{"B didDisappear", "B presentationDidEnd", "A didAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->view()->window(), nullptr);
    EXPECT_EQ(a->view()->window(), window);
}

TEST_F(ControllerTest, PresentingFromAControllerOffScreenIsRefused) {
    auto a = make("A");
    auto b = make("B");
    // A is in no window, so presenting from it does nothing.
    a->presentViewController(b, false);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_FALSE(b->isViewLoaded());
}

TEST_F(ControllerTest, AControllerOffScreenPresentsFromTheKeyWindowsTopController) {
    auto nav = ui::NavigationController::withRootViewController(make("A"));
    nav->pushViewController(make("B"), false);
    auto window = show(nav);
    auto offScreen = make("X");  // e.g. a controller handed to a component, never shown
    auto c = make("C");
    bool presented = false;
    // X is in no window, so the presentation goes through the key window's top controller: the
    // presenter is the navigation controller rather than B inside it, and X records no presented
    // controller.
    offScreen->presentViewController(c, false, [&] { presented = true; });
    settle();
    EXPECT_TRUE(presented);
    EXPECT_EQ(c->presentingViewController(), nav);
    EXPECT_EQ(window->topViewController(), c);
    EXPECT_EQ(offScreen->presentedViewController(), nullptr);
}

TEST_F(ControllerTest, WithheldAppearanceEndsArriveWhenReleased) {
    auto a = make("A");
    auto window = show(a);
    take();
    auto b = make("B");
    // With withholding on, B's didAppear and didDisappear are held back even though its state
    // reads appeared.
    b->setWithholdsAppearanceEnds(true);
    a->presentViewController(b, false);
    settle();
    EXPECT_EQ(b->appearanceState(), ui::AppearanceState::appeared);
    EXPECT_EQ(take(), (Log{"A willDisappear", "B load", "B willAppear", "A didDisappear"}));
    b->dismissViewController(false);
    settle();
    EXPECT_EQ(take(),
              (Log{"B willDisappear", "A willAppear", "B presentationDidEnd", "A didAppear"}));
    // Turning withholding off delivers the held ends in their original order.
    b->setWithholdsAppearanceEnds(false);
    EXPECT_EQ(take(), (Log{"B didAppear", "B didDisappear"}));
}

TEST_F(ControllerTest, DismissingTheBottomOfAChainRemovesEverythingAbove) {
    auto a = make("A");
    auto window = show(a);
    auto b = make("B");
    auto c = make("C");
    a->presentViewController(b, false);
    settle();
    b->presentViewController(c, false);
    settle();
    take();
    // Dismissing from A, the bottom presenter, removes both B and C.
    a->dismissViewController(false);
    settle();
    // B, covered by C, hears no disappearance; both hear that they are gone.
    EXPECT_EQ(take(), (Log{"C willDisappear", "A willAppear", "C didDisappear",
                           "C presentationDidEnd", "B presentationDidEnd", "A didAppear"}));
    EXPECT_EQ(window->topViewController(), a);
    EXPECT_EQ(b->presentedViewController(), nullptr);
}

TEST_F(ControllerTest, EditButtonTogglesEditing) {
    auto a = make("A");
    auto item = a->editButtonItem();
    EXPECT_EQ(item->title(), "Edit");
    // Tapping toggles editing, and the title switches from Edit to Done.
    item->tap();
    EXPECT_TRUE(a->isEditing());
    EXPECT_EQ(item->title(), "Done");
}

namespace {

class Turning : public ui::ViewController {
  public:
    std::vector<std::string> events;
    // Refuses only upside-down portrait, which the rotation test uses to see a refusal.
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override {
        return o != ui::InterfaceOrientation::portraitUpsideDown;
    }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) override {
        events.push_back("will");
    }
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override {
        events.push_back("did from " + std::to_string(static_cast<int>(from)));
    }
};

}  // namespace

TEST_F(ControllerTest, RotationAsksTheTopControllerAndTurnsTheInterface) {
    auto turning = std::make_shared<Turning>();
    auto window = show(turning);
    // The window asks the top controller and refuses the turn when it says no.
    EXPECT_FALSE(
        window->rotateToInterfaceOrientation(ui::InterfaceOrientation::portraitUpsideDown));
    // An accepted turn with a 0.3 s duration updates the controller's orientation, the status bar
    // orientation and the view bounds, swapped to 568 by 320, before any time passes.
    EXPECT_TRUE(window->rotateToInterfaceOrientation(ui::InterfaceOrientation::landscapeLeft, 0.3));
    EXPECT_EQ(turning->interfaceOrientation(), ui::InterfaceOrientation::landscapeLeft);
    EXPECT_EQ(ui::Application::shared().statusBarOrientation(),
              ui::InterfaceOrientation::landscapeLeft);
    EXPECT_EQ(turning->view()->bounds().size, (graphics::Size{568, 320}));
    advance(0.3);
    // After the duration both callbacks have run; the did-callback names the former orientation,
    // recorded as 1.
    EXPECT_EQ(turning->events, (std::vector<std::string>{"will", "did from 1"}));
}

TEST_F(ControllerTest, DismissingWhileStillBeingPresentedPutsThePresenterBack) {
    auto a = make("A");
    auto window = show(a);
    auto b = make("B");
    a->presentViewController(b, true);
    b->dismissViewController(true);  // e.g. a screen that closes itself at once
    // Settling after an immediate dismiss of an animated presentation leaves A presenting nothing
    // and on top of its window, with B's view removed.
    settle();
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(window->topViewController(), a);
    EXPECT_EQ(a->view()->window(), window);
    EXPECT_EQ(b->view()->superview(), nullptr);
}
