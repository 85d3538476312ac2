/*
 * Checks the Toast helpers against a 320 by 480 fixture view: the box layout from viewForMessage,
 * the centre picked by centerPointForPosition, the timed show-and-remove cycle of makeToast, and
 * the single activity box per view. Expected geometry is recomputed with the same text measurement
 * the box uses, bounded to 80% of the view, so the checks follow font metrics rather than fixed
 * pixel sizes. The timing tests own a ManualClock and move it to absolute times, so each fade and
 * removal is observed at a chosen instant.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurement.h"
#include "ui/Toast/Toast.h"

using graphics::Point;
using graphics::Rect;

namespace {

// Mirrors the box's text bound: 80% of the 320 by 480 view, less the image width when texts sit
// beside an image; with an 80-wide image the bound is 256 - 80 = 176 wide and 384 high.
graphics::Size textSize(const std::string& text, const ui::Font& font, double imageWidth = 0) {
    return ui::TextMeasurement::boundingSize(text, font, {320 * 0.8 - imageWidth, 480 * 0.8});
}

// Yields nullptr when the subview at index is not a Label; at() throws std::out_of_range when the
// box has fewer subviews.
std::shared_ptr<ui::Label> labelAt(const ui::View& box, std::size_t index) {
    return std::dynamic_pointer_cast<ui::Label>(box.subviews().at(index));
}

class ToastTest : public testing::Test {
  protected:
    std::shared_ptr<ui::View> view = std::make_shared<ui::View>(Rect(0, 0, 320, 480));
    // May be null if no image of that name loads; the test that uses it asserts non-null first.
    graphics::Image::Ptr image = graphics::Image::imageNamed("bc");
};

TEST_F(ToastTest, BoxLayoutFollowsItsParts) {
    const auto regular = ui::Font::systemFontOfSize(16);
    const auto bold = ui::Font::boldSystemFontOfSize(16);

    // A message alone: padded by 10 on every side.
    auto box = Toast::viewForMessage(*view, "Copied to clipboard", std::nullopt, nullptr);
    const auto message = textSize("Copied to clipboard", regular);
    // The box is 20 wider and 20 taller than the measured text, and the label sits at (10, 10).
    EXPECT_EQ(box->frame(), Rect(0, 0, message.width + 20, message.height + 20));
    EXPECT_EQ(labelAt(*box, 0)->frame(), Rect(10, 10, message.width, message.height));

    // Image, title and message: texts right of the image, message under the title.
    ASSERT_NE(image, nullptr);
    box = Toast::viewForMessage(*view, "m", std::string("Title"), image);
    // Three parts give three subviews; the title label is index 0 and the message label index 1.
    ASSERT_EQ(box->subviews().size(), 3u);
    // Measured bold with 80 taken off the width bound; the title's x of 100 is padding 10, image
    // 80 and a gap of 10.
    const auto title = textSize("Title", bold, 80);
    EXPECT_EQ(labelAt(*box, 0)->frame(), Rect(100, 10, title.width, title.height));
    // The message starts 10 below the title's bottom edge, at the same left edge.
    EXPECT_EQ(labelAt(*box, 1)->frame().origin, Point(100, 10 + title.height + 10));
    // At least the 80-wide image plus 10 of padding on each side, in both directions.
    EXPECT_GE(box->frame().size.width, 100);
    EXPECT_GE(box->frame().size.height, 100);

    // A title alone is inside the box however many lines it takes.
    const std::string tall =
        "A title long enough to wrap over several lines in the toast box for sure";
    box = Toast::viewForMessage(*view, std::nullopt, tall, nullptr);
    const auto tallSize = textSize(tall, bold);
    // Guards the premise: a height over 20 shows the title wraps, so the size check below covers
    // multi-line text.
    EXPECT_GT(tallSize.height, 20);
    EXPECT_EQ(box->frame().size, graphics::Size(tallSize.width + 20, tallSize.height + 20));
    EXPECT_EQ(labelAt(*box, 0)->frame(), Rect(10, 10, tallSize.width, tallSize.height));
    // Beside an image, the taller of the two sets the height.
    box = Toast::viewForMessage(*view, std::nullopt, std::string("Title"), image);
    // A one-line title is shorter than the 80-high image, so the height is 80 plus 20 of padding.
    EXPECT_EQ(box->frame().size.height, 100);

    // With no message, title or image there is nothing to show and no box is made.
    EXPECT_EQ(Toast::viewForMessage(*view, std::nullopt, std::nullopt, nullptr), nullptr);
}

TEST_F(ToastTest, PositionsAreReadWithoutCaseAndDefaultToBottom) {
    // A 100 by 40 toast: top puts its centre at 10 + 20 = 30, bottom at 480 - 10 - 20 = 450, and
    // every word case keeps x at 320 / 2 = 160.
    ui::View toast(Rect(0, 0, 100, 40));
    struct Case {
        const char* rule;
        Toast::Position position;
        Point expected;
    };
    const std::vector<Case> cases = {
        {"top", std::string("Top"), {160, 30}},
        {"center", std::string("CENTER"), {160, 240}},
        {"bottom", std::string("bottom"), {160, 450}},
        {"unknown word", std::string("middle"), {160, 450}},
        {"nothing", std::monostate{}, {160, 450}},
        {"a point", Point(12, 34), {12, 34}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Toast::centerPointForPosition(*view, c.position, toast), c.expected) << c.rule;
    }
}

TEST_F(ToastTest, ToastStaysForItsDurationThenRemovesItself) {
    // Time moves only through advance, so each check below runs at a known elapsed time.
    foundation::ManualClock clock;
    Toast::makeToast(view, std::nullopt);
    // A missing message adds no toast.
    EXPECT_TRUE(view->subviews().empty());

    Toast::makeToast(view, "Copied to clipboard", 3, std::string("center"));
    Toast::makeToast(view, "Second", 1, std::string("top"));
    ASSERT_EQ(view->subviews().size(), 2u);
    auto first = view->subviews()[0];
    EXPECT_EQ(first->center(), Point(160, 240));
    // Visible from the end of its fade-in to the end of its duration.
    for (double at : {0.21, 1.0, 3.1}) {
        // Advances by the difference so the clock lands exactly on the absolute time `at`.
        clock.advance(at - clock.elapsed());
        EXPECT_EQ(first->alpha(), 1) << "at " << at << " s";
        EXPECT_EQ(first->superview(), view) << "at " << at << " s";
        if (at == 1.0) {
            EXPECT_EQ(view->subviews().size(), 2u);
        }
    }
    // The one-second toast takes 0.2 to fade in, shows for 1 and fades for 0.2, so it is gone by
    // 1.4 and only the first remains at 3.1.
    EXPECT_EQ(view->subviews().size(), 1u) << "the one-second toast went at 1.4 s";
    clock.advance(3.25 - clock.elapsed());
    // The three-second toast starts fading at 0.2 + 3 = 3.2; alpha already reads its target 0
    // while the view stays attached.
    EXPECT_EQ(first->alpha(), 0) << "fading out";
    EXPECT_EQ(view->subviews().size(), 1u);
    clock.advance(3.45 - clock.elapsed());
    // Removed once its 0.2 fade-out ends at 3.4.
    EXPECT_TRUE(view->subviews().empty());
}

TEST_F(ToastTest, OneActivityBoxPerViewUntilItsFadeOutEnds) {
    foundation::ManualClock clock;
    Toast::makeToastActivity(view);
    Toast::makeToastActivity(view);
    ASSERT_EQ(view->subviews().size(), 1u);
    auto box = Toast::toastActivityView(*view);
    // A 100 by 100 box centred in the view: (320 - 100) / 2 = 110 and (480 - 100) / 2 = 190.
    EXPECT_EQ(box->frame(), Rect(110, 190, 100, 100));

    Toast::hideToastActivity(view);
    Toast::makeToastActivity(view);  // ignored: the box is still stored while it fades
    EXPECT_EQ(view->subviews().size(), 1u);
    // After the 0.2 fade-out the box is removed and the stored reference is cleared.
    clock.advance(0.2);
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_EQ(Toast::toastActivityView(*view), nullptr);
    Toast::hideToastActivity(view);

    Toast::makeToastActivity(view, std::string("top"));
    // Top placement of the 100-high box: a margin of 10 plus half its height gives 60.
    EXPECT_EQ(Toast::toastActivityView(*view)->center(), Point(160, 60));
}

}  // namespace
