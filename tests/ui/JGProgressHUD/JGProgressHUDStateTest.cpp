/*
 * Checks the HUD's life cycle: showing and dismissing, with and without animation, and the order
 * of delegate calls recorded by RecordingDelegate as step names. It also covers the minimum
 * display time, delayed dismissal, changes made mid-transition, and following device orientation
 * and the keyboard. Time moves only through the fixture's `advance`, so the 0.4 s fades end at
 * known instants. A dismissal asked for during a show, or before the minimum display time, waits
 * for it and then runs with the animation flag it was given.
 */
#include <gtest/gtest.h>

#include "platform/ui/TextMeasurement.h"
#include "platform/ui/ViewAnimation.h"
#include "tests/ui/JGProgressHUD/HUDTestFixture.h"
#include "ui/JGProgressHUD/JGProgressHUDIndicatorView.h"

using JGProgressHUDStateTest = HUDTest;
using Steps = std::vector<std::string>;

TEST_F(JGProgressHUDStateTest, ShowsAndDismissesWithoutAnimation) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto hud = JGProgressHUD::progressHUDWithStyle(JGProgressHUDStyle::dark);
    hud->setDelegate(delegate);
    // Without animation, both willPresent and didPresent arrive before this call returns.
    hud->showInView(target, false);
    EXPECT_TRUE(hud->isVisible());
    EXPECT_FALSE(hud->isHidden());
    EXPECT_EQ(hud->targetView(), target);
    EXPECT_EQ(hud->superview(), target);
    EXPECT_EQ(delegate->steps, (Steps{"willPresent", "didPresent"}));

    // Showing a shown HUD does nothing.
    auto elsewhere = std::make_shared<ui::View>(graphics::Rect(0, 0, 100, 100));
    // A second show is ignored entirely: the HUD keeps its superview and no delegate step is
    // added.
    hud->showInView(elsewhere, false);
    EXPECT_EQ(hud->superview(), target);
    EXPECT_EQ(delegate->steps.size(), 2u);

    hud->dismissAnimated(false);
    EXPECT_FALSE(hud->isVisible());
    EXPECT_TRUE(hud->isHidden());
    // Dismissal clears the target view.
    EXPECT_FALSE(hud->targetView());
    EXPECT_EQ(delegate->steps, (Steps{"willPresent", "didPresent", "willDismiss", "didDismiss"}));
    // The delegate is told which view the HUD was dismissed from.
    EXPECT_EQ(delegate->views.back(), target);

    // Dismissing a hidden HUD does nothing; a hidden HUD may be shown again.
    hud->dismissAnimated(false);
    EXPECT_EQ(delegate->steps.size(), 4u);
    // A hidden HUD can be shown again. showInRect uses the given rectangle as the HUD's frame
    // inside the new view.
    hud->showInRect(graphics::Rect(10, 10, 200, 200), elsewhere, false);
    EXPECT_EQ(hud->superview(), elsewhere);
    EXPECT_EQ(hud->frame(), graphics::Rect(10, 10, 200, 200));
}

TEST_F(JGProgressHUDStateTest, AnimatedShowAndDismissFinishOnTheClock) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto hud = JGProgressHUD::make();
    hud->setDelegate(delegate);
    hud->showInView(target);  // a fade of 0.4 s
    EXPECT_FALSE(hud->isHidden());
    EXPECT_EQ(delegate->steps, (Steps{"willPresent"}));
    // didPresent fires when the 0.4 s fade ends, not before. At 0.39 s only willPresent has
    // arrived.
    advance(0.39);
    EXPECT_EQ(delegate->steps.size(), 1u);
    advance(0.01);
    EXPECT_EQ(delegate->steps, (Steps{"willPresent", "didPresent"}));

    hud->dismiss();
    // The alpha target is set at once, while the HUD stays visible until the fade completes.
    EXPECT_EQ(hud->alpha(), 0);
    EXPECT_TRUE(hud->isVisible());  // still fading out
    advance(0.4);
    EXPECT_FALSE(hud->isVisible());
    EXPECT_EQ(delegate->steps.back(), "didDismiss");
}

TEST_F(JGProgressHUDStateTest, DismissDuringTheShowWaitsForItAndKeepsItsFlag) {
    for (bool animatedDismissal : {false, true}) {
        auto delegate = std::make_shared<RecordingDelegate>();
        auto hud = JGProgressHUD::make();
        hud->setDelegate(delegate);
        hud->showInView(target);
        // The dismissal is asked for 0.1 s into the 0.4 s show.
        advance(0.1);
        hud->dismissAnimated(animatedDismissal);
        EXPECT_TRUE(hud->isVisible());
        // By 0.4 s in total the show has ended, and the dismissal then starts. A non-animated
        // dismissal finishes at once; an animated one is still fading.
        advance(0.3);  // the show ends, then the dismissal starts
        const Steps started{"willPresent", "didPresent", "willDismiss"};
        // Only the first three steps are compared, since the non-animated run already has
        // didDismiss by now.
        EXPECT_EQ(Steps(delegate->steps.begin(), delegate->steps.begin() + 3), started);
        EXPECT_EQ(hud->isVisible(), animatedDismissal) << animatedDismissal;
        // The extra 0.4 s lets the animated fade-out end too.
        advance(0.4);
        EXPECT_FALSE(hud->isVisible());
        EXPECT_EQ(delegate->steps,
                  (Steps{"willPresent", "didPresent", "willDismiss", "didDismiss"}));
    }
}

TEST_F(JGProgressHUDStateTest, MinimumDisplayTimePostponesTheDismissal) {
    auto hud = JGProgressHUD::make();
    hud->setMinimumDisplayTime(2);
    hud->showInView(target, false);
    advance(0.5);
    hud->dismissAnimated(false);
    EXPECT_TRUE(hud->isVisible());
    advance(1.49);
    EXPECT_TRUE(hud->isVisible());
    // The HUD was shown at 0 and dismissal was asked for at 0.5. The dismissal is held until the 2
    // s minimum, which is 1.5 s later.
    advance(0.01);  // 1.5 s after the dismissal was asked for
    EXPECT_FALSE(hud->isVisible());

    // Removed in between: the postponed dismissal does nothing.
    auto delegate = std::make_shared<RecordingDelegate>();
    auto removed = JGProgressHUD::make();
    removed->setDelegate(delegate);
    removed->setMinimumDisplayTime(2);
    removed->showInView(target, false);
    advance(0.5);
    removed->dismissAnimated(false);
    advance(0.5);
    removed->removeFromSuperview();
    advance(2);
    // A HUD removed by hand before its postponed dismissal never reports willDismiss or
    // didDismiss.
    EXPECT_EQ(delegate->steps, (Steps{"willPresent", "didPresent"}));
}

TEST_F(JGProgressHUDStateTest, DelayedDismissalHoldsTheHUDWeakly) {
    auto hud = JGProgressHUD::make();
    hud->showInView(target, false);
    hud->dismissAfterDelay(1, false);
    advance(0.99);
    EXPECT_TRUE(hud->isVisible());
    advance(0.01);
    EXPECT_FALSE(hud->isVisible());

    // A HUD gone before the delay ends is simply not dismissed.
    std::weak_ptr<JGProgressHUD> weak;
    {
        auto gone = JGProgressHUD::make();
        weak = gone;
        gone->showInView(target, false);
        gone->dismissAfterDelay(1);
        gone->removeFromSuperview();
    }
    // The pending delayed dismissal does not keep the HUD alive once the last strong reference is
    // gone.
    EXPECT_TRUE(weak.expired());
    // The timer runs past its time with the HUD gone and has nothing to dismiss.
    advance(2);
}

TEST_F(JGProgressHUDStateTest, ChangesDuringATransitionApplyWhenItEnds) {
    auto hud = JGProgressHUD::make();
    hud->showInView(target);
    auto replacement = JGProgressHUDIndicatorView::make();
    auto original = hud->indicatorView();
    hud->setIndicatorView(replacement);
    // During the animated show the indicator swap is held back, and the getter still returns the
    // old indicator.
    EXPECT_EQ(hud->indicatorView(), original);  // kept for later
    hud->textLabel()->setText("Loading");       // relayout deferred
    // The label's layout is also held back, so its frame stays empty until the show ends.
    EXPECT_EQ(hud->textLabel()->frame(), graphics::Rect());
    advance(0.4);
    // When the 0.4 s show ends, the held indicator is installed in the content view and the old
    // one is removed.
    EXPECT_EQ(hud->indicatorView(), replacement);
    EXPECT_EQ(replacement->superview(), hud->contentView());
    EXPECT_FALSE(original->superview());
    EXPECT_EQ(
        hud->textLabel()->frame(),
        graphics::Rect(
            20, 80,
            ui::TextMeasurement::sizeWithFont("Loading", ui::Font::boldSystemFontOfSize(15)).width,
            18));
}

TEST_F(JGProgressHUDStateTest, ShowInViewFollowsTheDeviceOrientationUntilDismissed) {
    auto hud = JGProgressHUD::make();
    hud->showInView(target, false);
    // The target is given its landscape frame first. The orientation change then makes the HUD
    // take the target's new bounds.
    target->setFrame(graphics::Rect(0, 0, 568, 320));  // turned
    ui::Device::currentDevice().beginGeneratingDeviceOrientationNotifications();
    ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::landscapeLeft);
    EXPECT_EQ(hud->frame(), graphics::Rect(0, 0, 568, 320));
    // The centred origin follows from the default spinner's box, 77 points square: 245.5 = (568 -
    // 77) / 2 and 121.5 = (320 - 77) / 2.
    EXPECT_EQ(hud->HUDView()->frame().origin, (graphics::Point{245.5, 121.5}));

    // A HUD shown in a rectangle follows nothing.
    hud->dismissAnimated(false);
    hud->showInRect(graphics::Rect(0, 0, 100, 100), target, false);
    // After showInRect, an orientation change leaves the HUD's frame alone.
    ui::Device::currentDevice().setOrientation(ui::DeviceOrientation::portrait);
    EXPECT_EQ(hud->frame(), graphics::Rect(0, 0, 100, 100));
}

TEST_F(JGProgressHUDStateTest, KeyboardShortensTheHUDAndRecentresTheBox) {
    auto hud = JGProgressHUD::make();
    hud->setIndicatorView(JGProgressHUDIndicatorView::make());
    hud->showInView(target, false);
    // The keyboard is 216 high and starts at y 352 of the 568-point screen.
    const graphics::Rect up(0, 352, 320, 216);
    const int animations = ui::ViewAnimation::pendingCount();
    moveKeyboard(up, 0.25);
    EXPECT_EQ(JGProgressHUD::currentKeyboardFrame(), up);
    // The HUD is cut off at the keyboard's top edge, and the 90-point box recentres at (352 - 90)
    // / 2 = 131.
    EXPECT_EQ(hud->frame(), graphics::Rect(0, 0, 320, 352));
    EXPECT_EQ(hud->HUDView()->frame().origin, (graphics::Point{115, 131}));
    // The resize adds one pending animation, which finishes with the keyboard's 0.25 s movement.
    EXPECT_EQ(ui::ViewAnimation::pendingCount(),
              animations + 1);  // in the keyboard's own animation
    advance(0.25);
    EXPECT_EQ(ui::ViewAnimation::pendingCount(), animations);

    // A HUD shown while the keyboard is up never reaches under it.
    auto later = JGProgressHUD::make();
    later->showInView(target, false);
    // The keyboard frame is kept globally, so a HUD shown later already stops at the keyboard.
    EXPECT_EQ(later->frame().height(), 352);

    moveKeyboard(graphics::Rect(0, 568, 320, 216));  // down again
    // A keyboard moved to y 568 lies below the screen, and the HUD regains the full height.
    EXPECT_EQ(hud->frame(), graphics::Rect(0, 0, 320, 568));

    // After the dismissal the HUD no longer follows the keyboard.
    hud->dismissAnimated(false);
    moveKeyboard(up);
    // Dismissal stops the keyboard tracking, so the HUD keeps its full-height frame.
    EXPECT_EQ(hud->frame(), graphics::Rect(0, 0, 320, 568));
}
