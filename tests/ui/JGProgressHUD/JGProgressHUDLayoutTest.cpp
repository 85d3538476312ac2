/*
 * Checks the HUD's geometry and look: the defaults and colours of each style, how the box grows
 * around the indicator and the texts, square boxes, the named positions, rounding to the pixel
 * grid, which setters lay the HUD out again, and the search for HUDs in a view tree. Each test
 * shows a HUD in the fixture's `target` view without animation, so frames are final as soon as the
 * call returns. Most tests use a 50 x 50 indicator, which makes the bare box 90 points square (50
 * plus a 20-point inset on each side).
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/TextMeasurement.h"
#include "tests/ui/JGProgressHUD/HUDTestFixture.h"
#include "ui/JGProgressHUD/JGProgressHUDIndeterminateIndicatorView.h"

using JGProgressHUDLayoutTest = HUDTest;

namespace {

// A HUD of `style` with a plain 50 x 50 indicator.
JGProgressHUD::Ptr hudWith50PointIndicator(JGProgressHUDStyle style = JGProgressHUDStyle::dark) {
    auto hud = JGProgressHUD::progressHUDWithStyle(style);
    // The plain indicator replaces the style's spinner. Its whole-number size is what lets the
    // tests below predict every frame exactly.
    hud->setIndicatorView(JGProgressHUDIndicatorView::make());
    return hud;
}

}  // namespace

TEST_F(JGProgressHUDLayoutTest, DefaultsAndStyles) {
    auto hud = JGProgressHUD::make();  // init: the extra light style
    EXPECT_EQ(hud->style(), JGProgressHUDStyle::extraLight);
    EXPECT_TRUE(hud->isHidden());
    EXPECT_FALSE(hud->isVisible());
    // A HUD that has never been shown has an empty frame.
    EXPECT_EQ(hud->frame(), graphics::Rect());
    EXPECT_EQ(hud->cornerRadius(), 10);
    EXPECT_EQ(hud->contentInsets(), (graphics::EdgeInsets{20, 20, 20, 20}));
    EXPECT_EQ(hud->marginInsets(), (graphics::EdgeInsets{20, 20, 20, 20}));
    EXPECT_EQ(hud->layoutChangeAnimationDuration(), 0.3);
    EXPECT_EQ(hud->interactionType(), JGProgressHUDInteractionType::blockAllTouches);
    // The default indicator is an indeterminate spinner. Under the default extra light style its
    // colour is black.
    auto spinner =
        std::dynamic_pointer_cast<JGProgressHUDIndeterminateIndicatorView>(hud->indicatorView());
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->activityIndicatorView()->color(), graphics::Color::blackColor());

    // One row per style gives the expected box background, text colour and spinner colour. A
    // spinner colour of nullopt means the style leaves the spinner's colour unset.
    struct Case {
        JGProgressHUDStyle style;
        graphics::Color box;
        graphics::Color text;
        std::optional<graphics::Color> spinner;
    };
    const Case cases[] = {
        {JGProgressHUDStyle::extraLight, graphics::Color::white(1, 0.95),
         graphics::Color::blackColor(), graphics::Color::blackColor()},
        {JGProgressHUDStyle::light, graphics::Color::white(1, 0.75), graphics::Color::blackColor(),
         graphics::Color::blackColor()},
        // The dark style keeps the spinner's own white.
        {JGProgressHUDStyle::dark, graphics::Color::white(0, 0.8), graphics::Color::whiteColor(),
         std::nullopt},
    };
    for (const auto& c : cases) {
        auto styled = JGProgressHUD::progressHUDWithStyle(c.style);
        EXPECT_EQ(styled->HUDView()->backgroundColor(), c.box);
        EXPECT_EQ(styled->HUDView()->layer().cornerRadius(), 10);
        // In each of these styles the content view is the box view itself, so subviews added to
        // the content sit directly in the box.
        EXPECT_EQ(styled->contentView(), styled->HUDView());
        EXPECT_EQ(styled->textLabel()->textColor(), c.text);
        EXPECT_EQ(styled->textLabel()->font(), ui::Font::boldSystemFontOfSize(15));
        EXPECT_EQ(styled->detailTextLabel()->font(), ui::Font::systemFontOfSize(13));
        EXPECT_EQ(styled->textLabel()->numberOfLines(), 0);
        auto indicator = std::dynamic_pointer_cast<JGProgressHUDIndeterminateIndicatorView>(
            styled->indicatorView());
        // This compares optionals, so the dark row passes only when no colour has been set at all.
        EXPECT_EQ(indicator->activityIndicatorView()->color(), c.spinner);
    }
}

TEST_F(JGProgressHUDLayoutTest, BoxWrapsTheIndicatorAndTexts) {
    // No texts: the indicator plus 20 on every side, centred in the target.
    auto hud = hudWith50PointIndicator();
    hud->showInView(target, false);
    // The HUD spans the whole target. Only the box inside it is sized to the content.
    EXPECT_EQ(hud->frame(), target->bounds());
    // The box is 90 = 50 + 20 + 20 points square. It is centred as 115 = (320 - 90) / 2 and 239 =
    // (568 - 90) / 2, which shows the target to be 320 x 568.
    EXPECT_EQ(hud->HUDView()->frame(), graphics::Rect(115, 239, 90, 90));
    EXPECT_EQ(hud->indicatorView()->frame(), graphics::Rect(20, 20, 50, 50));

    // A text goes 10 below the indicator, as wide as it is drawn (bold 15, 18 high).
    const double loading =
        ui::TextMeasurement::sizeWithFont("Loading", ui::Font::boldSystemFontOfSize(15)).width;
    // The text must be wider than the indicator, so the box width follows the text and the
    // indicator is the one that gets centred.
    ASSERT_GT(loading, 50);
    hud->textLabel()->setText("Loading");
    // The text label is relaid out as soon as its text is set, with no further call. Its y of 80
    // is the 20-point inset plus the 50-point indicator plus a 10-point gap.
    EXPECT_EQ(hud->textLabel()->frame(), graphics::Rect(20, 80, loading, 18));
    // The box height is 118 = 80 + 18 + 20 bottom inset. Its width is the text width plus 20 on
    // each side.
    EXPECT_EQ(hud->HUDView()->frame().size, (graphics::Size{loading + 40, 118}));
    // The inner width equals the text width, so x = 20 + (loading - 50) / 2, which simplifies to
    // (loading - 10) / 2.
    EXPECT_EQ(hud->indicatorView()->frame().origin.x, (loading - 10) / 2);  // centred in the box

    // A detail text goes 5 below the text, centred under it.
    const double hi = ui::TextMeasurement::sizeWithFont("Hi", ui::Font::systemFontOfSize(13)).width;
    hud->detailTextLabel()->setText("Hi");
    // The detail text's y of 103 is 80 + 18 + 5. It is 16 high in the 13-point font, which gives a
    // box height of 139 = 103 + 16 + 20.
    EXPECT_EQ(hud->detailTextLabel()->frame(),
              graphics::Rect(20 + (loading - hi) / 2, 103, hi, 16));
    EXPECT_EQ(hud->HUDView()->frame().size, (graphics::Size{loading + 40, 139}));

    // The box is never wider than the frame less the margins.
    hud->setIndicatorView(JGProgressHUDIndicatorView::make(
        std::make_shared<ui::View>(graphics::Rect(0, 0, 300, 10))));
    // A 300-wide indicator would need a 340-wide box. The width is clamped to 320 - 20 - 20 = 280.
    EXPECT_EQ(hud->HUDView()->frame().width(), 280);
}

TEST_F(JGProgressHUDLayoutTest, EmptyAndMissingTextsKeepTheirSpacingRules) {
    // A text label with empty text adds nothing.
    auto hud = hudWith50PointIndicator();
    hud->textLabel()->setText("");
    hud->showInView(target, false);
    // An empty text leaves the box the same 90 x 90 as no text label at all.
    EXPECT_EQ(hud->HUDView()->frame().size, (graphics::Size{90, 90}));

    // A detail label with empty text still adds 5 below the (empty) text.
    auto detailOnly = hudWith50PointIndicator();
    // Calling the getter alone creates the detail label, with empty text. Its presence adds the
    // 5-point gap, so the box becomes 95 high.
    detailOnly->detailTextLabel();
    detailOnly->showInView(target, false);
    EXPECT_EQ(detailOnly->HUDView()->frame().size, (graphics::Size{90, 95}));
    detailOnly->dismissAnimated(false);

    // No text label but a detail text: 10 below the indicator.
    auto detail = hudWith50PointIndicator();
    detail->detailTextLabel()->setText("Hi");
    detail->showInView(target, false);
    // With no text label, the detail text takes the text's 10-point gap: 20 + 50 + 10 = 80.
    EXPECT_EQ(detail->detailTextLabel()->frame().origin.y, 80);
    // The height is 116 = 80 + 16 (detail line) + 20 (bottom inset).
    EXPECT_EQ(detail->HUDView()->frame().height(), 116);
}

TEST_F(JGProgressHUDLayoutTest, SquareBoxCentresItsContent) {
    auto hud = hudWith50PointIndicator();
    hud->setSquare(true);
    hud->textLabel()->setText("Loading please wait");
    hud->showInView(target, false);
    // The side is the text width plus the two 20-point insets. The assert below makes the width
    // the larger dimension, so it sets the square's side.
    const double side = 40 + ui::TextMeasurement::sizeWithFont("Loading please wait",
                                                               ui::Font::boldSystemFontOfSize(15))
                                 .width;
    ASSERT_GT(side, 118);
    EXPECT_EQ(hud->HUDView()->frame().size, (graphics::Size{side, side}));
    // The content (118 high) moves down by (side - 118) / 2, on the pixel grid.
    const double down = std::round((side - 118) / 2 * 2) / 2;
    EXPECT_EQ(hud->indicatorView()->frame().origin.y, 20 + down);
    EXPECT_EQ(hud->textLabel()->frame().origin.y, 80 + down);
}

TEST_F(JGProgressHUDLayoutTest, PositionsPlaceTheBox) {
    struct Case {
        JGProgressHUDPosition position;
        graphics::Point origin;
    };
    // These are the expected origins of a 90 x 90 box in 320 x 568 with 20-point margins. Left and
    // top are 20, right is 210 = 320 - 20 - 90, bottom is 458 = 568 - 20 - 90, and centre is 115
    // and 239.
    const Case cases[] = {
        {JGProgressHUDPosition::center, {115, 239}},
        {JGProgressHUDPosition::topLeft, {20, 20}},
        {JGProgressHUDPosition::topCenter, {115, 20}},
        {JGProgressHUDPosition::topRight, {210, 20}},
        {JGProgressHUDPosition::centerLeft, {20, 239}},
        {JGProgressHUDPosition::centerRight, {210, 239}},
        {JGProgressHUDPosition::bottomLeft, {20, 458}},
        {JGProgressHUDPosition::bottomCenter, {115, 458}},
        {JGProgressHUDPosition::bottomRight, {210, 458}},
        {static_cast<JGProgressHUDPosition>(9), {0, 0}},
    };
    auto hud = hudWith50PointIndicator();
    hud->showInView(target, false);
    for (const auto& c : cases) {
        hud->setPosition(c.position);
        // Streaming the position's number makes a failure name the row that failed.
        EXPECT_EQ(hud->HUDView()->frame().origin, c.origin) << static_cast<unsigned>(c.position);
    }
}

TEST_F(JGProgressHUDLayoutTest, FramesSnapToThePixelGrid) {
    auto hud = JGProgressHUD::make();
    hud->setIndicatorView(
        JGProgressHUDIndicatorView::make(std::make_shared<ui::View>(graphics::Rect(0, 0, 51, 51))));
    hud->showInView(target, false);
    // At scale 2, half points lie on the pixel grid and are kept.
    EXPECT_EQ(hud->HUDView()->frame(),
              graphics::Rect(114.5, 238.5, 91, 91));  // scale 2: half points

    // At scale 1, the same half points are not on the grid and become 114 and 238.
    ui::Screen::mainScreen().setScale(1);
    auto whole = JGProgressHUD::make();
    whole->setIndicatorView(
        JGProgressHUDIndicatorView::make(std::make_shared<ui::View>(graphics::Rect(0, 0, 51, 51))));
    whole->showInView(target, false);
    EXPECT_EQ(whole->HUDView()->frame(), graphics::Rect(114, 238, 91, 91));
}

TEST_F(JGProgressHUDLayoutTest, UnchangedSettersSkipTheRelayout) {
    auto hud = hudWith50PointIndicator();
    hud->showInView(target, false);
    // Move the box by hand: only a real change lays it out again.
    hud->HUDView()->setFrame(graphics::Rect(0, 0, 10, 10));
    hud->setPosition(JGProgressHUDPosition::center);
    hud->setSquare(false);
    hud->setContentInsets({20, 20, 20, 20});
    // A radius within 1e-8 of the current one counts as unchanged, so the stored value stays
    // exactly 10.
    hud->setCornerRadius(10 + 1e-8);
    EXPECT_EQ(hud->HUDView()->frame(), graphics::Rect(0, 0, 10, 10));
    EXPECT_EQ(hud->cornerRadius(), 10);
    hud->setMarginInsets({20, 20, 20, 21});
    // A real change to the margins relays the box out, putting it back at its centred frame.
    EXPECT_EQ(hud->HUDView()->frame(), graphics::Rect(115, 239, 90, 90));
    hud->setCornerRadius(4);
    // The new radius reaches the box view's layer.
    EXPECT_EQ(hud->HUDView()->layer().cornerRadius(), 4);
}

TEST_F(JGProgressHUDLayoutTest, FindsHUDsButNotThoseInsideHUDs) {
    auto container = std::make_shared<ui::View>(graphics::Rect(0, 0, 320, 568));
    target->addSubview(container);
    auto direct = JGProgressHUD::make();
    auto nested = JGProgressHUD::make();
    auto inner = JGProgressHUD::make();
    direct->showInView(target, false);
    nested->showInView(container, false);
    // This third HUD is shown inside another HUD, so it must be excluded from both searches.
    inner->showInView(nested, false);
    EXPECT_EQ(JGProgressHUD::allProgressHUDsInView(*target),
              (std::vector<JGProgressHUD::Ptr>{direct}));
    EXPECT_EQ(JGProgressHUD::allProgressHUDsInViewHierarchy(*target),
              (std::vector<JGProgressHUD::Ptr>{nested, direct}));
}
